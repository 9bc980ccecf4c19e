/*
 * Checks the texts run_cautions gives for a pay run, worked out from its frequency, its first and
 * last day and a today that is passed in, so no result depends on the clock. One caution is for a
 * period that ends after today, the other for a period whose length is not that of its frequency.
 * Tests compare whole lists, order included, through the cautions helper; the sweep over calendar
 * months calls run_cautions itself and looks at the count. Both length tests put today in 2030,
 * past every period they use, which keeps the first caution out of their results.
 */
#include "core/run_cautions.h"

#include "support/from_text.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace qm {
namespace {

using test::day;

// Sets just the frequency and the two dates and leaves the rest of the PayRun at its defaults. The
// default today falls inside December 2026, so a period to 2026-12-31 is still running while one
// to 2026-11-30 is over. The result becomes a QStringList so that a test can compare it with a
// list in one step.
QStringList cautions(PayFrequency frequency, const char* start, const char* end,
                     const char* today = "2026-12-16")
{
    PayRun run;
    run.frequency = frequency;
    run.start_date = day(start);
    run.end_date = day(end);
    const std::vector<QString> said = run_cautions(run, day(today));
    return QStringList(said.begin(), said.end());
}

TEST(RunCautions, APeriodEndingAfterTodayIsToldWithTheDayItEnds)
{
    EXPECT_EQ(cautions(PayFrequency::Monthly, "2026-12-01", "2026-12-31"),
              QStringList({"The period ends on 2026-12-31, after today: hours worked after today "
                           "will not be in this run."}));
    // The end is compared strictly: a period that ends today itself draws no caution. These
    // periods are whole calendar months, so the length caution stays away as well.
    EXPECT_TRUE(cautions(PayFrequency::Monthly, "2026-12-01", "2026-12-31", "2026-12-31").isEmpty());
    EXPECT_TRUE(cautions(PayFrequency::Monthly, "2026-11-01", "2026-11-30").isEmpty());
}

// The caution on the length of a run of that frequency that covers `covers` ("8 days").
QString length_caution(PayFrequency frequency, const char* covers)
{
    // Monthly is the starting wording and the branches replace both words together. A further
    // frequency without a branch here would be worded as monthly.
    const char* run = "monthly";
    const char* period = "month";
    if (frequency == PayFrequency::Weekly) {
        run = "weekly";
        period = "week";
    } else if (frequency == PayFrequency::Fortnightly) {
        run = "fortnightly";
        period = "fortnight";
    }
    // The covered length arrives with its unit, so the caller decides between "1 day" and "8
    // days".
    return QStringLiteral("This %1 run covers %2; its pay and PAYE are worked out as for one %3.")
        .arg(QString::fromLatin1(run), QString::fromLatin1(covers), QString::fromLatin1(period));
}

TEST(RunCautions, APeriodLongerOrShorterThanItsFrequencysIsTold)
{
    // Days are counted with both ends included: 2026-11-02 to 2026-11-08 is 8 - 2 + 1 = 7, a
    // fitting week, and one day more gives "8 days". A month has no fixed count: 28 days fit from
    // 2026-02-01, yet 28 days from 2027-01-31 are one too few, since that period runs to
    // 2027-02-28.
    const struct {
        PayFrequency frequency;
        const char* start;
        const char* end;
        const char* covers;  // what the caution says the run covers; none when it fits
    } cases[] = {
        {PayFrequency::Weekly, "2026-11-02", "2026-11-08", nullptr},
        {PayFrequency::Weekly, "2026-11-02", "2026-11-09", "8 days"},
        {PayFrequency::Weekly, "2026-11-07", "2026-12-01", "25 days"},
        {PayFrequency::Weekly, "2026-11-02", "2026-11-07", "6 days"},
        {PayFrequency::Weekly, "2026-12-28", "2027-01-03", nullptr},  // across the year's end
        {PayFrequency::Weekly, "2026-11-10", "2026-11-10", "1 day"},
        {PayFrequency::Fortnightly, "2026-11-02", "2026-11-15", nullptr},
        {PayFrequency::Fortnightly, "2026-11-02", "2026-11-16", "15 days"},
        {PayFrequency::Fortnightly, "2026-11-02", "2026-11-14", "13 days"},
        {PayFrequency::Fortnightly, "2028-02-20", "2028-03-04", nullptr},  // over a leap day
        {PayFrequency::Fortnightly, "2028-02-20", "2028-03-03", "13 days"},
        {PayFrequency::Monthly, "2026-02-01", "2026-02-28", nullptr},
        {PayFrequency::Monthly, "2026-02-01", "2026-03-01", "29 days"},
        {PayFrequency::Monthly, "2026-02-01", "2026-02-27", "27 days"},
        {PayFrequency::Monthly, "2026-11-01", "2026-11-07", "7 days"},
        {PayFrequency::Monthly, "2026-11-10", "2026-11-10", "1 day"},
        {PayFrequency::Monthly, "2026-10-26", "2026-11-25", nullptr},
        {PayFrequency::Monthly, "2026-10-26", "2026-11-26", "32 days"},
        {PayFrequency::Monthly, "2026-10-26", "2026-11-24", "30 days"},
        // From the 29th to the 31st: to the day before the same day of the next month, or
        // to its last day where it has none.
        {PayFrequency::Monthly, "2027-01-29", "2027-02-28", nullptr},
        {PayFrequency::Monthly, "2027-01-30", "2027-02-28", nullptr},
        {PayFrequency::Monthly, "2027-01-31", "2027-02-28", nullptr},
        {PayFrequency::Monthly, "2027-01-31", "2027-02-27", "28 days"},
        {PayFrequency::Monthly, "2027-01-31", "2027-03-01", "30 days"},
        {PayFrequency::Monthly, "2028-01-29", "2028-02-28", nullptr},
        {PayFrequency::Monthly, "2028-01-29", "2028-02-29", "32 days"},
        {PayFrequency::Monthly, "2028-01-30", "2028-02-29", nullptr},
        {PayFrequency::Monthly, "2028-01-31", "2028-02-29", nullptr},
        {PayFrequency::Monthly, "2028-01-31", "2028-02-28", "29 days"},
        {PayFrequency::Monthly, "2026-03-29", "2026-04-28", nullptr},
        {PayFrequency::Monthly, "2026-03-30", "2026-04-29", nullptr},
        {PayFrequency::Monthly, "2026-03-30", "2026-04-30", "32 days"},
        {PayFrequency::Monthly, "2026-03-31", "2026-04-30", nullptr},
        {PayFrequency::Monthly, "2026-03-31", "2026-04-29", "30 days"},
        {PayFrequency::Monthly, "2026-05-31", "2026-06-30", nullptr},
        {PayFrequency::Monthly, "2026-07-31", "2026-08-30", nullptr},
        {PayFrequency::Monthly, "2026-07-31", "2026-08-31", "32 days"},
        {PayFrequency::Monthly, "2026-12-31", "2027-01-30", nullptr},
        {PayFrequency::Monthly, "2026-12-31", "2027-01-31", "32 days"},
    };
    for (const auto& c : cases) {
        const QStringList said = cautions(c.frequency, c.start, c.end, "2030-01-01");
        // A null covers expects an empty list, so a fitting period must draw no caution at all.
        // The dates are printed because every case fails on this same line.
        EXPECT_EQ(said, c.covers ? QStringList({length_caution(c.frequency, c.covers)})
                                 : QStringList())
            << c.start << " " << c.end;
    }
}

TEST(RunCautions, EveryCalendarMonthFitsAMonthlyRunAndNoDayMoreOrLess)
{
    // Goes through 36 months, the leap February of 2028 among them. Starting on the 1st, addMonths
    // lands on the 1st again, so each pass begins a calendar month.
    for (QDate first = day("2026-01-01"); first < day("2029-01-01"); first = first.addMonths(1)) {
        // The first day counts too, hence the minus one: February 2028 has 29 days, and the 1st
        // plus 28 is the 29th.
        const QDate last = first.addDays(first.daysInMonth() - 1);
        PayRun run;
        run.frequency = PayFrequency::Monthly;
        run.start_date = first;
        for (const QDate end : {last.addDays(-1), last, last.addDays(1)}) {
            run.end_date = end;
            // One day short and one day over must each give exactly one caution. Just the number
            // is checked here, as the wording is covered by the table of cases.
            EXPECT_EQ(run_cautions(run, day("2030-01-01")).size(), end == last ? 0u : 1u)
                << iso_text(first).toStdString() << " " << iso_text(end).toStdString();
        }
    }
}

TEST(RunCautions, BothComeInOrder)
{
    // The period is still running on the default today and covers 31 - 7 + 1 = 25 days, so both
    // cautions apply. The one on the end date has to come first.
    EXPECT_EQ(cautions(PayFrequency::Weekly, "2026-12-07", "2026-12-31"),
              QStringList({"The period ends on 2026-12-31, after today: hours worked after today "
                           "will not be in this run.",
                           "This weekly run covers 25 days; its pay and PAYE are worked out as for "
                           "one week."}));
}

}  // namespace
}  // namespace qm
