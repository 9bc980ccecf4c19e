#pragma once
// What the person about to freeze a draft pay run should know first, because it makes the
// run's pay wrong: a period that ends after today, whose later hours the run will never
// hold once it is final, and a period longer or shorter than one of its frequency, whose
// pay and PAYE are still worked out as for one whole period. Runs are created whatever
// their period; these sentences only say so, where the user decides.

#include "core/payroll.h"

#include <QDate>
#include <QString>

#include <vector>

namespace qm {

// The sentences for the run's period as of `today`, in this order, each only when it
// holds: "The period ends on 2026-12-31, after today: hours worked after today will not be
// in this run." and "This weekly run covers 25 days; its pay and PAYE are worked out as
// for one week." (a weekly run of other than 7 days, a fortnightly one of other than 14, a
// monthly one longer or shorter than a calendar month from its first day).
std::vector<QString> run_cautions(const PayRun& run, QDate today);

}  // namespace qm
