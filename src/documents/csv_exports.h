#pragma once
// The CSV exports of the timesheets, of the leave report and of a pay run. Each writes the records it
// is given, in their order, under one header row: no sorting, filtering, totals, titles or
// blank rows. The writers ask nothing, read no settings or database, and keep no state.
// Writing to a path replaces the file whole (see write_whole_file); an operating-system
// failure is an OsError for the calling screen to show.

#include "core/leave_report.h"
#include "core/payroll.h"
#include "core/timesheet.h"

#include <QIODevice>
#include <QString>

#include <vector>

namespace qm::documents {

// The timesheet file: for each summary a row per worked day, then a row per problem, then
// one row of the period's leave days when any leave was taken. Day rows have 13 cells,
// problem rows 5 and the leave row 17, like the header.
void export_csv(const std::vector<Summary>& summaries, QIODevice& device);
void export_csv(const std::vector<Summary>& summaries, const QString& path);

// The leave report file: one row of 9 cells per employee, the day texts as the rows hold
// them.
void export_leave_csv(const std::vector<LeaveReportRow>& rows, QIODevice& device);
void export_leave_csv(const std::vector<LeaveReportRow>& rows, const QString& path);

// The pay run file: one row of 17 cells per listed line, its hours and money written as
// the line holds them (173.33, 1234.50, the "0" of UIF not owed), the other deductions
// worked out exactly, and the leave days taken in their shortest form with a point (0.0,
// 2.5).
void export_payroll_csv(const std::vector<ListedLine>& lines, QIODevice& device);
void export_payroll_csv(const std::vector<ListedLine>& lines, const QString& path);

}  // namespace qm::documents
