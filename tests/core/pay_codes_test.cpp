/*
 * Checks that pay frequencies, pay types and run statuses are written as fixed stored texts and
 * read back from them. Each value must survive the round trip, and a text that is not exactly a
 * stored one must give no value.
 */
#include "core/pay_codes.h"

#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

TEST(PayCodes, FrequenciesReadAndWriteTheirStoredTexts)
{
    const std::tuple<PayFrequency, const char*, int, const char*> cases[] = {
        {PayFrequency::Monthly, "MONTHLY", 12, "Monthly"},
        {PayFrequency::Fortnightly, "FORTNIGHTLY", 26, "Fortnightly"},
        {PayFrequency::Weekly, "WEEKLY", 52, "Weekly"},
    };
    for (const auto& [frequency, text, periods, label] : cases) {
        EXPECT_EQ(frequency_text(frequency), QString::fromLatin1(text));
        EXPECT_EQ(frequency_label(frequency), QString::fromLatin1(label));
        EXPECT_EQ(read_frequency(QString::fromLatin1(text)), frequency);
        EXPECT_EQ(periods_a_year(frequency), periods);
    }
    // Reading neither trims nor ignores case, so even a stored word in small letters or after a
    // blank is refused.
    for (const char16_t* text : {u"", u"monthly", u" WEEKLY", u"DAILY"}) {
        EXPECT_FALSE(read_frequency(text)) << QString::fromUtf16(text).toStdString();
    }
}

TEST(PayCodes, PayTypesReadAndWriteTheirStoredTexts)
{
    EXPECT_EQ(pay_type_text(PayType::Hourly), "HOURLY");
    EXPECT_EQ(pay_type_text(PayType::Monthly), "MONTHLY");
    EXPECT_EQ(read_pay_type(u"HOURLY"), PayType::Hourly);
    EXPECT_EQ(read_pay_type(u"MONTHLY"), PayType::Monthly);
    // "Monthly" is also the label of a pay frequency; a label must not pass as a stored text.
    EXPECT_FALSE(read_pay_type(u"Monthly"));
    EXPECT_FALSE(read_pay_type(u""));
}

TEST(PayCodes, RunStatusesReadAndWriteTheirStoredTexts)
{
    EXPECT_EQ(run_status_text(RunStatus::Draft), "DRAFT");
    EXPECT_EQ(run_status_text(RunStatus::Final), "FINAL");
    EXPECT_EQ(read_run_status(u"DRAFT"), RunStatus::Draft);
    EXPECT_EQ(read_run_status(u"FINAL"), RunStatus::Final);
    EXPECT_FALSE(read_run_status(u"Final"));
    EXPECT_FALSE(read_run_status(u""));
}

}  // namespace
}  // namespace qm
