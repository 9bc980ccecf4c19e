#pragma once
// Employees' tax (PAYE) by the annual-equivalent method, from the income tax tables built
// into the program: regular pay is annualised and taxed, the medical scheme fees credit
// comes off, and a bonus is taxed on top at the marginal rates. Pension and retirement
// annuity deductions, fringe benefits, tax directives and year-to-date tax are not handled.
//
// A tax year runs from 1 March to the last day of February and is named by the calendar
// year in which it ends. A table is added for each new tax year before it begins; a pay
// date whose tax year has no table is refused, never priced with another year's table.

#include "core/decimal.h"

#include <QDate>

#include <map>
#include <optional>
#include <vector>

namespace qm {

struct TaxBracket {
    std::optional<long long> top;  // whole rand of annual income, included; none in the last
    long long base = 0;            // the tax due at the previous bracket's top
    Decimal rate;                  // on the income above the previous bracket's top
};

struct TaxTable {
    std::vector<TaxBracket> brackets;  // by ascending top
    long long primary_rebate = 0;      // a year, for everyone
    long long secondary_rebate = 0;    // a year, added from age 65
    long long tertiary_rebate = 0;     // a year, added from age 75
    long long medical_first = 0;       // a month, for each of the first two scheme members
    long long medical_extra = 0;       // a month, for each further member
};

// The built-in tables by tax year.
extern const std::map<int, TaxTable> TAX_TABLES;

// The tax year in which the day falls: 2026-02-28 gives 2026, 2026-03-01 gives 2027.
int tax_year_for(QDate day);

// The table of the day's tax year. A PayrollError when the program has none for it.
const TaxTable& tax_table_for(QDate day);

// The year's tax on an annual income after the rebates that the age earns (the primary
// rebate alone when the age is not known); never below 0, and not rounded.
Decimal annual_tax(const Decimal& income, const TaxTable& table, std::optional<int> age);

// The monthly medical scheme fees tax credit for that many members.
Decimal medical_credit_monthly(long long members, const TaxTable& table);

// The PAYE of one pay period, in cents, 0.00 or more: the regular pay annualised over
// `periods`, less the medical credit (which can take it to 0 but no lower), and then the
// whole bonus taxed at the marginal rates above the annualised regular pay. A PayrollError
// when the pay date's tax year has no table.
Decimal paye_for_period(const Decimal& regular, const Decimal& bonus, int periods,
                        long long members, std::optional<int> age, QDate pay_date);

}  // namespace qm
