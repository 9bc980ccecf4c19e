/*
 * Pins down the text forms of times and dates: what is written, what is read back and what is
 * refused. An unreadable stamp throws DataError, whereas an unreadable date gives an empty result.
 */
#include "base/errors.h"
#include "base/local_time.h"

#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

TEST(Stamps, RoundTripAndRefuseOtherForms)
{
    const QDateTime when = wall_time(QDate(2026, 11, 4), QTime(7, 58, 3));
    EXPECT_EQ(stamp_text(when), u"2026-11-04 07:58:03");
    EXPECT_EQ(read_stamp(QStringLiteral("2026-11-04 07:58:03")), when);
    // Besides wrong layouts, this holds dates and hours that do not exist and characters that a
    // lenient number parser might take: "\xb2" is a superscript two in Latin-1, and "+026" would
    // convert to 26.
    for (const char* bad : {"2026-11-04", "2026-11-04T07:58:03", "2026-02-30 07:58:03",
                            "2026-11-04 24:00:00", "2026-1-04 07:58:03", "2026-11-04 07:5x:03",
                            "2026-11-0\xb2 07:58:03", "+026-11-04 07:58:03", ""}) {
        EXPECT_THROW(read_stamp(QString::fromLatin1(bad)), DataError) << bad;
    }
}

TEST(Stamps, CutDropsTheFraction)
{
    // Both forms cut rather than round: 30.7 seconds gives 30, and 08:00:30 gives 08:00.
    const QDateTime when = wall_time(QDate(2026, 11, 4), QTime(8, 0, 30, 700));
    EXPECT_EQ(stamp_text(cut_to_second(when)), u"2026-11-04 08:00:30");
    EXPECT_EQ(hm_text(when), u"08:00");
}

TEST(Stamps, DifferencesAreWallClock)
{
    // On this night much of Europe puts its clocks forward, so only two hours really pass there
    // between 01:00 and 04:00. The result must be three in every time zone.
    const QDateTime a = wall_time(QDate(2026, 3, 29), QTime(1, 0));
    const QDateTime b = wall_time(QDate(2026, 3, 29), QTime(4, 0));
    EXPECT_EQ(msecs_between(a, b), 3 * 3600 * 1000);
}

TEST(IsoDates, OnlyRealDatesInTheFullForm)
{
    EXPECT_EQ(read_iso_date(u"2026-11-04"), QDate(2026, 11, 4));
    // Spaces around a date are ignored, and 29 February is accepted because 2024 is a leap year.
    EXPECT_EQ(read_iso_date(u" 2024-02-29 "), QDate(2024, 2, 29));
    for (const char16_t* bad : {u"2026-02-30", u"20261104", u"2026-1-04", u"26-11-04",
                                u"2026/11/04", u"", u"0000-01-01", u"2026-11-04x"}) {
        EXPECT_FALSE(read_iso_date(bad)) << QString::fromUtf16(bad).toStdString();
    }
    // As Qt writes the ISO form: four digits of year or nothing.
    for (const QDate& date : {QDate(2026, 11, 4), QDate(1, 1, 1), QDate(9999, 12, 31),
                              QDate(10000, 1, 1), QDate(-1, 1, 1), QDate()}) {
        EXPECT_EQ(iso_text(date), date.toString(Qt::ISODate)) << date.toJulianDay();
    }
    EXPECT_EQ(iso_text(QDate(2026, 11, 4)), u"2026-11-04");
}

}  // namespace
}  // namespace qm
