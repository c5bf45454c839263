// Every caption of the fixed-layout windows fits its place on a machine whose only fonts are DejaVu
// (wider than the Arial widths the layouts were fitted to), and the program's own face is the font of
// the frame. The test binary runs with a fontconfig set-up that lists the DejaVu folder alone, made
// before the application starts: with no rules at all, or with ORVANE_FONT_RULES=stock with the
// rules a Debian machine has (/etc/fonts/conf.d: hinting, aliases, preferred families), which
// change the widths of text. CTest runs it both ways.
#include "gui/app/about_window.h"
#include "gui/app/agreement_window.h"
#include "gui/app/help_window.h"
#include "gui/app/main_frame.h"
#include "gui/app/window_routes.h"
#include "support/gui/scripted_prompter.h"
#include "support/temp_folder.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QSettings>
#include <QStatusBar>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionGroupBox>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

// Points fontconfig at a set-up with only /usr/share/fonts/truetype/dejavu, before main() creates the
// application (static initialisation runs first).
class DejaVuOnlyFonts final {
public:
    DejaVuOnlyFonts()
        : m_folder(std::filesystem::temp_directory_path() /
                   ("orvane-dejavu-only-" + std::to_string(static_cast<long>(::getpid())))) {
        std::filesystem::create_directories(m_folder / "cache");
        std::ofstream conf(m_folder / "fonts.conf");
        conf << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n"
             << "  <dir>/usr/share/fonts/truetype/dejavu</dir>\n";
        if (stockRules()) {
            conf << "  <include>" << kStockRules << "</include>\n";
        }
        conf << "  <cachedir>" << (m_folder / "cache").string() << "</cachedir>\n</fontconfig>\n";
        ::setenv("FONTCONFIG_FILE", (m_folder / "fonts.conf").c_str(), 1);
    }
    ~DejaVuOnlyFonts() {
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }
    static bool stockRules() {
        const char* rules = std::getenv("ORVANE_FONT_RULES");
        return rules != nullptr && std::string(rules) == "stock";
    }
    static constexpr const char* kStockRules = "/etc/fonts/conf.d";

    DejaVuOnlyFonts(const DejaVuOnlyFonts&) = delete;
    DejaVuOnlyFonts& operator=(const DejaVuOnlyFonts&) = delete;

private:
    std::filesystem::path m_folder;
};

const DejaVuOnlyFonts dejaVuOnly;

} // namespace

namespace orvane::test {
namespace {

int widestLine(const QFontMetrics& metrics, const QString& text) {
    int widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        widest = std::max(widest, metrics.horizontalAdvance(line));
    }
    return widest;
}

// The caption without its mnemonic marks ("&Quit" shows "Quit", "&&" shows "&").
QString shownText(QString text) {
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text;
}

// "window/object: "caption" needs N px, has M" for every visible caption of `window` that is cut off.
std::vector<std::string> cutCaptions(QWidget& window) {
    std::vector<std::string> cut;
    const auto note = [&cut, &window](const QWidget& widget, const QString& text, int needed, int room) {
        if (needed > room) {
            cut.push_back((window.objectName() + QLatin1Char('/') + widget.objectName() +
                           QStringLiteral(": \"") + text + QStringLiteral("\" needs ") +
                           QString::number(needed) + QStringLiteral(" px, has ") + QString::number(room))
                              .toStdString());
        }
    };
    for (QWidget* widget : window.findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(&window)) {
            continue;
        }
        const QFontMetrics metrics = widget->fontMetrics();
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            if (label->wordWrap() || label->text().isEmpty() || !label->pixmap().isNull()) {
                continue;
            }
            int room = label->contentsRect().width() - 2 * label->margin();
            const Qt::Alignment align = label->alignment();
            if (label->indent() < 0 && label->frameWidth() > 0 &&
                (align & (Qt::AlignLeft | Qt::AlignRight))) {
                room -= metrics.horizontalAdvance(QLatin1Char('x')) / 2;
            }
            note(*label, label->text(), widestLine(metrics, label->text()), room);
        } else if (qobject_cast<QCheckBox*>(widget) != nullptr ||
                   qobject_cast<QRadioButton*>(widget) != nullptr) {
            // The caption is painted right of the indicator, in the style's contents rectangle.
            auto* button = static_cast<QAbstractButton*>(widget);
            QStyleOptionButton option;
            option.initFrom(button);
            option.text = button->text();
            const bool check = qobject_cast<QCheckBox*>(widget) != nullptr;
            const QRect contents = button->style()->subElementRect(
                check ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents, &option, button);
            note(*button, button->text(), widestLine(metrics, shownText(button->text())), contents.width());
        } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            if (!button->text().isEmpty()) {
                note(*button, button->text(), widestLine(metrics, shownText(button->text())) + 4,
                     button->width());
            }
        } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
            QStyleOptionGroupBox option;
            option.initFrom(group);
            option.text = group->title();
            option.subControls = QStyle::SC_GroupBoxLabel;
            const QRect title =
                group->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, group);
            note(*group, group->title(), title.right() + 1, group->width());
        } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
            QStyleOptionComboBox option;
            option.initFrom(combo);
            const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                               QStyle::SC_ComboBoxEditField, combo);
            for (int i = 0; i < combo->count(); ++i) {
                note(*combo, combo->itemText(i), metrics.horizontalAdvance(combo->itemText(i)),
                     field.width());
            }
        }
    }
    return cut;
}

class CaptionFitTest : public testing::Test {
protected:
    std::unique_ptr<gui::MainFrame> makeFrame() {
        gui::FrameServices services;
        services.prompter = std::make_unique<ScriptedPrompter>();
        services.settings = std::make_unique<QSettings>(m_settingsPath, QSettings::IniFormat);
        services.quit = [] {};
        services.windows = gui::windowRoutes();
        services.programFolder = QString::fromStdString(m_folder.path());
        return std::make_unique<gui::MainFrame>(std::move(services));
    }

    TempFolder m_folder;
    QString m_settingsPath = QString::fromStdString(m_folder.file("cvn20.ini"));
};

TEST_F(CaptionFitTest, EveryCaptionOfTheFixedWindowsFitsWithOnlyDejaVuInstalled) {
    ASSERT_FALSE(QFontDatabase::families().contains(QStringLiteral("Arial")))
        << "the machine's own font set leaked in";
    ASSERT_TRUE(QFontDatabase::families().contains(QStringLiteral("DejaVu Sans")))
        << "DejaVu is missing (Debian package fonts-dejavu-core)";
    if (DejaVuOnlyFonts::stockRules()) {
        ASSERT_TRUE(std::filesystem::is_directory(DejaVuOnlyFonts::kStockRules))
            << "the stock rules are missing (Debian package fontconfig-config)";
    }
    // Every extraction option on: the window names them all on one line.
    {
        QSettings settings(m_settingsPath, QSettings::IniFormat);
        for (const char* key : {"includeSubfolders", "readDocuments", "decodeText", "skipUnreadable"}) {
            settings.setValue(QStringLiteral("extraction/") + QLatin1String(key), true);
        }
    }

    auto first = makeFrame();
    first->start();
    ASSERT_NE(first->agreementWindow(), nullptr);
    EXPECT_EQ(cutCaptions(*first->agreementWindow()), std::vector<std::string>{});
    first.reset();

    QSettings(m_settingsPath, QSettings::IniFormat)
        .setValue(QStringLiteral("ex/Y"), QStringLiteral("1/2/24"));
    auto frame = makeFrame();
    frame->start();
    for (const char* command : {"menuitem_orvane", "menuitem_listmanagerstart", "menuitem_listviewer2"}) {
        frame->findChild<QAction*>(QString::fromLatin1(command))->trigger();
    }
    const QList<QMdiSubWindow*> windows = frame->mdiArea()->subWindowList();
    ASSERT_EQ(windows.size(), 3);
    for (QMdiSubWindow* window : windows) {
        SCOPED_TRACE(window->widget()->objectName().toStdString());
        EXPECT_EQ(cutCaptions(*window->widget()), std::vector<std::string>{});
    }
    auto* readingOptions = frame->findChild<QLabel*>(QStringLiteral("readingOptionsLabel"));
    ASSERT_NE(readingOptions, nullptr);
    EXPECT_EQ(readingOptions->text(),
              QStringLiteral("Also: subfolders, documents, decoding, skip unreadable"));

    // The frame's own texts are in the program's face too, not in whatever fontconfig makes of
    // "Sans Serif" (DejaVu here, a fixed-width face on some machines).
    for (QWidget* widget :
         std::initializer_list<QWidget*>{frame->menuBar(), frame->statusBar(),
                                         frame->findChild<QMenu*>(QStringLiteral("menuitem_file"))}) {
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(QFontInfo(widget->font()).family(), QStringLiteral("Liberation Sans"))
            << widget->objectName().toStdString();
    }
    // The user guide's text as well: its style sheet names no face of its own.
    std::filesystem::copy_file(ORVANE_BIN_DIR "/orvane.html", m_folder.file("orvane.html"));
    frame->findChild<QAction*>(QStringLiteral("menuitem_help"))->trigger();
    ASSERT_NE(frame->helpWindow(), nullptr);
    const QTextDocument* guide = frame->helpWindow()->browser()->document();
    QTextCursor firstParagraph = guide->find(QStringLiteral("Orvane collects"));
    ASSERT_FALSE(firstParagraph.isNull());
    EXPECT_EQ(QFontInfo(firstParagraph.charFormat().font().resolve(guide->defaultFont())).family(),
              QStringLiteral("Liberation Sans"));
    frame->findChild<QAction*>(QStringLiteral("menuitem_about"))->trigger();
    ASSERT_NE(frame->aboutWindow(), nullptr);
    EXPECT_EQ(cutCaptions(*frame->aboutWindow()), std::vector<std::string>{});
}

} // namespace
} // namespace orvane::test
