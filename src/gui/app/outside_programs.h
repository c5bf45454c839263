#pragma once

#include <QString>

class QUrl;

namespace orvane::gui {

class DesktopOpener;
class Prompter;

// The commands that hand work to programs outside Orvane: the domain table in the desktop's text
// editor, the home page and other web links in the browser, and a new mail to the support address.
// Files are passed as file URLs (one argument, blanks and all). When no program can be started, a
// message says where the file is, or shows the address, so the user can go there by hand; a file
// that is not there is reported instead of opened.
class OutsidePrograms final {
public:
    OutsidePrograms(DesktopOpener& opener, Prompter& prompter, QString programFolder);

    void editDomainTable();
    // True when the user guide is in the program's folder; otherwise says where it was looked for.
    bool findUserGuide();
    void openLink(const QUrl& url);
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
