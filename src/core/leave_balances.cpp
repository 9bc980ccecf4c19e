// The leave days taken in a period and the leave balances on a date.

#include "core/leave.h"

#include "base/errors.h"
#include "base/local_time.h"
#include "core/numbers.h"
#include "db/database.h"

#include <algorithm>
#include <set>

namespace qm {
namespace {

// Annual leave: three weeks of the employee's work days a year, accrued day by day.
constexpr int ANNUAL_WEEKS = 3;
constexpr double DAYS_A_YEAR = 365.25;
// Sick leave: one day for every 26 days worked in the first six months, then six weeks of
// the employee's work days in each 36-month cycle from the start date.
constexpr int EARLY_SICK_MONTHS = 6;
constexpr double DAYS_WORKED_PER_SICK_DAY = 26.0;
constexpr int SICK_WEEKS = 6;
constexpr int SICK_CYCLE_MONTHS = 36;
// Family responsibility leave: three days a year of service from four months of service,
// for employees who work at least four days a week.
constexpr double FAMILY_DAYS = 3.0;
constexpr int FAMILY_AFTER_MONTHS = 4;
constexpr int FAMILY_MIN_DAYS_A_WEEK = 4;
constexpr int SERVICE_YEAR_MONTHS = 12;

// The days of one leave type from `start` to `end`; 0 when `start` is after `end`.
double taken(db::Connection& conn, const EmployeeRecord& employee, LeaveType leave_type,
             QDate start, QDate end)
{
    if (start > end) {
        return 0.0;
    }
    return days_in_period(conn, employee, start, end).at(leave_type);
}

// The number of dates from `start` to `end` on which the employee clocked in.
qint64 days_clocked(db::Connection& conn, qint64 employee_id, QDate start, QDate end)
{
    return conn
        .query_one("SELECT COUNT(DISTINCT substr(event_time, 1, 10)) AS days FROM clock_events "
                   "WHERE employee_id = ? AND event_type = 'IN' AND voided = 0 "
                   "AND event_time >= ? AND event_time < ?",
                   {employee_id, iso_text(start), iso_text(end.addDays(1))})
        ->integer("days");
}

// The first day of the current run of `length` months of service.
QDate run_start(QDate started, int served, int length)
{
    return add_months(started, served / length * length);
}

}  // namespace

QDate stored_day(const LeaveRecord& record, const StoredDate& day)
{
    if (!day.value()) {
        throw DataError(QStringLiteral("Leave record %1 has the date '%2', which does not read.")
                            .arg(QString::number(record.id), day.unread_text()));
    }
    return *day.value();
}

LeaveDays days_in_period(const EmployeeRecord& employee, QDate start, QDate end)
{
    db::Connection conn = db::get_connection();
    return days_in_period(conn, employee, start, end);
}

LeaveDays days_in_period(db::Connection& conn, const EmployeeRecord& employee, QDate start,
                         QDate end)
{
    LeaveDays totals;
    for (const LeaveRecord& record : list_leave(conn, employee.id, start, end)) {
        const QDate first = stored_day(record, record.start_date);
        const QDate last = stored_day(record, record.end_date);
        const int whole = working_days(employee, first, last);
        const int part = working_days(employee, std::max(first, start), std::min(last, end));
        if (whole != 0) {
            totals.add(record.leave_type, record.days * part / whole);
        }
    }
    return totals;
}

std::vector<QDate> leave_dates(db::Connection& conn, const EmployeeRecord& employee, QDate start,
                               QDate end)
{
    std::set<QDate> covered;
    for (const LeaveRecord& record : list_leave(conn, employee.id, start, end)) {
        const QDate last = std::min(stored_day(record, record.end_date), end);
        for (QDate day = std::max(stored_day(record, record.start_date), start); day <= last;
             day = day.addDays(1)) {
            if (is_working_day(employee, day)) {
                covered.insert(day);
            }
        }
    }
    return {covered.begin(), covered.end()};
}

std::optional<LeaveBalances> balances(const EmployeeRecord& employee, std::optional<QDate> as_of)
{
    db::Connection conn = db::get_connection();
    const db::Transaction snapshot(conn, db::Transaction::Mode::Deferred);
    return balances(conn, employee, as_of.value_or(local_today()));
}

std::optional<LeaveBalances> balances(db::Connection& conn, const EmployeeRecord& employee,
                                      QDate day)
{
    const std::optional<QDate>& started = employee.start_date.value();
    if (!started || *started > day) {
        return std::nullopt;
    }
    const qint64 per_week = days_per_week(employee);
    const std::optional<QDate>& balance_date = employee.leave_balance_date.value();
    const QDate from_date = balance_date.value_or(*started);
    const int served = whole_months(*started, day);

    const qint64 accrual_days = std::max<qint64>(from_date.daysTo(day), 0);
    const double annual =
        employee.opening_annual
        + static_cast<double>(per_week * ANNUAL_WEEKS * accrual_days) / DAYS_A_YEAR
        - taken(conn, employee, LeaveType::Annual, from_date, day);

    double sick_allowed = 0.0;
    QDate cycle_start = *started;
    if (served < EARLY_SICK_MONTHS) {
        sick_allowed =
            static_cast<double>(days_clocked(conn, employee.id, *started, day)) / DAYS_WORKED_PER_SICK_DAY;
    } else {
        cycle_start = run_start(*started, served, SICK_CYCLE_MONTHS);
        sick_allowed = static_cast<double>(per_week * SICK_WEEKS);
    }
    double sick_used = taken(conn, employee, LeaveType::Sick, cycle_start, day);
    if (balance_date && *balance_date >= cycle_start) {
        sick_used += employee.opening_sick_used;
    }

    const QDate family_start = run_start(*started, served, SERVICE_YEAR_MONTHS);
    const double family_allowed =
        served >= FAMILY_AFTER_MONTHS && per_week >= FAMILY_MIN_DAYS_A_WEEK ? FAMILY_DAYS : 0.0;
    const double family = family_allowed - taken(conn, employee, LeaveType::Family, family_start, day);

    return LeaveBalances{round_places(annual, 2), round_places(sick_allowed - sick_used, 2),
                         round_places(family, 2),
                         add_months(cycle_start, SICK_CYCLE_MONTHS).addDays(-1)};
}

}  // namespace qm
