/*
 * Checks that an exception thrown inside guarded on a worker thread is logged once as critical and
 * goes no further.
 */
#include "base/log.h"
#include "core/crash_guard.h"

#include "support/log_capture.h"

#include <QThread>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace qm {
namespace {

TEST(CrashGuard, ErrorInAWorkerThreadIsLoggedAndTheThreadEnds)
{
    const test::LogCapture capture;
    bool after = false;
    const std::unique_ptr<QThread> worker(QThread::create([&after] {
        guarded([] { throw std::runtime_error("scanner gone"); });
        // Reached only if guarded swallows the exception. The test reads the flag after wait, when
        // the worker has finished.
        after = true;
    }));
    worker->start();
    ASSERT_TRUE(worker->wait(QDeadlineTimer(10000)));
    EXPECT_TRUE(after);
    const std::vector<LogRecord> records = capture.records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].level, LogLevel::Critical);
    EXPECT_EQ(records[0].message, "Unhandled error");
    EXPECT_EQ(records[0].report, "RuntimeError: scanner gone");
}

}  // namespace
}  // namespace qm
