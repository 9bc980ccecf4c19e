#pragma once
// The in-memory PIN lock-out of the clocking terminal: five wrong PINs for one employee
// number lock that number for 300 seconds of the monotonic clock. Shared by clock and break
// punches; kept only for the life of the process.
//
// The table stays small whatever is typed: a lock that has run out is dropped at the next
// use of the table, a number is kept only as a digest of fixed size, and at most
// MAX_TRACKED_NUMBERS numbers are kept; a new one then takes the place of the number whose
// last failure is the oldest of those not locked.

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <functional>
#include <map>
#include <mutex>

namespace qm {

inline constexpr int MAX_PIN_TRIES = 5;
inline constexpr int LOCKOUT_SECONDS = 300;
inline constexpr std::size_t MAX_TRACKED_NUMBERS = 4096;

// Safe to use from any thread.
class PinLockout {
public:
    // Seconds of a clock that never goes back.
    using Clock = std::function<double()>;

    PinLockout();

    // The real clock: seconds since the process first asked.
    static double monotonic_seconds();

    // Refuses a locked number with a ClockError; forgets a lock that has run out.
    void check(const QString& number);
    // Counts a failed attempt; the fifth locks the number.
    void record_failure(const QString& number);
    // Forgets the number's failures (after a correct PIN).
    void clear(const QString& number);

    // The numbers that the table keeps now.
    std::size_t size();

    // For tests: replace the clock, and forget everything.
    void set_clock(Clock clock);
    void reset();

private:
    struct Entry {
        int failures = 0;
        double lock_end = 0.0;      // 0 while not locked
        double last_failure = 0.0;  // when the latest failure was counted
    };

    void drop_expired(double now);
    void make_room();

    std::mutex mutex_;
    Clock clock_;
    std::map<QByteArray, Entry> failures_;  // by the digest of the number
};

// The process-wide table.
PinLockout& pin_lockout();

}  // namespace qm
