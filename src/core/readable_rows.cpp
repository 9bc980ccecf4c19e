#include "core/readable_rows.h"

#include "base/errors.h"
#include "core/clock_records.h"
#include "core/decimal.h"
#include "core/employees.h"
#include "core/leave.h"
#include "core/pay_codes.h"
#include "core/pay_snapshot.h"
#include "core/payroll.h"
#include "core/settings.h"

#include <functional>

namespace qm {
namespace {

// How the rows of one table are read, each named by its `key` column.
struct Reading {
    const char* table;
    const char* key;
    const char* sql;
    db::Params params;
    std::function<void(const db::Row&)> read;
};

std::vector<Reading> readings()
{
    return {
        // A setting without a value reads as its default.
        {"settings", "key", "SELECT key, value FROM settings WHERE value IS NOT NULL ORDER BY key",
         {}, [](const db::Row& row) { check_setting(row.text("key"), row.text("value")); }},
        {"employees", "id", "SELECT * FROM employees ORDER BY id", {}, check_employee_row},
        {"clock_events", "id", "SELECT * FROM clock_events ORDER BY id", {}, check_clock_row},
        {"break_events", "id", "SELECT * FROM break_events ORDER BY id", {}, check_break_row},
        {"leave_records", "id", "SELECT * FROM leave_records ORDER BY id", {}, check_leave_row},
        {"pay_runs", "id", "SELECT * FROM pay_runs ORDER BY id", {},
         [](const db::Row& row) { run_from_row(row); }},
        // A final run's lines are listed from their snapshots.
        {"pay_lines", "id",
         "SELECT pay_lines.id, snapshot FROM pay_lines JOIN pay_runs ON pay_runs.id = run_id "
         "WHERE status = ? ORDER BY pay_lines.id",
         {run_status_text(RunStatus::Final)},
         [](const db::Row& row) { read_snapshot(row.text("snapshot")); }},
    };
}

QString sentence(const char* text)
{
    QString reason = QString::fromUtf8(text);
    if (!reason.endsWith(u'.')) {
        reason += u'.';
    }
    return reason;
}

}  // namespace

std::optional<UnreadableRow> first_unreadable_row(db::Connection& conn)
{
    for (const Reading& reading : readings()) {
        // Row by row: a table may hold years of clock records.
        db::Statement statement(conn, reading.sql);
        statement.bind(reading.params);
        while (statement.step()) {
            const db::Row row = statement.row();
            const auto unreadable = [&](const std::exception& error) {
                return UnreadableRow{QString::fromLatin1(reading.table), row.text(reading.key),
                                     sentence(error.what())};
            };
            try {
                reading.read(row);
            } catch (const ValueError& error) {
                return unreadable(error);
            } catch (const DataError& error) {
                return unreadable(error);
            } catch (const DecimalError& error) {
                return unreadable(error);
            }
        }
    }
    return std::nullopt;
}

}  // namespace qm
