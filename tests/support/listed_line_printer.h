#pragma once
// Readable test failure messages for pay lines: their snapshot text.

#include "core/pay_snapshot.h"

#include <ostream>

namespace qm {

inline void PrintTo(const ListedLine& line, std::ostream* out)
{
    *out << snapshot_text(line).toStdString();
}

}  // namespace qm
