#include "core/pin_lockout.h"

#include "base/errors.h"

#include <QCryptographicHash>
#include <QElapsedTimer>

#include <algorithm>
#include <cmath>
#include <utility>

namespace qm {
namespace {

// A number of any length is kept as its digest: equal numbers give equal keys, and no
// typed text makes an entry larger.
QByteArray key_of(const QString& number)
{
    return QCryptographicHash::hash(number.toUtf8(), QCryptographicHash::Sha256);
}

}  // namespace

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
    const std::lock_guard lock(mutex_);
    const double now = clock_();
    drop_expired(now);
    const auto it = failures_.find(key_of(number));
    if (it == failures_.end() || it->second.lock_end == 0) {
        return;
    }
    // Whole minutes left plus one, but never more than the lock's own length, so a fresh
    // lock reads 5 minutes and not 6.
    const double left = it->second.lock_end - now;
    const int minutes =
        std::min(static_cast<int>(std::floor(left / 60)) + 1, LOCKOUT_SECONDS / 60);
    throw ClockError(QStringLiteral("Too many wrong PINs. Try again in %1 minute(s).").arg(minutes));
}

void PinLockout::record_failure(const QString& number)
{
    const std::lock_guard lock(mutex_);
    const double now = clock_();
    drop_expired(now);
    const QByteArray key = key_of(number);
    if (!failures_.contains(key)) {
        make_room();
    }
    Entry& entry = failures_[key];
    entry.failures += 1;
    entry.lock_end = entry.failures >= MAX_PIN_TRIES ? now + LOCKOUT_SECONDS : 0.0;
    entry.last_failure = now;
}

void PinLockout::clear(const QString& number)
{
    const std::lock_guard lock(mutex_);
    drop_expired(clock_());
    failures_.erase(key_of(number));
}

std::size_t PinLockout::size()
{
    const std::lock_guard lock(mutex_);
    drop_expired(clock_());
    return failures_.size();
}

void PinLockout::set_clock(Clock clock)
{
    const std::lock_guard lock(mutex_);
    clock_ = std::move(clock);
}

void PinLockout::reset()
{
    const std::lock_guard lock(mutex_);
    failures_.clear();
}

// A lock whose end has come is over: counting starts again from nothing.
void PinLockout::drop_expired(double now)
{
    std::erase_if(failures_, [now](const auto& item) {
        return item.second.lock_end != 0 && item.second.lock_end <= now;
    });
}

// With the table full, the number whose last failure is the oldest gives way, a number
// that is not locked before one that is.
void PinLockout::make_room()
{
    if (failures_.size() < MAX_TRACKED_NUMBERS) {
        return;
    }
    const auto given_way = std::min_element(failures_.begin(), failures_.end(),
                                            [](const auto& a, const auto& b) {
        const bool a_locked = a.second.lock_end != 0;
        const bool b_locked = b.second.lock_end != 0;
        return a_locked != b_locked ? !a_locked : a.second.last_failure < b.second.last_failure;
    });
    failures_.erase(given_way);
}

PinLockout& pin_lockout()
{
    static PinLockout table;
    return table;
}

}  // namespace qm
