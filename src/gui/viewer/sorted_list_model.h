#pragma once

#include "engine/lists/list_file.h"

#include <QAbstractListModel>

#include <cstdint>
#include <string_view>
#include <vector>

namespace orvane::gui {

// The entries of one loaded list file, sorted once in ascending order without regard to letter case
// (Windows-1252 folding, ties by the exact bytes). Entries stay spans into the file's bytes; the
// display text is made only for the rows the view asks for, and writing uses the raw bytes.
class SortedListModel final : public QAbstractListModel {
    Q_OBJECT

public:
    explicit SortedListModel(QObject* parent = nullptr);
    Q_DISABLE_COPY_MOVE(SortedListModel)

    // Replaces the model's contents by `list`, sorted. One reset.
    void setList(ListContents list);
    // Replaces the model's contents by `list` shown in `order` (its entry numbers, 0-based, sorted
    // as sortedEntryOrder gives them, worked out beforehand by the caller). One reset.
    void setList(ListContents list, std::vector<std::uint32_t> order);
    void clear();

    std::size_t entryCount() const { return m_order.size(); }
    std::string_view entryAt(std::size_t row) const { return m_list.entry(m_order[row]); }

    // The file bytes of the entries whose mark is 0, in sorted order, in the layout of `separator`.
    std::string formatRemaining(const std::vector<char>& removed, ListSeparator separator) const;
    // Takes out every row whose mark is non-zero by rebuilding the order (one reset, no row-by-row
    // removal, so a million rows cost one pass).
    void removeMarked(const std::vector<char>& removed);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    ListContents m_list;
    std::vector<std::uint32_t> m_order; // entry numbers of m_list in sorted order
};

} // namespace orvane::gui
