#include "base/errors.h"
#include "core/pin_lockout.h"

#include "support/refusal.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

class PinLockoutTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        table.set_clock([this] { return seconds; });
    }

    std::string attempt(const QString& number)
    {
        return test::refusal_of<ClockError>([&] { table.check(number); });
    }

    void fail(const QString& number, int times)
    {
        for (int i = 0; i < times; ++i) {
            table.record_failure(number);
        }
    }

    double seconds = 1000.0;
    PinLockout table;
};

TEST_F(PinLockoutTest, ALockIsForgottenOnceItHasRunOut)
{
    fail("E1", MAX_PIN_TRIES);
    fail("E2", MAX_PIN_TRIES);
    seconds += 100;
    fail("E3", 2);
    EXPECT_EQ(table.size(), 3u);
    seconds += LOCKOUT_SECONDS - 100;  // E1 and E2 have served their time
    EXPECT_EQ(table.size(), 1u);
    EXPECT_EQ(attempt("E1"), "<accepted>");
    table.record_failure("E1");
    EXPECT_EQ(attempt("E1"), "<accepted>");  // counting starts afresh
}

TEST_F(PinLockoutTest, NumbersOfAnyLengthKeepTheTableBounded)
{
    const QString long_number(32767, u'9');
    fail(long_number, MAX_PIN_TRIES - 1);
    fail(long_number.left(32766) + u'8', MAX_PIN_TRIES - 1);  // another number
    table.record_failure(long_number);
    EXPECT_EQ(attempt(long_number), "Too many wrong PINs. Try again in 5 minute(s).");
    EXPECT_EQ(attempt(long_number.left(32766) + u'8'), "<accepted>");

    // A table full of numbers tried once lets the oldest go first, never a locked one.
    fail("E7", MAX_PIN_TRIES - 1);
    for (std::size_t i = 0; i < MAX_TRACKED_NUMBERS + 10; ++i) {
        seconds += 0.001;
        table.record_failure(QStringLiteral("N%1").arg(i));
    }
    EXPECT_EQ(table.size(), MAX_TRACKED_NUMBERS);
    EXPECT_EQ(attempt(long_number), "Too many wrong PINs. Try again in 5 minute(s).");
    table.record_failure("E7");  // its four earlier failures have given way
    EXPECT_EQ(attempt("E7"), "<accepted>");
    const QString newest = QStringLiteral("N%1").arg(MAX_TRACKED_NUMBERS + 9);
    fail(newest, MAX_PIN_TRIES - 1);
    EXPECT_EQ(attempt(newest),
              "Too many wrong PINs. Try again in 5 minute(s).");  // the newest kept its count
}

}  // namespace
}  // namespace qm
