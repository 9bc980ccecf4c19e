#pragma once
// One employee's line of the leave report for a period: the leave days taken by type and
// the days left on the period's last day, already written as the texts the report shows.
// The leave page's table and the leave exports read the same records.

#include "core/period.h"

#include <QString>

#include <array>
#include <vector>

namespace qm {

struct LeaveReportRow {
    QString no;                    // the employee number as stored
    QString name;                  // first name, a blank, last name
    std::array<QString, 4> taken;  // ANNUAL, SICK, FAMILY, UNPAID days in the period
    std::array<QString, 3> balance;  // ANNUAL, SICK, FAMILY left, or "-" three times
    bool operator==(const LeaveReportRow&) const = default;
};

// The report for the period, with the balances as at its last day; callers pass a period
// that does not end before it starts. Every active employee has a line, an inactive one
// only with leave in the period (any share of a day, however small), in the order of
// list_employees: last name, then first name. Days taken are rounded to two decimals;
// every figure is in the short general form, a negative zero as "-0". Reads the database
// afresh on every call; its errors reach the caller.
std::vector<LeaveReportRow> report_rows(const Period& period);

}  // namespace qm
