#pragma once
// The employee register: adding and changing employees with their clocking PIN, hours,
// leave and pay fields, making them inactive, and listing them. Employees are never
// deleted; one who leaves is saved inactive so that their history stays whole.

#include "db/sqlite.h"

#include <QString>
#include <QVariantMap>

#include <optional>
#include <vector>

namespace qm {

// A clocking PIN, after stripping: four, five or six decimal digits and nothing else.
inline constexpr char PIN_PATTERN[] = "^[0-9]{4,6}$";

// One employees row, every column in table order. Texts read NULL as empty, except the
// two consent fields, which keep NULL as nothing.
struct EmployeeRecord {
    qint64 id = 0;
    QString employee_no;
    QString first_name;
    QString last_name;
    QString id_number;
    QString department;
    QString job_title;
    QString start_date;
    QString pay_type;
    double pay_rate = 0.0;
    QString pin_hash;
    QString pin_salt;
    qint64 is_active = 1;
    QString created_at;
    QString date_of_birth;
    QString tax_number;
    QString pay_frequency;
    double weekly_hours = 45.0;
    qint64 work_days = 5;
    qint64 works_sundays = 0;
    qint64 premium_exempt = 0;
    qint64 uif_exempt = 0;
    qint64 medical_members = 0;
    QString leave_balance_date;
    double opening_annual = 0.0;
    double opening_sick_used = 0.0;
    std::optional<QString> fingerprint_consent_at;
    std::optional<QString> fingerprint_consent_by;
};

// The record of a row read with every column of employees ("SELECT * FROM employees").
EmployeeRecord employee_from_row(const db::Row& row);

// Every employee, or only the active ones, by surname and then first name (plain byte
// order, so capitals sort first).
std::vector<EmployeeRecord> list_employees(bool active_only = false);
std::vector<EmployeeRecord> list_employees(db::Connection& conn, bool active_only);

// Adds an employee (no `employee_id`) or changes the one with that id, from the values
// of the employee dialog, and gives the employee's id. Any key may be missing; a missing
// key takes its blank value, not the stored one. A refusal is a ValueError with the
// sentence to show, and stores nothing. Saving an employee inactive also removes their
// fingerprint templates, after the change is committed.
qint64 save_employee(const QVariantMap& values, const std::optional<QString>& actor = std::nullopt,
                     std::optional<qint64> employee_id = std::nullopt);

}  // namespace qm
