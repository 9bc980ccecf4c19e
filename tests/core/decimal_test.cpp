/*
 * Pins down how Decimal calculates, reads, writes, rounds and compares, with at most 28
 * significant digits held. Most tests run a table of input texts against the exact text expected
 * back. Results are compared as text because == goes by amount alone: 1.5 equals 1.50, so a lost
 * or added place would pass unseen.
 */
#include "core/decimal.h"

#include "support/from_text.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

namespace qm {
namespace {

using test::dec;

struct OperationCase {
    const char* a;
    char operation;
    const char* b;
    const char* result;
};

// Any operation other than '+', '-' and '*' is taken as a division, so a mistyped sign in a table
// divides.
Decimal apply(const OperationCase& c)
{
    const Decimal a = dec(c.a);
    const Decimal b = dec(c.b);
    switch (c.operation) {
    case '+':
        return a + b;
    case '-':
        return a - b;
    case '*':
        return a * b;
    default:
        return a / b;
    }
}

TEST(DecimalArithmetic, KeepsTwentyEightDigitsRoundedHalfToEven)
{
    // Half to even at work: 1000000000000000000000000001 plus 0.5 is an exact tie, and the odd
    // last digit 1 goes up to 2, while the same sum on the number ending in 0 stays put. For exact
    // quotients the places are subtracted: 45.0 has one and 5 has none, so the answer is 9.0.
    const OperationCase cases[] = {
        // Quotients that do not terminate are correctly rounded at the 28th digit.
        {"1", '/', "3", "0.3333333333333333333333333333"},
        {"2", '/', "3", "0.6666666666666666666666666667"},
        {"100", '/', "60", "1.666666666666666666666666667"},
        {"20000.0", '/', "4.33", "4618.937644341801385681293303"},
        {"240000.0", '/', "26", "9230.769230769230769230769231"},
        {"212544", '/', "52", "4087.384615384615384615384615"},
        {"212544", '/', "26", "8174.769230769230769230769231"},
        // An exact quotient keeps the places of dividend over divisor.
        {"45.0", '/', "5", "9.0"},
        {"240000.0", '/', "12", "20000.0"},
        {"0.0", '/', "-4", "-0.0"},
        // Sums and products keep every place they hold.
        {"1.50", '*', "2", "3.00"},
        {"0.18", '*', "138000", "24840.00"},
        {"8100.00", '+', "450", "8550.00"},
        {"1.5", '-', "1.5", "0.0"},
        {"-0", '+', "-0", "-0"},
        {"-0.00", '+', "0", "0.00"},
        {"-0", '*', "5", "-0"},
        // A 29th digit: an exact half goes to the even neighbour, anything more goes up.
        {"1000000000000000000000000000", '+', "0.5", "1000000000000000000000000000"},
        {"1000000000000000000000000001", '+', "0.5", "1000000000000000000000000002"},
        {"9999999999999999999999999999", '+', "0.5", "10000000000000000000000000000"},
        {"1000000000000000000000000000", '+', "0.5000000000000000000000000001",
         "1000000000000000000000000001"},
        // A value far below the last kept digit still counts, but only in the rounding.
        {"1", '+', "1e-40", "1.000000000000000000000000000"},
        {"1", '-', "1e-40", "1.000000000000000000000000000"},
        {"1", '-', "1e-28", "0.9999999999999999999999999999"},
        {"0.5", '-', "1e-40", "0.5000000000000000000000000000"},
    };
    for (const OperationCase& c : cases) {
        EXPECT_EQ(apply(c).text(), QString::fromLatin1(c.result))
            << c.a << ' ' << c.operation << ' ' << c.b;
    }
}

TEST(DecimalArithmetic, ResultsThatCantBeHeldAreErrors)
{
    // 28 digits with exponent 999972 put the first digit at 10 to the power 999999, the top of the
    // range. Ten times that, or twice it, needs one power more.
    const Decimal largest = dec("9999999999999999999999999999e999972");
    EXPECT_THROW(largest * 10, DecimalError);
    EXPECT_THROW(largest + largest, DecimalError);
    EXPECT_THROW(dec("1") / dec("0"), DecimalError);
    EXPECT_THROW(dec("0") / dec("0.00"), DecimalError);
    // The product would be 1e-1000050. A result too small to hold is an error too, not a silent
    // zero.
    EXPECT_THROW(dec("1e-999990") * dec("1e-60"), DecimalError);
    // The 1 lies far below the last kept digit and is rounded away, so the sum is still the
    // largest value.
    EXPECT_NO_THROW(largest + 1);
}

TEST(DecimalText, ReadsPlainAndExponentFormsExactly)
{
    const std::pair<const char*, const char*> cases[] = {
        {"12.50", "12.50"},      {" 12.50\t", "12.50"},  {"+7", "7"},
        {"-3", "-3"},            {".5", "0.5"},          {"5.", "5"},
        {"0012.3400", "12.3400"}, {"1_000", "1000"},     {"1_0.0_5", "10.05"},
        {"-0", "-0"},            {"1e3", "1000"},        {"1.5E-3", "0.0015"},
        {"25e-1", "2.5"},        {"269600.90", "269600.90"},
        {"1234567890123456789012345678", "1234567890123456789012345678"},
        // Trailing zeros beyond 28 digits give way without changing the value.
        {"1.0000000000000000000000000000000", "1.000000000000000000000000000"},
    };
    for (const auto& [text, written] : cases) {
        EXPECT_EQ(dec(text).text(), QString::fromLatin1(written)) << text;
        // read takes the same texts as the throwing form, but reports a refusal as an empty
        // optional.
        const std::optional<Decimal> read = Decimal::read(QString::fromLatin1(text));
        ASSERT_TRUE(read.has_value()) << text;
        EXPECT_EQ(read->text(), QString::fromLatin1(written)) << text;
    }
}

TEST(DecimalText, RefusesWhatIsNoFiniteDecimal)
{
    // Digits from other scripts, thousands commas and inner spaces are refused, not guessed at.
    // The 29-digit number fails because its last digit counts; trailing zeros beyond the 28th
    // would have been dropped.
    const char16_t* refused[] = {
        u"",      u" ",        u".",   u"-",          u"e5",      u"1e",   u"1e+",
        u"1,000", u"R100",     u"1 000", u"12 .5",    u"NaN",     u"nan",  u"Infinity",
        u"-inf",  u"sNaN",     u"0x10", u"1.2.3",     u"--1",     u"\uFF11\uFF12",
        u"12345678901234567890123456789",  // 29 significant digits can't be held exactly
        u"1e1000000",
    };
    for (const char16_t* text : refused) {
        EXPECT_THROW(Decimal::parse(text), DecimalError) << QString::fromUtf16(text).toStdString();
        EXPECT_FALSE(Decimal::read(text).has_value()) << QString::fromUtf16(text).toStdString();
    }
}

TEST(DecimalText, DoublesGoThroughTheirShortestText)
{
    // The double nearest to 2.675 lies slightly below it, so converting its exact binary value
    // would later round to 2.67 instead of 2.68. Going through the shortest text avoids that.
    // Whole values keep one place, as in 20000.0, but 1e16 is written without any.
    const std::pair<double, const char*> cases[] = {
        {2.675, "2.675"},   {0.1, "0.1"},     {37.5, "37.5"},   {20000.0, "20000.0"},
        {45.0, "45.0"},     {0.0, "0.0"},     {-0.0, "-0.0"},   {2.0 / 3, "0.6666666666666666"},
        {1e-5, "0.00001"},  {1e16, "10000000000000000"},        {-1234.5, "-1234.5"},
    };
    for (const auto& [value, written] : cases) {
        EXPECT_EQ(Decimal::from_double(value).text(), QString::fromLatin1(written)) << written;
    }
    EXPECT_THROW(Decimal::from_double(std::numeric_limits<double>::quiet_NaN()), DecimalError);
    EXPECT_THROW(Decimal::from_double(-std::numeric_limits<double>::infinity()), DecimalError);
}

TEST(DecimalRounding, OnlyExplicitRoundingChangesThePlaces)
{
    struct Case {
        const char* value;
        int places;
        Rounding rounding;
        const char* result;
    };
    // HalfUp takes a tie away from zero, so -0.125 becomes -0.13. HalfEven takes 4.125 down to
    // 4.12 and 4.135 up to 4.14, but 4.1251 is past the half and goes up. A negative value that
    // rounds to nothing keeps its sign.
    const Case cases[] = {
        {"4.125", 2, Rounding::HalfEven, "4.12"},  {"4.135", 2, Rounding::HalfEven, "4.14"},
        {"4.1251", 2, Rounding::HalfEven, "4.13"}, {"8.5", 0, Rounding::HalfEven, "8"},
        {"0.125", 2, Rounding::HalfUp, "0.13"},    {"-0.125", 2, Rounding::HalfUp, "-0.13"},
        {"0.1249", 2, Rounding::HalfUp, "0.12"},   {"-0.001", 2, Rounding::HalfUp, "-0.00"},
        {"5", 2, Rounding::HalfUp, "5.00"},        {"1e3", 2, Rounding::HalfUp, "1000.00"},
        {"1e-40", 2, Rounding::HalfUp, "0.00"},
        {"9999999999999999999999999.995", 2, Rounding::HalfUp, "10000000000000000000000000.00"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(dec(c.value).rounded(c.places, c.rounding).text(), QString::fromLatin1(c.result))
            << c.value;
    }
    // A result that needs a 29th digit is refused, never cut.
    EXPECT_THROW(dec("1e26").rounded(2, Rounding::HalfUp), DecimalError);
    // Added zeros count as digits: 28 nines with one place would need 29.
    EXPECT_THROW(dec("9999999999999999999999999999").rounded(1, Rounding::HalfEven), DecimalError);
}

TEST(DecimalRounding, ReadingToPlacesTakesEveryDigitOfTheText)
{
    // The text is rounded once, from all its digits. Cutting 0.00499... to 28 digits first would
    // turn it into 0.005, and the second rounding would then give 0.01 instead of 0.00.
    const std::pair<const char16_t*, const char*> cases[] = {
        {u"0.00500000000000000000000000000000001", "0.01"},
        {u"0.00499999999999999999999999999999999", "0.00"},
        {u"-2.675000000000000000000000000000000", "-2.68"},
        {u"123456789012345678901234.5649999999999999", "123456789012345678901234.56"},
        {u"12e-100", "0.00"},
    };
    for (const auto& [text, rounded] : cases) {
        EXPECT_EQ(Decimal::parse_rounded(text, 2, Rounding::HalfUp).text(),
                  QString::fromLatin1(rounded))
            << QString::fromUtf16(text).toStdString();
    }
    // The first has 27 whole digits and needs two places, 29 in all. The second would fit
    // unrounded, but the carry makes its whole part one digit longer.
    for (const char16_t* too_large : {u"123456789012345678901234567.1",
                                      u"99999999999999999999999999.995"}) {
        EXPECT_THROW(Decimal::parse_rounded(too_large, 2, Rounding::HalfUp), DecimalError);
    }
}

TEST(DecimalComparison, ComparesByAmountAlone)
{
    EXPECT_EQ(dec("1.5"), dec("1.50"));
    EXPECT_EQ(dec("-0.00"), Decimal(0));
    EXPECT_FALSE(dec("-0.00") < 0);
    EXPECT_LT(dec("-1"), dec("-0.5"));
    EXPECT_LT(dec("999.999"), dec("1e3"));
    EXPECT_GT(dec("0.1"), dec("0.09999999999999999999999999999"));
    // The exponents lie far apart here, so the comparison has to line the digits up without
    // dropping the .99.
    EXPECT_GT(dec("1e20"), dec("99999999999999999999.99"));
    EXPECT_LT(dec("-1e20"), dec("-99999999999999999999.99"));
    // The lowest 64-bit value has no positive counterpart in its type, so taking its size by plain
    // negation would overflow. It is written as a subtraction because the bare literal doesn't fit
    // either.
    EXPECT_EQ(Decimal(-9223372036854775807LL - 1).text(), QStringLiteral("-9223372036854775808"));
}

}  // namespace
}  // namespace qm
