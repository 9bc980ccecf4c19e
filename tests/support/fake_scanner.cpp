/*
 * Plays back scripted captures and counts the calls made, while a test steers it from another
 * thread if need be. script() fills the queue that capture() empties, and hold_captures() stalls
 * capture() until it is released. A mutex guards the queue and the recorded time-outs; the
 * counters and the hold are atomic. FakeDriver hands out the same scanner at each successful open.
 */
#include "support/fake_scanner.h"

#include <stdexcept>
#include <thread>

namespace qm::test {

double FakeScanner::threshold() const
{
    return next_threshold ? next_threshold() : 50.0;
}

std::optional<QByteArray> FakeScanner::capture(int timeout_ms)
{
    // The number is taken once, before any waiting: with `from` at 2, call 1 goes through and call
    // 2 is held.
    const int call = ++capture_calls;
    // Waits without the mutex, so that script() can queue captures meanwhile. `timeout_ms` doesn't
    // end the wait; only a release does.
    while (held_ && call >= held_from_) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    Capture next;
    {
        const std::lock_guard lock(mutex_);
        capture_timeouts.push_back(timeout_ms);
        if (captures_.empty()) {
            return std::nullopt;
        }
        next = captures_.front();
        captures_.pop_front();
    }
    if (next.fails) {
        throw std::runtime_error("the scanner stopped answering");
    }
    return next.sample;
}

QByteArray FakeScanner::merge(const std::vector<QByteArray>& samples)
{
    // An empty list skips the loop, so front() is read only when there is a sample.
    for (const QByteArray& sample : samples) {
        if (sample != samples.front()) {
            return {};
        }
    }
    return samples.empty() ? QByteArray() : samples.front();
}

double FakeScanner::match(const QByteArray& sample, const QByteArray& fingerprint_template)
{
    ++match_calls;
    if (score) {
        return score(sample, fingerprint_template);
    }
    return sample == fingerprint_template ? 100.0 : 0.0;
}

void FakeScanner::close()
{
    ++close_calls;
}

void FakeScanner::script(std::vector<Capture> captures)
{
    const std::lock_guard lock(mutex_);
    for (Capture& capture : captures) {
        captures_.push_back(std::move(capture));
    }
}

void FakeScanner::hold_captures(bool hold, int from)
{
    // Set before `held_`, so that a capture that sees the new hold also sees where it starts.
    held_from_ = from;
    held_ = hold;
}

std::shared_ptr<Scanner> FakeDriver::open()
{
    ++open_calls;
    if (fails_) {
        throw std::runtime_error("driver broke");
    }
    return scanner_;
}

ScopedDrivers::ScopedDrivers(std::vector<std::shared_ptr<ScannerDriver>> drivers)
{
    DRIVERS = std::move(drivers);
}

ScopedDrivers::~ScopedDrivers()
{
    // The list ends empty, whatever it held before the constructor replaced it.
    DRIVERS.clear();
}

}  // namespace qm::test
