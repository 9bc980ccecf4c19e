#include "core/readable_rows.h"

#include "base/errors.h"
#include "core/clock_records.h"
#include "core/decimal.h"
#include "core/employees.h"
#include "core/fernet.h"
#include "core/leave.h"
#include "core/pay_codes.h"
#include "core/pay_snapshot.h"
#include "core/payroll.h"
#include "core/settings.h"
#include "core/users.h"

#include <algorithm>
#include <functional>
#include <string>
#include <unordered_set>

namespace qm {
namespace {

// The largest row number that the program gives, far beyond what any business adds, and
// below the largest that SQLite can give: a table numbered past it could take no more rows.
constexpr qint64 LARGEST_ROW_NUMBER = (qint64{1} << 53) - 1;

// The tables whose rows SQLite numbers itself, each remembering the largest number it gave.
const char* const NUMBERED_TABLES[] = {
    "users",         "employees",         "clock_events", "audit_log", "leave_records",
    "fingerprint_templates", "break_events", "employee_documents", "pay_runs", "pay_lines"};

// What a row that names a row its file does not hold is told.
QString not_in_file(const char* parent, const QString& id)
{
    return QStringLiteral("The %1 it belongs to (id %2) is not in the file.")
        .arg(QString::fromLatin1(parent), id);
}

// A row that names a row of another table, as the schema declares it, which SQLite's check
// of the foreign keys finds.
struct Parent {
    const char* table;
    const char* column;
    const char* parent_table;
    const char* parent;  // the parent row in words
};

// The employee that a leave record, a fingerprint, a contract or a pay line belongs to, and
// the run of a pay line. The clock records and breaks, years of them, are held to their
// employee as they are read (check_employee_of), so that they are read only once.
const Parent PARENTS[] = {
    {"leave_records", "employee_id", "employees", "employee"},
    {"fingerprint_templates", "employee_id", "employees", "employee"},
    {"employee_documents", "employee_id", "employees", "employee"},
    {"pay_lines", "run_id", "pay_runs", "pay run"},
    {"pay_lines", "employee_id", "employees", "employee"},
};

// The first row of PARENTS' tables that names a row its parent table does not hold (a
// parent deleted while the keys were not enforced, or a key of another kind: 'abc', 1.5),
// or nothing.
std::optional<UnreadableRow> first_orphan(db::Connection& conn)
{
    for (const Parent& parent : PARENTS) {
        const std::optional<db::Row> found =
            conn.query_one("SELECT rowid FROM pragma_foreign_key_check(?) WHERE parent = ?",
                           {parent.table, parent.parent_table});
        if (!found) {
            continue;
        }
        const std::optional<db::Row> orphan =
            conn.query_one(std::string("SELECT ") + parent.column + " AS parent FROM "
                               + parent.table + " WHERE id = ?",
                           {found->integer("rowid")});
        return UnreadableRow{QString::fromLatin1(parent.table), found->text("rowid"),
                             not_in_file(parent.parent, orphan->text("parent"))};
    }
    return std::nullopt;
}

// The ids of every employee.
std::unordered_set<qint64> employee_ids(db::Connection& conn)
{
    std::unordered_set<qint64> ids;
    for (const db::Row& row : conn.query("SELECT id FROM employees")) {
        ids.insert(row.integer("id"));
    }
    return ids;
}

// Refuses a row whose employee_id is no employee's, as the check of the foreign keys would:
// 'abc' or 1.5 names none.
void check_employee_of(const std::unordered_set<qint64>& employees, const db::Row& row)
{
    const qint64* id = std::get_if<qint64>(&row["employee_id"]);
    if (!id || !employees.contains(*id)) {
        throw DataError(not_in_file("employee", row.text("employee_id")));
    }
}

// How the rows of one table are read, each named by its `key` column.
struct Reading {
    const char* table;
    const char* key;
    std::string sql;
    db::Params params;
    std::function<void(db::Connection&, const db::Row&)> read;
};

// A reader that needs the row alone.
template <typename Read>
std::function<void(db::Connection&, const db::Row&)> of_row(Read read)
{
    return [read](db::Connection&, const db::Row& row) { read(row); };
}

void check_template(const db::Row& row)
{
    if (!Fernet::has_token_form(row.blob("template"))) {
        throw DataError(QStringLiteral("The template is not an encrypted fingerprint template."));
    }
}

// The next row of a numbered table takes a number past both the largest it gave and the
// largest it holds.
void check_row_numbers(db::Connection& conn, const db::Row& row)
{
    const QString table = row.text("name");
    qint64 largest = row.integer("seq");
    for (const char* numbered : NUMBERED_TABLES) {
        if (table == QLatin1StringView(numbered)) {
            largest = std::max(largest, conn.query_one(std::string("SELECT MAX(id) AS id FROM ")
                                                       + numbered)
                                            ->integer("id"));
        }
    }
    if (!std::holds_alternative<qint64>(row["seq"]) || largest < 0
        || largest >= LARGEST_ROW_NUMBER) {
        throw DataError(QStringLiteral("The next %1 row would be numbered past %2, the largest "
                                       "number the program gives.")
                            .arg(table, QString::number(LARGEST_ROW_NUMBER)));
    }
}

std::vector<Reading> readings(const std::unordered_set<qint64>& employees)
{
    const QString draft = run_status_text(RunStatus::Draft);
    const QString final_status = run_status_text(RunStatus::Final);
    return {
        // A setting without a value reads as its default.
        {"settings", "key", "SELECT key, value FROM settings WHERE value IS NOT NULL ORDER BY key",
         {}, of_row([](const db::Row& row) { check_setting(row.text("key"), row.text("value")); })},
        {"users", "id", "SELECT * FROM users ORDER BY id", {}, of_row(check_user_row)},
        {"employees", "id", "SELECT * FROM employees ORDER BY id", {}, of_row(check_employee_row)},
        {"fingerprint_templates", "id", "SELECT id, template FROM fingerprint_templates ORDER BY id",
         {}, of_row(check_template)},
        // Years of records: only the columns that can fail.
        {"clock_events", "id",
         std::string("SELECT employee_id, ") + CLOCK_ROW_CHECKED + " FROM clock_events ORDER BY id",
         {}, of_row([&employees](const db::Row& row) {
             check_employee_of(employees, row);
             check_clock_row(row);
         })},
        {"break_events", "id",
         std::string("SELECT employee_id, ") + BREAK_ROW_CHECKED + " FROM break_events ORDER BY id",
         {}, of_row([&employees](const db::Row& row) {
             check_employee_of(employees, row);
             check_break_row(row);
         })},
        {"leave_records", "id", "SELECT * FROM leave_records ORDER BY id", {},
         of_row(check_leave_row)},
        {"pay_runs", "id", "SELECT * FROM pay_runs ORDER BY id", {},
         of_row([](const db::Row& row) { run_from_row(row); })},
        // A final run's lines are listed from their snapshots...
        {"pay_lines", "id",
         "SELECT pay_lines.id, snapshot FROM pay_lines JOIN pay_runs ON pay_runs.id = run_id "
         "WHERE status = ? ORDER BY pay_lines.id",
         {final_status},
         of_row([](const db::Row& row) { read_snapshot(row.text("snapshot")); })},
        // ...a draft's priced afresh, with the adjustments stored for them.
        {"pay_lines", "id",
         "SELECT pay_lines.id, allowance, bonus, other_deductions, deduction_note FROM pay_lines "
         "JOIN pay_runs ON pay_runs.id = run_id WHERE status = ? ORDER BY pay_lines.id",
         {draft}, of_row(check_draft_adjustments)},
        {"pay_runs", "id", "SELECT * FROM pay_runs WHERE status = ? ORDER BY id", {draft},
         [](db::Connection& conn, const db::Row& row) { check_draft_run(conn, run_from_row(row)); }},
        {"sqlite_sequence", "name", "SELECT name, seq FROM sqlite_sequence ORDER BY name", {},
         check_row_numbers},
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
    if (std::optional<UnreadableRow> orphan = first_orphan(conn)) {
        return orphan;
    }
    const std::unordered_set<qint64> employees = employee_ids(conn);
    for (const Reading& reading : readings(employees)) {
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
                reading.read(conn, row);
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
