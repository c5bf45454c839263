#include "gui/viewer/sorted_list_model.h"

#include "engine/common/codepage.h"
#include "gui/lists/list_text.h"

#include <algorithm>

namespace orvane::gui {

namespace {

// Eight case-folded bytes of an entry from `offset`, big-endian, padded with zeros. Comparing the
// keys at offsets 0 and 8 orders two entries as compareFolded does whenever the keys differ, so most
// comparisons of the sort never look at the entries themselves.
std::uint64_t foldedKey(std::string_view entry, std::size_t offset) {
    std::uint64_t key = 0;
    for (std::size_t i = offset; i < offset + 8; ++i) {
        const std::uint64_t byte = i < entry.size() ? kLowerCp1252[static_cast<unsigned char>(entry[i])] : 0;
        key = (key << 8) | byte;
    }
    return key;
}

} // namespace

SortedListModel::SortedListModel(QObject* parent) : QAbstractListModel(parent) {}

void SortedListModel::setList(ListContents list) {
    struct Keyed {
        std::uint64_t head;
        std::uint64_t next;
        std::uint32_t entry;
    };
    std::vector<Keyed> keyed(list.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string_view entry = list.entry(i);
        keyed[i] = {foldedKey(entry, 0), foldedKey(entry, 8), static_cast<std::uint32_t>(i)};
    }
    std::sort(keyed.begin(), keyed.end(), [&list](const Keyed& a, const Keyed& b) {
        if (a.head != b.head) {
            return a.head < b.head;
        }
        if (a.next != b.next) {
            return a.next < b.next;
        }
        const int order = compareFolded(list.entry(a.entry), list.entry(b.entry));
        return order != 0 ? order < 0 : a.entry < b.entry;
    });

    beginResetModel();
    m_list = std::move(list);
    m_order.resize(keyed.size());
    std::transform(keyed.begin(), keyed.end(), m_order.begin(), [](const Keyed& k) { return k.entry; });
    endResetModel();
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
    m_order.shrink_to_fit();
    endResetModel();
}

std::string SortedListModel::formatRemaining(const std::vector<char>& removed,
                                             ListSeparator separator) const {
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
