#pragma once
// The pay run summary as a PDF file: one row per pay line with its pay, deductions, net pay
// and the employer's contributions, and a bold row of their totals.

#include "core/payroll.h"

#include <QString>

#include <vector>

namespace qm::documents {

// Writes the run's lines, in the order given, to `path` (see write_summary). The totals are
// summed exactly, so they equal the figures above them to the cent; a draft run's period
// line says so.
void export_payroll_pdf(const PayRun& run, const std::vector<ListedLine>& lines, const QString& path);

}  // namespace qm::documents
