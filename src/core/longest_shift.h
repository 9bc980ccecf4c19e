#pragma once
// The longest shift: how long after a clock-in a clock-out still pairs with it, which the
// punches, who is in, the clock records' checks and the worked hours all measure by.

#include "db/sqlite.h"

#include <QtGlobal>

namespace qm {

// A longest shift of `hours` as whole milliseconds, rounded to the nearest: every rule
// that measures shifts compares with this one exact length, so that a setting of 8.2
// hours is 8 h 12 min to the millisecond wherever it is used.
qint64 shift_msecs(double hours);

// The longest-shift setting, read on the caller's connection, as whole milliseconds; a
// stored text that is no number reads as the setting's default.
qint64 max_shift_msecs(db::Connection& conn);

}  // namespace qm
