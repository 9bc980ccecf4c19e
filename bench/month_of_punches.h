#pragma once
// Fills the database of the current data folder with active employees and the clock and
// break records of a working month around a period: day workers with lunch and tea, night
// shifts across midnight, split days of two shifts, Saturday work, missed clock-outs,
// breaks never ended, voided corrections and some leave. The same seed gives the same
// records every time.

#include <QDate>

namespace qm::bench {

struct FilledCounts {
    int employees = 0;
    int clock_rows = 0;
    int break_rows = 0;
    int leave_rows = 0;
};

// Adds `employees` employees sharing one PIN hash, with records from a week before
// `first_day` to a week after `last_day`, in one transaction.
FilledCounts fill_month(int employees, QDate first_day, QDate last_day);

}  // namespace qm::bench
