#pragma once
// The one figure of a pay line that the payroll exports work out themselves.

#include "core/decimal.h"
#include "core/pay_line.h"

namespace qm::documents {

// The line's deductions besides PAYE and the employee's UIF: its total deductions less both,
// worked out exactly, with two decimals; 0.00, never -0.00, when there are none.
Decimal other_deductions(const PayLine& line);

}  // namespace qm::documents
