/*
 * Rounds amounts to cents and groups their digits for reading; the sign is decided on the rounded
 * value, because grouped_digits drops it.
 */
#include "core/money.h"

namespace qm {
namespace {

constexpr int CENT_PLACES = 2;

}  // namespace

Decimal money(const Decimal& value)
{
    return value.rounded(CENT_PLACES, Rounding::HalfUp);
}

Decimal money(double value)
{
    return money(Decimal::from_double(value));
}

Decimal money(QStringView text)
{
    return Decimal::parse_rounded(text, CENT_PLACES, Rounding::HalfUp);
}

QString grouped_money_text(const Decimal& value)
{
    const Decimal cents = money(value);
    // A negative zero is no amount below zero, so it shows no sign.
    return (cents < 0 ? QStringLiteral("-") : QString()) + grouped_digits(cents);
}

QString grouped_digits(const Decimal& value)
{
    QString digits = value.text();
    if (digits.startsWith(u'-')) {
        digits.remove(0, 1);
    }
    qsizetype point = digits.indexOf(u'.');
    if (point < 0) {
        point = digits.size();
    }
    QString grouped;
    for (qsizetype i = 0; i < point; ++i) {
        // The blanks are counted back from the point: with 7 whole digits they go before i = 1 and
        // i = 4, where 6 and 3 digits remain; i > 0 keeps one off the front.
        if (i > 0 && (point - i) % 3 == 0) {
            grouped += u' ';
        }
        grouped += digits[i];
    }
    return grouped + digits.mid(point);
}

QString pay_figure_limit_text()
{
    return QStringLiteral("R ") + grouped_digits(PAY_FIGURE_LIMIT);
}

}  // namespace qm
