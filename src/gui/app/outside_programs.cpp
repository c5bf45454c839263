#include "gui/app/outside_programs.h"

#include "gui/app/desktop_opener.h"
#include "gui/app/product_info.h"
#include "gui/common/prompter.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace orvane::gui {

namespace {

const QString kParagraph = QStringLiteral("\n\n");

} // namespace

OutsidePrograms::OutsidePrograms(DesktopOpener& opener, Prompter& prompter, QString programFolder)
    : m_opener(opener), m_prompter(prompter), m_programFolder(std::move(programFolder)) {}

QString OutsidePrograms::domainTablePath() const {
    return QDir::toNativeSeparators(QDir(m_programFolder).filePath(kDomainTableFile));
}

QString OutsidePrograms::userGuidePath() const {
    return QDir::toNativeSeparators(QDir(m_programFolder).filePath(kUserGuideFile));
}

void OutsidePrograms::editDomainTable() {
    const QString path = domainTablePath();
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

void OutsidePrograms::openUserGuide() {
    const QString path = userGuidePath();
    if (!QFileInfo(path).isFile()) {
        m_prompter.message(QStringLiteral("The user guide was not found.") + kParagraph +
                               QStringLiteral("Orvane looks for it here: ") + path,
                           MessageIcon::Warning);
        return;
    }
    if (!m_opener.open(QUrl::fromLocalFile(path))) {
        m_prompter.message(QStringLiteral("No web browser could be started for the user guide.") +
                               kParagraph + QStringLiteral("Open it with a web browser of your choice: ") +
                               path,
                           MessageIcon::Warning);
    }
}

void OutsidePrograms::openHomePage() {
    m_opener.open(QUrl(QString(kHomePage)));
}

void OutsidePrograms::openSupportMail() {
    m_opener.open(QUrl(QStringLiteral("mailto:") + kSupportAddress));
}

} // namespace orvane::gui
