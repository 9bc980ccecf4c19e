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

}  // namespace qm
