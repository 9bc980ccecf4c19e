/*
 * Lists pay runs in one table and the selected run's lines in another, and acts on what is
 * selected. refresh() fills the runs and then calls show_lines(), which loads the lines and brings
 * the buttons, cautions and totals into step; a selection change by the user goes straight to
 * show_lines(). Changes to a run end by listing again, so the page shows what was stored. The
 * exports share save(), which writes the lines already listed, and listing_failure_ tells it when
 * there are none because listing failed.
 */
#include "gui/payroll.h"

#include "base/local_time.h"
#include "core/access.h"
#include "core/crash_guard.h"
#include "core/decimal.h"
#include "core/money.h"
#include "core/pay_codes.h"
#include "core/run_cautions.h"
#include "documents/csv_exports.h"
#include "documents/payroll_pdf.h"
#include "documents/payslips.h"
#include "gui/actions.h"
#include "gui/adjust_dialog.h"
#include "gui/dialogs.h"
#include "gui/export_flow.h"
#include "gui/in_place.h"
#include "gui/new_run_dialog.h"
#include "gui/theme.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QStringList>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace qm::gui {
namespace {

constexpr int RUNS_MAX_HEIGHT = 170;
// The lines' columns that share the spare width: a long name is cut rather than pushing the
// figures out of view, and so are the things to check.
constexpr int NAME_COLUMN = 1;
constexpr int TO_CHECK_COLUMN = 10;
constexpr Qt::Alignment FIGURE = Qt::AlignRight | Qt::AlignVCenter;

const QString STANDING_NOTE = QStringLiteral(
    "Have your accountant check the first pay run. Not included yet: pension or retirement "
    "annuity deductions, fringe benefits, tax directives and SARS filing.");

// A run without a finaliser shows an empty cell in the last column.
std::vector<Column<PayRun>> run_columns()
{
    using R = PayRun;
    return {
        {PayrollPage::tr("Period"),
         [](const R& r) { return iso_text(r.start_date) + QStringLiteral(" to ") + iso_text(r.end_date); }},
        {PayrollPage::tr("Paid"), [](const R& r) { return iso_text(r.pay_date); }},
        {PayrollPage::tr("Frequency"), [](const R& r) { return frequency_label(r.frequency); }},
        {PayrollPage::tr("Status"),
         [](const R& r) { return r.is_draft() ? PayrollPage::tr("Draft") : PayrollPage::tr("Final"); }},
        {PayrollPage::tr("Finalised by"), [](const R& r) { return r.finalised_by.value_or(QString()); }},
    };
}

// The order matters: NAME_COLUMN and TO_CHECK_COLUMN are positions in this list counted from 0, so
// "Name" is 1 and "To check" is 10. A column put in before either of them means changing the
// constants too.
std::vector<Column<ListedLine>> line_columns()
{
    using L = ListedLine;
    return {
        {PayrollPage::tr("No"), [](const L& l) { return l.employee.employee_no; }},
        {PayrollPage::tr("Name"), [](const L& l) { return full_name(l.employee); }},
        {PayrollPage::tr("Ordinary h"), [](const L& l) { return l.hours.ordinary.text(); }, FIGURE},
        {PayrollPage::tr("Overtime h"), [](const L& l) { return l.hours.overtime.text(); }, FIGURE},
        {PayrollPage::tr("Sunday h"), [](const L& l) { return l.hours.sunday.text(); }, FIGURE},
        {PayrollPage::tr("Holiday h"), [](const L& l) { return l.hours.holiday.text(); }, FIGURE},
        {PayrollPage::tr("Gross"), [](const L& l) { return l.gross.text(); }, FIGURE},
        {PayrollPage::tr("PAYE"), [](const L& l) { return l.paye.text(); }, FIGURE},
        {PayrollPage::tr("UIF"), [](const L& l) { return l.uif_employee.text(); }, FIGURE},
        {PayrollPage::tr("Net pay"), [](const L& l) { return l.net.text(); }, FIGURE},
        {PayrollPage::tr("To check"),
         [](const L& l) { return QStringList(l.warnings.begin(), l.warnings.end()).join(QStringLiteral("; ")); }},
    };
}

// `action` must be a method without parameters. The page is the connection's context object, so
// the connection ends with the page and the captured pointer is not used after it.
QPushButton* button(PayrollPage* page, const QString& text, void (PayrollPage::*action)(), bool is_secondary)
{
    auto* made = new QPushButton(text);
    if (is_secondary) {
        secondary(made);
    }
    QObject::connect(made, &QPushButton::clicked, page,
                     guard([page, action] { (page->*action)(); }));
    return made;
}

}  // namespace

// The order of the body matters at its end: refresh() runs show_lines(), which uses the three
// draft buttons, the cautions and the totals, and refresh() itself loads through runs_list_. All
// of them must exist by then.
PayrollPage::PayrollPage(std::function<QDate()> today)
    : runs_(new RecordTable<PayRun>(run_columns(), [](const PayRun& run) { return run.id; }, 0)),
      lines_(new RecordTable<ListedLine>(
          line_columns(), [](const ListedLine& line) { return line.line_id; }, TO_CHECK_COLUMN)),
      today_(std::move(today)),
      cautions_(new QLabel),
      totals_(new QLabel)
{
    runs_->setObjectName(QStringLiteral("runs"));
    // No headings stand over the two lists.
    runs_->setAccessibleName(tr("Pay runs"));
    runs_->setMaximumHeight(RUNS_MAX_HEIGHT);
    // Selection changes caused by refresh() are skipped, because it calls show_lines() itself once
    // the table has settled; without the check, lines could be listed for a passing selection.
    connect(runs_->selectionModel(), &QItemSelectionModel::selectionChanged, this, guard([this] {
                if (!reloading_) {
                    show_lines();
                }
            }));
    lines_->setObjectName(QStringLiteral("lines"));
    cut_column(lines_, 0, NUMBER_COLUMN_CHARACTERS);
    lines_->setAccessibleName(tr("Pay lines of the selected run"));
    lines_->horizontalHeader()->setSectionResizeMode(NAME_COLUMN, QHeaderView::Stretch);
    cautions_->setObjectName(QStringLiteral("cautions"));
    cautions_->setWordWrap(true);
    cautions_->setStyleSheet(QStringLiteral("color: %1; font-weight: 600;").arg(AMBER));
    // Hidden until there is something to say, so that an empty label takes no room in the layout.
    cautions_->hide();
    totals_->setObjectName(QStringLiteral("totals"));
    totals_->setStyleSheet(QStringLiteral("color: %1;").arg(MUTED));

    auto* top = new QHBoxLayout;
    top->addWidget(heading(new QLabel(tr("Payroll"))));
    top->addStretch(1);
    top->addWidget(button(this, tr("New pay run"), &PayrollPage::new_run, false));

    adjust_button_ = button(this, tr("Adjust employee"), &PayrollPage::adjust, true);
    delete_button_ = button(this, tr("Delete draft"), &PayrollPage::delete_run, true);
    finalise_button_ = button(this, tr("Finalise"), &PayrollPage::finalise, false);
    auto* actions = new QHBoxLayout;
    actions->addWidget(adjust_button_);
    actions->addWidget(delete_button_);
    actions->addStretch(1);
    actions->addWidget(button(this, tr("Summary CSV"), &PayrollPage::export_csv, true));
    actions->addWidget(button(this, tr("Summary PDF"), &PayrollPage::export_pdf, true));
    actions->addWidget(button(this, tr("Payslips (PDF)"), &PayrollPage::export_payslips, false));
    actions->addWidget(finalise_button_);

    auto* note = new QLabel(STANDING_NOTE);
    note->setWordWrap(true);
    note->setStyleSheet(QStringLiteral("color: %1;").arg(AMBER));

    // The wrapper goes into the layout instead of the table, so that a message can stand where the
    // runs would be.
    runs_list_ = new InPlace(runs_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(runs_list_);
    layout->addWidget(cautions_);
    layout->addWidget(lines_, 1);
    layout->addWidget(totals_);
    layout->addLayout(actions);
    layout->addWidget(note);
    refresh();
}

std::optional<PayRun> PayrollPage::selected_run() const
{
    return runs_->selected();
}

void PayrollPage::refresh(std::optional<qint64> select_id)
{
    // Stays empty when list_runs throws, since the assignment is then never reached. The table is
    // emptied in that case, and show_lines() below clears the rest of the page.
    std::vector<PayRun> listed;
    runs_list_->load(tr("The pay runs could not be listed."), [&] { listed = list_runs(); });
    {
        // The flag goes back to its former value at the end of this block, even if an exception
        // leaves it, so the user's next selection is heard again.
        const QScopedValueRollback reloading(reloading_, true);
        runs_->set_records(std::move(listed));
        // Done after the records are in, since the wanted run may be one that was not listed
        // before, such as a run just created.
        if (select_id) {
            runs_->select(*select_id);
        }
    }
    // Called outright because the selection handler was silenced above, and needed even when the
    // same run stays selected: its status or lines may have changed.
    show_lines();
}

void PayrollPage::show_lines()
{
    const std::optional<PayRun> run = selected_run();
    std::vector<ListedLine> lines;
    // Cleared first, so that an earlier run's failure doesn't stop save() for this one.
    listing_failure_.clear();
    if (run) {
        // Every exception is caught so that the method runs on with empty `lines`: the table,
        // buttons and totals are then still updated instead of showing the previous run.
        // failure_text is called inside the handler, while the exception is still the current one.
        try {
            lines = run_lines(run->id);
        } catch (...) {
            listing_failure_ = failure_text(tr("The pay run %1 to %2 could not be listed.")
                                               .arg(iso_text(run->start_date), iso_text(run->end_date)));
        }
    }
    // Another run's lines, or the same ones priced anew: none is chosen until the user
    // chooses one, so that an adjustment never opens the line at the row chosen before.
    lines_->set_records(std::move(lines), AfterReload::SelectNothing);
    // False without a run as well, so the three buttons are disabled when nothing is selected.
    const bool draft = run && run->is_draft();
    for (QPushButton* draft_only : {adjust_button_, delete_button_, finalise_button_}) {
        draft_only->setEnabled(draft);
    }
    const std::vector<QString> said = cautions();
    cautions_->setText(QStringList(said.begin(), said.end()).join(u'\n'));
    cautions_->setVisible(!said.empty());
    // Must follow set_records, because the sums are taken from the table's records.
    show_totals();
    if (!listing_failure_.isEmpty()) {
        warn(this, listing_failure_);  // over a page that no longer shows another run's lines
    }
}

std::vector<QString> PayrollPage::cautions() const
{
    const std::optional<PayRun> run = selected_run();
    // today_ is asked on each call instead of being kept, so a page left open past midnight judges
    // the period by the new day.
    return run && run->is_draft() ? run_cautions(*run, today_()) : std::vector<QString>();
}

// Exact sums of the lines' amounts as listed.
void PayrollPage::show_totals()
{
    const std::vector<ListedLine>& lines = lines_->records();
    // Without lines the label is blank, so an unselected or unlisted run doesn't look like one
    // that pays nothing. Otherwise lines of 1200.50 and 800.25 gross add up to 2000.75.
    if (lines.empty()) {
        totals_->clear();
        return;
    }
    Decimal gross;
    Decimal net;
    Decimal employer_cost;
    for (const ListedLine& line : lines) {
        gross += line.gross;
        net += line.net;
        employer_cost += line.employer_cost;
    }
    totals_->setText(tr("Gross R %1   Net R %2   Employer cost R %3")
                         .arg(grouped_money_text(gross), grouped_money_text(net),
                              grouped_money_text(employer_cost)));
}

void PayrollPage::new_run()
{
    NewRunDialog dialog(this);
    // NewRunDialog is accepted only once its run id is set, so refresh() gets an id to select
    // here. Cancelling leaves the page untouched.
    if (dialog.exec() == QDialog::Accepted) {
        refresh(dialog.run_id());
    }
}

void PayrollPage::adjust()
{
    const std::optional<ListedLine> line =
        lines_->selected_or_warn(this, tr("Please select an employee first."));
    if (!line) {
        return;
    }
    AdjustDialog dialog(this, *line);
    if (dialog.exec() == QDialog::Accepted) {
        // Only the lines are listed again; the runs table and its selection stay as they are.
        show_lines();
    }
}

void PayrollPage::delete_run()
{
    const std::optional<PayRun> run = selected_run();
    // The run is tested first, so no question is asked when nothing is selected.
    if (!run || !dialogs().ask_yes_no({this, tr("Delete draft"), tr("Delete this draft pay run?")})) {
        return;
    }
    // The run that takes the deleted run's row is selected then: the one below it, or the one
    // above it when it was the last.
    const std::vector<PayRun>& runs = runs_->records();
    // Looked up before the deletion, as refresh() replaces the records. The neighbour is
    // remembered by id because rows move once the run is gone.
    const auto at =
        std::find_if(runs.begin(), runs.end(), [&](const PayRun& r) { return r.id == run->id; });
    std::optional<qint64> successor;
    // With runs 7, 5 and 3 listed in that order, deleting 5 selects 3, and deleting 3 selects 5. A
    // sole run has no neighbour, and the size check keeps std::prev from stepping before the first
    // record.
    if (runs.size() > 1) {
        successor = (std::next(at) != runs.end() ? std::next(at) : std::prev(at))->id;
    }
    const bool deleted = attempt(this, [&] { delete_draft(run->id, current_username()); });
    // The runs are listed again even when the deletion did not succeed; passing no id then keeps
    // the present selection.
    refresh(deleted ? successor : std::nullopt);
    // Comes after refresh(), which decides whether the button is still enabled.
    return_focus(delete_button_);
}

void PayrollPage::finalise()
{
    const std::optional<PayRun> run = selected_run();
    if (!run) {
        return;
    }
    const std::vector<ListedLine>& lines = lines_->records();
    // Counts lines, not warnings: a line with three warnings adds one. The lines are those last
    // listed, not priced again for the question.
    const auto flagged = std::count_if(lines.begin(), lines.end(),
                                       [](const ListedLine& line) { return !line.warnings.empty(); });
    const std::vector<QString> said = cautions();
    // The question puts the period's cautions first, then the count of flagged employees, and last
    // the warning that finalising is permanent, with a blank line between them.
    QStringList paragraphs(said.begin(), said.end());
    if (flagged > 0) {
        paragraphs << tr("%1 employee(s) still have something to check.").arg(flagged);
    }
    paragraphs << tr("Finalising locks every figure in this pay run and can't be undone. Continue?");
    const QString question = paragraphs.join(QStringLiteral("\n\n"));
    if (!dialogs().ask_yes_no({this, tr("Finalise pay run"), question})) {
        return;
    }
    // Two kinds of failure part here. One that attempt handles itself goes on to the refresh
    // below, while an exception that it lets through reaches the catch and leaves the listing
    // alone.
    try {
        attempt(this, [&] { finalise_run(run->id, current_username()); });
    } catch (...) {
        // A line that can't be priced, say: nothing changed, so the page stays as it is.
        warn(this, failure_text(tr("The pay run %1 to %2 could not be finalised.")
                                   .arg(iso_text(run->start_date), iso_text(run->end_date))));
        return_focus(finalise_button_);
        return;
    }
    // Selecting the same run lists its lines again; once it is final, show_lines() disables the
    // three draft buttons, this one included.
    refresh(run->id);
    return_focus(finalise_button_);
}

void PayrollPage::return_focus(QPushButton* used)
{
    // Depends on the enabled state that show_lines() last set, so callers list again first. After
    // a successful finalise the button is disabled and the runs table takes the keyboard. The cast
    // gives both branches one pointer type.
    QWidget* next = used->isEnabled() ? static_cast<QWidget*>(used) : runs_;
    next->setFocus(Qt::OtherFocusReason);
}

void PayrollPage::export_csv()
{
    // The lambda drops the run, which export_payroll_csv doesn't take, to fit the Writer
    // signature; the PDF exporters are passed as they are.
    save(QStringLiteral("payroll"), QStringLiteral("csv"),
         [](const PayRun&, const std::vector<ListedLine>& lines, const QString& path) {
             documents::export_payroll_csv(lines, path);
         });
}

void PayrollPage::export_pdf()
{
    save(QStringLiteral("payroll"), QStringLiteral("pdf"), documents::export_payroll_pdf);
}

void PayrollPage::export_payslips()
{
    const std::optional<PayRun> run = selected_run();
    // Only a draft is turned away here. With no run selected the call goes on to save(), which
    // asks for one.
    if (run && run->is_draft()) {
        warn(this, tr("Please finalise the pay run first, so payslips match what is paid."));
        return;
    }
    save(QStringLiteral("payslips"), QStringLiteral("pdf"), documents::export_payslips);
}

void PayrollPage::save(const QString& stem, const QString& kind, const Writer& write)
{
    // The lines as the user sees them and the run they were listed for, which is the selected
    // run (every change of the selection lists its lines), whatever happens while the save
    // dialog is open.
    const QString no_run = tr("Please select a pay run first.");
    const std::optional<PayRun> run = runs_->selected_or_warn(this, no_run);
    if (!run) {
        return;
    }
    // Checked before the empty-lines test: a failed listing also leaves no lines, and would
    // otherwise be answered with a request to select a run.
    if (!listing_failure_.isEmpty()) {
        warn(this, listing_failure_);
        return;
    }
    const std::vector<ListedLine> lines = lines_->records();
    // A run without lines (one that another copy of the program deleted meanwhile) has
    // nothing to save either.
    if (lines.empty()) {
        warn(this, no_run);
        return;
    }
    const ExportFile file{tr("Save"), stem, {run->start_date, run->end_date}, kind};
    // The lambda refers to the local copies of the run and its lines, so save_export has to call
    // it before returning.
    save_export(this, file, [&](const QString& path) { write(*run, lines, path); });
}

}  // namespace qm::gui
