// Pairing clock records into shifts, and the texts in which minutes are shown.

#include "core/timesheet.h"

#include "base/local_time.h"
#include "core/numbers.h"

namespace qm {
namespace {

constexpr qint64 MINUTES_AN_HOUR = 60;

Problem missing_clock_out(const QDateTime& clock_in)
{
    return {clock_in.date(), QStringLiteral("Missing clock-out after ") + hm_text(clock_in)};
}

bool longer_than(const QDateTime& from, const QDateTime& to, qint64 msecs)
{
    return msecs_between(from, to) > msecs;
}

}  // namespace

Pairing pair_events(const std::vector<CountedEvent>& events, qint64 max_shift_msecs,
                    const QDateTime& now)
{
    const QDateTime moment = as_wall_time(now);
    Pairing pairing;
    // At most one clock-in is open at a time, and the next counted record either closes or
    // replaces it.
    std::optional<QDateTime> open_in;
    for (const CountedEvent& event : events) {
        if (event.voided) {
            continue;
        }
        const QDateTime when = time_of(event.event_time);
        if (event.event_type == ClockEventType::In) {
            // A second clock-in takes the place of the first: in at 07:00, in at 08:00 and out at
            // 17:00 give one problem and a shift from 08:00.
            if (open_in) {
                pairing.problems.push_back(missing_clock_out(*open_in));
            }
            open_in = when;
            continue;
        }
        if (!open_in) {
            // A shift of exactly the longest length still counts; a longer one gives a problem on
            // the clock-in's day and no hours.
            pairing.problems.push_back(
                {when.date(), QStringLiteral("Clock-out at %1 has no clock-in").arg(hm_text(when))});
        } else if (longer_than(*open_in, when, max_shift_msecs)) {
            pairing.problems.push_back(
                {open_in->date(), QStringLiteral("Shift from %1 is too long; check the clock-out")
                                      .arg(hm_text(*open_in))});
        } else {
            pairing.shifts.push_back({*open_in, when});
        }
        // A clock-out refused as too late uses up its clock-in as well, so another clock-out after
        // it has no clock-in.
        open_in.reset();
    }
    if (open_in && longer_than(*open_in, moment, max_shift_msecs)) {
        pairing.problems.push_back(missing_clock_out(*open_in));
    }
    return pairing;
}

QString hours_text(qint64 minutes)
{
    // The minutes are padded to two digits: 65 gives "1:05".
    return QStringLiteral("%1:%2")
        .arg(minutes / MINUTES_AN_HOUR)
        .arg(minutes % MINUTES_AN_HOUR, 2, 10, QLatin1Char('0'));
}

QString decimal_hours(qint64 minutes)
{
    // Whole-number division would drop the fraction and turn 450 minutes into 7 hours.
    return fixed_text(static_cast<double>(minutes) / MINUTES_AN_HOUR, 2);
}

}  // namespace qm
