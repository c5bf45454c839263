#pragma once

#include "engine/lists/list_file.h"
#include "engine/lists/list_operation_messages.h"
#include "gui/lists/list_holding_window.h"
#include "gui/manager/list_operation_view.h"

#include <QString>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListView;
class QProgressBar;
class QRadioButton;

namespace orvane::gui {

class LabelButton;
class ListSide;
class Prompter;
class SortedListModel;
class Workspace;

// The List manager "listmanager": an action list and a reference list side by side, and the four
// operations on the action list (purge the entries found in the reference list, merge the reference
// list into it, split it into numbered files, reformat it) with their options, progress and Escape.
// It also unselects and deletes chosen entries of the action list, deletes either list file, and
// after a split opens the split's files in new list viewers. A list file dropped on a side loads
// there, with the checks of that side's "Load ..." command. Tab walks every control (orderTabs).
//
// There is at most one: showInstance() brings the open one to the front or creates it afresh. It
// lives in an MDI child window of fixed size (minimising works). Each side holds its loaded list
// (ListSide); the open-list check sees their two paths.
class ListManagerWindow final : public QWidget, public ListHoldingWindow, private ListOperationView {
    Q_OBJECT

public:
    explicit ListManagerWindow(Workspace& workspace, QWidget* parent = nullptr);
    ~ListManagerWindow() override;
    Q_DISABLE_COPY_MOVE(ListManagerWindow)

    // "List &Manager": shows the List manager, creating it in its initial state when none is open.
    static ListManagerWindow* showInstance(Workspace& workspace);

    enum class Side { Action, Reference };

    // The paths of the loaded action and reference lists (a side without a file reports nothing).
    std::vector<HeldList> heldLists() const override;

    // The commands, as their controls run them.
    void loadActionList();      // "Load action list"
    void loadReferenceList();   // "Load reference list"
    void applyChanges();        // "Apply changes"
    void unselectItems();       // "Unselect item(s)"
    void deleteItems();         // "Delete item(s)"
    void deleteActionList();    // "Delete action list"
    void deleteReferenceList(); // "Delete reference list"
    void seeSplitFiles();       // "Yes" after a split
    void skipSplitFiles();      // "No" after a split
    void done();                // "Done"

    // Forgets the list loaded on `side`, leaving its file alone: the side shows "None selected.".
    void unloadList(Side side);

protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    struct SideLayout;

    // ListOperationView: what a running operation shows here.
    void showStatus(const QString& text) override;
    void startProgress(std::uint64_t maximum) override;
    void setProgress(std::uint64_t value) override;
    void hideProgress() override;
    void showEscapeHint(bool shown) override;
    void showSplitPrompt() override;
    void announceEnd() override;
    void showActionList(const QString& path, ListContents list, std::vector<std::uint32_t> order) override;

    void buildActionSide();
    void buildReferenceSide();
    std::unique_ptr<ListSide> buildSide(const SideLayout& layout, SortedListModel* model, QListView*& list);
    void buildActionSection();
    void buildOptionsSection();
    void buildStatusSection();
    void buildFooter();
    void orderTabs();
    QLabel* heading(const char* name, const QString& caption, const QRect& place, const QColor& colour);
    LabelButton* labelButton(const char* name, const QString& caption, const QRect& place,
                             const QString& toolTip = {});

    // A list file read for a side: the outcome, and for a list with entries their sorted order.
    struct ReadList {
        LoadOutcome outcome;
        std::optional<std::vector<std::uint32_t>> order;
        bool empty = false; // loaded, but the empty list
    };

    void loadList(Side side);
    std::optional<Side> dropSideAt(const QPoint& point) const;
    // Loads `path` on `side` after the open-list check between the sides; the status line tells.
    void loadChosenList(Side side, const QString& path);
    ReadList readList(const QString& path);
    void showReadList(Side side, const QString& path, ReadList& read);
    void deleteList(Side side);
    void chooseAction();
    ListOperation chosenOperation() const;
    void hideSplitPrompt();
    // True when an action list is loaded; otherwise says so ("No action file...") and gives false.
    bool actionListLoaded(Prompter& prompter);
    void setStatus(const QString& text);

    Workspace& m_workspace;
    QString m_dialogFolder; // where the file dialog opens ("Yes" sets it to the action list's folder)

    SortedListModel* m_actionModel;
    SortedListModel* m_referenceModel;
    QListView* m_actionList = nullptr;
    QListView* m_referenceList = nullptr;
    std::unique_ptr<ListSide> m_actionSide;
    std::unique_ptr<ListSide> m_referenceSide;
    LabelButton* m_loadReferenceButton = nullptr;
    LabelButton* m_deleteReferenceButton = nullptr;

    QButtonGroup* m_operationOptions = nullptr;
    QRadioButton* m_purgeOption = nullptr;
    QRadioButton* m_mergeOption = nullptr;
    QRadioButton* m_splitOption = nullptr;
    QRadioButton* m_reformatOption = nullptr;
    QCheckBox* m_backupOption = nullptr;
    QCheckBox* m_deleteDoublesOption = nullptr;
    QLabel* m_maximumCaption = nullptr;
    QLineEdit* m_maximumField = nullptr;
    QRadioButton* m_onePerLineOption = nullptr;
    QRadioButton* m_useSeparatorOption = nullptr;
    QComboBox* m_separatorList = nullptr;

    QLabel* m_escapeHint = nullptr;
    QLabel* m_statusLine = nullptr;
    QProgressBar* m_progressBar = nullptr;
    LabelButton* m_seeSplitYesButton = nullptr;
    LabelButton* m_seeSplitNoButton = nullptr;
};

} // namespace orvane::gui
