#pragma once

#include "engine/lists/list_file.h"

#include <QString>

#include <cstdint>
#include <vector>

class QLabel;
class QListView;

namespace orvane::gui {

class SortedListModel;

// One side of the List manager (the action list or the reference list): the path caption of the
// loaded file ("None selected." while none is), its entries shown sorted, and the count and
// separator labels. The window owns the widgets; this keeps the four of them consistent.
class ListSide final {
public:
    ListSide(QLabel* pathCaption, QListView* list, SortedListModel* model, QLabel* countLabel,
             QLabel* separatorLabel);

    static QString noneSelected(); // "None selected."

    // Whether a file is loaded: decided, like everywhere in the window, by the path caption.
    bool isLoaded() const;
    QString path() const; // the caption: the full path, or "None selected."

    // Shows a loaded list: the path, the entries in `order` (sortedEntryOrder), the count and the
    // separator found in the file.
    void show(const QString& path, ListContents list, std::vector<std::uint32_t> order);
    // A file that turned out empty: no file, no entries, no count, and the separator found in it.
    void showEmptyFile(ListSeparator separator);
    // No file: "None selected.", no entries, empty labels.
    void clear();

    // The entries as shown, and the separator label's text.
    SortedListModel& model() { return *m_model; }
    QListView& list() { return *m_list; }
    QString separatorText() const;
    void setCount(std::size_t count);

private:
    QLabel* m_pathCaption;
    QListView* m_list;
    SortedListModel* m_model;
    QLabel* m_countLabel;
    QLabel* m_separatorLabel;
};

} // namespace orvane::gui
