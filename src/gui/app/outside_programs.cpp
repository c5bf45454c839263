/*
 * Builds the paths of the domain table and the user guide from the program folder, and hands files
 * and web or mail links to the desktop opener. Each failure becomes a warning through the
 * prompter. A file is checked before it is opened: a missing one gets a "not found" message naming
 * the path looked in, and an opener that fails gets a message telling the user where to go by
 * hand. The home page and the support mail both go through openLink, which picks the mail wording
 * for mailto links.
 */
#include "gui/app/outside_programs.h"

#include "gui/app/desktop_opener.h"
#include "gui/app/product_info.h"
#include "gui/common/prompter.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace orvane::gui {

namespace {

// Puts a blank line between the headline and the detail of every message in this file.
const QString kParagraph = QStringLiteral("\n\n");

} // namespace

OutsidePrograms::OutsidePrograms(DesktopOpener& opener, Prompter& prompter, QString programFolder)
    : m_opener(opener), m_prompter(prompter), m_programFolder(std::move(programFolder)) {}

QString OutsidePrograms::domainTablePath() const {
    // The folder and file name are joined by QDir and then turned into the platform's separators,
    // so the path in a message reads as the user would type it.
    return QDir::toNativeSeparators(QDir(m_programFolder).filePath(kDomainTableFile));
}

QString OutsidePrograms::userGuidePath() const {
    return QDir::toNativeSeparators(QDir(m_programFolder).filePath(kUserGuideFile));
}

void OutsidePrograms::editDomainTable() {
    const QString path = domainTablePath();
    // isFile is false for a missing path and for a folder of that name, so the opener is only
    // asked to open a real file.
    if (!QFileInfo(path).isFile()) {
        m_prompter.message(QStringLiteral("The domain table was not found.") + kParagraph +
                               QStringLiteral("Orvane looks for it here: ") + path,
                           MessageIcon::Warning);
        return;
    }
    if (!m_opener.open(QUrl::fromLocalFile(path))) {
        m_prompter.message(QStringLiteral("No text editor could be started for the domain table.") +
                               kParagraph + QStringLiteral("Open it with a text editor of your choice: ") +
                               path,
                           MessageIcon::Warning);
    }
}

bool OutsidePrograms::findUserGuide() {
    const QString path = userGuidePath();
    // Only reports. The caller opens the guide itself when this returns true.
    if (QFileInfo(path).isFile()) {
        return true;
    }
    m_prompter.message(QStringLiteral("The user guide was not found.") + kParagraph +
                           QStringLiteral("Orvane looks for it here: ") + path,
                       MessageIcon::Warning);
    return false;
}

void OutsidePrograms::openLink(const QUrl& url) {
    if (m_opener.open(url)) {
        return;
    }
    // For a mailto link the URL's path is the bare address without the scheme, so the user sees
    // only what to write to. Other schemes show the whole URL.
    if (url.scheme() == QLatin1String("mailto")) {
        m_prompter.message(QStringLiteral("No mail program could be started.") + kParagraph +
                               QStringLiteral("Write to: ") + url.path(),
                           MessageIcon::Warning);
        return;
    }
    m_prompter.message(QStringLiteral("No web browser could be started for this address.") + kParagraph +
                           QStringLiteral("Open it in a web browser: ") + url.toString(),
                       MessageIcon::Warning);
}

void OutsidePrograms::openHomePage() {
    openLink(QUrl(QString(kHomePage)));
}

void OutsidePrograms::openSupportMail() {
    // The scheme is prefixed here so openLink's mailto branch applies when no mail program starts.
    openLink(QUrl(QStringLiteral("mailto:") + kSupportAddress));
}

} // namespace orvane::gui
