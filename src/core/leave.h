#pragma once
// Employees' leave under the defaults of the Basic Conditions of Employment Act: capturing
// and cancelling leave records, the working days of a range, the leave days taken in a
// period and the balances on a date. Leave records are never deleted: a cancelled record
// is voided with who cancelled it and why, and from then on counts nowhere.

#include "core/employees.h"
#include "core/stored_value.h"
#include "core/text_map.h"
#include "db/sqlite.h"

#include <QDate>
#include <QString>
#include <QStringView>

#include <array>
#include <optional>
#include <utility>
#include <vector>

namespace qm {

// The leave types, code to label, in the order of the leave page's list: ANNUAL "Annual",
// SICK "Sick", FAMILY "Family responsibility", UNPAID "Unpaid".
extern const TextMap LEAVE_TYPES;

// The leave types as values, in the same order.
enum class LeaveType { Annual, Sick, Family, Unpaid };

inline constexpr std::array<LeaveType, 4> LEAVE_TYPE_ORDER = {LeaveType::Annual, LeaveType::Sick,
                                                              LeaveType::Family, LeaveType::Unpaid};

// The stored code of a leave type: "ANNUAL", "SICK", "FAMILY" or "UNPAID".
QString leave_code(LeaveType type);

// The leave type of one of those four codes exactly, or nothing.
std::optional<LeaveType> read_leave_type(QStringView code);

// The label of a leave type in LEAVE_TYPES.
QString leave_label(LeaveType type);

// One leave_records row, every column, copied out of the database. A day that another
// program stored in no date form is kept as it stands: the leave page shows it, and the
// leave rules refuse it (stored_day).
struct LeaveRecord {
    qint64 id = 0;
    qint64 employee_id = 0;
    LeaveType leave_type = LeaveType::Annual;
    StoredDate start_date;  // the first day of the leave
    StoredDate end_date;    // the last day, included
    double days = 0.0;      // may be fewer than the working days of the range (half days)
    bool certificate_seen = false;
    QString note;
    std::optional<QString> created_by;
    StoredTime created_at;
    bool voided = false;
    std::optional<QString> voided_by;
    std::optional<QString> void_reason;
};

// A first or last day of a leave record, which is always stored as an ISO date; a
// DataError naming the record and the text when it does not read.
QDate stored_day(const LeaveRecord& record, const StoredDate& day);

// Raises a DataError when a row read with every column of leave_records holds what the
// leave rules could not count: a leave type or a day that does not read, a last day before
// the first, days that are not a number or more than the days from the first to the last,
// a flag other than 1 or 0.
void check_leave_row(const db::Row& row);

// Days of leave by type: always the four types, in the order of LEAVE_TYPE_ORDER, 0 for a
// type without leave.
class LeaveDays {
public:
    using Entry = std::pair<LeaveType, double>;

    LeaveDays();

    double at(LeaveType leave_type) const;
    void add(LeaveType leave_type, double days);
    // Whether leave of any type was taken.
    bool any() const;

    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }
    bool operator==(const LeaveDays&) const = default;

private:
    std::array<Entry, LEAVE_TYPE_ORDER.size()> entries_;
};

// The leave days an employee has left on a date, each rounded to two decimals; none of
// them is capped, so any may be below 0.
struct LeaveBalances {
    double annual = 0.0;       // ANNUAL: accrued since the start (or balance) date, less taken
    double sick = 0.0;         // SICK: left in the current 36-month cycle, or earned so far
    double family = 0.0;       // FAMILY: left in the current year of service
    QDate sick_cycle_end;      // the last day of the current sick-leave cycle
};

// The days the employee works a week, counted from Monday: `work_days`, or 5 when not set.
qint64 days_per_week(const EmployeeRecord& employee);

// `day` moved by whole months (negative allowed), keeping the day of the month where the
// target month has it and taking that month's last day where it does not.
QDate add_months(QDate day, int months);

// The completed months from `start` to `end`.
int whole_months(QDate start, QDate end);

// Whether the employee normally works on `day`: one of the first `work_days` days of its
// week counted from Monday (5 when not set), and no public holiday.
bool is_working_day(const EmployeeRecord& employee, QDate day);

// The days from `start` to `end` on which the employee normally works (is_working_day). 0
// when `start` is after `end`.
int working_days(const EmployeeRecord& employee, QDate start, QDate end);

// Captures leave of the type with that code and gives the new record's id. `days` defaults
// to the working days of the range. Refusals are ValueErrors and store nothing.
qint64 add_leave(const EmployeeRecord& employee, const QString& leave_type, QDate start, QDate end,
                 std::optional<double> days = std::nullopt, bool certificate_seen = false,
                 const QString& note = QString(),
                 const std::optional<QString>& actor = std::nullopt);

// Cancels a leave record, keeping who cancelled it and why.
void cancel_leave(qint64 record_id, const std::optional<QString>& reason,
                  const std::optional<QString>& actor);

// The employee's records that are not cancelled and share a day with the range (a missing
// bound leaves that side open), by first day.
std::vector<LeaveRecord> list_leave(qint64 employee_id, std::optional<QDate> start = std::nullopt,
                                    std::optional<QDate> end = std::nullopt);
std::vector<LeaveRecord> list_leave(db::Connection& conn, qint64 employee_id,
                                    std::optional<QDate> start, std::optional<QDate> end);

// Whether the employer may ask for a medical certificate for sick leave from `start`: more
// than 2 days, or at least two sick records in the 8 weeks before. The last day plays no
// part in the rule.
bool certificate_can_be_requested(const EmployeeRecord& employee, QDate start, QDate end,
                                  double days);

// The leave days by type within the period: a record that crosses an edge of the period
// adds the share of its days that its working days inside the period bear to all of its
// working days. Not rounded.
LeaveDays days_in_period(const EmployeeRecord& employee, QDate start, QDate end);
LeaveDays days_in_period(db::Connection& conn, const EmployeeRecord& employee, QDate start,
                         QDate end);

// The days within the period that the employee's leave covers, ascending: the working days
// of each leave record, of any type, that fall in the period.
std::vector<QDate> leave_dates(db::Connection& conn, const EmployeeRecord& employee, QDate start,
                               QDate end);

// The balances on `as_of` (today when not given), or nothing when the employee has no
// readable start date on or before that day.
std::optional<LeaveBalances> balances(const EmployeeRecord& employee,
                                      std::optional<QDate> as_of = std::nullopt);
std::optional<LeaveBalances> balances(db::Connection& conn, const EmployeeRecord& employee,
                                      QDate as_of);

}  // namespace qm
