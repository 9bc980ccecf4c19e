#pragma once
// The values of one employee save, read once from the employee dialog's map into typed
// fields. Reading refuses nothing: a value that does not read is held as nothing, so that
// the save refuses in the order of its own checks.

#include "core/pay_codes.h"

#include <QString>
#include <QVariantMap>

#include <optional>

namespace qm {

// The seven pay fields. A number that is not one, and a code that is none of its kind, is
// held as nothing.
struct EmployeePayForm {
    QString tax_number;  // stripped
    std::optional<PayType> pay_type;
    std::optional<double> pay_rate;  // finite
    QString typed_pay_rate;          // the rate as typed, when it came as text
    std::optional<PayFrequency> pay_frequency;
    std::optional<qint64> medical_members;
    bool premium_exempt = false;
    bool uif_exempt = false;
};

struct EmployeeForm {
    QString employee_no;  // as normal_employee_no gives it
    QString first_name;   // stripped, as are all the texts
    QString last_name;
    QString pin;  // empty when none was given
    QString id_number;
    QString department;
    QString job_title;
    QString start_date;  // the three dates are not yet checked
    QString date_of_birth;
    QString leave_balance_date;
    std::optional<double> weekly_hours;  // finite, as are the two opening figures
    std::optional<qint64> work_days;
    std::optional<double> opening_annual;
    std::optional<double> opening_sick_used;
    bool is_active = true;
    bool works_sundays = false;
    // Nothing when a change keeps the stored pay fields.
    std::optional<EmployeePayForm> pay;
};

// Reads the values as the employee dialog gives them: texts as typed, check boxes as yes
// or no, codes as their stored texts, numbers as typed or as numbers (cut to a whole
// number where one is wanted). A blank value (missing, null or empty text) takes the
// value of a new employee's record; white space alone is blank for a text but not for a
// number or a code. `is_active` is yes when the key is missing. Values without any of the
// seven pay keys keep a changed employee's pay fields, and give a new one the blank ones.
EmployeeForm read_employee_form(const QVariantMap& values, bool adding);

}  // namespace qm
