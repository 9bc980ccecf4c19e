#pragma once
// Small helpers that put records into a test's database and find them there.

#include "core/employees.h"

#include <QDateTime>
#include <QString>
#include <QVariantMap>

#include <optional>

namespace qm::test {

// Adds an active sign-in account as a database may hold it: the name stripped and in lower
// case, the password's salted digest, and the role key as given, also one that is no role
// ("auditor"), which the program's own way of adding accounts refuses.
void seed_user(const QString& username, const QString& password, const QString& role);

// Adds an employee with a PIN and gives its id.
qint64 seed_employee(const QString& number, const QString& first_name, const QString& last_name,
                     const QString& pin = QStringLiteral("1234"), bool active = true);

// Adds an employee on a monthly salary of 20000, paid monthly since 2020, with a date of
// birth and a tax number, so that their pay line has nothing to check; `fields` replace
// any of that. Gives its id.
qint64 seed_paid_employee(const QString& number, const QString& first_name, const QString& last_name,
                          const QVariantMap& fields = {});

// The stored employee with this id, inactive ones included; std::out_of_range when there
// is none.
EmployeeRecord stored_employee(qint64 id);

// Adds a clock record as stored text ("2026-11-02 07:30:00", "IN"), by default as the
// terminal writes it, and gives its id.
qint64 seed_clock(qint64 employee_id, const QString& time, const QString& type,
                  const QString& source = QStringLiteral("TERMINAL"),
                  const std::optional<QString>& note = std::nullopt,
                  const std::optional<QString>& created_by = std::nullopt);

// Adds a break of `type` ("LUNCH" or "TEA") from `start`, ended at `end` or still running.
void seed_break(qint64 employee_id, const QString& type, const QString& start,
                const std::optional<QString>& end);

// A wall-clock time on a fixed date: 2026-11-02 (a Monday) plus `day_offset` days.
QDateTime at(int day_offset, int hour, int minute, int second = 0);

// The number of rows of a table.
qint64 count_rows(const char* table);

}  // namespace qm::test
