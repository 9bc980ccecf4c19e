#pragma once
// The leave report as a PDF file: the leave each employee took in a period by type and
// the days left at its end.

#include "core/leave_report.h"
#include "core/period.h"

#include <QString>

#include <vector>

namespace qm::documents {

// Writes the rows, in the order given and their texts as they stand, for the period to
// `path` (see write_summary).
void export_leave_pdf(const std::vector<LeaveReportRow>& rows, const Period& period,
                      const QString& path);

}  // namespace qm::documents
