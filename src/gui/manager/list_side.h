#pragma once

#include "engine/lists/list_file.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

class QLabel;
class QListView;

namespace orvane::gui {

class SortedListModel;

// One side of the List manager (the action list or the reference list). It holds the side's loaded
// list: the file's path and separator here, its entries in the model; the widgets only show them:
// the path caption in the footer ("None selected." while no file is loaded), the sorted entries,
// the count and the separator labels. The window owns the widgets.
class ListSide final {
public:
    ListSide(QLabel* pathCaption, QListView* list, SortedListModel* model, QLabel* countLabel,
             QLabel* separatorLabel);

    static QString noneSelected(); // "None selected."

    bool isLoaded() const { return m_path.has_value(); }
    // The loaded file's full path, and how its entries are separated; only while a file is loaded.
    const QString& path() const { return *m_path; }
    ListSeparator separator() const { return m_separator; }
    // The loaded file as it was loaded or last saved (see rewriteListFile).
    FileIdentity& fileIdentity() { return m_fileIdentity; }

    // Holds and shows a loaded list: the path, the entries in `order` (sortedEntryOrder), the count
    // and the separator found in the file.
    void show(const QString& path, ListContents list, std::vector<std::uint32_t> order);
    // A file that turned out empty: no file, no entries, no count, and the separator found in it.
    void showEmptyFile(ListSeparator separator);
    // No file: "None selected.", no entries, empty labels.
    void clear();

    // The entries as shown.
    SortedListModel& model() { return *m_model; }
    QListView& list() { return *m_list; }
    void setCount(std::size_t count);

private:
    void showSeparator(ListSeparator separator);

    std::optional<QString> m_path;
    ListSeparator m_separator = ListSeparator::OnePerLine;
    FileIdentity m_fileIdentity;
    QLabel* m_pathCaption;
    QListView* m_list;
    SortedListModel* m_model;
    QLabel* m_countLabel;
    QLabel* m_separatorLabel;
};

} // namespace orvane::gui
