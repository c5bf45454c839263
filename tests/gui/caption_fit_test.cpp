// Every caption of the fixed-layout windows fits its place on a machine whose only fonts are DejaVu
// (wider than the Arial widths the layouts were fitted to). The test binary runs with a fontconfig
// set-up that lists the DejaVu folder alone, made before the application starts.
#include "gui/app/about_window.h"
#include "gui/app/agreement_window.h"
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
#include <QRadioButton>
#include <QSettings>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionGroupBox>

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
        std::ofstream(m_folder / "fonts.conf")
            << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n"
            << "  <dir>/usr/share/fonts/truetype/dejavu</dir>\n"
            << "  <cachedir>" << (m_folder / "cache").string() << "</cachedir>\n</fontconfig>\n";
        ::setenv("FONTCONFIG_FILE", (m_folder / "fonts.conf").c_str(), 1);
    }
    ~DejaVuOnlyFonts() {
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }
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
    frame->findChild<QAction*>(QStringLiteral("menuitem_about"))->trigger();
    ASSERT_NE(frame->aboutWindow(), nullptr);
    EXPECT_EQ(cutCaptions(*frame->aboutWindow()), std::vector<std::string>{});
}

} // namespace
} // namespace orvane::test
