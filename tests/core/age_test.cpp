#include "core/age.h"

#include "support/from_text.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

using test::day;

EmployeeRecord born(const char* date_of_birth, const char* id_number)
{
    EmployeeRecord employee;
    employee.date_of_birth = stored_date(QString::fromLatin1(date_of_birth));
    employee.id_number = QString::fromLatin1(id_number);
    return employee;
}

// The day these tests run on, which decides the century of a year in an ID number.
const QDate TODAY = day("2026-06-01");

// The date of birth is read as every stored day is (read_iso_date).
TEST(BirthDate, FromTheDateOfBirth)
{
    const std::pair<const char*, const char*> cases[] = {
        {"1980-01-15", "1980-01-15"},
        {"2024-02-29", "2024-02-29"},
        {" 1980-01-15", "1980-01-15"},
        {"1980-01-15 ", "1980-01-15"},
    };
    for (const auto& [text, date] : cases) {
        EXPECT_EQ(birth_date(born(text, "7001015009087"), TODAY), day(date)) << text;
    }
}

TEST(BirthDate, AnUnreadableDateOfBirthLetsTheIdNumberDecide)
{
    const char* unreadable[] = {
        "",           "1980-01-15T08:00", "1980-1-15",  "1981-02-29", "1980-13-01",
        "0000-01-01", "1980-0115",        "19800115",   "2026-W45-3", "2026W453",
        "2026-W45",   "2026W45",          "2021-W53-1", "2026-w45-3", "15/01/1980",
    };
    for (const char* text : unreadable) {
        EXPECT_EQ(birth_date(born(text, "8001015009087"), TODAY), day("1980-01-01")) << text;
    }
}

TEST(BirthDate, FromTheFirstSixDigitsOfTheIdNumber)
{
    const std::pair<const char*, std::optional<QDate>> cases[] = {
        {"8001015009087", day("1980-01-01")},
        {"  8001015009087\t", day("1980-01-01")},
        {"2601015009087", day("2026-01-01")},  // up to this year's two digits: this century
        {"2701015009087", day("1927-01-01")},  // after them: the last century
        {"0002295009087", day("2000-02-29")},
        {"0102295009087", std::nullopt},        // 29 February of a common year
        {"8002315009087", std::nullopt},
        {"8013005009087", std::nullopt},
        {"8001005009087", std::nullopt},
        {"800101500908", std::nullopt},         // 12 digits
        {"80010150090871", std::nullopt},       // 14 digits
        {"80010A5009087", std::nullopt},
        {"8001 015009087", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [id_number, date] : cases) {
        EXPECT_EQ(birth_date(born("", id_number), TODAY), date) << id_number;
    }
}

TEST(AgeAtTaxYearEnd, BirthdaysUpToTheEndOfFebruaryHavePassed)
{
    struct Case {
        const char* date_of_birth;
        const char* pay_date;
        std::optional<int> age;
    };
    const Case cases[] = {
        {"1961-02-28", "2026-04-24", 66}, {"1960-02-29", "2026-04-24", 66},
        {"1962-03-01", "2026-04-24", 64}, {"1987-01-01", "2026-04-24", 40},
        {"1962-02-28", "2027-02-28", 65}, {"1962-02-28", "2027-03-01", 66},
        {"1952-02-29", "2028-02-29", 75},  // still to come, even in a leap year
        {"", "2026-04-24", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(age_at_tax_year_end(born(c.date_of_birth, ""), day(c.pay_date), TODAY), c.age)
            << c.date_of_birth << " paid " << c.pay_date;
    }
}

}  // namespace
}  // namespace qm
