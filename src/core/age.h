#pragma once
// An employee's birth date and their age for the tax rebates.

#include "core/employees.h"

#include <QDate>

#include <optional>

namespace qm {

// The date of birth when the employee has one; otherwise the date in the first six digits
// of a 13-digit ID number (blanks around it allowed), in this century when its year is no
// later than `today`'s, else in the last; otherwise nothing, also for a date that does not
// exist.
std::optional<QDate> birth_date(const EmployeeRecord& employee, QDate today);

// The age in whole years at the end of the pay date's tax year, or nothing without a birth
// date. A birthday on 29 February or later in the year counts as still to come on the last
// day of February, also in a leap year.
std::optional<int> age_at_tax_year_end(const EmployeeRecord& employee, QDate pay_date,
                                       QDate today);

}  // namespace qm
