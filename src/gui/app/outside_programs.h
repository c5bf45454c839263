#pragma once

#include <QString>

namespace orvane::gui {

class DesktopOpener;
class Prompter;

// The commands that hand work to programs outside Orvane: the domain table in the desktop's text
// editor, the user guide in the browser, the home page, and a new mail to the support address.
// Files are passed as file URLs (one argument, blanks and all). When no program can be started for a
// file, a message says where the file is, so the user can open it by hand; a file that is not there
// is reported instead of opened. Failures to open the home page or a mail are silent.
class OutsidePrograms final {
public:
    OutsidePrograms(DesktopOpener& opener, Prompter& prompter, QString programFolder);

    void editDomainTable();
    void openUserGuide();
    void openHomePage();
    void openSupportMail();

    QString domainTablePath() const;
    QString userGuidePath() const;

private:
    DesktopOpener& m_opener;
    Prompter& m_prompter;
    QString m_programFolder;
};

} // namespace orvane::gui
