#pragma once
// The frozen form of a finalised run's line: the whole listed line as one JSON object,
// members in the line's own field order, nested records in theirs and lists in their order,
// written in the program's stored JSON form (core/json_text.h). Money, hours, quantities,
// dates, the frequency and labels are strings, each the text that the line's value is
// written as ("0" and "0.00" stay apart; a row without a quantity or a unit rate has ""); the
// ids are whole numbers; the leave figures are fractional numbers; a line without leave
// balances has null for them.

#include "core/payroll.h"

#include <QString>

namespace qm {

QString snapshot_text(const ListedLine& line);

// The line of a snapshot text, which snapshot_text writes out again byte for byte. A text
// that is no snapshot, or whose strings are not the texts of the values they hold (an
// amount "1,200.00", a date " 2026-11-01"), is a DataError.
ListedLine read_snapshot(const QString& text);

}  // namespace qm
