#pragma once
// Fills the database of the current data folder with active employees and the clock and
// break records of a working month around a period, and of the history kept before it:
// day workers with lunch and tea, night shifts across midnight, split days of two shifts,
// Saturday work, missed clock-outs, breaks never ended, voided corrections and some leave.
// The same seed gives the same records every time, and the records of the period are the
// same whatever history lies before them.

#include <QDate>

namespace qm::bench {

struct FilledCounts {
    int employees = 0;
    int clock_rows = 0;
    int break_rows = 0;
    int leave_rows = 0;
};

// Adds `employees` employees sharing one PIN hash, with records from a week before
// `first_day` to a week after `last_day`, and from a week before `history_from`, when it is
// given and earlier, up to those, in one transaction. The records are made and stored eight
// weeks at a time, so that years of history take no more memory than a few weeks.
FilledCounts fill_month(int employees, QDate first_day, QDate last_day, QDate history_from = {});

}  // namespace qm::bench
