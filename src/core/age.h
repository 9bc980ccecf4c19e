#pragma once
// An employee's birth date and their age for the tax rebates.

#include "core/employees.h"

#include <QDate>

#include <optional>

namespace qm {

// The date of birth when it reads as an ISO 8601 date (2026-11-04, 20261104, or the week
// dates 2026-W45-3, 2026W453, 2026-W45 and 2026W45, the last two meaning that week's
// Monday); otherwise the date in the first six digits of a 13-digit ID number (blanks
// around it allowed), in this century when its year is no later than `today`'s, else in
// the last; otherwise nothing, also for a date that does not exist.
std::optional<QDate> birth_date(const EmployeeRecord& employee, QDate today);

// The age in whole years at the end of the pay date's tax year, or nothing without a birth
// date. A birthday on 29 February or later in the year counts as still to come on the last
// day of February, also in a leap year.
std::optional<int> age_at_tax_year_end(const EmployeeRecord& employee, QDate pay_date,
                                       QDate today);

}  // namespace qm
