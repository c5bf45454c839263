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
#include "gui/extract/extraction_window.h"
#include "support/gui/qt_test_text.h"
#include "support/gui/scripted_prompter.h"
#include "support/temp_folder.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QStatusBar>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionGroupBox>
#include <QTest>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <bit>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

// Points fontconfig at a set-up with only /usr/share/fonts/truetype/dejavu, before main() creates the
// application (static initialisation runs first).
class DejaVuOnlyFonts final {
public:
    // The folder name carries the process id, so two runs of this binary at once each get their
    // own folder. The constructor writes a fontconfig file that lists one font folder, optionally
    // includes the stock rules, and names a private cache folder. It then points FONTCONFIG_FILE
    // at that file, overwriting any inherited value.
    DejaVuOnlyFonts()
        : m_folder(std::filesystem::temp_directory_path() /
                   ("orvane-dejavu-only-" + std::to_string(static_cast<long>(::getpid())))) {
        // create_directories also makes m_folder itself, and the ofstream below needs that folder
        // to exist because it does not create folders.
        std::filesystem::create_directories(m_folder / "cache");
        std::ofstream conf(m_folder / "fonts.conf");
        // Only this one <dir> is listed, so none of the machine's usual font folders are read.
        conf << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n"
             << "  <dir>/usr/share/fonts/truetype/dejavu</dir>\n";
        // The include is added only when ORVANE_FONT_RULES is "stock", so the same binary covers
        // both the bare set-up and the stock-rules one.
        if (stockRules()) {
            conf << "  <include>" << kStockRules << "</include>\n";
        }
        // The cache fontconfig builds for this font set stays inside the temporary folder, which
        // the destructor removes.
        conf << "  <cachedir>" << (m_folder / "cache").string() << "</cachedir>\n</fontconfig>\n";
        ::setenv("FONTCONFIG_FILE", (m_folder / "fonts.conf").c_str(), 1);
    }
    // The error_code overload keeps a failed removal from throwing out of a destructor that runs
    // during static destruction.
    ~DejaVuOnlyFonts() {
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }
    static bool stockRules() {
        // An unset variable or any value other than exactly "stock" means no rules.
        const char* rules = std::getenv("ORVANE_FONT_RULES");
        return rules != nullptr && std::string(rules) == "stock";
    }
    // The test also reads this path to check that the rules folder exists before it relies on it.
    static constexpr const char* kStockRules = "/etc/fonts/conf.d";

    // A copy would remove the same folder a second time in its destructor, so copying is deleted.
    DejaVuOnlyFonts(const DejaVuOnlyFonts&) = delete;
    DejaVuOnlyFonts& operator=(const DejaVuOnlyFonts&) = delete;

private:
    std::filesystem::path m_folder;
};

// As a namespace-scope object, it is constructed during static initialisation, before main()
// creates the application and fontconfig first reads its set-up.
const DejaVuOnlyFonts dejaVuOnly;

} // namespace

namespace orvane::test {
namespace {

// Each line separated by '\n' is measured on its own, and the widest one counts. For example,
// "ab\nabcd" gives the advance of "abcd". Empty text splits into one empty line, which measures 0.
int widestLine(const QFontMetrics& metrics, const QString& text) {
    int widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        widest = std::max(widest, metrics.horizontalAdvance(line));
    }
    return widest;
}

// The caption without its mnemonic marks ("&Quit" shows "Quit", "&&" shows "&").
QString shownText(QString text) {
    // "&&" is first parked as \x01 so the next step, which drops single marks, cannot eat it. For
    // example, "Save && &Quit" becomes "Save \x01 &Quit", then "Save \x01 Quit", then "Save &
    // Quit".
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text;
}

// "window/object: "caption" needs N px, has M" for every visible caption of `window` that is cut off.
std::vector<std::string> cutCaptions(QWidget& window) {
    // An empty result means every caption fits.
    std::vector<std::string> cut;
    const auto note = [&cut, &window](const QWidget& widget, const QString& text, int needed, int room) {
        // A caption exactly as wide as its room counts as fitting.
        if (needed > room) {
            cut.push_back((window.objectName() + QLatin1Char('/') + widget.objectName() +
                           QStringLiteral(": \"") + text + QStringLiteral("\" needs ") +
                           QString::number(needed) + QStringLiteral(" px, has ") + QString::number(room))
                              .toStdString());
        }
    };
    // findChildren searches recursively, so widgets nested in group boxes and layouts are checked
    // too.
    for (QWidget* widget : window.findChildren<QWidget*>()) {
        // Visibility is judged relative to the window, so this works whether or not the window
        // itself is shown. Hidden widgets, such as the reading-options line with no option on, are
        // skipped.
        if (!widget->isVisibleTo(&window)) {
            continue;
        }
        // Each widget's own metrics are used, so a font set on one widget alone is measured as
        // painted.
        const QFontMetrics metrics = widget->fontMetrics();
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            // Word-wrapped labels are skipped, as are labels that are empty or that show a pixmap.
            if (label->wordWrap() || label->text().isEmpty() || !label->pixmap().isNull()) {
                continue;
            }
            // The margin is removed on both the left and the right side.
            int room = label->contentsRect().width() - 2 * label->margin();
            const Qt::Alignment align = label->alignment();
            // With a negative indent and a frame, the label indents its text by half the width of
            // an 'x' on the aligned side, so that much room is lost.
            if (label->indent() < 0 && label->frameWidth() > 0 &&
                (align & (Qt::AlignLeft | Qt::AlignRight))) {
                room -= metrics.horizontalAdvance(QLatin1Char('x')) / 2;
            }
            note(*label, label->text(), widestLine(metrics, label->text()), room);
        } else if (qobject_cast<QCheckBox*>(widget) != nullptr ||
                   qobject_cast<QRadioButton*>(widget) != nullptr) {
            // The caption is painted right of the indicator, in the style's contents rectangle.
            auto* button = static_cast<QAbstractButton*>(widget);
            // The option is filled from the button, so the style computes the same contents
            // rectangle it paints into. Its width is the room right of the indicator.
            QStyleOptionButton option;
            option.initFrom(button);
            option.text = button->text();
            const bool check = qobject_cast<QCheckBox*>(widget) != nullptr;
            const QRect contents = button->style()->subElementRect(
                check ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents, &option, button);
            // Mnemonic marks are removed before measuring, because they are not painted.
            note(*button, button->text(), widestLine(metrics, shownText(button->text())), contents.width());
        } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            // Buttons with no text, such as icon-only ones, are skipped. Other buttons need the
            // caption plus 4 px to fit within the whole button width.
            if (!button->text().isEmpty()) {
                note(*button, button->text(), widestLine(metrics, shownText(button->text())) + 4,
                     button->width());
            }
        } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
            QStyleOptionGroupBox option;
            option.initFrom(group);
            option.text = group->title();
            // Only the label sub-control is asked for, because the style returns the title's
            // rectangle from it.
            option.subControls = QStyle::SC_GroupBoxLabel;
            const QRect title =
                group->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, group);
            // right() is inclusive, so the space needed is right()+1, and it includes the title's
            // offset. For example, a title at x=8 that is 100 px wide has right() 107 and needs
            // 108.
            note(*group, group->title(), title.right() + 1, group->width());
        } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
            QStyleOptionComboBox option;
            option.initFrom(combo);
            const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                               QStyle::SC_ComboBoxEditField, combo);
            // Every item is measured against the edit field, not just the current one, because any
            // of them can be selected.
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
    // Builds the frame as the program does. The prompter goes into the services, but a raw pointer
    // is kept so tests can script its answers. quit does nothing, and the program folder is the
    // temporary folder.
    std::unique_ptr<gui::MainFrame> makeFrame() {
        gui::FrameServices services;
        auto prompter = std::make_unique<ScriptedPrompter>();
        m_script = prompter.get();
        services.prompter = std::move(prompter);
        services.settings = std::make_unique<QSettings>(m_settingsPath, QSettings::IniFormat);
        services.quit = [] {};
        services.windows = gui::windowRoutes();
        services.programFolder = QString::fromStdString(m_folder.path());
        return std::make_unique<gui::MainFrame>(std::move(services));
    }

    TempFolder m_folder;
    // This member is initialised from m_folder, so it relies on m_folder being declared, and
    // therefore constructed, first.
    QString m_settingsPath = QString::fromStdString(m_folder.file("cvn20.ini"));
    ScriptedPrompter* m_script = nullptr;
};

// The five reading options of set number `bits` (bit 0 subfolders ... bit 4 the strict check).
ReadingOptions optionSet(unsigned bits) {
    // Each bit switches one option. For example, bits 5 (binary 00101) turns on subfolders and
    // decodeText. The values 0 to 31 cover every combination.
    ReadingOptions options;
    options.includeSubfolders = (bits & 1U) != 0;
    options.readDocuments = (bits & 2U) != 0;
    options.decodeText = (bits & 4U) != 0;
    options.skipUnreadable = (bits & 8U) != 0;
    options.strictCheck = (bits & 16U) != 0;
    return options;
}

TEST_F(CaptionFitTest, TheExtractionWindowFitsItsTextsWhileBusyAtEachEndAndWithEveryOptionSet) {
    // These files are written before makeFrame, so the frame finds them when it starts.
    m_folder.write("domains.ini", "com\r\norg\r\nnet\r\n");
    QSettings(m_settingsPath, QSettings::IniFormat)
        .setValue(QStringLiteral("ex/Y"), QStringLiteral("1/2/24"));
    auto frame = makeFrame();
    frame->start();
    frame->findChild<QAction*>(QStringLiteral("menuitem_orvane"))->trigger();
    // The command opens one working window, so the first window in the list is the extraction
    // window.
    auto* window = qobject_cast<gui::ExtractionWindow*>(frame->mdiArea()->subWindowList().front()->widget());
    ASSERT_NE(window, nullptr);
    auto* line = window->findChild<QLabel*>(QStringLiteral("readingOptionsLabel"));
    // The line's place and the window's size are recorded once, so every later option set can be
    // checked against them.
    const QRect linePlace = line->geometry();
    const QSize windowSize = window->size();

    // Every option set: the line fits, names each option that is on and stays where it was.
    for (unsigned bits = 0; bits < 32; ++bits) {
        // Failures are labelled with the set number.
        SCOPED_TRACE(bits);
        window->setReadingOptions(optionSet(bits));
        EXPECT_EQ(cutCaptions(*window), std::vector<std::string>{});
        // For example, bits 13 (binary 01101) turns on 3 options, so 2 commas are expected in both
        // the text and the tooltip.
        const int on = std::popcount(bits);
        EXPECT_EQ(line->isVisibleTo(window), on > 0);
        if (on > 0) {
            EXPECT_EQ(line->text().count(QLatin1Char(',')), on - 1) << line->text().toStdString();
            EXPECT_EQ(line->toolTip().count(QLatin1Char(',')), on - 1);
        }
        EXPECT_EQ(line->geometry(), linePlace);
        EXPECT_EQ(window->size(), windowSize);
    }

    // Busy and at each end, in both modes, with no option and with all of them: whatever the window
    // shows at each step of the job, and what it shows once the job has ended.
    TempFolder sources;
    // The file with addresses and the file without them sit in separate folders, so folder mode on
    // the empty one also finds none.
    const std::string withAddresses = sources.write("a.txt", "ann@example.com bob@mail.org carl@site.net");
    TempFolder empty;
    const std::string without = empty.write("none.txt", "no address here");
    // A set collects reports from every step and drops repeats, because the same cut caption would
    // be reported at each step.
    std::set<std::string> cut;
    const auto note = [&cut](const std::vector<std::string>& found) {
        cut.insert(found.begin(), found.end());
    };
    int busySteps = 0;
    // Captions are checked at every step while the job runs. busySteps proves the listener
    // actually fired.
    window->setStepListener([&](const StageInfo&, std::uint64_t) {
        ++busySteps;
        note(cutCaptions(*window));
    });
    auto* modes = window->findChild<QComboBox*>(QStringLiteral("modeList"));
    auto* choose = window->findChild<QPushButton*>(QStringLiteral("chooseSourceButton"));
    struct Job {
        bool folder;
        const std::string* source;
        // end is used only to label failures.
        const char* end;
    };
    const Job jobs[] = {{false, &withAddresses, "written"},
                        {true, &withAddresses, "written"},
                        {false, &without, "none found"},
                        {true, &without, "none found"}};
    for (const unsigned bits : {0U, 31U}) {
        window->setReadingOptions(optionSet(bits));
        for (const Job& job : jobs) {
            SCOPED_TRACE(std::string(job.folder ? "folder, " : "file, ") + job.end + ", options " +
                         std::to_string(bits));
            // Setting the index does not emit activated, which Qt emits only for a user's choice,
            // so it is emitted here so the window switches mode.
            modes->setCurrentIndex(job.folder ? 1 : 0);
            Q_EMIT modes->activated(modes->currentIndex());
            const QString source = q(*job.source);
            if (job.folder) {
                // Folder mode is given the folder that holds the source file.
                m_script->chooseFolder(QFileInfo(source).absolutePath());
            } else {
                m_script->chooseFile(source);
            }
            QTest::mouseClick(choose, Qt::LeftButton);
            // The "yes" is queued before createOutputFile, for a question the job asks.
            m_script->answerYes();
            // Output left by an earlier job is removed first. remove returns false without error
            // when the file is absent, as it is on the first pass.
            for (const char* existing : {"a - Extracted.txt", "Directory  - Extracted.txt"}) {
                std::filesystem::remove(std::filesystem::path(sources.path()) / existing);
            }
            // The job runs within this call, so the step listener fires during it and the window
            // shows its end state afterwards.
            window->createOutputFile();
            EXPECT_TRUE(m_script->allAnswersUsed());
            note(cutCaptions(*window));
            // The script is cleared so answers left over from one job cannot feed the next.
            m_script->clear();
        }
    }
    // The listener is dropped here, while busySteps and cut, which it captures by reference, are
    // still alive.
    window->setStepListener({});
    EXPECT_GT(busySteps, 0);
    // The set is turned into a vector so a failure prints every cut caption.
    EXPECT_EQ(std::vector<std::string>(cut.begin(), cut.end()), std::vector<std::string>{});
}

TEST_F(CaptionFitTest, EveryCaptionOfTheFixedWindowsFitsWithOnlyDejaVuInstalled) {
    // If Arial is absent, the private fontconfig set-up was applied before the application
    // started.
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
        // The settings object lives in its own scope, so its destructor writes the file before
        // makeFrame reads it.
        QSettings settings(m_settingsPath, QSettings::IniFormat);
        for (const char* key : {"includeSubfolders", "readDocuments", "decodeText", "skipUnreadable"}) {
            settings.setValue(QStringLiteral("extraction/") + QLatin1String(key), true);
        }
    }

    // This frame starts without the value written further on and shows the agreement window, which
    // is checked on its own and then discarded.
    auto first = makeFrame();
    first->start();
    ASSERT_NE(first->agreementWindow(), nullptr);
    EXPECT_EQ(cutCaptions(*first->agreementWindow()), std::vector<std::string>{});
    // The first frame is destroyed before a second frame is built on the same settings file.
    first.reset();

    QSettings(m_settingsPath, QSettings::IniFormat)
        .setValue(QStringLiteral("ex/Y"), QStringLiteral("1/2/24"));
    auto frame = makeFrame();
    frame->start();
    for (const char* command : {"menuitem_orvane", "menuitem_listmanagerstart", "menuitem_listviewer2"}) {
        frame->findChild<QAction*>(QString::fromLatin1(command))->trigger();
    }
    const QList<QMdiSubWindow*> windows = frame->mdiArea()->subWindowList();
    // Each command opens exactly one window.
    ASSERT_EQ(windows.size(), 3);
    for (QMdiSubWindow* window : windows) {
        SCOPED_TRACE(window->widget()->objectName().toStdString());
        EXPECT_EQ(cutCaptions(*window->widget()), std::vector<std::string>{});
    }
    auto* readingOptions = frame->findChild<QLabel*>(QStringLiteral("readingOptionsLabel"));
    ASSERT_NE(readingOptions, nullptr);
    // The four options switched on in the settings above appear on one line.
    EXPECT_EQ(readingOptions->text(),
              QStringLiteral("Also: subfolders, documents, decoding, skip unreadable"));

    // The frame's own texts are in the program's face too, not in whatever fontconfig makes of
    // "Sans Serif" (DejaVu here, a fixed-width face on some machines).
    for (QWidget* widget :
         std::initializer_list<QWidget*>{frame->menuBar(), frame->statusBar(),
                                         frame->findChild<QMenu*>(QStringLiteral("menuitem_file"))}) {
        ASSERT_NE(widget, nullptr);
        // QFontInfo reports the family actually matched, not the one asked for, so a fallback face
        // would be caught here.
        EXPECT_EQ(QFontInfo(widget->font()).family(), QStringLiteral("Liberation Sans"))
            << widget->objectName().toStdString();
    }
    // The user guide's text as well: its style sheet names no face of its own.
    std::filesystem::copy_file(ORVANE_BIN_DIR "/orvane.html", m_folder.file("orvane.html"));
    frame->findChild<QAction*>(QStringLiteral("menuitem_help"))->trigger();
    ASSERT_NE(frame->helpWindow(), nullptr);
    const QTextDocument* guide = frame->helpWindow()->browser()->document();
    QTextCursor firstParagraph = guide->find(QStringLiteral("Orvane collects"));
    // find returns a null cursor when the text is absent, so this checks the guide actually
    // loaded.
    ASSERT_FALSE(firstParagraph.isNull());
    // resolve fills any property the paragraph leaves unset from the document's default font, so
    // this reads the face the text is drawn in.
    EXPECT_EQ(QFontInfo(firstParagraph.charFormat().font().resolve(guide->defaultFont())).family(),
              QStringLiteral("Liberation Sans"));
    frame->findChild<QAction*>(QStringLiteral("menuitem_about"))->trigger();
    ASSERT_NE(frame->aboutWindow(), nullptr);
    EXPECT_EQ(cutCaptions(*frame->aboutWindow()), std::vector<std::string>{});
}

} // namespace
} // namespace orvane::test
