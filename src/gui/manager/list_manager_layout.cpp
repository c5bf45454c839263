/*
 * Builds every control of the List manager at a fixed place in twips, converted by twipsRect, with
 * no layout manager. The two list sides share buildSide and differ only in their SideLayout. After
 * them come the operation choices, their options, the status area with its progress bar and split
 * question, and the footer captions. Every control that takes part in tab order gets an object
 * name, and orderTabs finds controls by those names, so renaming a control means renaming it in
 * kOrder as well. Label-button clicks are connected straight to the window's command slots.
 */
#include "gui/manager/list_manager_window.h"

#include "engine/lists/list_operation_messages.h"
#include "gui/common/accessible_windows.h"
#include "gui/common/label_button.h"
#include "gui/common/twips.h"
#include "gui/manager/list_manager_parts.h"
#include "gui/manager/list_side.h"
#include "gui/viewer/sorted_list_model.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QProgressBar>
#include <QRadioButton>

// The List manager's controls: where each goes, its caption, tool tip and colours.

namespace orvane::gui {

using manager::idle;

namespace {

// Heading backgrounds for the action side, the reference side and the lower sections, and the dark
// red of the escape hint.
const QColor kActionHeading(255, 128, 128);
const QColor kReferenceHeading(192, 255, 192);
const QColor kSectionHeading(224, 224, 224);
const QColor kEscapeHint(192, 0, 0);

// The small serif font of the four small label-buttons beside the lists.
QFont smallSerifFont() {
    // The families are tried in the listed order. The serif style hint lets the font matcher pick
    // a serif face when none of them is installed.
    QFont font;
    font.setFamilies({QStringLiteral("MS Serif"), QStringLiteral("Times New Roman"),
                      QStringLiteral("Liberation Serif"), QStringLiteral("Nimbus Roman"),
                      QStringLiteral("Times")});
    font.setStyleHint(QFont::Serif);
    // 6.75 points is not a whole number, so setPointSizeF is needed; setPointSize takes whole
    // points only.
    font.setPointSizeF(6.75);
    font.setHintingPreference(QFont::PreferFullHinting); // the widths the places were fitted to
    return font;
}

void setUnderlined(QLabel* label) {
    // Starts from the label's current font, so only the underline changes.
    QFont font = label->font();
    font.setUnderline(true);
    label->setFont(font);
}

} // namespace

QLabel* ListManagerWindow::heading(const char* name, const QString& caption, const QRect& place,
                                   const QColor& colour) {
    // The label is a child of the window, which owns it and deletes it.
    auto* label = new QLabel(caption, this);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(place);
    label->setFrameShape(QFrame::Box);
    // Without autoFillBackground the label does not paint its Window colour, and the heading would
    // show no background.
    label->setAutoFillBackground(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, colour);
    // The text is fixed to black, so it does not follow the palette of the current style.
    palette.setColor(QPalette::WindowText, Qt::black);
    label->setPalette(palette);
    return label;
}

LabelButton* ListManagerWindow::labelButton(const char* name, const QString& caption, const QRect& place,
                                            const QString& toolTip) {
    // Like the headings, the button is a child of the window and is placed at absolute
    // coordinates.
    auto* button = new LabelButton(caption, this);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(place);
    button->setToolTip(toolTip);
    return button;
}

// Where one side's controls go and what they are called; the two sides differ only in these.
struct ListManagerWindow::SideLayout {
    // The name fields are turned into QLatin1String, so they must be Latin-1 text. orderTabs looks
    // up several of these names.
    const char* headingName;
    QString headingCaption;
    QColor headingColour;
    QString toolTip; // of the heading and the list
    int leftTwips;   // of the heading, the count, the list and the separator label
    const char* countName;
    const char* listName;
    QString listAccessibleName; // what a screen reader calls the list
    // ExtendedSelection on the action side lets several rows be chosen for deletion, while the
    // reference side allows one row at a time.
    QAbstractItemView::SelectionMode selection;
    const char* separatorName;
    const char* pathName;
    QRect pathPlace; // the path caption in the footer
};

// The heading, count label, list, separator label and footer path caption of one side, tied
// together in its ListSide. The side's commands are added by the caller.
std::unique_ptr<ListSide> ListManagerWindow::buildSide(const SideLayout& layout, SortedListModel* model,
                                                       QListView*& list) {
    // The four stacked controls share the side's left edge and fixed tops: heading at 240, count
    // at 600, list at 840 and separator label at 2760 twips.
    const int left = layout.leftTwips;
    // The heading is not passed to ListSide, so it never changes after this.
    heading(layout.headingName, layout.headingCaption, twipsRect(left, 240, 1335, 255), layout.headingColour)
        ->setToolTip(layout.toolTip);

    auto* count = new QLabel(this);
    count->setObjectName(QLatin1String(layout.countName));
    count->setGeometry(twipsRect(left, 600, 2805, 195));
    setUnderlined(count);

    // list is written through the reference, so the caller's member (m_actionList or
    // m_referenceList) is set before the ListSide is built.
    list = new QListView(this);
    list->setObjectName(QLatin1String(layout.listName));
    list->setGeometry(twipsRect(left, 840, 3615, 1815));
    list->setToolTip(layout.toolTip);
    list->setAccessibleName(layout.listAccessibleName);
    nameScrollBars(*list, layout.listAccessibleName);
    // The model comes from the caller and is not owned here. The view only shows it.
    list->setModel(model);
    list->setSelectionMode(layout.selection);
    // Entries cannot be edited in place; changes go through the commands that rewrite the file.
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // With uniform item sizes the view does not measure each row, which keeps long lists quick to
    // lay out.
    list->setUniformItemSizes(true);

    auto* separator = new QLabel(this);
    separator->setObjectName(QLatin1String(layout.separatorName));
    separator->setGeometry(twipsRect(left, 2760, 1935, 255));
    setUnderlined(separator);

    auto* path = new QLabel(this);
    path->setObjectName(QLatin1String(layout.pathName));
    path->setTextFormat(Qt::PlainText); // a file name is shown as it is, even one that looks like markup
    path->setGeometry(layout.pathPlace);
    // ListSide ties together the path caption, list, model, count label and separator label that
    // this side updates.
    return std::make_unique<ListSide>(path, list, model, count, separator);
}

void ListManagerWindow::buildActionSide() {
    // The action side is 240 twips from the left. Its footer path caption sits at 1800, 8280,
    // beside the "Action list file is:" caption that buildFooter adds.
    m_actionSide = buildSide(
        {.headingName = "actionHeading",
         .headingCaption = QStringLiteral(" Action list"),
         .headingColour = kActionHeading,
         .toolTip = QStringLiteral("This is the action list where all the changes will be applied."),
         .leftTwips = 240,
         .countName = "actionCount",
         .listName = "actionList",
         .listAccessibleName = QStringLiteral("Action list"),
         .selection = QAbstractItemView::ExtendedSelection,
         .separatorName = "actionSeparator",
         .pathName = "actionPath",
         .pathPlace = twipsRect(1800, 8280, 6135, 255)},
        m_actionModel, m_actionList);

    // One font is built here and shared by the three small buttons.
    const QFont small = smallSerifFont();
    // The three small buttons stack 255 twips apart (2745, 3000, 3255) below the action list, to
    // the right of the separator label, which ends at 2175 twips.
    LabelButton* deleteItems =
        labelButton("deleteItemsButton", QStringLiteral("Delete item(s)"), twipsRect(2655, 2745, 1200, 240),
                    QStringLiteral("Delete selected items in action list"));
    LabelButton* unselect =
        labelButton("unselectButton", QStringLiteral("Unselect item(s)"), twipsRect(2655, 3000, 1200, 240),
                    QStringLiteral("Unselect all items"));
    LabelButton* deleteList =
        labelButton("deleteActionButton", QStringLiteral("Delete action list"),
                    twipsRect(2655, 3255, 1200, 240), QStringLiteral("Delete action list"));
    for (LabelButton* button : {deleteItems, unselect, deleteList}) {
        button->setFont(small);
    }
    // The load button keeps the default font and sits at the list's left edge, level with the
    // reference side's load button.
    LabelButton* load =
        labelButton("loadActionButton", QStringLiteral("Load action list"), twipsRect(240, 3240, 1575, 255),
                    QStringLiteral("Select action file list to be treated"));
    // Each click goes straight to a command of this window; none of them takes an argument.
    connect(deleteItems, &LabelButton::clicked, this, &ListManagerWindow::deleteItems);
    connect(unselect, &LabelButton::clicked, this, &ListManagerWindow::unselectItems);
    connect(deleteList, &LabelButton::clicked, this, &ListManagerWindow::deleteActionList);
    connect(load, &LabelButton::clicked, this, &ListManagerWindow::loadActionList);
}

void ListManagerWindow::buildReferenceSide() {
    // The reference side starts at 4200 twips, and its path caption lies one row below the action
    // path's, at 8520.
    m_referenceSide = buildSide(
        {.headingName = "referenceHeading",
         .headingCaption = QStringLiteral(" Reference list"),
         .headingColour = kReferenceHeading,
         .toolTip = QStringLiteral(
             "This is the reference list used to define the action. No changes will affect this list."),
         .leftTwips = 4200,
         .countName = "referenceCount",
         .listName = "referenceList",
         .listAccessibleName = QStringLiteral("Reference list"),
         .selection = QAbstractItemView::SingleSelection,
         .separatorName = "referenceSeparator",
         .pathName = "referencePath",
         .pathPlace = twipsRect(1800, 8520, 6255, 255)},
        m_referenceModel, m_referenceList);

    // The reference side's buttons are kept as members, unlike the action side's local pointers.
    m_loadReferenceButton =
        labelButton("loadReferenceButton", QStringLiteral("Load reference list"),
                    twipsRect(4200, 3240, 1575, 255), QStringLiteral("Select reference list"));
    m_deleteReferenceButton =
        labelButton("deleteReferenceButton", QStringLiteral("Delete reference list"),
                    twipsRect(6525, 3255, 1290, 240), QStringLiteral("Delete reference list"));
    // Only the delete button takes the small font; "Load reference list" keeps the default, like
    // "Load action list".
    m_deleteReferenceButton->setFont(smallSerifFont());
    connect(m_loadReferenceButton, &LabelButton::clicked, this, &ListManagerWindow::loadReferenceList);
    connect(m_deleteReferenceButton, &LabelButton::clicked, this, &ListManagerWindow::deleteReferenceList);
}

void ListManagerWindow::buildActionSection() {
    // The lower sections all use the grey section heading.
    heading("actionsHeading", QStringLiteral(" Action requested"), twipsRect(240, 3720, 1335, 255),
            kSectionHeading);

    // A local factory for the four operation radio buttons, each a child of the window at its own
    // place.
    const auto option = [this](const char* name, const QString& caption, const QRect& place) {
        auto* button = new QRadioButton(caption, this);
        button->setObjectName(QLatin1String(name));
        button->setGeometry(place);
        return button;
    };
    m_purgeOption =
        option("purgeOption",
               QStringLiteral("Delete e-mail addresses in action list that are found in reference list."),
               twipsRect(360, 4200, 5175, 315));
    m_mergeOption = option("mergeOption", QStringLiteral("Merge the two lists into the action list file."),
                           twipsRect(360, 4575, 3255, 255));
    m_splitOption =
        option("splitOption",
               QStringLiteral("Split action list in individual listings of a custom number of e-mails."),
               twipsRect(360, 4920, 4935, 255));
    m_reformatOption = option("reformatOption",
                              QStringLiteral("Change separator item / delete double e-mails of action list."),
                              twipsRect(360, 5235, 4815, 315));
    // The button group makes the four options exclusive, so checking one unchecks the others. As a
    // child of the window, it is freed along with it.
    m_operationOptions = new QButtonGroup(this);
    m_operationOptions->setObjectName(QStringLiteral("operationOptions"));
    for (QRadioButton* button : {m_purgeOption, m_mergeOption, m_splitOption, m_reformatOption}) {
        m_operationOptions->addButton(button);
    }
    // Purge starts checked, so an operation is chosen from the start.
    m_purgeOption->setChecked(true);
}

void ListManagerWindow::buildOptionsSection() {
    heading("optionsHeading", QStringLiteral(" Options"), twipsRect(240, 5760, 975, 255), kSectionHeading);

    // Both check boxes start checked.
    m_backupOption = new QCheckBox(QStringLiteral("Backup original action list file."), this);
    m_backupOption->setObjectName(QStringLiteral("backupOption"));
    m_backupOption->setGeometry(twipsRect(360, 6120, 2655, 255));
    m_backupOption->setChecked(true);
    m_deleteDoublesOption = new QCheckBox(QStringLiteral("Delete double e-mails found."), this);
    m_deleteDoublesOption->setObjectName(QStringLiteral("deleteDoublesOption"));
    m_deleteDoublesOption->setGeometry(twipsRect(360, 6480, 2535, 255));
    m_deleteDoublesOption->setChecked(true);

    // The caption and its field lie on the same row (6120 twips) as the backup check box.
    m_maximumCaption = new QLabel(QStringLiteral("Maximum e-mails per individual listing:"), this);
    m_maximumCaption->setObjectName(QStringLiteral("maximumCaption"));
    m_maximumCaption->setGeometry(twipsRect(240, 6120, 2775, 255));
    m_maximumField = new QLineEdit(this);
    m_maximumField->setObjectName(QStringLiteral("maximumField"));
    m_maximumField->setGeometry(twipsRect(3150, 6120, 1125, 285));
    // A typed count can have at most six characters, such as 999999.
    m_maximumField->setMaxLength(6);
    m_maximumField->setAccessibleName(QStringLiteral("Maximum e-mails per individual listing"));

    auto* separateLabel = new QLabel(QStringLiteral("Separate the entries:"), this);
    separateLabel->setObjectName(QStringLiteral("separatorCaption"));
    separateLabel->setGeometry(twipsRect(4560, 6120, 1575, 255));

    // The separator choices sit in their own child widget. Qt makes auto-exclusive radio buttons
    // exclusive only among buttons with the same parent, so these two exclude each other but not
    // the four operation options.
    auto* group = new QWidget(this);
    group->setObjectName(QStringLiteral("separatorFrame"));
    group->setGeometry(twipsRect(6360, 6120, 1455, 615));
    m_onePerLineOption = new QRadioButton(QStringLiteral("one per line"), group);
    m_onePerLineOption->setObjectName(QStringLiteral("onePerLineOption"));
    // Places inside the frame are relative to the frame's own top-left corner.
    m_onePerLineOption->setGeometry(twipsRect(120, 0, 1335, 255));
    m_useSeparatorOption = new QRadioButton(QStringLiteral("use"), group);
    m_useSeparatorOption->setObjectName(QStringLiteral("useSeparatorOption"));
    m_useSeparatorOption->setGeometry(twipsRect(120, 360, 675, 255));
    m_separatorList = new QComboBox(group);
    m_separatorList->setObjectName(QStringLiteral("separatorList"));
    // Named after its caption, which lies outside this group: Qt on Linux names a drop-down list by
    // its value, so the description carries the caption too.
    nameComboBox(*m_separatorList, QStringLiteral("Separate the entries with"));
    m_separatorList->setAccessibleDescription(QStringLiteral("Separate the entries with"));
    group->setAccessibleName(QStringLiteral("Separate the entries"));
    m_separatorList->setGeometry(twipsRect(840, 300, 495, 315));
    // The drop-down list offers ";" first and "," second.
    m_separatorList->addItems({QStringLiteral(";"), QStringLiteral(",")});
    // A separator chosen in the list is meant to be used; choosing "one per line" leaves the list.
    connect(m_separatorList, &QComboBox::activated, m_useSeparatorOption,
            [this] { m_useSeparatorOption->setChecked(true); });
    // ";" is preset while "one per line" is checked, so a separator is ready but unused until the
    // user chooses "use".
    m_separatorList->setCurrentIndex(0);
    m_onePerLineOption->setChecked(true);
}

void ListManagerWindow::buildStatusSection() {
    heading("statusHeading", QStringLiteral(" Status"), twipsRect(240, 6960, 975, 255), kSectionHeading);

    // The hint stays hidden until a job shows it.
    m_escapeHint = new QLabel(QStringLiteral("Press <ESCAPE> to stop current process."), this);
    m_escapeHint->setObjectName(QStringLiteral("escapeHint"));
    // Plain text keeps "<ESCAPE>" from being read as a rich-text tag and vanishing from the label.
    m_escapeHint->setTextFormat(Qt::PlainText);
    m_escapeHint->setGeometry(twipsRect(1665, 6990, 3270, 255));
    QPalette hint = m_escapeHint->palette();
    // Dark red also while the frame is disabled during a job, which is when the hint shows.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        hint.setColor(group, QPalette::WindowText, kEscapeHint);
    }
    m_escapeHint->setPalette(hint);
    m_escapeHint->hide();

    // The status line starts with the idle text.
    m_statusLine = new QLabel(idle(), this);
    m_statusLine->setObjectName(QStringLiteral("statusLine"));
    m_statusLine->setTextFormat(Qt::PlainText);
    m_statusLine->setGeometry(twipsRect(240, 7320, 6015, 255));
    // The status line is read while a job runs, when the frame is disabled: keep its text black.
    QPalette statusPalette = m_statusLine->palette();
    // The Disabled text colour is copied from the Active one, so the text looks the same whether
    // the frame is enabled or disabled.
    statusPalette.setColor(QPalette::Disabled, QPalette::WindowText,
                           statusPalette.color(QPalette::Active, QPalette::WindowText));
    m_statusLine->setPalette(statusPalette);

    LabelButton* apply =
        labelButton("applyButton", QStringLiteral("Apply changes"), twipsRect(6360, 7320, 1530, 255),
                    QStringLiteral("Start applying the selected changes"));
    connect(apply, &LabelButton::clicked, this, &ListManagerWindow::applyChanges);

    // The bar uses the same place as the split question's Yes button, and both start hidden.
    m_progressBar = new QProgressBar(this);
    m_progressBar->setObjectName(QStringLiteral("progressBar"));
    m_progressBar->setGeometry(twipsRect(240, 7680, 2775, 255));
    m_progressBar->setTextVisible(false);
    m_progressBar->setAccessibleName(QStringLiteral("Operation progress"));
    m_progressBar->hide();

    // The two answers share the status area's lower row, left of the Done button, and are made
    // without a tool tip.
    m_seeSplitYesButton =
        labelButton("seeSplitYesButton", QStringLiteral("Yes"), twipsRect(240, 7680, 1215, 255));
    m_seeSplitNoButton =
        labelButton("seeSplitNoButton", QStringLiteral("No"), twipsRect(1560, 7680, 1335, 255));
    m_seeSplitYesButton->hide();
    m_seeSplitNoButton->hide();
    // The question is on the status line: a screen reader reads it with either answer.
    for (LabelButton* answer : {m_seeSplitYesButton, m_seeSplitNoButton}) {
        // The split question's text comes from the engine as a byte string with an explicit size,
        // turned into a QString with fromLatin1.
        answer->setAccessibleDescription(QString::fromLatin1(
            listtext::kSeeSplitFiles.data(), static_cast<qsizetype>(listtext::kSeeSplitFiles.size())));
    }
    // Yes opens a split file in a viewer; No only tidies the status area.
    connect(m_seeSplitYesButton, &LabelButton::clicked, this, &ListManagerWindow::seeSplitFiles);
    connect(m_seeSplitNoButton, &LabelButton::clicked, this, &ListManagerWindow::skipSplitFiles);

    LabelButton* doneButton =
        labelButton("doneButton", QStringLiteral("Done"), twipsRect(6360, 7680, 1530, 255),
                    QStringLiteral("Exit List manager"));
    // Done goes to the window's own done slot.
    connect(doneButton, &LabelButton::clicked, this, &ListManagerWindow::done);
}

void ListManagerWindow::buildFooter() {
    // Footer captions at 8280 and 8520 twips, on the same rows as the two path captions that
    // buildSide places at 1800 twips.
    auto* actionCaption = new QLabel(QStringLiteral("Action list file is:"), this);
    actionCaption->setObjectName(QStringLiteral("actionPathCaption"));
    actionCaption->setGeometry(twipsRect(120, 8280, 1215, 255));
    auto* referenceCaption = new QLabel(QStringLiteral("Reference list file is:"), this);
    referenceCaption->setObjectName(QStringLiteral("referencePathCaption"));
    referenceCaption->setGeometry(twipsRect(120, 8520, 1455, 255));
}

// Tab walks each side from its list down to its commands, then the operations, their options and the
// status line's commands, as they read from top to bottom.
void ListManagerWindow::orderTabs() {
    // Each name must match an objectName set when the windows were built above. The order runs
    // down each side, then through the operations, their options and the status commands.
    static constexpr const char* kOrder[] = {
        "actionList",         "deleteItemsButton",   "unselectButton",      "deleteActionButton",
        "loadActionButton",   "referenceList",       "loadReferenceButton", "deleteReferenceButton",
        "purgeOption",        "mergeOption",         "splitOption",         "reformatOption",
        "backupOption",       "deleteDoublesOption", "maximumField",        "onePerLineOption",
        "useSeparatorOption", "separatorList",       "applyButton",         "seeSplitYesButton",
        "seeSplitNoButton",   "doneButton"};
    QWidget* previous = nullptr;
    for (const char* name : kOrder) {
        // findChild searches the whole tree, so controls inside the separator frame, such as
        // onePerLineOption, are found too.
        auto* widget = findChild<QWidget*>(QLatin1String(name));
        if (previous != nullptr) {
            // Each call links one pair. Taken in sequence, they chain the whole order from
            // actionList to doneButton.
            setTabOrder(previous, widget);
        }
        previous = widget;
    }
}

} // namespace orvane::gui
