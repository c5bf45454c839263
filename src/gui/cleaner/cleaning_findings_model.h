#pragma once

#include "engine/clean/list_cleaner.h"

#include <QAbstractTableModel>

#include <cstddef>
#include <vector>

namespace orvane::gui {

// The findings of a check run as a table: address, check, detail and what applying does. The address
// cell of a finding that applying would act on (a drop or a fix) carries a tick: untick it to keep
// that entry as it stands. An entry with findings of two checks has one tick for both, so unticking
// either row keeps the entry.
class CleaningFindingsModel final : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { AddressColumn, CheckColumn, DetailColumn, ResultColumn, ColumnCount };

    explicit CleaningFindingsModel(QObject* parent = nullptr);

    // Shows the findings of `result` (ordered by entry), every tick set.
    void show(const CleanResult& result);
    void clear();

    // The entries whose ticks the user cleared, in order: applying leaves them as they stand.
    std::vector<std::size_t> keptEntries() const;
    // The result as applying it would go: the findings of the kept entries read "kept".
    CleanResult asApplied(const CleanResult& result) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    bool acts(const CleanFinding& finding) const; // a drop or a fix
    CleanVerdict shownVerdict(const CleanFinding& finding) const;

    std::vector<CleanFinding> m_findings;
    std::vector<bool> m_kept; // per entry of the list checked
};

} // namespace orvane::gui
