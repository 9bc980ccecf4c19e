#include "core/payroll.h"

#include "base/errors.h"
#include "base/local_time.h"
#include "core/access.h"
#include "core/employees.h"
#include "core/leave.h"
#include "core/money.h"
#include "core/pay_snapshot.h"
#include "core/settings.h"
#include "core/stored_code.h"
#include "core/tax.h"
#include "core/timesheet.h"
#include "db/database.h"

#include <algorithm>
#include <array>
#include <utility>

namespace qm {
namespace {

// A date of a pay_runs row, exactly as iso_text writes it, so that the run's dates print as
// they are stored; one that does not read is a DataError that names the run.
QDate run_day(const db::Row& row, const char* column)
{
    const QString text = row.text(column);
    const std::optional<QDate> day = read_iso_date(text);
    if (!day || iso_text(*day) != text) {
        throw DataError(QStringLiteral("Pay run %1 has the date '%2', which does not read.")
                            .arg(QString::number(row.integer("id")), text));
    }
    return *day;
}


// A stored adjustment: "0" until the line is adjusted, money text after that.
Decimal stored_amount(const db::Row& row, const char* column)
{
    const QString text = row.text(column);
    if (const std::optional<Decimal> amount = Decimal::read(text)) {
        return *amount;
    }
    throw DataError(QStringLiteral("Pay line %1 holds '%2' as its %3, which is not a number.")
                        .arg(QString::number(row.integer("line_id")), text,
                             QString::fromLatin1(column)));
}

// Works out one employee's line; a figure of theirs that does not read or can't be priced
// is told with their name and number, so that the user knows whose record to correct.
template <typename Work>
ListedLine for_employee(const db::Row& row, const char* failed, Work&& work)
{
    const auto told = [&](const char* reason) {
        return DataError(QStringLiteral("The pay line of %1 %2 (%3) %4: %5")
                             .arg(row.text("first_name"), row.text("last_name"),
                                  row.text("employee_no"), QString::fromLatin1(failed),
                                  QString::fromUtf8(reason)));
    };
    try {
        return std::forward<Work>(work)();
    } catch (const DecimalError& error) {
        throw told(error.what());
    } catch (const DataError& error) {
        throw told(error.what());
    }
}

// The priced line followed by the line's own columns.
ListedLine listed(PayLine priced, qint64 line_id, const Adjustments& stored)
{
    return {std::move(priced), line_id, stored.allowance, stored.bonus, stored.other_deductions,
            stored.deduction_note};
}

// A draft's lines, each priced afresh from its employee's current record, hours, leave and
// balances under the current settings, all read on the caller's connection.
std::vector<ListedLine> draft_lines(db::Connection& conn, const PayRun& run)
{
    const Settings settings = get_all(conn);
    const PayRules rules = pay_rules(settings);
    const QDateTime now = local_now();
    const QDate today = now.date();

    std::vector<ListedLine> lines;
    for (const db::Row& row : conn.query(
             "SELECT pay_lines.id AS line_id, allowance, bonus, other_deductions, deduction_note, "
             "employees.* FROM pay_lines JOIN employees ON employees.id = pay_lines.employee_id "
             "WHERE pay_lines.run_id = ?",
             {run.id})) {
        lines.push_back(for_employee(row, "can't be priced", [&] {
            PayInputs in;
            in.employee = employee_from_row(row);
            in.start = run.start_date;
            in.end = run.end_date;
            in.pay_date = run.pay_date;
            in.frequency = run.frequency;
            in.summary = employee_summary(conn, settings, in.employee, in.start, in.end, now);
            in.leave_dates = leave_dates(conn, in.employee, in.start, in.end);
            in.balances = balances(conn, in.employee, in.end);
            in.rules = rules;
            in.adjustments = {stored_amount(row, "allowance"), stored_amount(row, "bonus"),
                              stored_amount(row, "other_deductions"), row.text("deduction_note")};
            in.today = today;
            return listed(calculate_line(in), row.integer("line_id"), in.adjustments);
        }));
    }
    return lines;
}

// A final run's lines as their snapshots froze them. The employee's current names only
// say whose line does not read; a line is listed whether or not its employee's row is there.
std::vector<ListedLine> final_lines(db::Connection& conn, const PayRun& run)
{
    std::vector<ListedLine> lines;
    for (const db::Row& row : conn.query(
             "SELECT pay_lines.id AS line_id, snapshot, employee_no, first_name, last_name "
             "FROM pay_lines LEFT JOIN employees ON employees.id = pay_lines.employee_id "
             "WHERE pay_lines.run_id = ?",
             {run.id})) {
        lines.push_back(for_employee(row, "does not read", [&] {
            ListedLine line = read_snapshot(row.text("snapshot"));
            line.line_id = row.integer("line_id");
            return line;
        }));
    }
    return lines;
}

// By surname and then first name, code point by code point, keeping the order of equals.
void sort_by_name(std::vector<ListedLine>& lines)
{
    const auto name = [](const ListedLine& line) {
        return std::pair(line.employee.last_name.toUcs4(), line.employee.first_name.toUcs4());
    };
    std::stable_sort(lines.begin(), lines.end(), [&name](const ListedLine& a, const ListedLine& b) {
        return name(a) < name(b);
    });
}

std::vector<ListedLine> lines_of(db::Connection& conn, const PayRun& run)
{
    std::vector<ListedLine> lines
        = run.is_draft() ? draft_lines(conn, run) : final_lines(conn, run);
    sort_by_name(lines);
    return lines;
}

// An amount as typed, in cents; empty text is 0.
Decimal typed_amount(const QString& text)
{
    if (text.isEmpty()) {
        return money(0);
    }
    try {
        return money(QStringView(text));
    } catch (const DecimalError&) {
        throw PayrollError(QStringLiteral("Amounts must be numbers."));
    }
}

// The adjustments of a line as the adjustment dialog's amounts and note are stored, or the
// dialog's refusal of them.
Adjustments checked_adjustments(const QString& allowance, const QString& bonus,
                                const QString& other_deductions, const QString& note)
{
    const Adjustments checked{typed_amount(allowance), typed_amount(bonus),
                              typed_amount(other_deductions), note.trimmed()};
    const std::array<Decimal, 3> amounts = {checked.allowance, checked.bonus,
                                            checked.other_deductions};
    if (std::any_of(amounts.begin(), amounts.end(),
                    [](const Decimal& amount) { return amount < 0; })) {
        throw PayrollError(QStringLiteral("Amounts can't be negative."));
    }
    if (std::any_of(amounts.begin(), amounts.end(),
                    [](const Decimal& amount) { return amount >= PAY_FIGURE_LIMIT; })) {
        throw PayrollError(
            QStringLiteral("Amounts must be below %1.").arg(pay_figure_limit_text()));
    }
    if (!checked.other_deductions.is_zero() && checked.deduction_note.isEmpty()) {
        throw PayrollError(
            QStringLiteral("Please say what the other deduction is for. It shows on the payslip."));
    }
    return checked;
}

// The ids of the employees a new run pays, by surname and then first name: those paid on
// that frequency who have started by the period's last day, every active one and every
// inactive one with worked hours or leave in the period, which no other run can pay.
std::vector<qint64> due_employees(db::Connection& conn, PayFrequency frequency, QDate start,
                                  QDate end)
{
    const std::vector<db::Row> rows = conn.query(
        "SELECT * FROM employees WHERE pay_frequency = ? "
        "AND (start_date IS NULL OR start_date = '' OR start_date <= ?) "
        "ORDER BY last_name, first_name",
        {frequency_text(frequency), iso_text(end)});
    std::optional<Settings> settings;  // read only for an inactive employee
    const QDateTime now = local_now();
    std::vector<qint64> due;
    for (const db::Row& row : rows) {
        if (row.integer("is_active") == 0) {
            if (!settings) {
                settings = get_all(conn);
            }
            if (!employee_summary(conn, *settings, employee_from_row(row), start, end, now)
                     .worked_or_on_leave()) {
                continue;
            }
        }
        due.push_back(row.integer("id"));
    }
    return due;
}

}  // namespace

PayRun run_from_row(const db::Row& row)
{
    return {row.integer("id"),
            stored_code(read_frequency, row.text("frequency"), "pay_runs.frequency"),
            run_day(row, "start_date"),
            run_day(row, "end_date"),
            run_day(row, "pay_date"),
            stored_code(read_run_status, row.text("status"), "pay_runs.status"),
            row.optional_text("created_by"),
            row.text("created_at"),
            row.optional_text("finalised_by"),
            row.optional_text("finalised_at")};
}

void check_draft_adjustments(const db::Row& line)
{
    checked_adjustments(line.text("allowance"), line.text("bonus"),
                        line.text("other_deductions"), line.text("deduction_note"));
}

void check_draft_run(db::Connection& conn, const PayRun& run)
{
    if (run.start_date > run.end_date) {
        throw DataError(QStringLiteral("Pay run %1 covers %2 to %3, which is no period of a "
                                       "pay run.")
                            .arg(QString::number(run.id), iso_text(run.start_date),
                                 iso_text(run.end_date)));
    }
    lines_of(conn, run);
}

std::vector<PayRun> list_runs()
{
    db::Connection conn = db::get_connection();
    return list_runs(conn);
}

std::vector<PayRun> list_runs(db::Connection& conn)
{
    std::vector<PayRun> runs;
    for (const db::Row& row :
         conn.query("SELECT * FROM pay_runs ORDER BY start_date DESC, id DESC")) {
        runs.push_back(run_from_row(row));
    }
    return runs;
}

std::optional<PayRun> get_run(qint64 run_id)
{
    db::Connection conn = db::get_connection();
    return get_run(conn, run_id);
}

std::optional<PayRun> get_run(db::Connection& conn, qint64 run_id)
{
    const std::optional<db::Row> row
        = conn.query_one("SELECT * FROM pay_runs WHERE id = ?", {run_id});
    if (!row) {
        return std::nullopt;
    }
    return run_from_row(*row);
}

PayFrequency chosen_frequency(QStringView text)
{
    return chosen_code<PayrollError>(read_frequency, text, "Please choose a pay frequency.");
}

qint64 create_run(PayFrequency frequency, QDate start, QDate end, QDate pay_date,
                  const std::optional<QString>& actor)
{
    if (start > end) {
        throw PayrollError(QStringLiteral("The period's first day is after its last day."));
    }
    tax_table_for(pay_date);  // refuses a pay date whose tax year has no table

    const QString stored_frequency = frequency_text(frequency);
    const QString first = iso_text(start);
    const QString last = iso_text(end);
    db::Connection conn = db::get_connection();
    // The write lock from the start: no other run can come between the check for a clash
    // and the insert.
    db::Transaction transaction(conn);
    // ISO dates compare as texts. Periods that only touch clash too.
    if (conn.query_one("SELECT id FROM pay_runs WHERE frequency = ? AND start_date <= ? "
                       "AND end_date >= ?",
                       {stored_frequency, last, first})) {
        throw PayrollError(
            QStringLiteral("There is already a pay run covering some of those dates."));
    }
    const std::vector<qint64> due = due_employees(conn, frequency, start, end);
    if (due.empty()) {
        throw PayrollError(QStringLiteral("No active employees are paid on that frequency."));
    }

    conn.execute(
        "INSERT INTO pay_runs (frequency, start_date, end_date, pay_date, created_by) "
        "VALUES (?, ?, ?, ?, ?)",
        {stored_frequency, first, last, iso_text(pay_date), actor});
    const qint64 run_id = conn.last_insert_id();
    db::Statement add_line(conn, "INSERT INTO pay_lines (run_id, employee_id) VALUES (?, ?)");
    for (const qint64 employee_id : due) {
        add_line.bind({run_id, employee_id});
        add_line.step();
        add_line.reset();
    }
    db::log_action(conn, actor, QStringLiteral("Pay run created"),
                   QStringLiteral("%1 %2 to %3").arg(stored_frequency, first, last));
    transaction.commit();
    return run_id;
}

std::vector<ListedLine> run_lines(qint64 run_id)
{
    // Every line priced from the same moment of the database.
    db::Connection conn = db::get_connection();
    const db::Transaction snapshot(conn, db::Transaction::Mode::Deferred);
    return run_lines(conn, run_id);
}

std::vector<ListedLine> run_lines(db::Connection& conn, qint64 run_id)
{
    const std::optional<PayRun> run = get_run(conn, run_id);
    return run ? lines_of(conn, *run) : std::vector<ListedLine>();
}

void adjust_line(qint64 line_id, const QString& allowance, const QString& bonus,
                 const QString& other_deductions, const QString& note,
                 const std::optional<QString>& actor)
{
    const Adjustments checked = checked_adjustments(allowance, bonus, other_deductions, note);

    db::Connection conn = db::get_connection();
    db::Transaction transaction(conn);
    const std::optional<db::Row> run = conn.query_one(
        "SELECT pay_runs.status FROM pay_lines JOIN pay_runs ON pay_runs.id = pay_lines.run_id "
        "WHERE pay_lines.id = ?",
        {line_id});
    if (!run || run->text("status") != run_status_text(RunStatus::Draft)) {
        throw PayrollError(QStringLiteral("A finalised pay run can't be changed."));
    }
    conn.execute(
        "UPDATE pay_lines SET allowance = ?, bonus = ?, other_deductions = ?, "
        "deduction_note = ? WHERE id = ?",
        {checked.allowance.text(), checked.bonus.text(), checked.other_deductions.text(),
         checked.deduction_note, line_id});
    db::log_action(conn, actor && !actor->isEmpty() ? actor : current_username(),
                   QStringLiteral("Pay line adjusted"),
                   QStringLiteral("Line ") + QString::number(line_id));
    transaction.commit();
}

void delete_draft(qint64 run_id, const std::optional<QString>& actor)
{
    db::Connection conn = db::get_connection();
    db::Transaction transaction(conn);
    const std::optional<PayRun> run = get_run(conn, run_id);
    if (!run || !run->is_draft()) {
        throw PayrollError(QStringLiteral("Only a draft pay run can be deleted."));
    }
    conn.execute("DELETE FROM pay_runs WHERE id = ?", {run_id});  // its lines go with it
    db::log_action(conn, actor, QStringLiteral("Draft pay run deleted"),
                   QStringLiteral("Run ") + QString::number(run_id));
    transaction.commit();
}

void finalise_run(qint64 run_id, const std::optional<QString>& actor)
{
    db::Connection conn = db::get_connection();
    // Pricing, checking and freezing under the write lock: no change to the records, and no
    // second finalising, can come between the figures and their snapshots.
    db::Transaction transaction(conn);
    const std::optional<PayRun> run = get_run(conn, run_id);
    const std::vector<ListedLine> lines = run ? lines_of(conn, *run) : std::vector<ListedLine>();
    if (std::any_of(lines.begin(), lines.end(),
                    [](const ListedLine& line) { return line.net < 0; })) {
        throw PayrollError(QStringLiteral(
            "An employee's deductions are more than their pay. Please fix that first."));
    }
    if (!run || !run->is_draft()) {
        throw PayrollError(QStringLiteral("That pay run has already been finalised."));
    }
    db::Statement freeze(conn, "UPDATE pay_lines SET snapshot = ? WHERE id = ?");
    for (const ListedLine& line : lines) {
        freeze.bind({snapshot_text(line), line.line_id});
        freeze.step();
        freeze.reset();
    }
    conn.execute(
        "UPDATE pay_runs SET status = ?, finalised_by = ?, finalised_at = ? WHERE id = ?",
        {run_status_text(RunStatus::Final), actor, stamp_text(local_now()), run_id});
    db::log_action(conn, actor, QStringLiteral("Pay run finalised"),
                   QStringLiteral("Run %1, %2 employee(s)")
                       .arg(QString::number(run_id), QString::number(lines.size())));
    transaction.commit();
}

}  // namespace qm
