#pragma once
// Amounts of money: exact decimals brought to whole cents by money(), the one rounding of
// the payroll's amounts. An amount that has been through it has exactly two decimals and
// its text is plain (1234.50, 0.00, -1847.58): no separators, never an exponent.

#include "core/decimal.h"

#include <QString>
#include <QStringView>

#include <concepts>

namespace qm {

// The value rounded to cents half up, a tie going away from zero (0.125 gives 0.13, -0.125
// gives -0.13). A negative value that rounds to zero equals zero, but its text keeps the
// minus sign (-0.001 gives -0.00). A value of more than 26 digits before the point can't be
// held with its cents and is a DecimalError.
Decimal money(const Decimal& value);

// A double is first written as its shortest round-trip text: 2.675 gives 2.68.
Decimal money(double value);

// Text as Decimal::parse reads it, however many digits it holds: " 1e3 " gives 1000.00,
// while "", "1,000", "R100", "NaN" and "Infinity" are a DecimalError.
Decimal money(QStringView text);

// The amount in cents as a person reads it, the whole part grouped in threes from the right
// by blanks: 1234567.891 gives "1 234 567.89", -1500.5 "-1 500.50", 999.999 "1 000.00". A
// zero shows no sign.
QString grouped_money_text(const Decimal& value);

// The value's digits without their sign, the whole part grouped in threes from the right by
// blanks and the decimals as the value holds them: 1234567.89 gives "1 234 567.89", -0.00
// "0.00". The one grouping of every amount that people read; each caller rounds and signs.
QString grouped_digits(const Decimal& value);

// What every figure typed for pricing, an adjustment or a pay rate, stays below: a million
// million rand. Priced from such figures, at any multiplier and over the hours of any
// period, every amount of a pay line keeps its cents within the digits that money() holds;
// and a pay rate below it with cents is kept digit for digit by its floating-point column.
inline constexpr Decimal PAY_FIGURE_LIMIT = 1'000'000'000'000LL;
// The limit as refusals name it: "R 1 000 000 000 000".
QString pay_figure_limit_text();

template <std::integral T>
    requires(!std::same_as<T, bool>)
Decimal money(T whole)
{
    return money(Decimal(whole));
}

}  // namespace qm
