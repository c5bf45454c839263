/*
 * Presents a check run's findings as a four-column table and remembers, per list entry, whether
 * the user unticked it. show copies the findings and sizes the per-entry flags to the run's entry
 * count. The tick sits in the address cell of findings that drop or fix. Changing it flips the
 * shared flag of that entry and repaints every row of the entry. keptEntries and asApplied read
 * the flags back when applying: the first lists the kept entries, and the second rewrites the
 * acting verdicts of those entries as Kept.
 */
#include "gui/cleaner/cleaning_findings_model.h"

#include "gui/lists/list_text.h"

#include <algorithm>

namespace orvane::gui {

namespace {

// Decodes byte for byte as Latin-1. ASCII is a subset of it, so the engine's ASCII names come
// through unchanged.
QString fromAscii(std::string_view text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

CleaningFindingsModel::CleaningFindingsModel(QObject* parent) : QAbstractTableModel(parent) {}

void CleaningFindingsModel::show(const CleanResult& result) {
    beginResetModel();
    m_findings = result.findings;
    // Every flag starts false, meaning every tick is set. m_kept is indexed by entry number, not
    // by row.
    m_kept.assign(result.entries, false);
    endResetModel();
}

void CleaningFindingsModel::clear() {
    beginResetModel();
    m_findings.clear();
    m_kept.clear();
    endResetModel();
}

std::vector<std::size_t> CleaningFindingsModel::keptEntries() const {
    std::vector<std::size_t> kept;
    // Scans entries in ascending order, so the result is already sorted.
    for (std::size_t entry = 0; entry < m_kept.size(); ++entry) {
        if (m_kept[entry]) {
            kept.push_back(entry);
        }
    }
    return kept;
}

CleanResult CleaningFindingsModel::asApplied(const CleanResult& result) const {
    // Copies the whole result and changes only the verdicts, leaving the other fields as the
    // engine gave them.
    CleanResult applied = result;
    for (CleanFinding& finding : applied.findings) {
        finding.verdict = shownVerdict(finding);
    }
    return applied;
}

bool CleaningFindingsModel::acts(const CleanFinding& finding) const {
    return finding.verdict == CleanVerdict::Dropped || finding.verdict == CleanVerdict::Fixed;
}

CleanVerdict CleaningFindingsModel::shownVerdict(const CleanFinding& finding) const {
    // The bounds check makes an entry beyond m_kept read as not kept. Only acting findings turn
    // into Kept: a non-acting finding of a kept entry keeps its own verdict.
    const bool kept = finding.entry < m_kept.size() && m_kept[finding.entry];
    return kept && acts(finding) ? CleanVerdict::Kept : finding.verdict;
}

int CleaningFindingsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_findings.size());
}

int CleaningFindingsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant CleaningFindingsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || static_cast<std::size_t>(index.row()) >= m_findings.size()) {
        return {};
    }
    const CleanFinding& finding = m_findings[static_cast<std::size_t>(index.row())];
    if (role == Qt::CheckStateRole && index.column() == AddressColumn && acts(finding)) {
        // Ticked means the entry will be acted on, and unticked means it is kept. Rows that do not
        // act get no check state at all.
        return m_kept[finding.entry] ? Qt::Unchecked : Qt::Checked;
    }
    // The tooltip repeats the cell's text, so a narrow column can still be read in full.
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole) {
        return {};
    }
    switch (index.column()) {
    case AddressColumn:
        return fromWindows1252(finding.address);
    case CheckColumn:
        return fromAscii(cleanCheckName(finding.check));
    case DetailColumn:
        return fromWindows1252(finding.detail);
    case ResultColumn:
        // Shows the verdict after any untick, so the "On apply" column changes as the user
        // unticks.
        return fromAscii(cleanVerdictName(shownVerdict(finding)));
    default:
        return {};
    }
}

bool CleaningFindingsModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::CheckStateRole || index.column() != AddressColumn) {
        return false;
    }
    const CleanFinding& finding = m_findings[static_cast<std::size_t>(index.row())];
    if (!acts(finding)) {
        return false;
    }
    // Only Unchecked marks the entry kept; any other state clears the mark.
    m_kept[finding.entry] = value.value<Qt::CheckState>() == Qt::Unchecked;
    // The rows of the same entry lie together (the findings are ordered by entry): all change.
    const auto sameEntry = [](const CleanFinding& f, std::size_t entry) { return f.entry < entry; };
    // lower_bound with this comparison finds the entry's first row, which relies on the findings
    // being sorted by entry. For example, with rows of entries 0, 3, 3, 5 and a click on an
    // entry-3 row, top is 1 and bottom is 2.
    const auto first = std::lower_bound(m_findings.begin(), m_findings.end(), finding.entry, sameEntry);
    auto last = first;
    while (last != m_findings.end() && last->entry == finding.entry) {
        ++last;
    }
    const int top = static_cast<int>(first - m_findings.begin());
    const int bottom = static_cast<int>(last - m_findings.begin()) - 1;
    // The range spans the address through the result column, so the tick and the "On apply" text
    // repaint together.
    Q_EMIT dataChanged(this->index(top, AddressColumn), this->index(bottom, ResultColumn),
                       {Qt::CheckStateRole, Qt::DisplayRole});
    return true;
}

Qt::ItemFlags CleaningFindingsModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    if (index.isValid() && index.column() == AddressColumn &&
        acts(m_findings[static_cast<std::size_t>(index.row())])) {
        // Only acting rows get a checkbox, which matches setData refusing the others.
        flags |= Qt::ItemIsUserCheckable;
    }
    return flags;
}

QVariant CleaningFindingsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    switch (section) {
    case AddressColumn:
        return QStringLiteral("Address");
    case CheckColumn:
        return QStringLiteral("Check");
    case DetailColumn:
        return QStringLiteral("Detail");
    case ResultColumn:
        return QStringLiteral("On apply");
    default:
        return {};
    }
}

} // namespace orvane::gui
