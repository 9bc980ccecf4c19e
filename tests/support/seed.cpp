#include "support/seed.h"

#include "core/local_time.h"
#include "db/database.h"
#include "db/secrets.h"

#include <string>

namespace qm::test {

qint64 seed_employee(const QString& number, const QString& first_name, const QString& last_name,
                     const QString& pin, bool active)
{
    const db::SecretHash hash = db::hash_secret(pin, QString(), db::PIN_ROUNDS);
    db::Connection conn = db::get_connection();
    conn.execute("INSERT INTO employees (employee_no, first_name, last_name, pin_hash, pin_salt, "
                 "is_active) VALUES (?, ?, ?, ?, ?, ?)",
                 {number, first_name, last_name, hash.digest, hash.salt, active});
    return conn.last_insert_id();
}

QDateTime at(int day_offset, int hour, int minute, int second)
{
    return wall_time(QDate(2026, 11, 2).addDays(day_offset), QTime(hour, minute, second));
}

qint64 count_rows(const char* table)
{
    db::Connection conn = db::get_connection();
    return conn.query_one(std::string("SELECT COUNT(*) AS n FROM ") + table)->integer("n");
}

}  // namespace qm::test
