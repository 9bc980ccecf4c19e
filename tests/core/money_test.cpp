/*
 * Checks how amounts become cents and how they are shown with blanks between the thousands. Texts,
 * doubles, whole numbers and Decimals go through money, which rounds to two places or throws
 * DecimalError, while the two grouping helpers turn a Decimal into display text. Results are
 * mostly compared as text, because Decimals compare equal whatever the sign of a zero.
 */
#include "core/money.h"

#include "support/qt_printers.h"

#include <gtest/gtest.h>

#include <limits>

namespace qm {
namespace {

TEST(Money, RoundsToCentsHalfUp)
{
    // Ties go away from zero on both sides: 0.125 gives 0.13 and -0.125 gives -0.13. The long
    // 0.00499... row fails if the value is first shortened to fewer digits, which would make it
    // 0.005 and then 0.01.
    const std::pair<const char16_t*, const char*> texts[] = {
        {u"0.125", "0.13"},    {u"-0.125", "-0.13"},  {u"5.005", "5.01"},   {u"1e3", "1000.00"},
        {u"1E-1", "0.10"},     {u"5", "5.00"},        {u" 12 ", "12.00"},   {u"1_000.5", "1000.50"},
        {u".5", "0.50"},       {u"5.", "5.00"},       {u"+0.004", "0.00"},  {u"-0.001", "-0.00"},
        {u"0.0049999999999999999999999999999", "0.00"},
        {u"99999999999999999999999999.994", "99999999999999999999999999.99"},
    };
    for (const auto& [text, cents] : texts) {
        EXPECT_EQ(money(text).text(), QString::fromLatin1(cents))
            << QString::fromUtf16(text).toStdString();
    }
    // A double goes by its shortest text, not by its binary value just below 2.675.
    EXPECT_EQ(money(2.675).text(), QStringLiteral("2.68"));
    EXPECT_EQ(money(1.005).text(), QStringLiteral("1.01"));
    EXPECT_EQ(money(5).text(), QStringLiteral("5.00"));
    EXPECT_EQ(money(Decimal::scaled(-1847575, 3)).text(), QStringLiteral("-1847.58"));
}

TEST(Money, NegativeZeroIsZeroButKeepsItsSign)
{
    const Decimal cents = money(u"-0.001");
    EXPECT_EQ(cents.text(), QStringLiteral("-0.00"));
    EXPECT_TRUE(cents.is_zero());
    EXPECT_EQ(cents, Decimal(0));
    EXPECT_FALSE(cents < 0);
}

TEST(Money, RefusesWhatIsNoNumberOrTooLarge)
{
    const char16_t* refused[] = {
        u"",     u"   ",  u"abc",      u"1,000", u"R100", u"$5",   u"1 000", u"12 .5",
        u"NaN",  u"nan",  u"Infinity", u"-inf",  u"1e",   u"0x10", u"e2",
        u"100000000000000000000000000",  // 27 digits before the point leave no room for cents
        u"1e26",
    };
    for (const char16_t* text : refused) {
        EXPECT_THROW(money(text), DecimalError) << QString::fromUtf16(text).toStdString();
    }
    EXPECT_THROW(money(std::numeric_limits<double>::infinity()), DecimalError);
    EXPECT_THROW(money(std::numeric_limits<double>::quiet_NaN()), DecimalError);
    // Finite, but its 301 digits before the point leave no room for cents.
    EXPECT_THROW(money(1e300), DecimalError);
}

TEST(Money, GroupedTextSeparatesThousandsByBlanks)
{
    const std::pair<const char16_t*, const char*> texts[] = {
        {u"1234567.891", "1 234 567.89"}, {u"-1500.5", "-1 500.50"}, {u"999.999", "1 000.00"},
        {u"1000", "1 000.00"},            {u"999.99", "999.99"},     {u"0", "0.00"},
        {u"-0.001", "0.00"},              {u"-12", "-12.00"},        {u"123456", "123 456.00"},
        {u"2.675", "2.68"},  // exact: the tie goes up, as every amount's cents do
    };
    // Rounding comes before grouping: 999.999 becomes 1000.00 and only then gains its blank. A
    // zero result loses its minus, so -0.001 reads 0.00 here but -0.00 from money.
    for (const auto& [text, shown] : texts) {
        EXPECT_EQ(grouped_money_text(Decimal::parse(text)), QString::fromLatin1(shown))
            << QString::fromUtf16(text).toStdString();
    }
}

// Nothing is rounded here: 123456.7 keeps its one decimal and 999 gets none. Since -1500.50 and
// 1500.50 would give the same digits, a caller that needs the minus has to add it.
TEST(Money, GroupedDigitsKeepTheDecimalsAndDropTheSign)
{
    const std::pair<const char16_t*, const char*> texts[] = {
        {u"1234567.89", "1 234 567.89"}, {u"-1500.50", "1 500.50"}, {u"-0.00", "0.00"},
        {u"999", "999"},                 {u"1000", "1 000"},        {u"123456.7", "123 456.7"},
    };
    for (const auto& [text, shown] : texts) {
        EXPECT_EQ(grouped_digits(Decimal::parse(text)), QString::fromLatin1(shown))
            << QString::fromUtf16(text).toStdString();
    }
}

}  // namespace
}  // namespace qm
