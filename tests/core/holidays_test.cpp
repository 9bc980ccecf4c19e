/*
 * Checks the public holidays of South Africa as a map from date to name for a year, and as the
 * name for a single date. Easter is worked back from Family Day, so the moving holidays are tested
 * through the same map as the fixed ones. Two tests compare chosen years and dates with known
 * answers; the last recomputes the expected number of holidays for a long run of years and checks
 * that both lookups agree.
 */
#include "core/holidays.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

// Easter Sunday is the day after Family Day, which always keeps its name.
QDate easter_of(int year)
{
    for (const auto& [date, name] : holidays_for_year(year)) {
        if (name == u"Family Day") {
            return date.addDays(-1);
        }
    }
    // An invalid date equals no expected Easter and has no weekday, so a year without Family Day
    // fails the tests.
    return {};
}

// A count of 0 means that the number of holidays is not checked for that year.
struct YearCase {
    int year;
    QDate easter;
    std::size_t count;
};

TEST(Holidays, EasterFallsOnTheKnownSundays)
{
    // The counts start from twelve. 2026 gains a Monday for 9 August, and 2027 gains two, for 21
    // March and 26 December. 2008 loses one because Good Friday is 21 March, then gains one for 27
    // April. Easter at its earliest, 22 March, and latest, 25 April, is covered as well.
    const YearCase cases[] = {
        {2026, {2026, 4, 5}, 13},   {2027, {2027, 3, 28}, 14}, {2008, {2008, 3, 23}, 12},
        {2024, {2024, 3, 31}, 0},   {2025, {2025, 4, 20}, 0},  {2028, {2028, 4, 16}, 0},
        {2038, {2038, 4, 25}, 0},   {2285, {2285, 3, 22}, 0},  {2000, {2000, 4, 23}, 0},
        {2019, {2019, 4, 21}, 0},   {1943, {1943, 4, 25}, 0},  {1818, {1818, 3, 22}, 0},
    };
    for (const YearCase& c : cases) {
        EXPECT_EQ(easter_of(c.year), c.easter) << c.year;
        if (c.count > 0) {
            EXPECT_EQ(holidays_for_year(c.year).size(), c.count) << c.year;
        }
    }
}

struct DateCase {
    QDate date;
    const char* name;  // nullptr: no holiday
};

TEST(Holidays, NamesWhereHolidaysMeetOrFallOnWeekends)
{
    // The dates without a holiday mark the limits of the Monday rule: 9 August 2025 is a Saturday
    // and moves nothing, and Christmas on a Sunday in 2022 does not push a further day to 27
    // December.
    const DateCase cases[] = {
        {{2026, 4, 3}, "Good Friday"},
        {{2026, 4, 6}, "Family Day"},
        {{2026, 8, 9}, "National Women's Day"},
        {{2026, 8, 10}, "National Women's Day (observed)"},
        {{2026, 1, 2}, nullptr},
        {{2026, 1, 1}, "New Year's Day"},
        {{2026, 12, 16}, "Day of Reconciliation"},
        {{2027, 3, 21}, "Human Rights Day"},
        {{2027, 3, 22}, "Human Rights Day (observed)"},
        {{2027, 3, 26}, "Good Friday"},
        {{2027, 3, 29}, "Family Day"},
        {{2027, 12, 26}, "Day of Goodwill"},
        {{2027, 12, 27}, "Day of Goodwill (observed)"},
        {{2022, 12, 25}, "Christmas Day"},
        {{2022, 12, 26}, "Day of Goodwill"},
        {{2022, 12, 27}, nullptr},
        {{2022, 5, 2}, "Workers' Day (observed)"},
        {{2008, 3, 21}, "Good Friday"},
        {{2008, 3, 24}, "Family Day"},
        {{2008, 4, 28}, "Freedom Day (observed)"},
        {{2025, 8, 9}, "National Women's Day"},
        {{2025, 8, 11}, nullptr},
        {{2026, 9, 24}, "Heritage Day"},
        {{2026, 6, 16}, "Youth Day"},
        {{2026, 4, 27}, "Freedom Day"},
        {{2026, 4, 5}, nullptr},
    };
    for (const DateCase& c : cases) {
        const std::optional<QString> name = holiday_name(c.date);
        if (c.name == nullptr) {
            EXPECT_FALSE(name) << c.date.toString(Qt::ISODate).toStdString();
        } else {
            EXPECT_EQ(name, QString::fromUtf8(c.name)) << c.date.toString(Qt::ISODate).toStdString();
        }
    }
    // An invalid date has no name and is not an error.
    EXPECT_FALSE(holiday_name(QDate()));
}

TEST(Holidays, EveryYearFollowsTheRules)
{
    const std::pair<int, int> fixed_days[] = {{1, 1},  {3, 21}, {4, 27},  {5, 1},   {6, 16},
                                              {8, 9},  {9, 24}, {12, 16}, {12, 25}, {12, 26}};
    for (int year = 1583; year <= 4200; ++year) {
        const std::map<QDate, QString> holidays = holidays_for_year(year);
        const QDate easter = easter_of(year);
        ASSERT_EQ(easter.dayOfWeek(), Qt::Sunday) << year;
        ASSERT_GE(easter, QDate(year, 3, 22)) << year;
        ASSERT_LE(easter, QDate(year, 4, 25)) << year;
        ASSERT_EQ(holidays.at(easter.addDays(-2)), u"Good Friday") << year;

        // Twelve days, one Monday more for each fixed day on a Sunday, except Christmas,
        // whose Monday is Day of Goodwill anyway, and one less when Good Friday takes
        // Human Rights Day.
        std::size_t expected = easter == QDate(year, 3, 23) ? 11 : 12;
        for (const auto& [month, day] : fixed_days) {
            const QDate date(year, month, day);
            ASSERT_TRUE(holidays.contains(date)) << year;
            // Month and day are joined into one number, so 1225 is 25 December.
            if (date.dayOfWeek() == Qt::Sunday && month * 100 + day != 1225) {
                ASSERT_TRUE(holidays.at(date.addDays(1)).endsWith(u" (observed)")) << year;
                ++expected;
            }
        }
        if (QDate(year, 12, 25).dayOfWeek() == Qt::Sunday) {
            ASSERT_EQ(holidays.at(QDate(year, 12, 26)), u"Day of Goodwill") << year;
            ASSERT_FALSE(holidays.contains(QDate(year, 12, 27))) << year;
        }
        // The names were checked one by one above; the total shows that there is no extra holiday.
        ASSERT_EQ(holidays.size(), expected) << year;
        for (const auto& [date, name] : holidays) {
            ASSERT_EQ(date.year(), year);
            ASSERT_EQ(holiday_name(date), name) << year;
        }
    }
}

}  // namespace
}  // namespace qm
