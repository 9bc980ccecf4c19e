// How long the worked-hours summaries of a month take for a whole staff, against the floor
// of reading the same clock and break rows straight from SQLite. Runs on a fresh database
// in a temporary data folder; prints both times and their ratio, and ends with status 1
// when the summaries take more than RATIO_LIMIT times the raw read.

#include "month_of_punches.h"

#include "core/employees.h"
#include "core/local_time.h"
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
constexpr double RATIO_LIMIT = 5.0;
const char SUMMARY_NAME[] = "employee_summary/500 employees/month";
const char RAW_NAME[] = "raw_sqlite_read/same rows/one connection";

const QDate PERIOD_START(2026, 11, 1);
const QDate PERIOD_END(2026, 11, 30);
const QDateTime NOW = qm::wall_time(QDate(2026, 12, 16), QTime(12, 0));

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
    const int columns = sqlite3_column_count(statement);
    while (sqlite3_step(statement) == SQLITE_ROW) {
        for (int column = 0; column < columns; ++column) {
            if (sqlite3_column_type(statement, column) == SQLITE_TEXT) {
                benchmark::DoNotOptimize(sqlite3_column_text(statement, column));
                bytes += static_cast<std::size_t>(sqlite3_column_bytes(statement, column));
            } else {
                bytes += static_cast<std::size_t>(sqlite3_column_int64(statement, column) & 1);
            }
        }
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
    const QDate first = PERIOD_START.addDays(1 - PERIOD_START.dayOfWeek());
    const std::string from = qm::iso_text(first.addDays(-2)).toStdString();
    const std::string before = qm::iso_text(PERIOD_END.addDays(3)).toStdString();
    qm::db::Connection conn = qm::db::get_connection();
    const RawStatement events =
        prepare(conn, "SELECT * FROM clock_events WHERE employee_id = ? AND event_time >= ? "
                      "AND event_time < ? AND voided = 0 ORDER BY event_time, id");
    const RawStatement breaks =
        prepare(conn, "SELECT * FROM break_events WHERE employee_id = ? AND start_time >= ? "
                      "AND start_time < ? AND voided = 0 ORDER BY start_time, id");
    for (auto _ : state) {
        std::size_t bytes = 0;
        for (const qm::EmployeeRecord& employee : employees) {
            bytes += read_rows(events.get(), employee.id, from, before);
            bytes += read_rows(breaks.get(), employee.id, from, before);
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
    if (!folder.isValid()) {
        std::fprintf(stderr, "Could not make a temporary data folder.\n");
        return 2;
    }
    qputenv("QUILLMERE_DATA_DIR", folder.path().toUtf8());
    qm::db::initialize_database();
    qm::save_settings(qm::DEFAULTS);  // a configured install has every setting stored
    const qm::bench::FilledCounts counts = qm::bench::fill_month(EMPLOYEES, PERIOD_START, PERIOD_END);
    std::printf("Filled %d employees: %d clock rows, %d break rows, %d leave records.\n",
                counts.employees, counts.clock_rows, counts.break_rows, counts.leave_rows);

    const std::vector<qm::EmployeeRecord> employees = qm::list_employees(true);
    benchmark::RegisterBenchmark(SUMMARY_NAME, summaries, employees)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(RAW_NAME, raw_read, employees)->Unit(benchmark::kMillisecond);
    TimingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const std::optional<double> summary = reporter.fastest(SUMMARY_NAME);
    const std::optional<double> raw = reporter.fastest(RAW_NAME);
    if (!summary || !raw) {
        return 0;  // a filter left one of them out: nothing to compare
    }
    const double ratio = *summary / *raw;
    std::printf("\nemployee_summary for %d employees: %.2f ms\n", EMPLOYEES, *summary * 1000);
    std::printf("raw read of the same rows:        %.2f ms\n", *raw * 1000);
    std::printf("ratio: %.2fx (limit %.0fx) %s\n", ratio, RATIO_LIMIT,
                ratio <= RATIO_LIMIT ? "within the limit" : "OVER THE LIMIT");
    return ratio <= RATIO_LIMIT ? 0 : 1;
}
