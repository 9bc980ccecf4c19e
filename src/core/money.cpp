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
    QString digits = cents.text();
    if (digits.startsWith(u'-')) {
        digits.remove(0, 1);  // also the sign of a negative zero, which is no amount below zero
    }
    const qsizetype point = digits.indexOf(u'.');
    QString grouped = cents < 0 ? QStringLiteral("-") : QString();
    for (qsizetype i = 0; i < point; ++i) {
        if (i > 0 && (point - i) % 3 == 0) {
            grouped += u' ';
        }
        grouped += digits[i];
    }
    return grouped + digits.mid(point);
}

}  // namespace qm
