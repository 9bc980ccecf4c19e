#include "core/run_cautions.h"

#include "support/from_text.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace qm {
namespace {

using test::day;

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
    EXPECT_TRUE(cautions(PayFrequency::Monthly, "2026-12-01", "2026-12-31", "2026-12-31").isEmpty());
    EXPECT_TRUE(cautions(PayFrequency::Monthly, "2026-11-01", "2026-11-30").isEmpty());
}

TEST(RunCautions, APeriodLongerThanItsFrequencysIsTold)
{
    const struct {
        PayFrequency frequency;
        const char* start;
        const char* end;
        const char* caution;  // none when the period fits
    } cases[] = {
        {PayFrequency::Weekly, "2026-11-02", "2026-11-08", nullptr},
        {PayFrequency::Weekly, "2026-11-02", "2026-11-09",
         "This weekly run covers 8 days; its pay and PAYE are worked out as for one week."},
        {PayFrequency::Weekly, "2026-11-07", "2026-12-01",
         "This weekly run covers 25 days; its pay and PAYE are worked out as for one week."},
        {PayFrequency::Fortnightly, "2026-11-02", "2026-11-15", nullptr},
        {PayFrequency::Fortnightly, "2026-11-02", "2026-11-16",
         "This fortnightly run covers 15 days; its pay and PAYE are worked out as for one "
         "fortnight."},
        {PayFrequency::Monthly, "2026-02-01", "2026-02-28", nullptr},
        {PayFrequency::Monthly, "2026-02-01", "2026-03-01",
         "This monthly run covers 29 days; its pay and PAYE are worked out as for one month."},
        {PayFrequency::Monthly, "2026-10-26", "2026-11-25", nullptr},
        {PayFrequency::Monthly, "2026-10-26", "2026-11-26",
         "This monthly run covers 32 days; its pay and PAYE are worked out as for one month."},
        {PayFrequency::Monthly, "2026-01-31", "2026-02-27", nullptr},  // to the day before 28 Feb
        {PayFrequency::Monthly, "2026-11-10", "2026-11-10", nullptr},  // one day
    };
    for (const auto& c : cases) {
        const QStringList said = cautions(c.frequency, c.start, c.end);
        EXPECT_EQ(said, c.caution ? QStringList({c.caution}) : QStringList()) << c.start << " " << c.end;
    }
}

TEST(RunCautions, BothComeInOrder)
{
    EXPECT_EQ(cautions(PayFrequency::Weekly, "2026-12-07", "2026-12-31"),
              QStringList({"The period ends on 2026-12-31, after today: hours worked after today "
                           "will not be in this run.",
                           "This weekly run covers 25 days; its pay and PAYE are worked out as for "
                           "one week."}));
}

}  // namespace
}  // namespace qm
