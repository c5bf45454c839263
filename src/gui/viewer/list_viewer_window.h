#pragma once

#include "engine/lists/list_file.h"
#include "gui/lists/list_holding_window.h"

#include <QString>
#include <QWidget>

#include <optional>

class QGroupBox;
class QLabel;
class QListView;

namespace orvane::gui {

class LabelButton;
class SortedListModel;
class Workspace;

// The list viewer: one list file shown sorted, with commands to delete chosen entries from the file,
// clear the selection, delete the whole file and close. Any number may be open, each independent.
// It lives in an MDI child window of the frame; `open` and `openFilled` create it there.
class ListViewerWindow final : public QWidget, public ListHoldingWindow {
    Q_OBJECT

public:
    // Whether a filled viewer applies the empty-list test (one empty entry): the List manager's
    // viewers do, and then show no entries and an empty count; the extraction window's do not.
    enum class EmptyListTest { Skip, Apply };

    struct FillResult {
        ListViewerWindow* viewer = nullptr;
        LoadStatus status = LoadStatus::Loaded;
        std::optional<FileError> error; // when CannotRead
        bool emptyList = false;         // Loaded, with EmptyListTest::Apply, and the list is empty
    };

    explicit ListViewerWindow(Workspace& workspace, QWidget* parent = nullptr);
    ~ListViewerWindow() override;
    Q_DISABLE_COPY_MOVE(ListViewerWindow)

    // A new viewer in its no-file state, shown as a child window of the frame ("List &Viewer").
    static ListViewerWindow* open(Workspace& workspace);

    // A new viewer, shown, then filled from `path` by fill(). For the windows that show a list file
    // they have just written: the extraction window (capacity kExtractionViewCapacity, Skip) and the
    // List manager (kViewerListCapacity, Apply). No open-list check is made, and the caller shows its
    // own messages (loadFailureMessage gives the viewer's wording) and its own busy state.
    static FillResult openFilled(Workspace& workspace, const QString& path, std::size_t capacity,
                                 EmptyListTest emptyListTest);

    // Loads `path` with at most `capacity` entries, as a job that Escape stops (Cancelled). Loaded:
    // the file labels show the path, the list its entries (none for an empty list under Apply, with
    // an empty count label), the separator label the detected separator, and the viewer comes to the
    // front. Otherwise the viewer is left as it was. Shows no message.
    FillResult fill(const QString& path, std::size_t capacity, EmptyListTest emptyListTest);

    // The viewer's message for a load that failed (cannot read, more entries than `capacity`).
    static QString loadFailureMessage(const QString& path, const FillResult& result, std::size_t capacity);

    // The full path of the list shown; empty in the no-file state.
    QString heldPath() const;
    std::vector<HeldList> heldLists() const override;

    // The commands, as their labels run them.
    void selectListFile(); // "Select list file"
    void deleteItems();    // "Delete item(s)"
    void unselectItems();  // "Unselect item(s)"
    void deleteListFile(); // "Delete list file"
    void done();           // "Done"

protected:
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // Reads a list file as a job: the frame is busy, Escape stops it (Cancelled) and running out of
    // memory comes back as a file that cannot be read.
    LoadOutcome readList(const QString& path, std::size_t capacity);
    bool hasFile() const;
    // Opens a list file chosen in the dialog or dropped on the window, after the open-list check.
    void openChosenList(const QString& path);
    void showNoFile();
    void showList(const QString& path, ListContents list);
    void setHeldPath(const QString& path);
    void showSeparator(ListSeparator separator);
    void layoutFor(int widthTwips, int heightTwips);

    Workspace& m_workspace;
    // The list shown: its file (empty while none) and separator; the model holds its entries.
    QString m_path;
    ListSeparator m_separator = ListSeparator::OnePerLine;
    // The file as loaded or last saved: it is rewritten only while it is still so.
    FileIdentity m_fileIdentity;
    SortedListModel* m_model;
    QGroupBox* m_fileFrame;
    QLabel* m_shownPath;
    QLabel* m_countLabel;
    QLabel* m_separatorLabel;
    QListView* m_entryList;
    LabelButton* m_selectButton;
    LabelButton* m_deleteItemsButton;
    LabelButton* m_unselectButton;
    LabelButton* m_deleteFileButton;
    LabelButton* m_doneButton;
};

} // namespace orvane::gui
