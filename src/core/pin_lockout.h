#pragma once
// The in-memory PIN lock-out of the clocking terminal: five wrong PINs for one employee
// number lock that number for 300 seconds of the monotonic clock. Shared by clock and break
// punches; kept only for the life of the process.

#include <QString>

#include <functional>
#include <map>

namespace qm {

inline constexpr int MAX_PIN_TRIES = 5;
inline constexpr int LOCKOUT_SECONDS = 300;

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

    // For tests: replace the clock, and forget everything.
    void set_clock(Clock clock) { clock_ = std::move(clock); }
    void reset() { failures_.clear(); }

private:
    struct Entry {
        int failures = 0;
        double lock_end = 0.0;  // 0 while not locked
    };

    Clock clock_;
    std::map<QString, Entry> failures_;
};

// The process-wide table.
PinLockout& pin_lockout();

}  // namespace qm
