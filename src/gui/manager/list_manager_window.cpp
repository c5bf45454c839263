#include "gui/manager/list_manager_window.h"

#include "gui/common/accessible_windows.h"
#include "gui/common/child_window.h"
#include "gui/common/focus_memory.h"
#include "gui/common/job_scope.h"
#include "gui/common/label_button.h"
#include "gui/common/prompter.h"
#include "gui/common/twips.h"
#include "gui/common/workspace.h"
#include "gui/manager/list_manager_parts.h"
#include "gui/manager/list_operation_run.h"
#include "gui/manager/list_side.h"
#include "gui/viewer/sorted_list_model.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QProgressBar>
#include <QRadioButton>

#include <algorithm>
#include <climits>

namespace orvane::gui {

namespace {

// Outer size of the window (twips); it never changes except when the window is minimised.
constexpr int kOuterWidthTwips = 8190;
constexpr int kOuterHeightTwips = 9240;
// Client area (twips), for a window shown outside a child window.
constexpr int kClientWidthTwips = 8070;
constexpr int kClientHeightTwips = 8835;
// The etched rules between the areas: heights, and where they begin and end.
constexpr int kRuleHeightsTwips[] = {3600, 5640, 6840, 8160};
constexpr int kRuleLeftTwips = 120;
constexpr int kRightRuleTwips = 7920;

// The separators offered by the "use" list, in this order.
constexpr int kCommaIndex = 1;

} // namespace

ListManagerWindow::ListManagerWindow(Workspace& workspace, QWidget* parent)
    : QWidget(parent), m_workspace(workspace), m_actionModel(new SortedListModel(this)),
      m_referenceModel(new SortedListModel(this)) {
    setObjectName(QStringLiteral("listManager"));
    setWindowTitle(QStringLiteral("List manager"));
    setWindowIcon(QIcon(QStringLiteral(":/icons/orvane.png")));
    resize(twips(kClientWidthTwips), twips(kClientHeightTwips));
    // The layout is in twips, made for a small sans-serif font: Arial's widths at 7.5 points match
    // it where the system has such a font, so that every caption fits its place.
    QFont small = font();
    small.setFamilies({QStringLiteral("Microsoft Sans Serif"), QStringLiteral("Arial"),
                       QStringLiteral("Liberation Sans"), QStringLiteral("Nimbus Sans"),
                       QStringLiteral("Helvetica")});
    small.setStyleHint(QFont::SansSerif);
    small.setPointSizeF(7.5);
    small.setHintingPreference(QFont::PreferFullHinting); // the widths the places were fitted to
    setFont(small);

    buildActionSide();
    buildReferenceSide();
    buildActionSection();
    buildOptionsSection();
    buildStatusSection();
    buildFooter();
    orderTabs();
    setAcceptDrops(true); // a list file dropped on a side loads there
    chooseAction();
    connect(m_operationOptions, &QButtonGroup::buttonToggled, this, [this](QAbstractButton*, bool checked) {
        if (checked) {
            chooseAction();
        }
    });
}

ListManagerWindow::~ListManagerWindow() = default;

ListManagerWindow* ListManagerWindow::showInstance(Workspace& workspace) {
    QMdiArea* area = workspace.mdiArea();
    for (QMdiSubWindow* window : area->subWindowList(QMdiArea::CreationOrder)) {
        if (auto* manager = qobject_cast<ListManagerWindow*>(window->widget())) {
            if (window->isMinimized()) {
                window->showNormal();
            } else {
                window->show();
            }
            area->setActiveSubWindow(window);
            return manager;
        }
    }
    auto* manager = new ListManagerWindow(workspace);
    QMdiSubWindow* window = area->addSubWindow(manager);
    window->setWindowFlags(Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    window->setAttribute(Qt::WA_DeleteOnClose);
    // A fixed size: dragging a border, cascading and tiling leave it as it is; minimising works.
    window->setFixedSize(twips(kOuterWidthTwips), twips(kOuterHeightTwips));
    window->show();
    keepInsideWorkArea(*window);
    area->setActiveSubWindow(window);
    return manager;
}

std::vector<ListHoldingWindow::HeldList> ListManagerWindow::heldLists() const {
    std::vector<HeldList> held;
    if (m_actionSide->isLoaded()) {
        held.push_back({Role::ActionList, m_actionSide->path()});
    }
    if (m_referenceSide->isLoaded()) {
        held.push_back({Role::ReferenceList, m_referenceSide->path()});
    }
    return held;
}

void ListManagerWindow::chooseAction() {
    const bool split = m_splitOption->isChecked();
    const bool withDoubles = m_mergeOption->isChecked() || m_reformatOption->isChecked();
    const bool referenceUsed = m_purgeOption->isChecked() || m_mergeOption->isChecked();
    m_maximumCaption->setVisible(split);
    m_maximumField->setVisible(split);
    m_backupOption->setVisible(!split);
    m_deleteDoublesOption->setVisible(withDoubles);
    m_referenceList->setEnabled(referenceUsed);
    m_loadReferenceButton->setEnabled(referenceUsed);
    m_deleteReferenceButton->setEnabled(referenceUsed);
}

ListOperation ListManagerWindow::chosenOperation() const {
    if (m_mergeOption->isChecked()) {
        return ListOperation::Merge;
    }
    if (m_splitOption->isChecked()) {
        return ListOperation::Split;
    }
    if (m_reformatOption->isChecked()) {
        return ListOperation::Reformat;
    }
    return ListOperation::Purge;
}

void ListManagerWindow::applyChanges() {
    hideSplitPrompt();
    if (!m_actionSide->isLoaded()) {
        m_workspace.prompter().message(QStringLiteral("Please select an action file list to treat."),
                                       MessageIcon::None);
        return;
    }
    OperationRequest request;
    request.operation = chosenOperation();
    request.actionPath = m_actionSide->path();
    if (m_referenceSide->isLoaded()) {
        request.referencePath = m_referenceSide->path();
    }
    if (m_onePerLineOption->isChecked()) {
        request.options.separator = ListSeparator::OnePerLine;
    } else {
        request.options.separator =
            m_separatorList->currentIndex() == kCommaIndex ? ListSeparator::Comma : ListSeparator::Semicolon;
    }
    request.options.backup = m_backupOption->isChecked();
    request.options.deleteDoubles = m_deleteDoublesOption->isChecked();
    request.maximumText = m_maximumField->text();

    ListOperationRun(m_workspace, *this).run(request);
}

void ListManagerWindow::showStatus(const QString& text) {
    if (m_statusLine->text() != text) {
        m_statusLine->setText(text);
    }
    m_statusLine->repaint();
}

void ListManagerWindow::startProgress(std::uint64_t maximum) {
    m_progressBar->setRange(0, static_cast<int>(std::min<std::uint64_t>(maximum, INT_MAX)));
    m_progressBar->setValue(0);
    m_progressBar->show();
}

void ListManagerWindow::setProgress(std::uint64_t value) {
    m_progressBar->setValue(static_cast<int>(std::min<std::uint64_t>(value, INT_MAX)));
}

void ListManagerWindow::hideProgress() {
    m_progressBar->hide();
}

void ListManagerWindow::showEscapeHint(bool shown) {
    m_escapeHint->setVisible(shown);
    if (shown) {
        m_escapeHint->repaint();
    }
}

void ListManagerWindow::showSplitPrompt() {
    m_seeSplitYesButton->show();
    m_seeSplitNoButton->show();
    // The question waits for an answer: the keyboard is on its default one, also when the user comes
    // back from a split file opened with it.
    FocusMemory::preferFocus(*m_seeSplitYesButton);
}

void ListManagerWindow::announceEnd() {
    announce(*m_statusLine);
}

void ListManagerWindow::showActionList(const QString& path, ListContents list,
                                       std::vector<std::uint32_t> order) {
    m_actionSide->show(path, std::move(list), std::move(order));
}

void ListManagerWindow::unloadList(Side side) {
    (side == Side::Action ? *m_actionSide : *m_referenceSide).clear();
}

void ListManagerWindow::done() {
    closeChildWindow(*this);
}

void ListManagerWindow::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    // Etched rules between the areas: a shadow line with a light line one pixel below it.
    QPainter painter(this);
    const int left = twips(kRuleLeftTwips);
    const int right = twips(kRightRuleTwips);
    for (const int height : kRuleHeightsTwips) {
        const int y = twips(height);
        painter.setPen(palette().color(QPalette::Dark));
        painter.drawLine(left, y, right, y);
        painter.setPen(palette().color(QPalette::Light));
        painter.drawLine(left, y + 1, right, y + 1);
    }
}

void ListManagerWindow::closeEvent(QCloseEvent* event) {
    // A job runs (perhaps inside this window's command, asking its questions): the window stays until
    // it has ended.
    if (JobScope::isRunning()) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

} // namespace orvane::gui
