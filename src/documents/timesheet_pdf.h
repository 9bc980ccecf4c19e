#pragma once
// The timesheet summary as a PDF file: one row per employee with the worked days, the
// hours by kind, the leave days by type and the number of problems to check.

#include "core/period.h"
#include "core/timesheet.h"

#include <QString>

#include <vector>

namespace qm::documents {

// Writes the summaries, in the order given, for the period to `path` (see write_summary);
// an empty list gives the header row alone.
void export_pdf(const std::vector<Summary>& summaries, const Period& period, const QString& path);

}  // namespace qm::documents
