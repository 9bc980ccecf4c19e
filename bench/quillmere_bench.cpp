// How long the worked-hours summaries of a month take for a whole staff (one employee at a
// time, and as the timesheets page gathers them), the overview's problems of seven days, and
// the listing of a draft pay run of that staff, each against the floor of reading the same
// rows straight from SQLite. Runs on a fresh database in a temporary data folder; prints the
// times and their ratios, and ends with status 1 when either takes more than its limit times
// its raw read.

#include "data_folder.h"
#include "month_of_punches.h"

#include "base/local_time.h"
#include "core/employees.h"
#include "core/payroll.h"
#include "core/settings.h"
#include "core/timesheet.h"
#include "db/database.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace {

constexpr int EMPLOYEES = 500;

// A timed operation, the raw read it is held against, and how many times that it may take.
struct Comparison {
    const char* name;
    const char* raw_name;
    double limit;
};
constexpr Comparison SUMMARIES = {"employee_summary/500 employees/month",
                                  "raw_sqlite_read/same rows/one connection", 5.0};
constexpr Comparison PAY_RUN = {"run_lines/draft of 500 employees/month",
                                "raw_sqlite_read/pay run rows/one connection", 4.0};
constexpr Comparison TIMESHEETS = {"timesheets page/500 employees/month",
                                   "raw_sqlite_read/timesheet rows/one connection", 2.5};
constexpr Comparison OVERVIEW = {"overview problems/500 employees/seven days",
                                 "raw_sqlite_read/overview rows/one connection", 2.5};

const QDate PERIOD_START(2026, 11, 1);
const QDate PERIOD_END(2026, 11, 30);
const QDate PAY_DATE(2026, 11, 25);
const QDateTime NOW = qm::wall_time(QDate(2026, 12, 16), QTime(12, 0));
// The overview looks at today and the seven days before; late on the period's last day,
// some of the day's shifts are still open.
const QDateTime OVERVIEW_NOW = qm::wall_time(PERIOD_END, QTime(17, 0));
constexpr int OVERVIEW_DAYS = 7;

// An employee's rows between two times (or, for leave, dates), in the order that the summaries
// read them: bound to the employee's id, the first time and the time before which they end.
constexpr const char* CLOCK_ROWS_SQL =
    "SELECT * FROM clock_events WHERE employee_id = ? AND event_time >= ? "
    "AND event_time < ? AND voided = 0 ORDER BY event_time, id";
constexpr const char* BREAK_ROWS_SQL =
    "SELECT * FROM break_events WHERE employee_id = ? AND start_time >= ? "
    "AND start_time < ? AND voided = 0 ORDER BY start_time, id";
constexpr const char* LEAVE_ROWS_SQL =
    "SELECT * FROM leave_records WHERE employee_id = ? AND end_date >= ? "
    "AND start_date < ? AND voided = 0 ORDER BY start_date";

struct StatementDeleter {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using RawStatement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

RawStatement prepare(qm::db::Connection& conn, const char* sql)
{
    sqlite3_stmt* statement = nullptr;
    const int result = sqlite3_prepare_v2(conn.handle(), sql, -1, &statement, nullptr);
    if (result != SQLITE_OK) {
        conn.raise(result);
    }
    return RawStatement(statement);
}

// The window that the summaries of a period read their rows from: two days before the
// Monday of its first week to two days after its last day, `before` being the day after.
struct ReadingWindow {
    std::string from;
    std::string before;
};

ReadingWindow reading_window(QDate start, QDate end)
{
    const QDate first = start.addDays(1 - start.dayOfWeek());
    return {qm::iso_text(first.addDays(-2)).toStdString(),
            qm::iso_text(end.addDays(3)).toStdString()};
}

// Touches every column of the statement's current row, and gives the bytes read.
std::size_t touch_row(sqlite3_stmt* statement)
{
    std::size_t bytes = 0;
    const int columns = sqlite3_column_count(statement);
    for (int column = 0; column < columns; ++column) {
        if (sqlite3_column_type(statement, column) == SQLITE_TEXT) {
            benchmark::DoNotOptimize(sqlite3_column_text(statement, column));
            bytes += static_cast<std::size_t>(sqlite3_column_bytes(statement, column));
        } else {
            bytes += static_cast<std::size_t>(sqlite3_column_int64(statement, column) & 1);
        }
    }
    return bytes;
}

// Steps through the employee's rows of the window, touching every column, and gives the
// bytes read.
std::size_t read_rows(sqlite3_stmt* statement, qint64 employee_id, const std::string& from,
                      const std::string& before)
{
    sqlite3_reset(statement);
    sqlite3_bind_int64(statement, 1, employee_id);
    sqlite3_bind_text(statement, 2, from.c_str(), -1, SQLITE_STATIC);
    sqlite3_bind_text(statement, 3, before.c_str(), -1, SQLITE_STATIC);
    std::size_t bytes = 0;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        bytes += touch_row(statement);
    }
    return bytes;
}

void summaries(benchmark::State& state, const std::vector<qm::EmployeeRecord>& employees)
{
    for (auto _ : state) {
        qint64 minutes = 0;
        for (const qm::EmployeeRecord& employee : employees) {
            const qm::Summary summary =
                qm::employee_summary(employee, PERIOD_START, PERIOD_END, NOW);
            minutes += summary.total() + static_cast<qint64>(summary.exceptions.size());
        }
        benchmark::DoNotOptimize(minutes);
    }
}

// The floor: the summary's reading window (the period's first Monday less two days to the
// last day plus two), the same rows in the same order, prepared once on one connection.
void raw_read(benchmark::State& state, const std::vector<qm::EmployeeRecord>& employees)
{
    const auto [from, before] = reading_window(PERIOD_START, PERIOD_END);
    qm::db::Connection conn = qm::db::get_connection();
    const RawStatement events = prepare(conn, CLOCK_ROWS_SQL);
    const RawStatement breaks = prepare(conn, BREAK_ROWS_SQL);
    for (auto _ : state) {
        std::size_t bytes = 0;
        for (const qm::EmployeeRecord& employee : employees) {
            bytes += read_rows(events.get(), employee.id, from, before);
            bytes += read_rows(breaks.get(), employee.id, from, before);
        }
        benchmark::DoNotOptimize(bytes);
    }
}

void pay_run_listing(benchmark::State& state, qint64 run_id)
{
    for (auto _ : state) {
        qint64 lines = 0;
        for (const qm::ListedLine& line : qm::run_lines(run_id)) {
            lines += line.earnings.size() + line.warnings.size();
        }
        benchmark::DoNotOptimize(lines);
    }
}

// The floor of a listing: the run's lines with their employees, then each employee's clock and
// break rows of the summary's window and every leave record begun by the period's end (the
// balances count leave from the start date), the rows that the listing reads, prepared once
// on one connection.
void raw_pay_run_read(benchmark::State& state, qint64 run_id)
{
    const auto [from, before] = reading_window(PERIOD_START, PERIOD_END);
    const std::string ever;
    qm::db::Connection conn = qm::db::get_connection();
    const RawStatement lines =
        prepare(conn, "SELECT pay_lines.id AS line_id, allowance, bonus, other_deductions, "
                      "deduction_note, employees.* FROM pay_lines JOIN employees "
                      "ON employees.id = pay_lines.employee_id WHERE pay_lines.run_id = ?");
    const RawStatement events = prepare(conn, CLOCK_ROWS_SQL);
    const RawStatement breaks = prepare(conn, BREAK_ROWS_SQL);
    const RawStatement leave = prepare(conn, LEAVE_ROWS_SQL);
    for (auto _ : state) {
        std::size_t bytes = 0;
        std::vector<qint64> employees;
        sqlite3_reset(lines.get());
        sqlite3_bind_int64(lines.get(), 1, run_id);
        while (sqlite3_step(lines.get()) == SQLITE_ROW) {
            bytes += touch_row(lines.get());
            employees.push_back(sqlite3_column_int64(lines.get(), 5));  // employees.id
        }
        for (const qint64 employee_id : employees) {
            bytes += read_rows(events.get(), employee_id, from, before);
            bytes += read_rows(breaks.get(), employee_id, from, before);
            bytes += read_rows(leave.get(), employee_id, ever, before);
        }
        benchmark::DoNotOptimize(bytes);
    }
}

// What the timesheets page works out at a refresh: every employee's summary of the month,
// on one connection in one read transaction. Every employee of the benchmark is active, so
// the page lists them all.
void timesheets_page(benchmark::State& state)
{
    for (auto _ : state) {
        const std::vector<qm::Summary> summaries =
            qm::employee_summaries(false, {PERIOD_START, PERIOD_END}, NOW);
        benchmark::DoNotOptimize(summaries.data());
    }
}

// What the overview works out at each of its refreshes: the problems of every active
// employee from seven days before today up to today.
void overview_problems(benchmark::State& state)
{
    const QDate end = OVERVIEW_NOW.date();
    for (auto _ : state) {
        std::size_t problems = 0;
        for (const qm::Summary& summary : qm::employee_summaries(
                 true, {end.addDays(-OVERVIEW_DAYS), end}, OVERVIEW_NOW)) {
            problems += summary.exceptions.size();
        }
        benchmark::DoNotOptimize(problems);
    }
}

// The rows that the summaries of a period read for a list of employees.
struct PeriodRows {
    const char* employees_sql;
    QDate start;
    QDate end;
};

// The floor of those summaries: the employees, the settings, and each employee's clock and
// break rows of the summaries' window and leave records overlapping the period, prepared
// once on one connection.
void raw_period_read(benchmark::State& state, const PeriodRows& read)
{
    const auto [from, before] = reading_window(read.start, read.end);
    const std::string period_start = qm::iso_text(read.start).toStdString();
    const std::string after_period = qm::iso_text(read.end.addDays(1)).toStdString();
    qm::db::Connection conn = qm::db::get_connection();
    const RawStatement employees = prepare(conn, read.employees_sql);
    const RawStatement settings = prepare(conn, "SELECT * FROM settings");
    const RawStatement events = prepare(conn, CLOCK_ROWS_SQL);
    const RawStatement breaks = prepare(conn, BREAK_ROWS_SQL);
    const RawStatement leave = prepare(conn, LEAVE_ROWS_SQL);
    for (auto _ : state) {
        std::size_t bytes = 0;
        std::vector<qint64> ids;
        sqlite3_reset(employees.get());
        while (sqlite3_step(employees.get()) == SQLITE_ROW) {
            bytes += touch_row(employees.get());
            ids.push_back(sqlite3_column_int64(employees.get(), 0));  // employees.id
        }
        sqlite3_reset(settings.get());
        while (sqlite3_step(settings.get()) == SQLITE_ROW) {
            bytes += touch_row(settings.get());
        }
        for (const qint64 employee_id : ids) {
            bytes += read_rows(events.get(), employee_id, from, before);
            bytes += read_rows(breaks.get(), employee_id, from, before);
            bytes += read_rows(leave.get(), employee_id, period_start, after_period);
        }
        benchmark::DoNotOptimize(bytes);
    }
}

// The console report, without colours, keeping the fastest time per iteration of each
// benchmark.
class TimingReporter : public benchmark::ConsoleReporter {
public:
    TimingReporter() : ConsoleReporter(OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred) {
                continue;
            }
            const double seconds = run.real_accumulated_time / static_cast<double>(run.iterations);
            auto [it, added] = fastest_.try_emplace(run.run_name.function_name, seconds);
            if (!added && seconds < it->second) {
                it->second = seconds;
            }
        }
    }

    std::optional<double> fastest(const std::string& name) const
    {
        const auto it = fastest_.find(name);
        return it == fastest_.end() ? std::nullopt : std::optional<double>(it->second);
    }

private:
    std::map<std::string, double> fastest_;
};

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    QTemporaryDir folder;
    if (!qm::bench::use_data_folder(folder)) {
        return 2;
    }
    qm::save_settings(qm::Settings::defaults().texts());  // a configured install has every setting stored
    const qm::bench::FilledCounts counts = qm::bench::fill_month(EMPLOYEES, PERIOD_START, PERIOD_END);
    std::printf("Filled %d employees: %d clock rows, %d break rows, %d leave records.\n",
                counts.employees, counts.clock_rows, counts.break_rows, counts.leave_rows);

    const std::vector<qm::EmployeeRecord> employees = qm::list_employees(true);
    const qint64 run_id =
        qm::create_run(qm::PayFrequency::Monthly, PERIOD_START, PERIOD_END, PAY_DATE);
    benchmark::RegisterBenchmark(SUMMARIES.name, summaries, employees)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(SUMMARIES.raw_name, raw_read, employees)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(PAY_RUN.name, pay_run_listing, run_id)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(PAY_RUN.raw_name, raw_pay_run_read, run_id)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(TIMESHEETS.name, timesheets_page)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(
        TIMESHEETS.raw_name, raw_period_read,
        PeriodRows{"SELECT * FROM employees ORDER BY last_name, first_name", PERIOD_START, PERIOD_END})
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(OVERVIEW.name, overview_problems)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(
        OVERVIEW.raw_name, raw_period_read,
        PeriodRows{"SELECT * FROM employees WHERE is_active = 1 ORDER BY last_name, first_name",
                   OVERVIEW_NOW.date().addDays(-OVERVIEW_DAYS), OVERVIEW_NOW.date()})
        ->Unit(benchmark::kMillisecond);
    TimingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    bool within = true;
    for (const Comparison& comparison : {SUMMARIES, PAY_RUN, TIMESHEETS, OVERVIEW}) {
        const std::optional<double> timed = reporter.fastest(comparison.name);
        const std::optional<double> raw = reporter.fastest(comparison.raw_name);
        if (!timed || !raw) {
            continue;  // a filter left one of them out: nothing to compare
        }
        const double ratio = *timed / *raw;
        within = within && ratio <= comparison.limit;
        std::printf("\n%s: %.2f ms\n", comparison.name, *timed * 1000);
        std::printf("%s: %.2f ms\n", comparison.raw_name, *raw * 1000);
        std::printf("ratio: %.2fx (limit %gx) %s\n", ratio, comparison.limit,
                    ratio <= comparison.limit ? "within the limit" : "OVER THE LIMIT");
    }
    return within ? 0 : 1;
}
