/*
 * Builds the list cleaner window's widgets and layout: a list-file row, a group of checks with a
 * count label per check, the command buttons, the sortable findings table and a status row. Every
 * widget gets an object name and an accessible name through named. Each check box enables and
 * disables its own fields. The buttons are wired to the window's slots, and any data change in the
 * findings model recomputes the summary. orderTabs then sets the tab order explicitly, apart from
 * creation order.
 */
#include "gui/app/layout_font.h"
#include "gui/cleaner/cleaning_findings_model.h"
#include "gui/cleaner/list_cleaner_window.h"
#include "gui/common/child_window.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QVBoxLayout>

namespace orvane::gui {

namespace {

const QColor kEscapeHint(192, 0, 0);

// A label that keeps its colour while the frame is disabled during a job, when it is read.
void keepColourWhileDisabled(QLabel* label, const QColor& colour) {
    // All three colour groups get the colour. Otherwise the Disabled group would grey the text
    // while the frame is disabled during a job.
    QPalette palette = label->palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::WindowText, colour);
    }
    label->setPalette(palette);
}

// Returns its argument, so creating, naming and storing a widget fit in one expression.
template <typename Widget> Widget* named(Widget* widget, const char* name, const QString& accessibleName) {
    widget->setObjectName(QLatin1String(name));
    widget->setAccessibleName(accessibleName);
    return widget;
}

} // namespace

void ListCleanerWindow::buildControls() {
    // Set first, so the fontMetrics calls below measure with the layout font.
    setFont(layoutFont());

    // The list file.
    auto* listCaption =
        named(new QLabel(QStringLiteral("&List file:"), this), "listCaption", QStringLiteral("List file"));
    m_listField = named(new QLineEdit(this), "listField", QStringLiteral("List file"));
    // The field cannot be typed into; its text is set by the window's own code.
    m_listField->setReadOnly(true);
    m_listField->setPlaceholderText(QStringLiteral("Choose a list file, or drop one on this window"));
    // The buddy makes the caption's Alt+L shortcut move focus to the field.
    listCaption->setBuddy(m_listField);
    m_chooseListButton = named(new QPushButton(QStringLiteral("C&hoose list..."), this), "chooseListButton",
                               QStringLiteral("Choose the list file"));
    auto* listRow = new QHBoxLayout;
    listRow->addWidget(listCaption);
    listRow->addWidget(m_listField, 1);
    listRow->addWidget(m_chooseListButton);

    // The checks, each with its count.
    auto* checks =
        named(new QGroupBox(QStringLiteral("Checks"), this), "checksGroup", QStringLiteral("Checks"));
    auto* grid = new QGridLayout(checks);
    m_strictCheck =
        named(new QCheckBox(QStringLiteral("&Well-formed addresses (syntax, public suffix)"), checks),
              "strictCheck", QStringLiteral("Well-formed addresses"));
    m_rolesCheck =
        named(new QCheckBox(QStringLiteral("&Role addresses (info@, sales@, noreply@...)"), checks),
              "rolesCheck", QStringLiteral("Role addresses"));
    m_disposableCheck = named(new QCheckBox(QStringLiteral("&Disposable (throwaway) mail domains"), checks),
                              "disposableCheck", QStringLiteral("Disposable mail domains"));
    m_typosCheck = named(new QCheckBox(QStringLiteral("&Typos in common mail domains:"), checks),
                         "typosCheck", QStringLiteral("Typos in common mail domains"));
    m_typosReport = named(new QRadioButton(QStringLiteral("Re&port"), checks), "typosReport",
                          QStringLiteral("Report typos only"));
    m_typosFix =
        named(new QRadioButton(QStringLiteral("&Fix"), checks), "typosFix", QStringLiteral("Fix typos"));
    // The button group makes Report and Fix exclusive. Report starts chosen.
    auto* typoModes = new QButtonGroup(checks);
    typoModes->addButton(m_typosReport);
    typoModes->addButton(m_typosFix);
    m_typosReport->setChecked(true);
    m_excludeCheck = named(new QCheckBox(QStringLiteral("&Exclusion file:"), checks), "excludeCheck",
                           QStringLiteral("Exclusion file check"));
    m_excludeField = named(new QLineEdit(checks), "excludeField", QStringLiteral("Exclusion file"));
    m_excludeField->setPlaceholderText(QStringLiteral("addresses, @domain and * patterns"));
    m_chooseExcludeButton = named(new QPushButton(QStringLiteral("Ch&oose file..."), checks),
                                  "chooseExcludeButton", QStringLiteral("Choose the exclusion file"));
    m_mxCheck = named(new QCheckBox(QStringLiteral("Domains that take no &mail (DNS)"), checks), "mxCheck",
                      QStringLiteral("Domains that take no mail"));
    auto* serverCaption = named(new QLabel(QStringLiteral("DNS ser&ver:"), checks), "dnsServerCaption",
                                QStringLiteral("DNS server"));
    m_dnsServerField = named(new QLineEdit(checks), "dnsServerField", QStringLiteral("DNS server"));
    m_dnsServerField->setPlaceholderText(QStringLiteral("system default"));
    m_dnsServerField->setToolTip(QStringLiteral("HOST or HOST:PORT; empty: the system's DNS servers"));
    serverCaption->setBuddy(m_dnsServerField);

    // The array is indexed by the CleanCheck value, since k is cast to CleanCheck below, so its
    // order must follow that enum's order.
    const QString countNames[kCleanCheckCount] = {
        QStringLiteral("Well-formed findings"), QStringLiteral("Exclusion findings"),
        QStringLiteral("Role findings"),        QStringLiteral("Disposable findings"),
        QStringLiteral("Typo findings"),        QStringLiteral("Mail findings")};
    for (std::size_t k = 0; k < kCleanCheckCount; ++k) {
        m_counts[k] = new QLabel(checks);
        // Object names take the form count_ followed by the engine's name of the check.
        m_counts[k]->setObjectName(QStringLiteral("count_") +
                                   QLatin1String(cleanCheckName(static_cast<CleanCheck>(k)).data()));
        m_counts[k]->setAccessibleName(countNames[k]);
        m_counts[k]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Reserves room for a seven-digit count, so the labels do not widen as counts grow.
        m_counts[k]->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("0,000,000 found")));
    }
    // Maps a check to its label, so the grid rows below name checks instead of array indexes.
    const auto count = [this](CleanCheck check) { return m_counts[static_cast<std::size_t>(check)]; };

    auto* typoRow = new QHBoxLayout;
    typoRow->addWidget(m_typosReport);
    typoRow->addWidget(m_typosFix);
    typoRow->addStretch(1);
    auto* excludeRow = new QHBoxLayout;
    excludeRow->addWidget(m_excludeField, 1);
    excludeRow->addWidget(m_chooseExcludeButton);
    auto* serverRow = new QHBoxLayout;
    serverRow->addWidget(serverCaption);
    serverRow->addWidget(m_dnsServerField, 1);

    // Each row spans the check across columns 0 and 1, or puts the check in 0 and its options in
    // 1. Its count goes in column 2, and the row++ there moves on to the next row. The screen
    // order differs from the CleanCheck order.
    int row = 0;
    grid->addWidget(m_strictCheck, row, 0, 1, 2);
    grid->addWidget(count(CleanCheck::Strict), row++, 2);
    grid->addWidget(m_rolesCheck, row, 0, 1, 2);
    grid->addWidget(count(CleanCheck::Role), row++, 2);
    grid->addWidget(m_disposableCheck, row, 0, 1, 2);
    grid->addWidget(count(CleanCheck::Disposable), row++, 2);
    grid->addWidget(m_typosCheck, row, 0);
    grid->addLayout(typoRow, row, 1);
    grid->addWidget(count(CleanCheck::Typo), row++, 2);
    grid->addWidget(m_excludeCheck, row, 0);
    grid->addLayout(excludeRow, row, 1);
    grid->addWidget(count(CleanCheck::Excluded), row++, 2);
    grid->addWidget(m_mxCheck, row, 0);
    grid->addLayout(serverRow, row, 1);
    grid->addWidget(count(CleanCheck::Mail), row++, 2);
    auto* note = named(new QLabel(QStringLiteral("The mail check asks DNS only: Orvane never connects to a "
                                                 "mail server."),
                                  checks),
                       "mxNote", QStringLiteral("About the mail check"));
    grid->addWidget(note, row, 0, 1, 3);
    // Column 1, which holds the option rows, takes the spare width.
    grid->setColumnStretch(1, 1);

    // The commands.
    m_backupOption = named(new QCheckBox(QStringLiteral("&Keep a backup (.bak)"), this), "backupOption",
                           QStringLiteral("Keep a backup of the list"));
    // A backup is kept unless the user unticks it.
    m_backupOption->setChecked(true);
    m_checkButton = named(new QPushButton(QStringLiteral("&Check"), this), "checkButton",
                          QStringLiteral("Check the list"));
    m_applyButton = named(new QPushButton(QStringLiteral("&Apply"), this), "applyButton",
                          QStringLiteral("Apply the ticked findings to the list"));
    m_saveReportButton = named(new QPushButton(QStringLiteral("&Save report..."), this), "saveReportButton",
                               QStringLiteral("Save the findings as CSV"));
    m_closeButton = named(new QPushButton(QStringLiteral("Close"), this), "closeButton",
                          QStringLiteral("Close the list cleaner"));
    // Apply and Save report start disabled, as there are no findings yet.
    m_applyButton->setEnabled(false);
    m_saveReportButton->setEnabled(false);
    auto* commands = new QHBoxLayout;
    commands->addWidget(m_checkButton);
    commands->addWidget(m_applyButton);
    commands->addWidget(m_backupOption);
    commands->addStretch(1);
    commands->addWidget(m_saveReportButton);
    commands->addWidget(m_closeButton);

    // The findings.
    auto* tableCaption =
        named(new QLabel(QStringLiteral("F&indings (untick a row to keep its address):"), this),
              "findingsCaption", QStringLiteral("Findings"));
    // The view reads the model through the sort proxy, so view rows may differ from model rows.
    m_sorted->setSourceModel(m_findings);
    m_sorted->setSortCaseSensitivity(Qt::CaseInsensitive);
    m_table = named(new QTableView(this), "findingsTable", QStringLiteral("Findings"));
    m_table->setModel(m_sorted);
    m_table->setSortingEnabled(true);
    m_table->setTabKeyNavigation(false);           // Tab leaves the table; the arrows move within it
    m_table->sortByColumn(-1, Qt::AscendingOrder); // list order until a heading is clicked
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setAlternatingRowColors(true);
    m_table->verticalHeader()->hide();
    // The row height follows the layout font plus a small margin, keeping rows compact.
    m_table->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    m_table->horizontalHeader()->setStretchLastSection(false);
    // Only the Detail column stretches. The other three get the fixed widths below.
    m_table->horizontalHeader()->setSectionResizeMode(CleaningFindingsModel::DetailColumn,
                                                      QHeaderView::Stretch);
    m_table->setColumnWidth(CleaningFindingsModel::AddressColumn, 240);
    m_table->setColumnWidth(CleaningFindingsModel::CheckColumn, 80);
    m_table->setColumnWidth(CleaningFindingsModel::ResultColumn, 80);
    tableCaption->setBuddy(m_table);

    // Progress and status.
    m_statusLine = named(new QLabel(this), "statusLine", QStringLiteral("Status"));
    m_statusLine->setTextFormat(Qt::PlainText);
    // Captures the active text colour now, so the status line stays readable while the window is
    // disabled.
    keepColourWhileDisabled(m_statusLine, palette().color(QPalette::Active, QPalette::WindowText));
    m_escapeHint = named(new QLabel(QStringLiteral("Press <ESCAPE> to stop current process."), this),
                         "escapeHint", QStringLiteral("Press Escape to stop"));
    m_escapeHint->setTextFormat(Qt::PlainText);
    keepColourWhileDisabled(m_escapeHint, kEscapeHint);
    // The hint and the progress bar start hidden; the status row then shows only the status line.
    m_escapeHint->hide();
    m_progressBar = named(new QProgressBar(this), "progressBar", QStringLiteral("Check progress"));
    m_progressBar->hide();
    auto* statusRow = new QHBoxLayout;
    statusRow->addWidget(m_statusLine, 1);
    statusRow->addWidget(m_escapeHint);
    statusRow->addWidget(m_progressBar);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(listRow);
    layout->addWidget(checks);
    layout->addLayout(commands);
    layout->addWidget(tableCaption);
    layout->addWidget(m_table, 1);
    layout->addLayout(statusRow);

    // A field of a check is used only while its check is chosen.
    const auto follow = [](QCheckBox* check, std::initializer_list<QWidget*> fields) {
        for (QWidget* field : fields) {
            field->setEnabled(check->isChecked());
            QObject::connect(check, &QCheckBox::toggled, field, &QWidget::setEnabled);
        }
    };
    follow(m_typosCheck, {m_typosReport, m_typosFix});
    follow(m_excludeCheck, {m_excludeField, m_chooseExcludeButton});
    // The DNS server caption is enabled with its field, although only the field is in the tab
    // order.
    follow(m_mxCheck, {serverCaption, m_dnsServerField});

    connect(m_chooseListButton, &QPushButton::clicked, this, &ListCleanerWindow::chooseList);
    connect(m_chooseExcludeButton, &QPushButton::clicked, this, &ListCleanerWindow::chooseExclusions);
    connect(m_checkButton, &QPushButton::clicked, this, &ListCleanerWindow::check);
    connect(m_applyButton, &QPushButton::clicked, this, &ListCleanerWindow::apply);
    connect(m_saveReportButton, &QPushButton::clicked, this, &ListCleanerWindow::saveReport);
    // Closes through closeChildWindow rather than the widget's own close.
    connect(m_closeButton, &QPushButton::clicked, this, [this] { closeChildWindow(*this); });
    // Any change of ticks or text in the model refreshes the summary.
    connect(m_findings, &QAbstractItemModel::dataChanged, this, [this] { showSummary(); });
}

// Tab walks the window from top to bottom, left to right.
void ListCleanerWindow::orderTabs() {
    // Row by row, the list-file row comes first, then the checks, the commands, and finally the
    // table.
    QWidget* const order[] = {
        m_listField,           m_chooseListButton, m_strictCheck,    m_rolesCheck,   m_disposableCheck,
        m_typosCheck,          m_typosReport,      m_typosFix,       m_excludeCheck, m_excludeField,
        m_chooseExcludeButton, m_mxCheck,          m_dnsServerField, m_checkButton,  m_applyButton,
        m_backupOption,        m_saveReportButton, m_closeButton,    m_table};
    // Pairs each widget with the next: the 19 widgets give 18 setTabOrder calls.
    for (std::size_t k = 0; k + 1 < std::size(order); ++k) {
        setTabOrder(order[k], order[k + 1]);
    }
}

} // namespace orvane::gui
