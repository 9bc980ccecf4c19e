#include "core/leave_report.h"

#include "core/employees.h"
#include "core/leave.h"
#include "core/numbers.h"
#include "db/database.h"

#include <utility>

namespace qm {
namespace {

QString day_text(double days)
{
    return short_text(days, NegativeZero::Shown);
}

}  // namespace

std::vector<LeaveReportRow> report_rows(const Period& period)
{
    // One read transaction: every figure of the report comes from the same moment.
    db::Connection conn = db::get_connection();
    const db::Transaction snapshot(conn, db::Transaction::Mode::Deferred);
    std::vector<LeaveReportRow> rows;
    for (const EmployeeRecord& employee : list_employees(conn, false)) {
        // Both are read for every employee, also for one who is then left out.
        const LeaveDays taken = days_in_period(conn, employee, period.start, period.end);
        const std::optional<LeaveBalances> left = balances(conn, employee, period.end);
        if (!employee.is_active && !taken.any()) {
            continue;
        }
        LeaveReportRow row{.no = employee.employee_no,
                           .name = full_name(employee),
                           .taken = {},
                           .balance = {QStringLiteral("-"), QStringLiteral("-"),
                                       QStringLiteral("-")}};
        for (std::size_t i = 0; i < LEAVE_TYPE_ORDER.size(); ++i) {
            row.taken[i] = day_text(round_places(taken.at(LEAVE_TYPE_ORDER[i]), 2));
        }
        if (left) {
            row.balance = {day_text(left->annual), day_text(left->sick), day_text(left->family)};
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

}  // namespace qm
