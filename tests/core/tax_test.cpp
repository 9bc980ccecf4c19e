/*
 * Checks the tax calculation from the choice of table up to the tax of one pay period. A pay date
 * gives a tax year, the year gives a table, and the table feeds the annual tax and the monthly
 * medical credit, which the PAYE figure then combines. Amounts are written as text and parsed to
 * decimals, so no binary rounding enters the expected figures. Dates whose tax year has no table
 * must raise PayrollError instead of using another year's rates.
 */
#include "core/tax.h"

#include "base/errors.h"

#include "support/decimal_printer.h"
#include "support/from_text.h"
#include "support/qt_printers.h"
#include "support/refusal.h"

#include <gtest/gtest.h>

#include <limits>

namespace qm {
namespace {

using test::day;
using test::dec;

const TaxTable& table_2027()
{
    // Any pay date from March 2026 to February 2027 would give this same table.
    return tax_table_for(day("2026-04-24"));
}

TEST(TaxYear, RunsFromMarchToFebruary)
{
    // A tax year bears the number of the calendar year in which it ends, so March to December
    // belong to the next year's number. 29 February 2028 is still in 2028, since the change comes
    // on 1 March.
    const std::pair<const char*, int> cases[] = {
        {"2026-02-28", 2026}, {"2026-03-01", 2027}, {"2026-12-31", 2027},
        {"2027-01-01", 2027}, {"2027-02-28", 2027}, {"2027-03-01", 2028},
        {"2028-02-29", 2028},
    };
    for (const auto& [date, year] : cases) {
        EXPECT_EQ(tax_year_for(day(date)), year) << date;
    }
}

TEST(TaxYear, APayDateWithoutATableIsRefused)
{
    // The refused dates are the day before the 2027 table begins and the day after it ends.
    EXPECT_EQ(test::refusal_of<PayrollError>([] { tax_table_for(day("2026-02-28")); }),
              "Quillmere has no SARS tax table for the 2026 tax year yet. "
              "Please update the program before running this payroll.");
    EXPECT_EQ(test::refusal_of<PayrollError>([] { tax_table_for(day("2027-03-01")); }),
              "Quillmere has no SARS tax table for the 2028 tax year yet. "
              "Please update the program before running this payroll.");
    // Comparing addresses proves that the function returns a reference to the table's own entry,
    // not to a copy.
    EXPECT_EQ(&tax_table_for(day("2026-03-01")), &TAX_TABLES.at(2027));
    EXPECT_EQ(&tax_table_for(day("2027-02-28")), &TAX_TABLES.at(2027));
}

TEST(AnnualTax, BracketsRebatesAndTheirEdges)
{
    struct Case {
        const char* income;
        std::optional<int> age;
        const char* tax;
    };
    // The figures follow from the first bracket's 18% and the rebates. At 240000 the tax is 43200;
    // less 17820 at 64 it is 25380, less a further 9765 at 65 it is 15615, and less another 3249
    // at 75 it is 12366. One cent over 245100 adds 0.01 x 0.26.
    const Case cases[] = {
        // Income equal to a top is taxed in the lower bracket; the tax is continuous there.
        {"245100", 40, "26298.00"},   {"245100.01", 40, "26298.0026"},
        {"383100", 40, "62178.00"},   {"383100.01", 40, "62178.0031"},
        {"530200", 40, "107779.00"},  {"695800", 40, "167395.00"},
        {"887000", 40, "241963.00"},  {"1878600", 40, "648519.00"},
        {"1878600.01", 40, "648519.0045"}, {"2000000", 40, "703149.00"},
        // The tax-free limits: the rebates that the age earns, divided by 0.18.
        {"99000", 40, "0"},           {"99001", 40, "0.18"},
        {"99001", std::nullopt, "0.18"},
        {"153250", 65, "0"},          {"153251", 65, "0.18"},   {"153251", 64, "9765.18"},
        {"171300", 75, "0"},          {"171301", 75, "0.18"},   {"171301", 74, "3249.18"},
        // Ages straddling the secondary and the tertiary rebate; no age, the primary alone.
        {"240000", 64, "25380.00"},   {"240000", 65, "15615.00"},
        {"240000", 74, "15615.00"},   {"240000", 75, "12366.00"},
        {"240000", std::nullopt, "25380.00"},
        {"0", 80, "0"},               {"-5", 40, "0"},          {"-5", std::nullopt, "0"},
    };
    for (const Case& c : cases) {
        // Comparing the text also checks the number of decimals, such as 26298.0026 unrounded and
        // a plain 0 for no tax. A missing age is printed as -1 on failure.
        EXPECT_EQ(annual_tax(dec(c.income), table_2027(), c.age).text(), QString::fromLatin1(c.tax))
            << c.income << " at " << c.age.value_or(-1);
    }
}

TEST(MedicalCredit, TwoFirstMembersThenTheExtraRate)
{
    const std::pair<long long, const char*> cases[] = {
        {0, "0"}, {1, "376"}, {2, "752"}, {3, "1006"}, {4, "1260"},
        // No count overflows: 752 + 254 x (2^63 - 3).
        {std::numeric_limits<long long>::max(), "2342736497361113055222"},
    };
    // Three members give 2 x 376 + 254 = 1006.
    for (const auto& [members, credit] : cases) {
        EXPECT_EQ(medical_credit_monthly(members, table_2027()).text(), QString::fromLatin1(credit))
            << members;
    }
}

struct PayeCase {
    int periods;
    const char* regular;
    const char* bonus;
    long long members;
    std::optional<int> age;
    const char* annual_tax;  // of the annualised regular pay
    const char* paye;
};

TEST(Paye, AnnualEquivalentWithCreditAndBonus)
{
    // Regular pay is annualised, taxed and divided back: 20000 x 12 = 240000 is taxed 25380, or
    // 2115 a month, and a credit of 1006 leaves 1109. A bonus adds its full extra annual tax:
    // 250000 is taxed 27572, so 10000 adds 2192 and gives 4307. The credit is scaled to the period
    // too: 376 x 12 / 26 = 173.54.
    const PayeCase cases[] = {
        {12, "20000.00", "0.00", 0, 40, "25380.00", "2115.00"},
        {12, "20000.00", "0.00", 3, 40, "25380.00", "1109.00"},
        {12, "20000.00", "10000.00", 0, 40, "25380.00", "4307.00"},
        {12, "20000.00", "0.00", 0, std::nullopt, "25380.00", "2115.00"},
        {12, "20000.00", "0.00", 0, 65, "15615.00", "1301.25"},
        {12, "20000.00", "0.00", 0, 75, "12366.00", "1030.50"},
        {52, "5000.00", "0.00", 0, 70, "20407.00", "392.44"},
        {26, "9000.00", "0.00", 1, 40, "24300.00", "761.08"},
        {12, "10000.00", "0.00", 2, 40, "3780.00", "0.00"},
        {12, "7000.00", "20000.00", 0, 40, "0", "900.00"},
        {12, "30000.00", "5000.00", 2, 66, "46407.00", "4415.25"},
        // A credit larger than the regular tax stops at 0, and the bonus is still taxed in full.
        {12, "10000.00", "5000.00", 2, 40, "3780.00", "900.00"},
        // Negative regular pay is taxed as 0; a bonus of 0.00 adds nothing.
        {12, "-500.00", "0.00", 0, 40, "0", "0.00"},
        {12, "-500.00", "1000.00", 0, 40, "0", "0.00"},
    };
    for (const PayeCase& c : cases) {
        // Pay below zero is raised to 0 before multiplying, as the negative rows expect.
        const Decimal regular_annual = std::max(Decimal(0), dec(c.regular)) * c.periods;
        EXPECT_EQ(annual_tax(regular_annual, table_2027(), c.age), dec(c.annual_tax))
            << c.regular << " x " << c.periods;
        EXPECT_EQ(paye_for_period(dec(c.regular), dec(c.bonus), c.periods, c.members, c.age,
                                  day("2026-04-24"))
                      .text(),
                  QString::fromLatin1(c.paye))
            << c.regular << " x " << c.periods << " bonus " << c.bonus;
    }
}

TEST(Paye, RefusedForAPayDateWithoutATable)
{
    EXPECT_EQ(test::refusal_of<PayrollError>([] {
                  paye_for_period(20000, 0, 12, 0, 40, day("2027-03-01"));
              }),
              "Quillmere has no SARS tax table for the 2028 tax year yet. "
              "Please update the program before running this payroll.");
}

}  // namespace
}  // namespace qm
