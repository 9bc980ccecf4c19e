// What the pages cost against the raw read of the rows they read, on files that hold the
// weeks read alone and a year or five years of history besides: the worked-hours summaries
// of a month one employee at a time, as a pay run's listing takes them, and as the
// timesheets page gathers them; the overview's reading (who is in now and the problems of
// seven days); and the listing of a draft pay run. Each file is a fresh database in a
// temporary data folder. Prints the times and their ratios, file by file, and ends with
// status 1 when any takes more than its limit times its raw read.
//
//     quillmere_bench [--staff=500,2000] [--years=0,1,5] [--benchmark_repetitions=5]
//
// (--years=0 is the six weeks around the period alone.)

#include "data_folder.h"
#include "month_of_punches.h"

#include "base/local_time.h"
#include "base/paths.h"
#include "core/clock_records.h"
#include "core/employees.h"
#include "core/payroll.h"
#include "core/settings.h"
#include "core/timesheet.h"
#include "db/database.h"

#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// A timed operation, the raw read it is held against, and how many times that it may take.
struct Comparison {
    const char* name;
    const char* raw_name;
    double limit;
};
constexpr Comparison SUMMARIES = {"employee_summary one at a time", "raw read of its rows", 5.0};
constexpr Comparison PAY_RUN = {"draft pay run listing", "raw read of its rows", 4.0};
constexpr Comparison TIMESHEETS = {"timesheets page", "raw read of its rows", 2.5};
constexpr Comparison OVERVIEW = {"overview's reading", "raw read of its rows", 2.5};
constexpr Comparison COMPARISONS[] = {SUMMARIES, PAY_RUN, TIMESHEETS, OVERVIEW};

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
// Of clock records and breaks, the columns that the hours take of them; of leave, every
// column.
constexpr const char* CLOCK_ROWS_SQL =
    "SELECT event_time, event_type FROM clock_events WHERE employee_id = ? "
    "AND event_time >= ? AND event_time < ? AND voided = 0 ORDER BY event_time, id";
constexpr const char* BREAK_ROWS_SQL =
    "SELECT break_type, start_time, end_time, source FROM break_events WHERE employee_id = ? "
    "AND start_time >= ? AND start_time < ? AND voided = 0 ORDER BY start_time, id";
constexpr const char* LEAVE_ROWS_SQL =
    "SELECT * FROM leave_records WHERE employee_id = ? AND end_date >= ? "
    "AND start_date < ? AND voided = 0 ORDER BY start_date";
// Who is in: an employee's last clock record, and the break they are on.
constexpr const char* LAST_CLOCK_ROW_SQL =
    "SELECT * FROM clock_events WHERE employee_id = ? AND voided = 0 "
    "ORDER BY event_time DESC, id DESC LIMIT 1";
constexpr const char* RUNNING_BREAK_SQL =
    "SELECT * FROM break_events WHERE employee_id = ? AND voided = 0 AND end_time IS NULL "
    "ORDER BY start_time DESC, id DESC LIMIT 1";
constexpr const char* ACTIVE_EMPLOYEES_SQL =
    "SELECT * FROM employees WHERE is_active = 1 ORDER BY last_name, first_name";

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

// The connection of a raw read: kept through the rounds, its pages read straight from the
// file mapped into memory, the fastest reading that SQLite gives.
qm::db::Connection floor_connection()
{
    qm::db::Connection conn = qm::db::get_connection();
    qm::db::read_through_memory_map(conn);
    return conn;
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

// Steps through the rows of the statement bound to `values` (the first an employee's id,
// the rest texts), touching every column, and gives the bytes read.
std::size_t read_rows(sqlite3_stmt* statement, qint64 employee_id,
                      const std::vector<std::string>& texts = {})
{
    sqlite3_reset(statement);
    sqlite3_bind_int64(statement, 1, employee_id);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        sqlite3_bind_text(statement, static_cast<int>(i) + 2, texts[i].c_str(), -1, SQLITE_STATIC);
    }
    std::size_t bytes = 0;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        bytes += touch_row(statement);
    }
    return bytes;
}

// The ids of the employees a statement lists, their rows touched.
std::vector<qint64> listed_ids(sqlite3_stmt* statement, int id_column, std::size_t& bytes)
{
    std::vector<qint64> ids;
    sqlite3_reset(statement);
    while (sqlite3_step(statement) == SQLITE_ROW) {
        bytes += touch_row(statement);
        ids.push_back(sqlite3_column_int64(statement, id_column));
    }
    return ids;
}

// One file of records: a staff, and the history kept before the weeks read.
struct RecordsFile {
    int staff = 0;
    int years = 0;  // of history; none: the six weeks around the period alone
    std::unique_ptr<QTemporaryDir> folder;
    std::vector<qm::EmployeeRecord> employees;
    qint64 run_id = 0;

    std::string name() const
    {
        const std::string history = years == 0   ? "six weeks"
                                    : years == 1 ? "a year"
                                                 : std::to_string(years) + " years";
        return std::to_string(staff) + " staff, " + history;
    }

    // The program and the raw reads go to this file from now on.
    void use() const { qputenv("QUILLMERE_DATA_DIR", folder->path().toUtf8()); }
};

std::unique_ptr<RecordsFile> filled_file(int staff, int years)
{
    auto file = std::make_unique<RecordsFile>();
    file->staff = staff;
    file->years = years;
    file->folder = std::make_unique<QTemporaryDir>();
    if (!qm::bench::use_data_folder(*file->folder)) {
        return nullptr;
    }
    qm::save_settings(qm::Settings::defaults().texts());  // a configured install has every setting stored
    // A year of history is the eleven months before the period, and so on.
    const QDate history_from = years == 0 ? QDate() : PERIOD_START.addMonths(1 - 12 * years);
    const qm::bench::FilledCounts counts =
        qm::bench::fill_month(staff, PERIOD_START, PERIOD_END, history_from);
    file->employees = qm::list_employees(true);
    file->run_id = qm::create_run(qm::PayFrequency::Monthly, PERIOD_START, PERIOD_END, PAY_DATE);
    std::printf("%s: %d clock rows, %d break rows, %d leave records, %.0f MB.\n",
                file->name().c_str(), counts.clock_rows, counts.break_rows, counts.leave_rows,
                static_cast<double>(QFileInfo(qm::db_path()).size()) / 1e6);
    return file;
}

// A month's summaries one employee at a time on one connection, under the settings read
// once, as a draft pay run's listing takes them.
void summaries(benchmark::State& state, const RecordsFile* file)
{
    file->use();
    for (auto _ : state) {
        qm::db::Connection conn = qm::db::get_connection();
        const qm::db::Transaction snapshot(conn, qm::db::Transaction::Mode::Deferred);
        const qm::Settings settings = qm::get_all(conn);
        qint64 minutes = 0;
        for (const qm::EmployeeRecord& employee : file->employees) {
            const qm::Summary summary =
                qm::employee_summary(conn, settings, employee, PERIOD_START, PERIOD_END, NOW);
            minutes += summary.total() + static_cast<qint64>(summary.exceptions.size());
        }
        benchmark::DoNotOptimize(minutes);
    }
}

// The floor: the summary's reading window (the period's first Monday less two days to the
// last day plus two), the same rows in the same order, prepared once on one connection.
void raw_read(benchmark::State& state, const RecordsFile* file)
{
    file->use();
    const auto [from, before] = reading_window(PERIOD_START, PERIOD_END);
    qm::db::Connection conn = floor_connection();
    const RawStatement events = prepare(conn, CLOCK_ROWS_SQL);
    const RawStatement breaks = prepare(conn, BREAK_ROWS_SQL);
    for (auto _ : state) {
        std::size_t bytes = 0;
        for (const qm::EmployeeRecord& employee : file->employees) {
            bytes += read_rows(events.get(), employee.id, {from, before});
            bytes += read_rows(breaks.get(), employee.id, {from, before});
        }
        benchmark::DoNotOptimize(bytes);
    }
}

void pay_run_listing(benchmark::State& state, const RecordsFile* file)
{
    file->use();
    for (auto _ : state) {
        qint64 lines = 0;
        for (const qm::ListedLine& line : qm::run_lines(file->run_id)) {
            lines += line.earnings.size() + line.warnings.size();
        }
        benchmark::DoNotOptimize(lines);
    }
}

// The floor of a listing: the run's lines with their employees, then each employee's clock and
// break rows of the summary's window and every leave record begun by the period's end (the
// balances count leave from the start date), the rows that the listing reads, prepared once
// on one connection.
void raw_pay_run_read(benchmark::State& state, const RecordsFile* file)
{
    file->use();
    const auto [from, before] = reading_window(PERIOD_START, PERIOD_END);
    const std::string ever;
    qm::db::Connection conn = floor_connection();
    const RawStatement lines =
        prepare(conn, "SELECT employees.id AS employee_id, pay_lines.id AS line_id, "
                      "allowance, bonus, other_deductions, deduction_note, employees.* "
                      "FROM pay_lines JOIN employees ON employees.id = pay_lines.employee_id "
                      "WHERE pay_lines.run_id = ?");
    const RawStatement events = prepare(conn, CLOCK_ROWS_SQL);
    const RawStatement breaks = prepare(conn, BREAK_ROWS_SQL);
    const RawStatement leave = prepare(conn, LEAVE_ROWS_SQL);
    sqlite3_bind_int64(lines.get(), 1, file->run_id);
    for (auto _ : state) {
        std::size_t bytes = 0;
        for (const qint64 employee_id : listed_ids(lines.get(), 0, bytes)) {
            bytes += read_rows(events.get(), employee_id, {from, before});
            bytes += read_rows(breaks.get(), employee_id, {from, before});
            bytes += read_rows(leave.get(), employee_id, {ever, before});
        }
        benchmark::DoNotOptimize(bytes);
    }
}

// What the timesheets page works out at a refresh: every employee's summary of the month,
// on one connection in one read transaction. Every employee of the benchmark is active, so
// the page lists them all.
void timesheets_page(benchmark::State& state, const RecordsFile* file)
{
    file->use();
    for (auto _ : state) {
        const std::vector<qm::Summary> summaries =
            qm::employee_summaries(false, {PERIOD_START, PERIOD_END}, NOW);
        benchmark::DoNotOptimize(summaries.data());
    }
}

// What the overview reads at each of its refreshes: who is in now, the number of active
// employees, and the problems of every active employee from seven days before today up to
// today.
void overview_reading(benchmark::State& state, const RecordsFile* file)
{
    file->use();
    const QDate today = OVERVIEW_NOW.date();
    for (auto _ : state) {
        const std::vector<qm::WhoIsInRow> people = qm::who_is_in(OVERVIEW_NOW);
        const qint64 active = qm::count_active_employees();
        const std::vector<qm::Summary> problems =
            qm::employee_summaries(true, {today.addDays(-OVERVIEW_DAYS), today}, OVERVIEW_NOW);
        benchmark::DoNotOptimize(people.data());
        benchmark::DoNotOptimize(active);
        benchmark::DoNotOptimize(problems.data());
    }
}

// The rows that the summaries of a period read for a list of employees.
struct PeriodRows {
    const char* employees_sql;
    QDate start;
    QDate end;
    bool who_is_in = false;  // the overview's: each one's last clock record and running break
};

// The floor of those summaries: the employees, the settings, and each employee's clock and
// break rows of the summaries' window and leave records overlapping the period, prepared
// once on one connection; for the overview, each active employee's last clock record and,
// for each one whose last record is a clock-in, the break they are on.
void raw_period_read(benchmark::State& state, const RecordsFile* file, const PeriodRows& read)
{
    file->use();
    const auto [from, before] = reading_window(read.start, read.end);
    const std::string period_start = qm::iso_text(read.start).toStdString();
    const std::string after_period = qm::iso_text(read.end.addDays(1)).toStdString();
    qm::db::Connection conn = floor_connection();
    const RawStatement employees = prepare(conn, read.employees_sql);
    const RawStatement settings = prepare(conn, "SELECT * FROM settings");
    const RawStatement events = prepare(conn, CLOCK_ROWS_SQL);
    const RawStatement breaks = prepare(conn, BREAK_ROWS_SQL);
    const RawStatement leave = prepare(conn, LEAVE_ROWS_SQL);
    const RawStatement last_event = prepare(conn, LAST_CLOCK_ROW_SQL);
    const RawStatement running = prepare(conn, RUNNING_BREAK_SQL);
    for (auto _ : state) {
        std::size_t bytes = 0;
        const std::vector<qint64> ids = listed_ids(employees.get(), 0, bytes);
        listed_ids(settings.get(), 0, bytes);
        if (read.who_is_in) {
            for (const qint64 employee_id : ids) {
                sqlite3_reset(last_event.get());
                sqlite3_bind_int64(last_event.get(), 1, employee_id);
                if (sqlite3_step(last_event.get()) == SQLITE_ROW) {
                    bytes += touch_row(last_event.get());
                    const auto* type = sqlite3_column_text(last_event.get(), 3);  // event_type
                    if (type != nullptr && type[0] == 'I') {
                        bytes += read_rows(running.get(), employee_id);
                    }
                }
            }
        }
        for (const qint64 employee_id : ids) {
            bytes += read_rows(events.get(), employee_id, {from, before});
            bytes += read_rows(breaks.get(), employee_id, {from, before});
            bytes += read_rows(leave.get(), employee_id, {period_start, after_period});
        }
        benchmark::DoNotOptimize(bytes);
    }
}

std::string timed_name(const char* what, const RecordsFile& file)
{
    return std::string(what) + "/" + file.name();
}

void register_file(const RecordsFile* file)
{
    const auto add = [&](const char* what, auto... args) {
        benchmark::RegisterBenchmark(timed_name(what, *file).c_str(), args..., file)
            ->Unit(benchmark::kMillisecond);
    };
    add(SUMMARIES.name, summaries);
    add(PAY_RUN.name, pay_run_listing);
    add(TIMESHEETS.name, timesheets_page);
    add(OVERVIEW.name, overview_reading);
    const std::string raw = std::string("raw/") + file->name();
    benchmark::RegisterBenchmark((std::string(SUMMARIES.name) + "/" + raw).c_str(), raw_read, file)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((std::string(PAY_RUN.name) + "/" + raw).c_str(), raw_pay_run_read,
                                 file)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(
        (std::string(TIMESHEETS.name) + "/" + raw).c_str(),
        [](benchmark::State& state, const RecordsFile* records) {
            raw_period_read(state, records,
                            {"SELECT * FROM employees ORDER BY last_name, first_name",
                             PERIOD_START, PERIOD_END});
        },
        file)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(
        (std::string(OVERVIEW.name) + "/" + raw).c_str(),
        [](benchmark::State& state, const RecordsFile* records) {
            const QDate today = OVERVIEW_NOW.date();
            raw_period_read(state, records,
                            {ACTIVE_EMPLOYEES_SQL, today.addDays(-OVERVIEW_DAYS), today, true});
        },
        file)
        ->Unit(benchmark::kMillisecond);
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

// The whole numbers of an option "--name=1,2,3" among the arguments, or `otherwise`.
std::vector<int> numbers_option(int argc, char** argv, const QString& name, std::vector<int> otherwise)
{
    const QString prefix = "--" + name + "=";
    for (int i = 1; i < argc; ++i) {
        const QString argument = QString::fromLocal8Bit(argv[i]);
        if (argument.startsWith(prefix)) {
            std::vector<int> numbers;
            for (const QString& number : argument.mid(prefix.size()).split(u',')) {
                numbers.push_back(number.toInt());
            }
            return numbers;
        }
    }
    return otherwise;
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    std::vector<std::unique_ptr<RecordsFile>> files;
    for (const int staff : numbers_option(argc, argv, "staff", {500, 2000})) {
        for (const int years : numbers_option(argc, argv, "years", {0, 1, 5})) {
            files.push_back(filled_file(staff, years));
            if (!files.back()) {
                return 2;
            }
            register_file(files.back().get());
        }
    }
    TimingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    bool within = true;
    for (const std::unique_ptr<RecordsFile>& file : files) {
        std::printf("\n%s:\n", file->name().c_str());
        for (const Comparison& comparison : COMPARISONS) {
            const std::string name = timed_name(comparison.name, *file);
            const std::optional<double> timed = reporter.fastest(name);
            const std::optional<double> raw =
                reporter.fastest(std::string(comparison.name) + "/raw/" + file->name());
            if (!timed || !raw) {
                continue;  // a filter left one of them out: nothing to compare
            }
            const double ratio = *timed / *raw;
            within = within && ratio <= comparison.limit;
            std::printf("  %-32s %9.2f ms, %s %9.2f ms: %5.2fx (limit %gx) %s\n", comparison.name,
                        *timed * 1000, comparison.raw_name, *raw * 1000, ratio, comparison.limit,
                        ratio <= comparison.limit ? "within the limit" : "OVER THE LIMIT");
        }
    }
    return within ? 0 : 1;
}
