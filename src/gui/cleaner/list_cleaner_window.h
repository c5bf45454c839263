#pragma once

#include "engine/clean/list_cleaner.h"
#include "engine/lists/list_file.h"

#include <QString>
#include <QWidget>

#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSortFilterProxyModel;
class QTableView;

namespace orvane::gui {

class CleaningFindingsModel;
class JobScope;
class Workspace;

// The list cleaner "List cleaner...": a list file (chosen through the file dialog or dropped on the
// window), the checks to run on it, each on its own (well-formed, role addresses, disposable domains,
// typos reported or fixed, an exclusion file, domains that take no mail by DNS), and "Check", which
// runs them with progress and Escape and shows every finding in a sortable table with a count per
// check. Nothing is written until "Apply": the list less its dropped entries and with its fixes,
// as the List manager's operations write it (backup, lock, unchanged-file check), keeping the
// entries whose ticks the user cleared. "Save report..." writes the findings as CSV.
//
// There is at most one: showInstance() brings the open one to the front or creates it.
class ListCleanerWindow final : public QWidget {
    Q_OBJECT

public:
    explicit ListCleanerWindow(Workspace& workspace, QWidget* parent = nullptr);
    ~ListCleanerWindow() override;
    Q_DISABLE_COPY_MOVE(ListCleanerWindow)

    // "List cleaner...": shows the list cleaner, creating it when none is open.
    static ListCleanerWindow* showInstance(Workspace& workspace);

    // The commands, as their buttons run them.
    void chooseList();       // "Choose list..."
    void chooseExclusions(); // "Choose file..." of the exclusion check
    void check();            // "Check"
    void apply();            // "Apply"
    void saveReport();       // "Save report..."

    QSize sizeHint() const override;

    // The list file the next check reads (shown in the list field).
    void setListPath(const QString& path);

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override; // Space on the table

private:
    void buildControls();
    void orderTabs();
    CleanOptions chosenOptions() const;
    // The reason the chosen checks cannot run, or nothing.
    std::optional<QString> refusal() const;
    std::optional<ListContents> readList(JobScope& job);
    void showResult(CleanResult result, ListContents list);
    void forgetResult();
    void showCounts();
    void showSummary(); // the status line: what applying would do
    void setStatus(const QString& text);
    void showEscapeHint(bool shown);
    void showProgress(std::uint64_t maximum);
    // Ticks or unticks the address of the table's current row.
    void toggleCurrentRow();

    Workspace& m_workspace;
    // The last check run, the list it ran over and that list's path: what "Apply" and
    // "Save report..." act on.
    std::optional<CleanResult> m_result;
    ListContents m_list;
    QString m_checkedPath;

    CleaningFindingsModel* m_findings;
    QSortFilterProxyModel* m_sorted;

    QLineEdit* m_listField = nullptr;
    QPushButton* m_chooseListButton = nullptr;
    QCheckBox* m_strictCheck = nullptr;
    QCheckBox* m_rolesCheck = nullptr;
    QCheckBox* m_disposableCheck = nullptr;
    QCheckBox* m_typosCheck = nullptr;
    QRadioButton* m_typosReport = nullptr;
    QRadioButton* m_typosFix = nullptr;
    QCheckBox* m_excludeCheck = nullptr;
    QLineEdit* m_excludeField = nullptr;
    QPushButton* m_chooseExcludeButton = nullptr;
    QCheckBox* m_mxCheck = nullptr;
    QLineEdit* m_dnsServerField = nullptr;
    QLabel* m_counts[kCleanCheckCount] = {};
    QCheckBox* m_backupOption = nullptr;
    QPushButton* m_checkButton = nullptr;
    QPushButton* m_applyButton = nullptr;
    QPushButton* m_saveReportButton = nullptr;
    QPushButton* m_closeButton = nullptr;
    QTableView* m_table = nullptr;
    QLabel* m_statusLine = nullptr;
    QLabel* m_escapeHint = nullptr;
    QProgressBar* m_progressBar = nullptr;
};

} // namespace orvane::gui
