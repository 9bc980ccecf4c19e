/*
 * Runs the watcher thread against scripted scanners and compares the exact order of its looks,
 * captures, pauses and closes with an expected list. The fake driver, the fake scanners and the
 * replaced pause all write into one shared trace, and the trace asks the watcher to stop when it
 * reaches a given length. Each expected list therefore fixes the limit that its test passes. The
 * last test uses the watcher's own pause instead and measures how fast a stop ends it.
 */
#include "gui/scanner_watcher.h"

#include "support/fake_scanner.h"
#include "support/log_capture.h"
#include "support/qt_printers.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

namespace qm::gui {
namespace {

using test::FakeScanner;
using Events = std::vector<std::string>;

// What the watcher did, in order, as the fakes saw it. Once it holds `limit` events the
// watcher is asked to stop, so every run ends at a known point without real waiting.
class Trace {
public:
    // Called on the watcher's thread by the fakes. The callback is copied under the lock and run
    // after it is released, so a callback that reads or adds events cannot deadlock on the mutex.
    void add(const std::string& event)
    {
        std::function<void()> full;
        {
            const std::lock_guard lock(mutex_);
            events_.push_back(event);
            // Equality, not "at least", makes the stop request go out once; events that follow it,
            // such as the closing of the scanner, are still recorded.
            if (events_.size() == limit) {
                full = on_full;
            }
        }
        if (full) {
            full();
        }
    }

    Events events() const
    {
        const std::lock_guard lock(mutex_);
        return events_;
    }

    // Both are read on the watcher's thread but written without the lock, so they must be set
    // before the watcher starts.
    std::size_t limit = 0;
    std::function<void()> on_full;

private:
    mutable std::mutex mutex_;
    Events events_;
};

class TracingScanner : public FakeScanner {
public:
    TracingScanner(Trace& trace, QString name, bool close_fails = false)
        : FakeScanner(std::move(name)), trace_(trace), close_fails_(close_fails) {}

    std::optional<QByteArray> capture(int timeout_ms) override
    {
        trace_.add("capture");
        return FakeScanner::capture(timeout_ms);
    }

    void close() override
    {
        trace_.add("close");
        FakeScanner::close();
        // Thrown only after the base class has closed, so a failing close is still traced and
        // counted in close_calls.
        if (close_fails_) {
            throw std::runtime_error("the device would not close");
        }
    }

private:
    Trace& trace_;
    bool close_fails_;
};

// Opens the given scanners one look after the other, then none.
class SequenceDriver : public ScannerDriver {
public:
    SequenceDriver(Trace& trace, std::deque<std::shared_ptr<Scanner>> opens)
        : trace_(trace), opens_(std::move(opens)) {}

    std::shared_ptr<Scanner> open() override
    {
        // Recorded before the queue is checked, so a look that finds nothing counts too. A null
        // entry in the queue also stands for a look without a scanner, but one that later looks
        // can follow with a real one.
        trace_.add("look");
        if (opens_.empty()) {
            return nullptr;
        }
        std::shared_ptr<Scanner> next = opens_.front();
        opens_.pop_front();
        return next;
    }

private:
    Trace& trace_;
    std::deque<std::shared_ptr<Scanner>> opens_;
};

Events repeated(const std::string& event, int times)
{
    return Events(static_cast<std::size_t>(times), event);
}

Events joined(std::initializer_list<Events> parts)
{
    Events all;
    for (const Events& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

class ScannerWatcherTest : public ::testing::Test {
protected:
    // Runs a watcher whose pause steps only go into the trace, over the given scanners,
    // until the trace holds `limit` events; then delivers its signals.
    void run_until(std::size_t limit, std::deque<std::shared_ptr<Scanner>> opens)
    {
        // Declared before the watcher, so the drivers are still in place when the watcher is
        // destroyed.
        test::ScopedDrivers drivers({std::make_shared<SequenceDriver>(trace, std::move(opens))});
        ScannerWatcher watcher(nullptr, [this](std::chrono::milliseconds step) {
            trace.add("sleep " + std::to_string(step.count()));
        });
        trace.limit = limit;
        trace.on_full = [&watcher] { watcher.request_stop(); };
        // The context object belongs to the test's thread, so signals sent from the watcher's
        // thread are queued; `names` and `samples` are touched by the test's thread alone.
        QObject::connect(&watcher, &ScannerWatcher::connected, &context,
                         [this](const QString& name) { names << name; });
        QObject::connect(&watcher, &ScannerWatcher::sample, &context,
                         [this](const QByteArray& finger) { samples << finger; });
        watcher.start();
        // A failure here returns from run_until only; the calling test goes on to its own checks.
        ASSERT_TRUE(watcher.wait(5000)) << "the watcher did not stop";
        // Delivers the queued signals; without it `names` and `samples` would still be empty when
        // the test compares them.
        QCoreApplication::processEvents();
        last_scanner = watcher.scanner();
    }

    std::shared_ptr<TracingScanner> scanner(const QString& name, std::vector<FakeScanner::Capture> script,
                                            bool close_fails = false)
    {
        auto device = std::make_shared<TracingScanner>(trace, name, close_fails);
        device->script(std::move(script));
        return device;
    }

    Trace trace;
    QObject context;
    QStringList names;
    QList<QByteArray> samples;
    std::shared_ptr<Scanner> last_scanner;
    // The watcher pauses in steps of 200 ms: 25 steps make 5000 ms, and the 5 steps below make
    // 1000 ms.
    const Events five_seconds = repeated("sleep 200", 25);
    const Events one_second = repeated("sleep 200", 5);
};

TEST_F(ScannerWatcherTest, WithoutScannerItSaysSoOnceAndLooksEveryFiveSeconds)
{
    // Three looks with two pauses of 25 steps between them: 1 + 25 + 1 + 25 + 1 = 53. The stop
    // comes during the third look, so no pause follows it.
    run_until(53, {});
    EXPECT_EQ(trace.events(), joined({{"look"}, five_seconds, {"look"}, five_seconds, {"look"}}));
    EXPECT_EQ(names, QStringList{""});
    EXPECT_TRUE(samples.isEmpty());
}

TEST_F(ScannerWatcherTest, CapturesUntilTheScannerFailsThenLooksAgainAtOnce)
{
    // The `true` marks the capture that fails; a plain nullopt is a capture without a finger.
    const auto first = scanner("Desk reader", {{QByteArray("finger")}, {std::nullopt}, {std::nullopt, true}});
    const auto second = scanner("Desk reader", {{std::nullopt, true}}, true);

    // The 14th event is the third look: 2 + 5 pause steps + 7. By then both scanners are used up,
    // so the look finds none and the last scanner is null.
    run_until(14, {first, second});

    // A finger is followed by a one-second pause, an empty capture by the next at once;
    // a failed capture closes the scanner (a failing close too) and looks again at once.
    EXPECT_EQ(trace.events(), joined({{"look", "capture"}, one_second,
                                      {"capture", "capture", "close", "look", "capture", "close", "look"}}));
    EXPECT_EQ(names, QStringList({"Desk reader", "", "Desk reader", ""}));
    EXPECT_EQ(samples, QList<QByteArray>{"finger"});
    EXPECT_EQ(first->capture_timeouts, std::vector<int>(3, ScannerWatcher::CAPTURE_TIMEOUT_MS));
    EXPECT_EQ(last_scanner, nullptr);
}

TEST_F(ScannerWatcherTest, ScannerWithoutNameSendsNoChangeButItsFingers)
{
    // The first look finds nothing and reports the empty name; the scanner found next has the same
    // empty name, so no second report is sent. The limit is 1 + 25 + 2 + 5 + 1 = 34, reached in
    // the second capture, and the close comes after it.
    run_until(34, {nullptr, scanner("", {{QByteArray("finger")}})});
    EXPECT_EQ(trace.events(), joined({{"look"}, five_seconds, {"look", "capture"}, one_second, {"capture", "close"}}));
    EXPECT_EQ(names, QStringList{""});
    EXPECT_EQ(samples, QList<QByteArray>{"finger"});
}

TEST_F(ScannerWatcherTest, StopEndsAfterTheCurrentCaptureAndClosesTheScannerQuietly)
{
    const test::LogCapture log;
    const auto device = scanner("Desk reader", {}, true);
    // The limit is reached as the first capture begins, so the stop is already requested while
    // that capture runs; the close is the third event.
    run_until(2, {device});
    EXPECT_EQ(trace.events(), Events({"look", "capture", "close"}));
    EXPECT_EQ(device->close_calls, 1);
    // The field still refers to the closed scanner.
    ASSERT_NE(last_scanner, nullptr);
    EXPECT_EQ(last_scanner->name(), "Desk reader");
    EXPECT_TRUE(log.records().empty());
}

TEST(ScannerWatcher, StopCutsTheFiveSecondPauseShort)
{
    ScannerWatcher watcher;
    QObject context;
    bool told = false;
    QObject::connect(&watcher, &ScannerWatcher::connected, &context, [&told] { told = true; });
    watcher.start();
    // Waits for the first report, so the stop is asked of a watcher that has already looked for a
    // scanner.
    ASSERT_TRUE(QTest::qWaitFor([&told] { return told; }, 5000));

    QElapsedTimer timer;
    timer.start();
    watcher.stop();
    EXPECT_TRUE(watcher.isFinished());
    // Well under the five-second pause, so a stop that waited for the whole pause would fail here.
    EXPECT_LT(timer.elapsed(), 1000);
}

}  // namespace
}  // namespace qm::gui
