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

    // Makes the next records from the random numbers of `seed`.
    void reseed(unsigned seed) { random_.seed(seed); }

    // Stores the records made so far that are timed before `before`, oldest first; the
    // rest (the ends of night shifts, say) wait for the next store.
    void store(db::Connection& conn, const QString& before)
    {
        std::stable_sort(clock_rows_.begin(), clock_rows_.end(),
                         [](const ClockRow& a, const ClockRow& b) { return a.at < b.at; });
        std::stable_sort(break_rows_.begin(), break_rows_.end(),
                         [](const BreakRow& a, const BreakRow& b) { return a.start < b.start; });
        db::Statement add_event(conn, "INSERT INTO clock_events (employee_id, event_time, "
                                      "event_type, source, voided) VALUES (?, ?, ?, ?, ?)");
        const auto events_end = std::find_if(clock_rows_.begin(), clock_rows_.end(),
                                             [&](const ClockRow& row) { return row.at >= before; });
        for (auto row = clock_rows_.begin(); row != events_end; ++row) {
            add_event.bind({row->employee_id, row->at, row->type,
                            row->voided ? "MANUAL" : "TERMINAL", row->voided});
            add_event.step();
            add_event.reset();
        }
        stored_clock_rows_ += static_cast<int>(events_end - clock_rows_.begin());
        clock_rows_.erase(clock_rows_.begin(), events_end);
        db::Statement add_break(conn, "INSERT INTO break_events (employee_id, break_type, "
                                      "start_time, end_time, source) VALUES (?, ?, ?, ?, 'TERMINAL')");
        const auto breaks_end = std::find_if(break_rows_.begin(), break_rows_.end(),
                                             [&](const BreakRow& row) { return row.start >= before; });
        for (auto row = break_rows_.begin(); row != breaks_end; ++row) {
            add_break.bind({row->employee_id, row->type, row->start, row->end});
            add_break.step();
            add_break.reset();
        }
        stored_break_rows_ += static_cast<int>(breaks_end - break_rows_.begin());
        break_rows_.erase(break_rows_.begin(), breaks_end);
    }

    int clock_rows() const { return stored_clock_rows_; }
    int break_rows() const { return stored_break_rows_; }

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

    std::mt19937 random_;
    std::vector<ClockRow> clock_rows_;
    std::vector<BreakRow> break_rows_;
    int stored_clock_rows_ = 0;
    int stored_break_rows_ = 0;
};

// The days of records made and stored at a time, and the seed of the period's records;
// each stretch of history before them has a seed of its own.
constexpr int STRETCH_DAYS = 56;
constexpr unsigned PERIOD_SEED = 20261101;

struct Stretch {
    QDate first;
    QDate last;
    unsigned seed;
};

// The stretches of days that the records are made in, oldest first: the period with its
// weeks on either side, and before it stretches of STRETCH_DAYS back to `from`.
std::vector<Stretch> stretches(QDate from, QDate first_day, QDate last_day)
{
    const QDate period_from = first_day.addDays(-7);
    std::vector<Stretch> made = {{period_from, last_day.addDays(7), PERIOD_SEED}};
    unsigned seed = PERIOD_SEED;
    for (QDate last = period_from.addDays(-1); last >= from; last = last.addDays(-STRETCH_DAYS)) {
        made.insert(made.begin(), {std::max(from, last.addDays(1 - STRETCH_DAYS)), last, ++seed});
    }
    return made;
}

}  // namespace

FilledCounts fill_month(int employees, QDate first_day, QDate last_day, QDate history_from)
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
    std::vector<qint64> ids;
    for (int index = 0; index < employees; ++index) {
        add_employee.bind({QStringLiteral("E%1").arg(index + 1, 4, 10, QLatin1Char('0')),
                           QStringLiteral("First%1").arg(index), QStringLiteral("Last%1").arg(index),
                           "Production", "2024-02-01", index % 3 == 0 ? "MONTHLY" : "HOURLY",
                           index % 3 == 0 ? 18000.0 : 42.5, pin.digest, pin.salt,
                           pattern_of(index) == Pattern::SixDay ? 6 : 5});
        add_employee.step();
        add_employee.reset();
        ids.push_back(conn.last_insert_id());
    }
    const QDate from = history_from.isValid() ? history_from.addDays(-7) : first_day;
    Filler filler;
    for (const Stretch& stretch : stretches(from, first_day, last_day)) {
        filler.reseed(stretch.seed);
        // Leave in the fourth week of each stretch whole enough to hold it.
        const QDate leave_from = stretch.first.addDays(21);
        const bool with_leave = leave_from.addDays(6) <= stretch.last;
        for (int index = 0; index < employees; ++index) {
            for (QDate day = stretch.first; day <= stretch.last; day = day.addDays(1)) {
                filler.work_day(ids[index], pattern_of(index), day);
            }
            if (with_leave && index % 7 == 0) {
                add_leave.bind({ids[index], "ANNUAL", iso_text(leave_from),
                                iso_text(leave_from.addDays(6)), 3.5});
                add_leave.step();
                add_leave.reset();
                ++counts.leave_rows;
            }
        }
        filler.store(conn, iso_text(stretch.last.addDays(1)));
    }
    filler.store(conn, QStringLiteral("9999"));
    counts.employees = employees;
    counts.clock_rows = filler.clock_rows();
    counts.break_rows = filler.break_rows();
    transaction.commit();
    return counts;
}

}  // namespace qm::bench
