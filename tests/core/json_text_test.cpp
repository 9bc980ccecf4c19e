/*
 * Pins down the exact JSON text built by a small set of writer functions. Strings and numbers are
 * turned into text first, and arrays and objects then join those finished pieces in the order
 * given. Strings and fractions are also read back, to show that the exact form loses nothing.
 */
#include "core/json_text.h"

#include "support/qt_printers.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <limits>
#include <stdexcept>

namespace qm {
namespace {

TEST(JsonText, StringsArePlainAsciiWithLowerCaseEscapes)
{
    // The delete character is escaped although it is ASCII, while the slash is left as it is. A
    // character beyond 16 bits, such as the clef, becomes two escapes, one for each UTF-16 half.
    const struct {
        QString text;
        const char* json;
    } cases[] = {
        {QStringLiteral("plain / text ~"), R"("plain / text ~")"},
        {QStringLiteral("say \"hi\" \\ there"), R"("say \"hi\" \\ there")"},
        {QStringLiteral("a\nb\rc\td\be\ff"), R"("a\nb\rc\td\be\ff")"},
        {QString(QChar(0x01)) + QChar(0x1f) + QChar(0x7f), R"("\u0001\u001f\u007f")"},
        {QStringLiteral("Zoë Müller"), R"("Zo\u00eb M\u00fcller")"},
        {QStringLiteral("R€ ﬀ"), R"("R\u20ac \ufb00")"},
        {QString::fromUcs4(U"\U0001D11E clef"), R"("\ud834\udd1e clef")"},
        {QString(), R"("")"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(json::string(c.text), QString::fromLatin1(c.json)) << c.json;
        // Any JSON reader gives the text back.
        const QJsonDocument read =
            QJsonDocument::fromJson(("{\"k\": " + json::string(c.text) + "}").toLatin1());
        EXPECT_EQ(read.object().value(u"k").toString(), c.text) << c.json;
    }
}

TEST(JsonText, FractionsAreShortestRoundTripTextsWithAPoint)
{
    // The switch to an exponent lies between 0.00005 and 0.0001 at the small end, and at 1e16 at
    // the large end. Exponents have a sign and at least two digits.
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {0.0, "0.0"},
        {-0.0, "-0.0"},
        {1.0, "1.0"},
        {1.5, "1.5"},
        {15.0, "15.0"},
        {-2.25, "-2.25"},
        {0.67, "0.67"},
        {0.1, "0.1"},
        {2.0 / 3.0, "0.6666666666666666"},
        {1234567.0, "1234567.0"},
        {0.0001, "0.0001"},
        {0.00005, "5e-05"},
        {9999999999999998.0, "9999999999999998.0"},
        {1e16, "1e+16"},
        {1.5e300, "1.5e+300"},
        {-1.25e-7, "-1.25e-07"},
    };
    for (const auto& c : cases) {
        const QString text = json::real(c.value);
        EXPECT_EQ(text, QString::fromLatin1(c.text)) << c.text;
        // Negative zero equals zero here, so its sign is checked by the text comparison alone.
        EXPECT_EQ(text.toDouble(), c.value) << c.text;
    }
    // JSON has no number for infinity or NaN, so they are refused rather than written.
    EXPECT_THROW(json::real(std::numeric_limits<double>::infinity()), std::invalid_argument);
    EXPECT_THROW(json::real(std::nan("")), std::invalid_argument);
}

TEST(JsonText, MembersKeepTheirOrderWithOneBlankAfterEachSeparator)
{
    // Members are passed as finished JSON and are not quoted again; plain text has to go through
    // json::string() first.
    const QString pair = json::array({json::string(u"x"), json::null()});
    EXPECT_EQ(json::object({{QStringLiteral("zeta"), json::whole(-3)},
                            {QStringLiteral("alpha"), pair},
                            {QStringLiteral("mid"), json::object({})},
                            {QStringLiteral("list"), json::array({})}}),
              QStringLiteral(R"({"zeta": -3, "alpha": ["x", null], "mid": {}, "list": []})"));
}

}  // namespace
}  // namespace qm
