/*
 * Checks how detect_scanner goes through DRIVERS: it returns the scanner of the first driver that
 * gives one, and a driver that fails is logged and passed over. Fake drivers and a fake device
 * make each outcome repeatable.
 */
#include "core/scanner.h"

#include "support/fake_scanner.h"
#include "support/log_capture.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

using test::FakeDriver;
using test::FakeScanner;

TEST(DetectScanner, NoDriverMeansNoScanner)
{
    EXPECT_TRUE(DRIVERS.empty());
    EXPECT_EQ(detect_scanner(), nullptr);
}

TEST(DetectScanner, FailingDriversAreLoggedAndSkipped)
{
    auto device = std::make_shared<FakeScanner>(QStringLiteral("Desk reader"));
    auto broken = std::make_shared<FakeDriver>(nullptr, true);
    auto absent = std::make_shared<FakeDriver>(nullptr);
    auto present = std::make_shared<FakeDriver>(device);
    auto unused = std::make_shared<FakeDriver>(device);
    // The order matters: one fails, one finds nothing, one gives the device, and the last shows
    // that the search stops there.
    test::ScopedDrivers drivers({broken, absent, present, unused});
    test::LogCapture log;

    const std::shared_ptr<Scanner> scanner = detect_scanner();
    ASSERT_NE(scanner, nullptr);
    EXPECT_EQ(scanner->name(), u"Desk reader");
    EXPECT_EQ(unused->open_calls, 0);
    // Just the failing driver leaves a record; finding no scanner is not an error.
    ASSERT_EQ(log.records().size(), 1u);
    EXPECT_EQ(log.records()[0].level, LogLevel::Error);
    EXPECT_EQ(log.records()[0].message, u"Fingerprint scanner driver failed");
    EXPECT_TRUE(log.records()[0].report.contains(QStringLiteral("driver broke")));

    // Calls reach the device.
    device->script({{QByteArray("finger")}});
    EXPECT_EQ(scanner->capture(500), QByteArray("finger"));
    scanner->close();
    EXPECT_EQ(device->close_calls, 1);
}

}  // namespace
}  // namespace qm
