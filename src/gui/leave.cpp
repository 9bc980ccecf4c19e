/*
 * Shows a leave report in one table and the leave records of its selected line in a second, and
 * acts on the lines selected there. The period goes from the date boxes through listings() into
 * the report, and the selected employee's id then picks the records. Capturing or cancelling leave
 * ends in refresh(), which runs that path again. Exports take their period from the same boxes but
 * build their own rows instead of reading the tables.
 */
#include "gui/leave.h"

#include "base/local_time.h"
#include "core/access.h"
#include "core/crash_guard.h"
#include "core/numbers.h"
#include "documents/csv_exports.h"
#include "documents/leave_pdf.h"
#include "gui/actions.h"
#include "gui/add_leave_dialog.h"
#include "gui/date_range_bar.h"
#include "gui/dialogs.h"
#include "gui/export_flow.h"
#include "gui/in_place.h"
#include "gui/tables.h"
#include "gui/theme.h"

#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QVBoxLayout>

#include <map>

namespace qm::gui {
namespace {

// Records listed reach back this far: three years of 365 days and three days more.
constexpr int RECORDS_DAYS_BACK = 1098;

// The page is the connection's context object, so an action that captures the page can't run once
// the page is destroyed. The button has no parent until its row joins the page's layout.
QPushButton* button(QWidget* page, const QString& text, const std::function<void()>& action)
{
    auto* made = new QPushButton(text);
    QObject::connect(made, &QPushButton::clicked, page, guard(action));
    return made;
}

}  // namespace

LeavePage::LeavePage()
{
    const QDate today = local_today();
    dates_ = new DateRangeBar({QDate(today.year(), 1, 1), today}, tr("From"));

    using L = Listing;
    // The headings are tied to positions in taken and balance: 0 is annual, 1 sick, 2 family, and
    // taken has 3 for unpaid, which gets no column of days left. A change to that order must be
    // made here too.
    summary_ = new RecordTable<Listing>(
        {
            {tr("No"), [](const L& l) { return l.row.no; }},
            {tr("Name"), [](const L& l) { return l.row.name; }},
            {tr("Annual taken"), [](const L& l) { return l.row.taken[0]; }},
            {tr("Sick taken"), [](const L& l) { return l.row.taken[1]; }},
            {tr("Family taken"), [](const L& l) { return l.row.taken[2]; }},
            {tr("Unpaid taken"), [](const L& l) { return l.row.taken[3]; }},
            {tr("Annual left"), [](const L& l) { return l.row.balance[0]; }},
            {tr("Sick left"), [](const L& l) { return l.row.balance[1]; }},
            {tr("Family left"), [](const L& l) { return l.row.balance[2]; }},
        },
        [](const L& l) { return l.employee.id; }, 1);
    cut_column(summary_, 0, NUMBER_COLUMN_CHARACTERS);
    using R = LeaveRecord;
    records_ = new RecordTable<LeaveRecord>(
        {
            {tr("Type"), [](const R& r) { return leave_label(r.leave_type); }},
            {tr("From"), [](const R& r) { return shown_date(r.start_date); }},
            {tr("To"), [](const R& r) { return shown_date(r.end_date); }},
            {tr("Days"), [](const R& r) { return short_text(r.days); }},
            {tr("Proof seen"),
             [](const R& r) { return r.certificate_seen ? tr("Yes") : QString(); }},
            {tr("Note"), [](const R& r) { return r.note; }},
        },
        [](const R& r) { return r.id; }, 5);
    summary_->setObjectName(QStringLiteral("summary"));
    records_->setObjectName(QStringLiteral("records"));
    connect(summary_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            guard([this] {
                if (!refreshing_) {
                    show_records();
                }
            }));

    auto* title = heading(new QLabel(tr("Leave")));
    summary_->setAccessibleName(title->text());
    auto* records_title = new QLabel(tr("Leave records for the selected employee"));
    records_->setAccessibleName(records_title->text());
    auto* top = new QHBoxLayout;
    top->addWidget(title);
    top->addStretch(1);
    top->addWidget(dates_);
    top->addWidget(button(this, tr("Show"), [this] { refresh(); }));
    top->addWidget(secondary(button(this, tr("Export CSV"), [this] { export_csv(); })));
    top->addWidget(secondary(button(this, tr("Export PDF"), [this] { export_pdf(); })));

    auto* actions = new QHBoxLayout;
    actions->addWidget(records_title);
    actions->addStretch(1);
    actions->addWidget(secondary(button(this, tr("Cancel selected leave"), [this] { cancel(); })));
    actions->addWidget(button(this, tr("Capture leave"), [this] { capture(); }));

    // The wrappers go into the layout, not the tables, because each swaps its table for a problem
    // text. Their stretch of 3 to 2 gives the report about 300 of every 500 pixels shared out.
    report_ = new InPlace(summary_);
    records_list_ = new InPlace(records_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(report_, 3);
    layout->addLayout(actions);
    layout->addWidget(records_list_, 2);
    // Has to come last: it uses the date boxes, both tables and both wrappers, and the wrappers
    // are null until just above.
    refresh();
}

// Joins each report row to its employee record through the employee number, keeping the report's
// order. A number without a record makes at() throw, which refresh() turns into the problem text
// in place of the report.
std::vector<LeavePage::Listing> LeavePage::listings(const Period& period) const
{
    std::map<QString, EmployeeRecord> by_number;
    for (EmployeeRecord& employee : list_employees(false)) {
        // The number is copied and the record moved in one call. That works because std::move only
        // casts, and the map's pair builds its key before its value.
        by_number.emplace(employee.employee_no, std::move(employee));
    }
    std::vector<Listing> listed;
    for (LeaveReportRow& row : report_rows(period)) {
        // Employee numbers are unique; the report names each employee by theirs.
        EmployeeRecord employee = by_number.at(row.no);
        // The row is moved only now, after its number has served for the lookup above.
        listed.push_back({std::move(row), std::move(employee)});
    }
    return listed;
}

void LeavePage::refresh()
{
    const std::optional<Period> chosen = dates_->period_or_warn(this);
    if (!chosen) {
        return;
    }
    // Empty when the report can't be worked out, so that no hidden line stands for one.
    std::vector<Listing> listed;
    // The assignment happens only when listings() has returned, so a failure halfway leaves no
    // partial report behind.
    report_->load(tr("The leave report could not be worked out."),
                  [&] { listed = listings(*chosen); });
    {
        // The selection changes made here reload no records; they are shown once below, also
        // when the employee is back on the line they were on.
        const QScopedValueRollback quiet(refreshing_, true);
        summary_->set_records(std::move(listed));
        // Emptied here because show_records() leaves this table alone when nobody is selected;
        // otherwise the last employee's records would stay under a report that no longer selects
        // them.
        records_->set_records({});
    }
    show_records();
}

void LeavePage::show_records()
{
    const std::optional<Listing> chosen = summary_->selected();
    if (!chosen) {
        return;
    }
    std::vector<LeaveRecord> records;
    records_list_->load(tr("The leave records could not be listed."), [&] {
        // Three years with one leap day are 1096 days, so the cutoff then falls two days before
        // the same calendar day three years ago.
        records = list_leave(chosen->employee.id, local_today().addDays(-RECORDS_DAYS_BACK));
    });
    // Another employee's records, or the same ones anew: none is chosen until the user
    // chooses one, so that a cancellation never takes a record at the row chosen before.
    records_->set_records(std::move(records), AfterReload::SelectNothing);
}

void LeavePage::capture()
{
    const std::optional<Listing> chosen =
        summary_->selected_or_warn(this, tr("Please select an employee first."));
    if (!chosen) {
        return;
    }
    AddLeaveDialog dialog(this, chosen->employee);
    // If the boxes were left with a period that is refused, the leave is stored all the same, but
    // refresh() warns and both tables keep their old figures.
    if (dialog.exec() == QDialog::Accepted) {
        refresh();
    }
}

void LeavePage::cancel()
{
    const std::optional<LeaveRecord> record =
        records_->selected_or_warn(this, tr("Please select a leave record first."));
    if (!record) {
        return;
    }
    const std::optional<QString> reason = dialogs().ask_text(
        {this, tr("Cancel leave"), tr("Why is this leave being cancelled?"), QString()});
    // A prompt closed without an answer gives no value and ends here. An empty answer is still a
    // value and goes on.
    if (!reason) {
        return;
    }
    // The reason goes as typed: the leave register trims it and refuses a blank one.
    if (attempt(this, [&] { cancel_leave(record->id, *reason, current_username()); })) {
        refresh();
    }
}

// The part that both exports share: the period check, the file's description and the reading of
// the rows. Only the writer differs.
void LeavePage::export_report(const QString& kind, const Writer& write)
{
    const std::optional<Period> chosen = dates_->period_or_warn(this);
    if (!chosen) {
        return;
    }
    // The rows are built when the file is written, so the file holds the leave of the
    // moment, whether or not the page shows that period.
    const ExportFile file{tr("Save leave report"), QStringLiteral("leave"), *chosen, kind};
    // The function holds references to the local period and to the writer, so it may run only
    // before this method returns.
    save_export(this, file,
                [&](const QString& path) { write(report_rows(*chosen), *chosen, path); });
}

void LeavePage::export_csv()
{
    export_report(QStringLiteral("csv"),
                  [](const std::vector<LeaveReportRow>& rows, const Period&, const QString& path) {
                      // The CSV writer takes rows and path alone, so the period is dropped here;
                      // the PDF writer is given it as well.
                      documents::export_leave_csv(rows, path);
                  });
}

void LeavePage::export_pdf()
{
    export_report(QStringLiteral("pdf"), [](const std::vector<LeaveReportRow>& rows,
                                            const Period& period, const QString& path) {
        documents::export_leave_pdf(rows, period, path);
    });
}

}  // namespace qm::gui
