#pragma once
// The employee register: adding and changing employees with their clocking PIN, hours,
// leave and pay fields, making them inactive, and listing them. Employees are never
// deleted; one who leaves is saved inactive so that their history stays whole.

#include "core/pay_codes.h"
#include "core/stored_value.h"
#include "db/sqlite.h"

#include <QString>
#include <QVariantMap>

#include <optional>
#include <vector>

namespace qm {

// A clocking PIN, after stripping: four, five or six decimal digits and nothing else.
inline constexpr char PIN_PATTERN[] = "^[0-9]{4,6}$";

// The most medical scheme members an employee is saved with: more than any family has, and
// few enough that the tax credit for them is always worked out.
inline constexpr qint64 MOST_MEDICAL_MEMBERS = 99;

// The most days, either side of zero, of each of an employee's two opening leave figures:
// more leave than a working life earns, so that every real balance fits and a slip of the
// keyboard does not.
inline constexpr int MOST_LEAVE_BALANCE_DAYS = 10000;

// Whether `days` can be an opening leave figure: from -MOST_LEAVE_BALANCE_DAYS to
// MOST_LEAVE_BALANCE_DAYS days, fractions included.
bool is_leave_balance(double days);

// One employees row, every column in table order but the digest and salt of the clocking
// PIN, which only the PIN check reads. Texts read NULL as empty, except the consent's
// signer, which keeps NULL as nothing. A date that is NULL or empty is no date; one that
// another program stored in no date form is kept as it stands, shown by the employee
// dialog and taken as no date by the leave and pay rules.
struct EmployeeRecord {
    qint64 id = 0;
    QString employee_no;
    QString first_name;
    QString last_name;
    QString id_number;
    QString department;
    QString job_title;
    StoredDate start_date;
    PayType pay_type = PayType::Hourly;
    double pay_rate = 0.0;
    bool is_active = true;
    StoredTime created_at;
    StoredDate date_of_birth;
    QString tax_number;
    // Nothing when the stored text is none of the three frequencies.
    std::optional<PayFrequency> pay_frequency = PayFrequency::Monthly;
    double weekly_hours = 45.0;
    qint64 work_days = 5;
    bool works_sundays = false;
    bool premium_exempt = false;
    bool uif_exempt = false;
    qint64 medical_members = 0;
    StoredDate leave_balance_date;
    double opening_annual = 0.0;
    double opening_sick_used = 0.0;
    StoredTime fingerprint_consent_at;  // no time without consent
    std::optional<QString> fingerprint_consent_by;
};

// The record of a row read with every column of employees ("SELECT * FROM employees"), or
// with every column but the PIN's digest and salt.
EmployeeRecord employee_from_row(const db::Row& row);

// Raises, for a row read with every column of employees, what reading its values where
// the program reads them would: a DataError for a pay type or frequency that is none of its
// codes and for a figure that is not a finite number (a whole number where the column
// holds one); the employee dialog's own refusal (ValueError) for a date that it would not
// have stored.
void check_employee_row(const db::Row& row);

// An employee number as typed, in the form in which it is stored and looked up: stripped,
// in capitals and in Unicode's composed normal form (NFC), so that "É001" typed as one
// character or as "E" and a combining accent is one number.
QString normal_employee_no(const QString& typed);

// The first name, a blank and the surname.
QString full_name(const EmployeeRecord& employee);

// Every employee, or only the active ones, by surname and then first name (plain byte
// order, so capitals sort first).
std::vector<EmployeeRecord> list_employees(bool active_only = false);
std::vector<EmployeeRecord> list_employees(db::Connection& conn, bool active_only);

// How many employees are active, as list_employees(true) would list them.
qint64 count_active_employees();

// Names in the log, as a warning, the employees of each group whose stored numbers look
// alike (stored before look-alikes were refused); nothing is changed.
void warn_of_lookalike_numbers();

// Adds an employee (no `employee_id`) or changes the one with that id, from the values
// of the employee dialog (read as read_employee_form reads them), and gives the
// employee's id. Any key may be missing; a missing key takes its blank value, not the
// stored one, except that values without any of the seven pay keys leave a changed
// employee's pay fields as stored. A refusal is a ValueError with the sentence to show,
// and stores nothing; one of a single value is a FieldError naming the value's key. A new
// or changed number is refused as in use when it is another employee's, and as looking
// like that employee's when a reader could not tell it from theirs; a change that keeps the
// stored number is not, so that look-alikes stored before such numbers were refused can
// still be changed. Saving an employee inactive also removes their fingerprint templates,
// after the change is committed.
qint64 save_employee(const QVariantMap& values, const std::optional<QString>& actor = std::nullopt,
                     std::optional<qint64> employee_id = std::nullopt);

}  // namespace qm
