/*
 * Works out the deductions left over once PAYE and the employee's UIF are taken off.
 */
#include "documents/pay_figures.h"

#include "core/money.h"

namespace qm::documents {

Decimal other_deductions(const PayLine& line)
{
    const Decimal other = money(line.total_deductions - line.paye - line.uif_employee);
    // A zero result is replaced by a fresh one, which drops any minus sign.
    return other.is_zero() ? money(0) : other;
}

}  // namespace qm::documents
