/*
 * Checks reading numbers from typed text, rounding doubles, and writing doubles back as text.
 * Reading tells text that is no number from one that is not finite. Rounding works on the binary
 * value and sends ties to the even neighbour, unlike the half-up rounding of money. The text forms
 * differ in purpose: a short one for display, one with fixed decimals, and an exact one that the
 * reader must turn back into the same double.
 */
#include "core/numbers.h"

#include "support/qt_printers.h"

#include <gtest/gtest.h>

#include <cmath>

namespace qm {
namespace {

using Kind = DecimalReading::Kind;

struct DecimalCase {
    const char* text;
    Kind kind;
    // Compared only for Finite cases; the 0 in the other rows is a filler.
    double value;
};

TEST(ReadDecimal, AcceptsOnlyPlainDecimals)
{
    const DecimalCase cases[] = {
        {"12", Kind::Finite, 12},         {" 12.5 ", Kind::Finite, 12.5},
        {"-3", Kind::Finite, -3},         {"+4", Kind::Finite, 4},
        {".5", Kind::Finite, 0.5},        {"5.", Kind::Finite, 5},
        {"0", Kind::Finite, 0},           {"269600.90", Kind::Finite, 269600.90},
        {"", Kind::NotANumber, 0},        {"   ", Kind::NotANumber, 0},
        {".", Kind::NotANumber, 0},       {"-", Kind::NotANumber, 0},
        {"1,5", Kind::NotANumber, 0},     {"1_000", Kind::NotANumber, 0},
        {"1 000", Kind::NotANumber, 0},   {"1e3", Kind::NotANumber, 0},
        {"0x10", Kind::NotANumber, 0},    {"abc", Kind::NotANumber, 0},
        {"1.2.3", Kind::NotANumber, 0},   {"--1", Kind::NotANumber, 0},
        {"nan", Kind::NotFinite, 0},      {"-inf", Kind::NotFinite, 0},
        {" Infinity ", Kind::NotFinite, 0}, {"NaN", Kind::NotFinite, 0},
    };
    // Both readers run on each text: read_decimal_text says why a text is refused, read_decimal
    // gives just a value or nothing, so NotANumber and NotFinite look the same through it.
    for (const DecimalCase& c : cases) {
        const DecimalReading reading = read_decimal_text(QString::fromUtf8(c.text));
        EXPECT_EQ(reading.kind, c.kind) << c.text;
        if (c.kind == Kind::Finite) {
            EXPECT_DOUBLE_EQ(reading.value, c.value) << c.text;
            EXPECT_EQ(read_decimal(QString::fromUtf8(c.text)), c.value) << c.text;
        } else {
            EXPECT_FALSE(read_decimal(QString::fromUtf8(c.text))) << c.text;
        }
    }
}

// Overflow and underflow are treated differently. 400 nines exceed the largest double, about
// 1.8e308, and are refused as not finite, while 1e-401 lies below the smallest double and reads as
// a plain 0.
TEST(ReadDecimal, TooManyDigitsIsNotFinite)
{
    EXPECT_EQ(read_decimal_text(QString(400, u'9')).kind, Kind::NotFinite);
    const QString tiny = QStringLiteral("0.") + QString(400, u'0') + QStringLiteral("1");
    EXPECT_EQ(read_decimal(tiny), 0.0);
}

TEST(ReadWhole, AcceptsSignAndDigitsOnly)
{
    EXPECT_EQ(read_whole(u" 5 "), 5);
    EXPECT_EQ(read_whole(u"-2"), -2);
    EXPECT_EQ(read_whole(u"+7"), 7);
    for (const char16_t* text : {u"", u"5.0", u"5.", u"x", u"1_0", u"+"}) {
        EXPECT_FALSE(read_whole(text)) << QString::fromUtf16(text).toStdString();
    }
}

TEST(Rounding, TwoPlacesTiesToEvenOnTheBinaryValue)
{
    // 0.125 and 0.375 are exact in binary, so they are true ties and go to the even digit, 0.12
    // and 0.38. 2.675 is stored slightly below its decimal text, so it is no tie and goes down.
    EXPECT_EQ(round_places(0.125, 2), 0.12);
    EXPECT_EQ(round_places(0.375, 2), 0.38);
    EXPECT_EQ(round_places(2.675, 2), 2.67);
    EXPECT_EQ(round_places(104.0 / 26, 2), 4.0);
    EXPECT_EQ(round_places(1.0 / 26, 2), 0.04);
    // A comparison with 0.0 would pass for either sign, so the sign bit is tested by itself.
    EXPECT_TRUE(std::signbit(round_places(-0.001, 2)));
    EXPECT_FALSE(std::signbit(round_places(0.001, 2)));
}

TEST(Rounding, WholeNumbersTieToEven)
{
    // The products are exact ties, 457.5 and 472.5, and go to the even whole number: up to 458,
    // down to 472.
    EXPECT_EQ(round_even(7.625 * 60), 458);
    EXPECT_EQ(round_even(7.875 * 60), 472);
    EXPECT_EQ(round_even(0.5), 0);
    EXPECT_EQ(round_even(1.5), 2);
    EXPECT_EQ(round_even(-2.5), -2);
}

TEST(NumberTexts, ShortGeneralForm)
{
    // Six significant digits at most, so 123456.7 shows as 123457; the exponent form starts at a
    // million and below 0.0001.
    const std::pair<double, const char*> cases[] = {
        {5, "5"},           {0.5, "0.5"},     {2.5, "2.5"},     {45, "45"},
        {123456.7, "123457"}, {1e6, "1e+06"}, {0.0001, "0.0001"}, {0.00001234, "1.234e-05"},
        {-0.0, "0"},        {4.935, "4.935"}, {-1.25, "-1.25"},
    };
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(short_text(value), QString::fromLatin1(text)) << text;
    }
}

TEST(NumberTexts, ShortFormShowsANegativeZeroOnlyWhenAsked)
{
    const std::pair<double, const char*> cases[] = {
        {3.0, "3"}, {0.5, "0.5"}, {2.25, "2.25"}, {12.10, "12.1"},
        {0.0, "0"}, {-1.5, "-1.5"}, {-0.0, "-0"}, {round_places(-0.001, 2), "-0"},
    };
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(short_text(value, NegativeZero::Shown), QString::fromLatin1(text)) << text;
    }
    EXPECT_EQ(short_text(-0.0, NegativeZero::Dropped), u"0");
}

TEST(NumberTexts, FixedDecimals)
{
    EXPECT_EQ(fixed_text(7.5, 2), u"7.50");
    EXPECT_EQ(fixed_text(1.0 / 60, 2), u"0.02");
    // The double nearest 0.015 lies just below it, so this is no tie and rounds down.
    EXPECT_EQ(fixed_text(0.015, 2), u"0.01");
    EXPECT_EQ(fixed_text(-0.001, 2), u"0.00");
    EXPECT_EQ(fixed_text(-1.5, 2), u"-1.50");
    EXPECT_EQ(fixed_text(12, 0), u"12");
}

TEST(NumberTexts, ExactTextReadsBackAsTheSameNumber)
{
    const std::pair<double, const char*> cases[] = {
        {45, "45.0"},        {37.5, "37.5"},      {0, "0.0"},          {-0.0, "0.0"},
        {120.50, "120.5"},   {15000, "15000.0"},  {0.1, "0.1"},        {1234567.89, "1234567.89"},
        {1e16, "10000000000000000.0"},            {0.00001, "0.00001"}, {-2.5, "-2.5"},
        {0.1 + 0.2, "0.30000000000000004"},
    };
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(exact_text(value), QString::fromLatin1(text)) << text;
    }
    // The exact text has to avoid exponents, because read_decimal refuses them. The last three
    // values are the smallest double, the smallest normal one and the largest.
    for (const double value : {0.1, 1234567.89, 1e16, 1e-5, 0.1 + 0.2, 123456789012345680.0,
                               5e-324, 2.2250738585072014e-308, 1.7976931348623157e308}) {
        EXPECT_EQ(read_decimal(exact_text(value)), value) << exact_text(value).toStdString();
    }
}

}  // namespace
}  // namespace qm
