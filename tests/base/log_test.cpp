/*
 * Checks the log at two points: format_record turning a finished record into text, and the shared
 * logger turning calls into records. The second test reads those records back through a
 * LogCapture, so the capture has to exist before the first call.
 */
#include "base/local_time.h"
#include "base/log.h"

#include "support/log_capture.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace qm {
namespace {

// The 42 milliseconds have to appear as ",042", which shows that the fraction is padded to three
// digits.
const QDateTime AT = wall_time(QDate(2026, 11, 4), QTime(7, 58, 3, 42));

LogRecord record(const QString& message, LogLevel level = LogLevel::Info)
{
    return {AT, level, message, QString()};
}

TEST(LogFormat, TimeLevelMessageAndReport)
{
    struct Case {
        LogRecord record;
        QString text;
    };
    // A report goes on a new line below the message; when it is empty, no line break follows.
    const std::vector<Case> cases = {
        {record("Disk low", LogLevel::Warning), "2026-11-04 07:58:03,042 WARNING Disk low"},
        {{wall_time(QDate(2026, 1, 2), QTime(23, 4, 5, 6)), LogLevel::Info, "x", {}},
         "2026-01-02 23:04:05,006 INFO x"},
        {{AT, LogLevel::Error, "Driver failed", "RuntimeError: gone"},
         "2026-11-04 07:58:03,042 ERROR Driver failed\nRuntimeError: gone"},
        {record("Unhandled error", LogLevel::Critical),
         "2026-11-04 07:58:03,042 CRITICAL Unhandled error"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(format_record(c.record), c.text);
    }
}

TEST(Logger, RootLevelAndAttachedError)
{
    const test::LogCapture capture;
    // Debug lies below the logger's level, so this call leaves no record and the count below is
    // two, not three.
    logger().log(LogLevel::Debug, "dropped");
    logger().info("kept");
    try {
        throw std::runtime_error("scanner gone");
    } catch (...) {
        // std::current_exception gives the error only inside the handler. It ends up in the
        // record's `report`, apart from the message.
        logger().error("Fingerprint scanner driver failed", std::current_exception());
    }
    const std::vector<LogRecord> records = capture.records();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].level, LogLevel::Info);
    EXPECT_EQ(records[0].message, "kept");
    EXPECT_TRUE(records[0].report.isEmpty());
    EXPECT_EQ(records[1].level, LogLevel::Error);
    EXPECT_EQ(records[1].report, "RuntimeError: scanner gone");
}

}  // namespace
}  // namespace qm
