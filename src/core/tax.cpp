/*
 * Computes the PAYE of one pay period. paye_for_period finds the table for the pay date, has
 * annual_tax tax the annualised regular pay, divides the result by the periods and takes off the
 * medical credit. A bonus then adds the difference between two annual_tax results, and rounding to
 * cents comes last, on the sum.
 */
#include "core/tax.h"

#include "base/errors.h"
#include "core/money.h"

#include <algorithm>

namespace qm {
namespace {

constexpr int SECONDARY_REBATE_AGE = 65;
constexpr int TERTIARY_REBATE_AGE = 75;
constexpr long long MEDICAL_FIRST_MEMBERS = 2;
constexpr int MONTHS_A_YEAR = 12;

}  // namespace

// Each base must equal the tax due at the previous top, or the tax would jump there: 44118 +
// (383100 - 245100) x 0.26 = 79998. The last bracket has no top, so every income finds a bracket.
const std::map<int, TaxTable> TAX_TABLES = {
    {2027,
     {{
          {245100, 0, Decimal::scaled(18, 2)},
          {383100, 44118, Decimal::scaled(26, 2)},
          {530200, 79998, Decimal::scaled(31, 2)},
          {695800, 125599, Decimal::scaled(36, 2)},
          {887000, 185215, Decimal::scaled(39, 2)},
          {1878600, 259783, Decimal::scaled(41, 2)},
          {std::nullopt, 666339, Decimal::scaled(45, 2)},
      },
      17820, 9765, 3249,
      376, 254}},
};

int tax_year_for(QDate day)
{
    return day.month() >= 3 ? day.year() + 1 : day.year();
}

const TaxTable& tax_table_for(QDate day)
{
    const int year = tax_year_for(day);
    const auto found = TAX_TABLES.find(year);
    if (found == TAX_TABLES.end()) {
        throw PayrollError(QStringLiteral("Quillmere has no SARS tax table for the %1 tax year yet. "
                                          "Please update the program before running this payroll.")
                               .arg(year));
    }
    return found->second;
}

Decimal annual_tax(const Decimal& income, const TaxTable& table, std::optional<int> age)
{
    if (income <= 0) {
        return 0;
    }
    Decimal tax;
    Decimal lower;
    for (const TaxBracket& bracket : table.brackets) {
        // Income equal to a top is taxed in the lower bracket.
        if (!bracket.top || income <= *bracket.top) {
            // An income of 300000 gives 44118 + (300000 - 245100) x 0.26 = 58392, before rebates.
            tax = Decimal(bracket.base) + (income - lower) * bracket.rate;
            break;
        }
        lower = *bracket.top;
    }
    long long rebate = table.primary_rebate;
    // The rebates add up: at 75 all three apply, 17820 + 9765 + 3249 = 30834.
    if (age && *age >= SECONDARY_REBATE_AGE) {
        rebate += table.secondary_rebate;
    }
    if (age && *age >= TERTIARY_REBATE_AGE) {
        rebate += table.tertiary_rebate;
    }
    return std::max(Decimal(0), tax - rebate);
}

Decimal medical_credit_monthly(long long members, const TaxTable& table)
{
    // Worked out in decimals, so that no count of members overflows a whole number.
    const long long further = std::max(members, MEDICAL_FIRST_MEMBERS) - MEDICAL_FIRST_MEMBERS;
    return Decimal(table.medical_first) * std::min(members, MEDICAL_FIRST_MEMBERS)
           + Decimal(table.medical_extra) * further;
}

Decimal paye_for_period(const Decimal& regular, const Decimal& bonus, int periods,
                        long long members, std::optional<int> age, QDate pay_date)
{
    const TaxTable& table = tax_table_for(pay_date);
    const Decimal regular_annual = std::max(Decimal(0), regular) * periods;
    const Decimal tax = annual_tax(regular_annual, table, age);
    // The credit is monthly, so it goes through a year to fit other pay periods: 752 a month is
    // 173.54 a week over 52 periods.
    const Decimal credit = medical_credit_monthly(members, table) * MONTHS_A_YEAR / periods;
    Decimal period_tax = std::max(Decimal(0), tax / periods - credit);
    // The whole bonus is taxed in this period, with no medical credit against it.
    if (bonus > 0) {
        // Taking off the regular pay's tax leaves the bonus's share: 10000 on top of 240000 a year
        // adds 27572 - 25380 = 2192.
        period_tax = period_tax + annual_tax(regular_annual + bonus, table, age) - tax;
    }
    return money(period_tax);
}

}  // namespace qm
