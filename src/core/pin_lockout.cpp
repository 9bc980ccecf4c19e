#include "core/pin_lockout.h"

#include "core/errors.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cmath>

namespace qm {

double PinLockout::monotonic_seconds()
{
    static QElapsedTimer timer = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    return static_cast<double>(timer.nsecsElapsed()) / 1e9;
}

PinLockout::PinLockout() : clock_(monotonic_seconds) {}

void PinLockout::check(const QString& number)
{
    const auto it = failures_.find(number);
    if (it == failures_.end()) {
        return;
    }
    const double left = it->second.lock_end - clock_();
    if (left > 0) {
        // Whole minutes left plus one, but never more than the lock's own length, so a
        // fresh lock reads 5 minutes and not 6.
        const int minutes = std::min(static_cast<int>(std::floor(left / 60)) + 1,
                                     LOCKOUT_SECONDS / 60);
        throw ClockError(
            QStringLiteral("Too many wrong PINs. Try again in %1 minute(s).").arg(minutes));
    }
    if (it->second.lock_end != 0) {
        failures_.erase(it);
    }
}

void PinLockout::record_failure(const QString& number)
{
    Entry& entry = failures_[number];
    entry.failures += 1;
    entry.lock_end = entry.failures >= MAX_PIN_TRIES ? clock_() + LOCKOUT_SECONDS : 0.0;
}

void PinLockout::clear(const QString& number)
{
    failures_.erase(number);
}

PinLockout& pin_lockout()
{
    static PinLockout table;
    return table;
}

}  // namespace qm
