#pragma once
// Readable test failure messages for exact decimals.

#include "core/decimal.h"

#include <ostream>

namespace qm {

inline void PrintTo(const Decimal& value, std::ostream* out)
{
    *out << value.text().toStdString();
}

}  // namespace qm
