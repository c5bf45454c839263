/*
 * Holds one loaded list and a vector of its entry numbers in sorted order, and serves them as rows
 * to a Qt view. Every change runs inside one model reset, so attached views re-read all rows
 * afterwards. Rows map through m_order to spans of m_list, and these are converted to text only in
 * data().
 */
#include "gui/viewer/sorted_list_model.h"

#include "engine/lists/entry_order.h"
#include "gui/lists/list_text.h"

namespace orvane::gui {

SortedListModel::SortedListModel(QObject* parent) : QAbstractListModel(parent) {}

void SortedListModel::setList(ListContents list) {
    // The order is worked out here and handed to the two-argument overload, so this path also
    // costs a single reset.
    std::vector<std::uint32_t> order = *sortedEntryOrder(list, [] { return true; });
    setList(std::move(list), std::move(order));
}

void SortedListModel::setList(ListContents list, std::vector<std::uint32_t> order) {
    beginResetModel();
    m_list = std::move(list);
    m_order = std::move(order);
    endResetModel();
}

void SortedListModel::clear() {
    beginResetModel();
    m_list = ListContents();
    m_order.clear();
    // Gives back the order's capacity as well as its contents.
    m_order.shrink_to_fit();
    endResetModel();
}

std::string SortedListModel::formatRemaining(const std::vector<char>& removed,
                                             ListSeparator separator) const {
    // Sized for the file's bytes plus two per entry plus two: 100 bytes and 10 entries give 122.
    ListFormatter formatter(separator, m_list.bytes().size() + 2 * m_order.size() + 2);
    for (std::size_t row = 0; row < m_order.size(); ++row) {
        if (removed[row] == 0) {
            formatter.add(entryAt(row));
        }
    }
    return std::move(formatter).finish();
}

void SortedListModel::removeMarked(const std::vector<char>& removed) {
    beginResetModel();
    std::size_t kept = 0;
    for (std::size_t row = 0; row < m_order.size(); ++row) {
        if (removed[row] == 0) {
            // removed is indexed by row and needs a mark for each one. Compacting in place keeps
            // the sorted order: order [5,2,9] with marks [0,1,0] becomes [5,9].
            m_order[kept++] = m_order[row];
        }
    }
    m_order.resize(kept);
    endResetModel();
}

int SortedListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_order.size());
}

QVariant SortedListModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    return fromWindows1252(entryAt(static_cast<std::size_t>(index.row())));
}

} // namespace orvane::gui
