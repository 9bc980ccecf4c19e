#pragma once
// One employee's line of the leave report for a period: the leave days taken by type and
// the days left on the period's last day, already written as the texts the report shows.
// The leave page's table and the leave exports read the same records.

#include <QString>

#include <array>

namespace qm {

struct LeaveReportRow {
    QString no;                    // the employee number as stored
    QString name;                  // first name, a blank, last name
    std::array<QString, 4> taken;  // ANNUAL, SICK, FAMILY, UNPAID days in the period
    std::array<QString, 3> balance;  // ANNUAL, SICK, FAMILY left, or "-" three times
    bool operator==(const LeaveReportRow&) const = default;
};

}  // namespace qm
