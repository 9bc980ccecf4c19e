/*
 * Puts records straight into a test's database and reads them back. Employees go through
 * save_employee, the program's own saving code, while accounts, clock records and breaks are
 * written with plain INSERT statements, so for those nothing here checks the values first. The
 * functions share no state but the database that db::get_connection() reaches. An employee comes
 * first, as the id its seeding gives is what the clock, break and lookup functions take.
 */
#include "support/seed.h"

#include "base/local_time.h"
#include "core/employees.h"
#include "core/users.h"
#include "db/database.h"
#include "db/secrets.h"

#include <stdexcept>
#include <string>

namespace qm::test {

void seed_user(const QString& username, const QString& password, const QString& role)
{
    // The digest and the salt must come from the same call and be stored together, as a password
    // can only be checked against the salt it was hashed with.
    const db::SecretHash hash = db::hash_secret(password, QString(), db::PBKDF2_ROUNDS);
    db::get_connection().execute(
        "INSERT INTO users (username, password_hash, salt, role) VALUES (?, ?, ?, ?)",
        {normalise_username(username), hash.digest, hash.salt, role});
}

qint64 seed_employee(const QString& number, const QString& first_name, const QString& last_name,
                     const QString& pin, bool active)
{
    return save_employee({{QStringLiteral("employee_no"), number},
                          {QStringLiteral("first_name"), first_name},
                          {QStringLiteral("last_name"), last_name},
                          {QStringLiteral("pin"), pin},
                          {QStringLiteral("is_active"), active}});
}

qint64 seed_paid_employee(const QString& number, const QString& first_name, const QString& last_name,
                          const QVariantMap& fields)
{
    QVariantMap values{{QStringLiteral("employee_no"), number},
                       {QStringLiteral("first_name"), first_name},
                       {QStringLiteral("last_name"), last_name},
                       {QStringLiteral("pin"), QStringLiteral("1234")},
                       {QStringLiteral("pay_type"), QStringLiteral("MONTHLY")},
                       {QStringLiteral("pay_rate"), QStringLiteral("20000")},
                       {QStringLiteral("pay_frequency"), QStringLiteral("MONTHLY")},
                       {QStringLiteral("start_date"), QStringLiteral("2020-01-06")},
                       {QStringLiteral("date_of_birth"), QStringLiteral("1986-06-15")},
                       {QStringLiteral("tax_number"), QStringLiteral("0123456789")}};
    // Inserting a map overwrites the keys already present and adds the others, so this has to
    // follow the defaults: {"pay_rate": "150"} replaces 20000 and leaves the pay type MONTHLY.
    values.insert(fields);
    return save_employee(values);
}

EmployeeRecord stored_employee(qint64 id)
{
    for (const EmployeeRecord& employee : list_employees()) {
        if (employee.id == id) {
            return employee;
        }
    }
    throw std::out_of_range("no such employee");
}

qint64 seed_clock(qint64 employee_id, const QString& time, const QString& type, const QString& source,
                  const std::optional<QString>& note, const std::optional<QString>& created_by)
{
    // One connection serves both statements, because SQLite's last_insert_rowid() reports the
    // latest insert of the connection it is asked on.
    db::Connection conn = db::get_connection();
    conn.execute("INSERT INTO clock_events (employee_id, event_time, event_type, source, note, created_by) "
                 "VALUES (?, ?, ?, ?, ?, ?)",
                 {employee_id, time, type, source, note, created_by});
    return conn.query_one("SELECT last_insert_rowid() AS id")->integer("id");
}

void seed_break(qint64 employee_id, const QString& type, const QString& start,
                const std::optional<QString>& end)
{
    db::Connection conn = db::get_connection();
    conn.execute("INSERT INTO break_events (employee_id, break_type, start_time, end_time) VALUES (?, ?, ?, ?)",
                 {employee_id, type, start, end});
}

QDateTime at(int day_offset, int hour, int minute, int second)
{
    // The offset may be negative: at(-2, 7, 30) is 07:30 on 2026-10-31. The hour stays within 0 to
    // 23, since QTime does not carry into the next day; midnight after the base date is at(1, 0,
    // 0).
    return wall_time(QDate(2026, 11, 2).addDays(day_offset), QTime(hour, minute, second));
}

qint64 count_rows(const char* table)
{
    db::Connection conn = db::get_connection();
    // SQL cannot bind a table name as a parameter, so it is joined into the text. COUNT(*) gives
    // one row even for an empty table, with 0 in it.
    return conn.query_one(std::string("SELECT COUNT(*) AS n FROM ") + table)->integer("n");
}

}  // namespace qm::test
