#pragma once
// The frozen form of a finalised run's line: the whole listed line as one JSON object,
// members in the line's own field order, nested records in theirs and lists in their order,
// written in the program's stored JSON form (core/json_text.h). Money, hours, dates and labels
// are strings; the ids are whole numbers; the leave figures are fractional numbers; a line
// without leave balances has null for them.

#include "core/payroll.h"

#include <QString>

namespace qm {

QString snapshot_text(const ListedLine& line);

// The line of a snapshot text. A text that is no snapshot is a DataError.
ListedLine read_snapshot(const QString& text);

}  // namespace qm
