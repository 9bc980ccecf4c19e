#include "month_of_punches.h"

#include "base/local_time.h"
#include "db/database.h"
#include "db/secrets.h"

#include <algorithm>
#include <optional>
#include <random>
#include <vector>

namespace qm::bench {
namespace {

enum class Pattern { Day, Night, Split, SixDay };

Pattern pattern_of(int index)
{
    switch (index % 10) {
    case 6:
    case 7:
        return Pattern::Night;
    case 8:
        return Pattern::Split;
    case 9:
        return Pattern::SixDay;
    default:
        return Pattern::Day;
    }
}

struct ClockRow {
    QString at;
    qint64 employee_id;
    const char* type;
    bool voided;
};

struct BreakRow {
    QString start;
    std::optional<QString> end;
    qint64 employee_id;
    const char* type;
};

// Makes the records of each working day; they are stored afterwards in time order, as the
// terminal would have written them, so that one employee's rows lie spread over the tables.
class Filler {
public:
    // One working day of the employee's pattern; `day` is the date the work begins on.
    void work_day(qint64 employee_id, Pattern pattern, QDate day)
    {
        const int weekday = day.dayOfWeek();  // Monday 1 to Sunday 7
        if (chance(3)) {
            return;  // absent
        }
        switch (pattern) {
        case Pattern::Day:
        case Pattern::SixDay:
            if (weekday <= 5) {
                shift(employee_id, when(day, 7, 45, 30), when(day, 16, 45, 45), true);
            } else if (weekday == 6 && pattern == Pattern::SixDay) {
                shift(employee_id, when(day, 7, 55, 10), when(day, 13, 0, 20), false);
            }
            break;
        case Pattern::Night:
            if (weekday <= 4 || weekday == 7) {
                shift(employee_id, when(day, 21, 50, 20), when(day.addDays(1), 6, 0, 30), false);
            }
            break;
        case Pattern::Split:
            if (weekday <= 5) {
                shift(employee_id, when(day, 6, 0, 15), when(day, 10, 0, 15), false);
                shift(employee_id, when(day, 15, 0, 15), when(day, 19, 0, 15), false);
            }
            break;
        }
    }

    // Stores everything made so far, oldest first.
    void store(db::Connection& conn)
    {
        std::stable_sort(clock_rows_.begin(), clock_rows_.end(),
                         [](const ClockRow& a, const ClockRow& b) { return a.at < b.at; });
        std::stable_sort(break_rows_.begin(), break_rows_.end(),
                         [](const BreakRow& a, const BreakRow& b) { return a.start < b.start; });
        db::Statement add_event(conn, "INSERT INTO clock_events (employee_id, event_time, "
                                      "event_type, source, voided) VALUES (?, ?, ?, ?, ?)");
        for (const ClockRow& row : clock_rows_) {
            add_event.bind({row.employee_id, row.at, row.type, row.voided ? "MANUAL" : "TERMINAL",
                            row.voided});
            add_event.step();
            add_event.reset();
        }
        db::Statement add_break(conn, "INSERT INTO break_events (employee_id, break_type, "
                                      "start_time, end_time, source) VALUES (?, ?, ?, ?, 'TERMINAL')");
        for (const BreakRow& row : break_rows_) {
            add_break.bind({row.employee_id, row.type, row.start, row.end});
            add_break.step();
            add_break.reset();
        }
    }

    int clock_rows() const { return static_cast<int>(clock_rows_.size()); }
    int break_rows() const { return static_cast<int>(break_rows_.size()); }

private:
    bool chance(int percent) { return std::uniform_int_distribution<int>(0, 99)(random_) < percent; }

    // A time on the day, up to `spread_minutes` later than the hour and minute given.
    QDateTime when(QDate day, int hour, int minute, int spread_minutes)
    {
        const int extra = std::uniform_int_distribution<int>(0, spread_minutes * 60)(random_);
        return wall_time(day, QTime(hour, minute)).addSecs(extra);
    }

    void pause(qint64 employee_id, const char* type, const QDateTime& start, int minutes)
    {
        // Now and then a break is never ended.
        const std::optional<QString> end =
            chance(1) ? std::nullopt : std::optional<QString>(stamp_text(start.addSecs(minutes * 60)));
        break_rows_.push_back({stamp_text(start), end, employee_id, type});
    }

    // A shift with its breaks: tea a third of the way in, lunch half way on long shifts.
    void shift(qint64 employee_id, const QDateTime& in, const QDateTime& out, bool lunch)
    {
        if (chance(2)) {
            // A punch that a manager voided.
            clock_rows_.push_back({stamp_text(in.addSecs(-600)), employee_id, "IN", true});
        }
        clock_rows_.push_back({stamp_text(in), employee_id, "IN", false});
        const qint64 length = in.secsTo(out);
        pause(employee_id, "TEA", in.addSecs(length / 3), 10 + static_cast<int>(length % 6));
        if (lunch) {
            pause(employee_id, "LUNCH", in.addSecs(length / 2), 30 + static_cast<int>(length % 16));
        }
        if (!chance(3)) {
            clock_rows_.push_back({stamp_text(out), employee_id, "OUT", false});
        }  // else the clock-out was missed
    }

    std::mt19937 random_{20261101};
    std::vector<ClockRow> clock_rows_;
    std::vector<BreakRow> break_rows_;
};

}  // namespace

FilledCounts fill_month(int employees, QDate first_day, QDate last_day)
{
    // PBKDF2 once: every employee gets the same PIN hash.
    const db::SecretHash pin = db::hash_secret(QStringLiteral("1234"), QString(), db::PIN_ROUNDS);
    db::Connection conn = db::get_connection();
    db::Transaction transaction(conn);
    FilledCounts counts;
    db::Statement add_employee(
        conn, "INSERT INTO employees (employee_no, first_name, last_name, department, "
              "start_date, pay_type, pay_rate, pin_hash, pin_salt, work_days) "
              "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    db::Statement add_leave(
        conn, "INSERT INTO leave_records (employee_id, leave_type, start_date, end_date, days) "
              "VALUES (?, ?, ?, ?, ?)");
    Filler filler;
    for (int index = 0; index < employees; ++index) {
        const Pattern pattern = pattern_of(index);
        add_employee.bind({QStringLiteral("E%1").arg(index + 1, 4, 10, QLatin1Char('0')),
                           QStringLiteral("First%1").arg(index), QStringLiteral("Last%1").arg(index),
                           "Production", "2024-02-01", index % 3 == 0 ? "MONTHLY" : "HOURLY",
                           index % 3 == 0 ? 18000.0 : 42.5, pin.digest, pin.salt,
                           pattern == Pattern::SixDay ? 6 : 5});
        add_employee.step();
        add_employee.reset();
        const qint64 employee_id = conn.last_insert_id();
        for (QDate day = first_day.addDays(-7); day <= last_day.addDays(7); day = day.addDays(1)) {
            filler.work_day(employee_id, pattern, day);
        }
        if (index % 7 == 0) {
            add_leave.bind({employee_id, "ANNUAL", iso_text(first_day.addDays(14)),
                            iso_text(first_day.addDays(20)), 3.5});
            add_leave.step();
            add_leave.reset();
            ++counts.leave_rows;
        }
    }
    filler.store(conn);
    counts.employees = employees;
    counts.clock_rows = filler.clock_rows();
    counts.break_rows = filler.break_rows();
    transaction.commit();
    return counts;
}

}  // namespace qm::bench
