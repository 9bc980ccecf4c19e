// An employee's worked hours in a period, day by day.

#include "core/timesheet.h"

#include "base/local_time.h"
#include "core/holidays.h"
#include "core/longest_shift.h"
#include "core/numbers.h"
#include "core/settings.h"
#include "db/database.h"

#include <algorithm>
#include <map>
#include <set>
#include <utility>

namespace qm {
namespace {

constexpr qint64 MSECS_A_MINUTE = 60 * 1000;
// The reading window reaches this far beyond the weeks of the period, more than the
// longest shift can last, so that shifts crossing its edges find both their ends.
constexpr int WINDOW_MARGIN_DAYS = 2;

// The hours rules of the settings, converted once for a summary.
struct HoursRules {
    qint64 weekly_limit = 0;  // ordinary minutes a week
    qint64 daily_limit = 0;   // ordinary minutes a day
    qint64 max_shift_msecs = 0;
    qint64 auto_break = 0;        // minutes taken off a long day without unpaid breaks
    qint64 auto_break_after = 0;  // minutes a day must exceed for the automatic break
    bool holidays_on = false;
    bool lunch_paid = false;
    bool tea_paid = false;
};

HoursRules read_rules(const Settings& settings)
{
    const auto hours_setting = [&](Setting setting) {
        return settings.number<double>(setting, SettingReader::Hours);
    };
    HoursRules rules;
    rules.weekly_limit = round_even(hours_setting(Setting::WeeklyOrdinaryHours) * 60);
    rules.daily_limit = round_even(hours_setting(Setting::DailyOrdinaryHours) * 60);
    rules.max_shift_msecs = shift_msecs(hours_setting(Setting::MaxShiftHours));
    rules.auto_break = round_even(hours_setting(Setting::AutoBreakMinutes));
    rules.auto_break_after = round_even(hours_setting(Setting::AutoBreakAfterHours) * 60);
    rules.holidays_on = settings.is_on(Setting::PublicHolidaysOn);
    rules.lunch_paid = settings.is_on(Setting::LunchPaid);
    rules.tea_paid = settings.is_on(Setting::TeaPaid);
    return rules;
}

// An ended break, as wall-clock milliseconds.
struct KeptBreak {
    qint64 start = 0;
    qint64 end = 0;
    bool paid = false;
    BreakType type = BreakType::Lunch;
    // Started at the terminal and ended at the second of a clock-out there (voided since or
    // not): that clock-out, not the break's own press, ended it.
    bool ended_by_clock_out = false;
};

bool is_paid(const HoursRules& rules, BreakType break_type)
{
    return break_type == BreakType::Lunch ? rules.lunch_paid : rules.tea_paid;
}

qint64 msecs_of(const QDateTime& when)
{
    return when.toMSecsSinceEpoch();
}

// The seconds of one employee's clock-outs, voided since or not, and which of them were the
// terminal's: a clock-out there ends the breaks still running at its own time, a manual one
// none. Few breaks end at the second of a clock-out, and only for those is the source looked
// up.
class ClockOuts {
public:
    ClockOuts(db::Connection& conn, qint64 employee_id, const std::vector<CountedEvent>& events)
        : conn_(conn), employee_id_(employee_id)
    {
        for (const CountedEvent& event : events) {
            if (event.event_type == ClockEventType::Out && event.event_time.value()) {
                const QDateTime& when = *event.event_time.value();
                seconds_.emplace_back(msecs_of(when), when);
            }
        }
        std::sort(seconds_.begin(), seconds_.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
    }

    // Whether a clock-out at the terminal is timed at `end` (wall-clock milliseconds), the end
    // of a break, so that it ended the break.
    bool ended_at_terminal(qint64 end) const
    {
        const auto out = std::lower_bound(
            seconds_.begin(), seconds_.end(), end,
            [](const std::pair<qint64, QDateTime>& second, qint64 at) { return second.first < at; });
        return out != seconds_.end() && out->first == end
               && terminal_clock_out_at(conn_, employee_id_, out->second);
    }

private:
    db::Connection& conn_;
    qint64 employee_id_;
    std::vector<std::pair<qint64, QDateTime>> seconds_;  // by wall-clock milliseconds
};

// Keeps the ended breaks; a break never ended and older than the longest shift is a
// problem, and one still running counts nowhere.
std::vector<KeptBreak> kept_breaks(const std::vector<CountedBreak>& records,
                                   const ClockOuts& clock_outs, const HoursRules& rules,
                                   const QDateTime& now, std::vector<Problem>& problems)
{
    std::vector<KeptBreak> kept;
    for (const CountedBreak& record : records) {
        const QDateTime start = time_of(record.start_time);
        if (record.end_time) {
            const qint64 end = msecs_of(time_of(*record.end_time));
            kept.push_back({msecs_of(start), end, is_paid(rules, record.break_type),
                            record.break_type,
                            record.source == ClockSource::Terminal
                                && clock_outs.ended_at_terminal(end)});
        } else if (msecs_between(start, now) > rules.max_shift_msecs) {
            problems.push_back({start.date(), QStringLiteral("%1 at %2 wasn't ended")
                                                  .arg(break_label(record.break_type),
                                                       hm_text(start))});
        }
    }
    return kept;
}

// The Monday on or before the day.
QDate week_of(QDate day)
{
    return day.addDays(1 - day.dayOfWeek());
}

// Fills in the minutes of one day's shifts before the kind of day is decided.
void count_worked(DayHours& hours, const std::vector<KeptBreak>& breaks, const HoursRules& rules)
{
    qint64 worked = 0;
    for (const Shift& shift : hours.shifts) {
        const qint64 in = msecs_of(shift.clock_in);
        const qint64 out = msecs_of(shift.clock_out);
        worked += (out - in) / MSECS_A_MINUTE;
        for (const KeptBreak& pause : breaks) {
            const qint64 overlap = std::min(out, pause.end) - std::max(in, pause.start);
            if (overlap > 0) {
                (pause.paid ? hours.paid_break : hours.unpaid_break) += overlap / MSECS_A_MINUTE;
            }
        }
    }
    worked = std::max<qint64>(worked - hours.unpaid_break, 0);
    if (rules.auto_break != 0 && hours.unpaid_break == 0 && worked > rules.auto_break_after) {
        worked = std::max<qint64>(worked - rules.auto_break, 0);
    }
    hours.worked = worked;
}

// The types of the terminal's breaks begun in one of the day's shifts that a clock-out at
// the terminal ended: it ends the breaks still running since its clock-in at its own second.
// A manual clock-out ends none, so a break ended by its own press at the second of one is
// not named; one ended by a terminal clock-out voided since still is, until the clerk
// records the break as they mean it.
std::vector<BreakType> clocked_out_types(const DayHours& hours,
                                         const std::vector<KeptBreak>& breaks)
{
    std::vector<BreakType> types;
    for (const Shift& shift : hours.shifts) {
        const qint64 in = msecs_of(shift.clock_in);
        const qint64 out = msecs_of(shift.clock_out);
        for (const KeptBreak& pause : breaks) {
            if (pause.ended_by_clock_out && in <= pause.start && pause.start < out
                && std::find(types.begin(), types.end(), pause.type) == types.end()) {
                types.push_back(pause.type);
            }
        }
    }
    return types;
}

// Splits the day's worked minutes by kind; ordinary minutes use up the week's limit.
void split_worked(DayHours& hours, const HoursRules& rules, qint64& week_used)
{
    const std::optional<QString> holiday =
        rules.holidays_on ? holiday_name(hours.day) : std::nullopt;
    if (holiday) {
        hours.holiday = hours.worked;
        hours.holiday_name = *holiday;
    } else if (hours.day.dayOfWeek() == Qt::Sunday) {
        hours.sunday = hours.worked;
    } else {
        hours.ordinary = std::min({hours.worked, rules.daily_limit,
                                   std::max<qint64>(rules.weekly_limit - week_used, 0)});
        hours.overtime = hours.worked - hours.ordinary;
        week_used += hours.ordinary;
    }
}

// The counted shifts that began from `first` to `last`, by the day they began on.
std::map<QDate, DayHours> shifts_by_day(const std::vector<Shift>& shifts, QDate first, QDate last)
{
    std::map<QDate, DayHours> days;
    for (const Shift& shift : shifts) {
        const QDate day = shift.clock_in.date();
        if (first <= day && day <= last) {
            DayHours& hours = days[day];
            hours.day = day;
            hours.shifts.push_back(shift);
        }
    }
    return days;
}

// The problems dated from `start` to `end`, by date and then text.
std::vector<Problem> problems_in_period(std::vector<Problem> problems, QDate start, QDate end)
{
    std::erase_if(problems, [&](const Problem& problem) {
        return problem.date < start || problem.date > end;
    });
    std::sort(problems.begin(), problems.end(), [](const Problem& a, const Problem& b) {
        return a.date != b.date ? a.date < b.date : a.text < b.text;
    });
    return problems;
}

// The days read for a summary from `start` to `end`: from the Monday of its first week,
// with the margin on either side.
Period reading_window(QDate start, QDate end)
{
    return {week_of(start).addDays(-WINDOW_MARGIN_DAYS), end.addDays(WINDOW_MARGIN_DAYS)};
}

// One employee's clock records and breaks timed on the days of a reading window.
struct WindowRecords {
    std::vector<CountedEvent> events;
    std::vector<CountedBreak> breaks;
};

WindowRecords read_window(db::Connection& conn, qint64 employee_id, const Period& window)
{
    return {counted_events(conn, employee_id, window.start, window.end),
            counted_breaks(conn, employee_id, window.start, window.end)};
}

// One employee's records over the reading windows of several summaries, read once: the days
// are read in stretches cut at every window's edges, so that the records of each window are
// the stretches inside it, in the order a reading of that window alone gives them.
class StretchedRecords {
public:
    StretchedRecords(db::Connection& conn, qint64 employee_id, const std::vector<Period>& windows)
    {
        std::vector<QDate> edges;  // each window's first day and the day after its last
        for (const Period& window : windows) {
            edges.push_back(window.start);
            edges.push_back(window.end.addDays(1));
        }
        std::sort(edges.begin(), edges.end());
        edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
        for (std::size_t i = 0; i + 1 < edges.size(); ++i) {
            const Period stretch{edges[i], edges[i + 1].addDays(-1)};
            const bool read = std::any_of(windows.begin(), windows.end(), [&](const Period& window) {
                return window.start <= stretch.start && stretch.end <= window.end;
            });
            if (read) {
                stretches_.push_back({stretch, read_window(conn, employee_id, stretch)});
            }
        }
    }

    WindowRecords of(const Period& window) const
    {
        WindowRecords records;
        for (const auto& [days, stretch] : stretches_) {
            if (window.start <= days.start && days.end <= window.end) {
                records.events.insert(records.events.end(), stretch.events.begin(),
                                      stretch.events.end());
                records.breaks.insert(records.breaks.end(), stretch.breaks.begin(),
                                      stretch.breaks.end());
            }
        }
        return records;
    }

private:
    std::vector<std::pair<Period, WindowRecords>> stretches_;
};

// The summary from `start` to `end` of the employee's records read over its reading window.
Summary summary_of(db::Connection& conn, const HoursRules& rules, const EmployeeRecord& employee,
                   QDate start, QDate end, const QDateTime& now, const WindowRecords& records)
{
    // Weeks run Monday to Sunday: the days of the period's first week before `start` count
    // towards its weekly limit.
    const QDate first = week_of(start);
    Pairing pairing = pair_events(records.events, rules.max_shift_msecs, now);
    std::vector<Problem> problems = std::move(pairing.problems);
    const std::vector<KeptBreak> breaks =
        kept_breaks(records.breaks, ClockOuts(conn, employee.id, records.events), rules, now,
                    problems);

    Summary summary;
    summary.employee = employee;
    QDate current_week;
    qint64 week_used = 0;
    // Each shift counts on the day it began. The days before `start` only carry their
    // ordinary minutes into the week's limit.
    for (auto& [day, hours] : shifts_by_day(pairing.shifts, first, end)) {
        count_worked(hours, breaks, rules);
        for (const BreakType type : clocked_out_types(hours, breaks)) {
            problems.push_back({day, clocked_out_text(type, {iso_text(day)})});
            if (start <= day) {
                summary.clocked_out_breaks.push_back({day, type});
            }
        }
        if (week_of(day) != current_week) {
            current_week = week_of(day);
            week_used = 0;
        }
        split_worked(hours, rules, week_used);
        if (start <= day) {
            summary.ordinary += hours.ordinary;
            summary.overtime += hours.overtime;
            summary.sunday += hours.sunday;
            summary.holiday += hours.holiday;
            summary.days.push_back(std::move(hours));
        }
    }

    summary.exceptions = problems_in_period(std::move(problems), start, end);
    summary.leave = days_in_period(conn, employee, start, end);
    return summary;
}

}  // namespace

QString clocked_out_text(BreakType type, const QStringList& days)
{
    return QStringLiteral("%1 not ended before clocking out: %2")
        .arg(break_label(type), days.join(QStringLiteral(", ")));
}

Summary employee_summary(const EmployeeRecord& employee, QDate start, QDate end,
                         const std::optional<QDateTime>& now)
{
    // One business operation, one connection: the settings, the records and the leave are
    // read on it in one read transaction, so they all come from the same moment.
    db::Connection conn = db::get_connection();
    const db::Transaction snapshot(conn, db::Transaction::Mode::Deferred);
    return employee_summary(conn, get_all(conn), employee, start, end, now.value_or(local_now()));
}

std::vector<Summary> employee_summaries(bool active_only, const Period& period,
                                        const std::optional<QDateTime>& now)
{
    return std::move(employee_summaries({{period, active_only}}, now).front());
}

std::vector<std::vector<Summary>> employee_summaries(const std::vector<SummariesAsked>& asked,
                                                     const std::optional<QDateTime>& now)
{
    const QDateTime moment = as_wall_time(now.value_or(local_now()));
    db::Connection conn = db::get_connection();
    const db::Transaction snapshot(conn, db::Transaction::Mode::Deferred);
    const HoursRules rules = read_rules(get_all(conn));
    // Active as list_employees(conn, true) takes them; every list keeps the order by name.
    std::set<qint64> active;
    for (const db::Row& row : conn.query("SELECT id FROM employees WHERE is_active = 1")) {
        active.insert(row.integer("id"));
    }
    std::vector<Period> windows;
    for (const SummariesAsked& one : asked) {
        windows.push_back(reading_window(one.period.start, one.period.end));
    }
    const std::vector<EmployeeRecord> employees = list_employees(conn, false);
    std::vector<std::vector<Summary>> summaries(asked.size());
    for (std::vector<Summary>& listed : summaries) {
        listed.reserve(employees.size());
    }
    std::vector<Period> employee_windows;
    for (const EmployeeRecord& employee : employees) {
        const auto listed = [&](const SummariesAsked& one) {
            return !one.active_only || active.contains(employee.id);
        };
        employee_windows.clear();
        for (std::size_t i = 0; i < asked.size(); ++i) {
            if (listed(asked[i])) {
                employee_windows.push_back(windows[i]);
            }
        }
        if (employee_windows.empty()) {
            continue;
        }
        const StretchedRecords records(conn, employee.id, employee_windows);
        for (std::size_t i = 0; i < asked.size(); ++i) {
            if (listed(asked[i])) {
                summaries[i].push_back(summary_of(conn, rules, employee, asked[i].period.start,
                                                  asked[i].period.end, moment,
                                                  records.of(windows[i])));
            }
        }
    }
    return summaries;
}

Summary employee_summary(db::Connection& conn, const Settings& settings,
                         const EmployeeRecord& employee, QDate start, QDate end,
                         const QDateTime& when)
{
    return summary_of(conn, read_rules(settings), employee, start, end, as_wall_time(when),
                      read_window(conn, employee.id, reading_window(start, end)));
}

}  // namespace qm
