#pragma once
// Worked hours: clock records paired into shifts, and an employee's days in a period split
// into ordinary, overtime, Sunday and public-holiday minutes under the company's hours
// rules, with paid and unpaid breaks, the automatic break and the problems to check.
// Worked hours are computed whenever they are asked for and never stored; every amount of
// time here is a whole number of minutes.

#include "core/clock_codes.h"
#include "core/clock_records.h"
#include "core/employees.h"
#include "core/leave.h"
#include "core/period.h"
#include "core/settings.h"
#include "db/sqlite.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace qm {

// One counted shift: a clock-in and the clock-out that closed it, to the second.
struct Shift {
    QDateTime clock_in;
    QDateTime clock_out;
    bool operator==(const Shift&) const = default;
};

// Something in the records that needs checking, dated on the day it concerns.
struct Problem {
    QDate date;
    QString text;
    bool operator==(const Problem&) const = default;
};

struct Pairing {
    std::vector<Shift> shifts;      // in the order in which they were closed
    std::vector<Problem> problems;  // in the order in which they were found
};

// One day of one employee: the shifts that began on `day` and their minutes. The day's
// time is of one kind: `holiday` on a counted public holiday, else `sunday` on a Sunday,
// else `ordinary` and `overtime`.
struct DayHours {
    QDate day;
    std::vector<Shift> shifts;
    qint64 worked = 0;  // after unpaid breaks and the automatic break
    qint64 ordinary = 0;
    qint64 overtime = 0;
    qint64 sunday = 0;
    qint64 holiday = 0;
    QString holiday_name;  // empty unless the day counted as a public holiday
    qint64 unpaid_break = 0;
    qint64 paid_break = 0;
};

// A lunch or tea break taken at the terminal that the clock-out ended rather than its own
// press: its minutes count as recorded, up to the clock-out, and it is named for checking.
// It is dated on the day of the shift it fell in, the day that counts its minutes.
struct ClockedOutBreak {
    QDate day;
    BreakType type = BreakType::Lunch;
    bool operator==(const ClockedOutBreak&) const = default;
};

// What names such breaks of one type: "Lunch not ended before clocking out: 2026-11-26",
// the days joined by ", ".
QString clocked_out_text(BreakType type, const QStringList& days);

// One employee over one period, both days included.
struct Summary {
    EmployeeRecord employee;
    std::vector<DayHours> days;       // the dates on which a counted shift began, ascending
    std::vector<Problem> exceptions;  // dated inside the period, by date and then text
    qint64 ordinary = 0;
    qint64 overtime = 0;
    qint64 sunday = 0;
    qint64 holiday = 0;
    LeaveDays leave;
    // Breaks ended by a clock-out on the days of the period, by day; each is a problem too.
    std::vector<ClockedOutBreak> clocked_out_breaks;

    // All worked minutes: breaks and leave are not part of it.
    qint64 total() const { return ordinary + overtime + sunday + holiday; }
    // Whether the period holds worked minutes or leave of any type.
    bool worked_or_on_leave() const { return total() > 0 || leave.any(); }
};

// Pairs one employee's clock records that are not voided, in the order given (as
// counted_events gives them), into shifts. A clock-in still open and more than
// `max_shift_msecs` before `now` (taken as the wall-clock time it shows) is a missing
// clock-out; an open one no older than that (the employee is at work) gives nothing.
Pairing pair_events(const std::vector<CountedEvent>& events, qint64 max_shift_msecs,
                    const QDateTime& now);

// Whole hours, a colon and two-digit minutes: 450 gives "7:30".
QString hours_text(qint64 minutes);

// The hours with two decimals: 450 gives "7.50".
QString decimal_hours(qint64 minutes);

// The employee's worked hours from `start` to `end` under the current settings. Open
// clock-ins and breaks are judged against `now` (the current local time when not given),
// taken as the wall-clock time it shows.
// A stored hours setting that is not a number is a DataError.
Summary employee_summary(const EmployeeRecord& employee, QDate start, QDate end,
                         const std::optional<QDateTime>& now = std::nullopt);

// The same on the caller's connection, inside the caller's transaction, under the settings
// the caller read (get_all), for an operation that reads more besides.
Summary employee_summary(db::Connection& conn, const Settings& settings,
                         const EmployeeRecord& employee, QDate start, QDate end,
                         const QDateTime& now);

// The summary of every employee (or every active one), in the order of list_employees, over
// the same period, each as employee_summary gives it from the period's start to its end: the
// employees, the settings and all the records are read on one connection in one read
// transaction, so that a page showing every employee's hours gets them from the same moment
// of the database.
std::vector<Summary> employee_summaries(bool active_only, const Period& period,
                                        const std::optional<QDateTime>& now = std::nullopt);

// One list of summaries asked of employee_summaries.
struct SummariesAsked {
    Period period;
    bool active_only = false;
};

// The lists of several periods at once, each as employee_summaries gives it, all from one
// read transaction in which each employee's records are read once for every period: pages
// that show hours of overlapping periods read the days they share once.
std::vector<std::vector<Summary>> employee_summaries(const std::vector<SummariesAsked>& asked,
                                                     const std::optional<QDateTime>& now = std::nullopt);

}  // namespace qm
