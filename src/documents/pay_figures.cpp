#include "documents/pay_figures.h"

#include "core/money.h"

namespace qm::documents {

Decimal other_deductions(const PayLine& line)
{
    const Decimal other = money(Decimal::parse(line.total_deductions) - Decimal::parse(line.paye)
                                - Decimal::parse(line.uif_employee));
    return other.is_zero() ? money(0) : other;
}

}  // namespace qm::documents
