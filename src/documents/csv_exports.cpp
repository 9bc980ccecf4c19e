/*
 * Writes the timesheet, leave and payroll exports as CSV. Each has a form that writes to a device
 * and one that takes a path and passes the first to write_whole_file as a callback, so both
 * produce the same rows. The header goes out first, and cells meet their headings by position
 * alone: a column added or moved in a header must be changed in the functions that build its rows
 * too. Employee numbers, names and departments pass through safe_cell on the way.
 */
#include "documents/csv_exports.h"

#include "base/local_time.h"
#include "core/numbers.h"
#include "documents/csv_writer.h"
#include "documents/pay_figures.h"
#include "documents/whole_file.h"

#include <algorithm>

namespace qm::documents {
namespace {

const QStringList TIMESHEET_HEADER = {
    QStringLiteral("Employee no"),       QStringLiteral("Name"),
    QStringLiteral("Department"),        QStringLiteral("Date"),
    QStringLiteral("Clock in"),          QStringLiteral("Clock out"),
    QStringLiteral("Ordinary hours"),    QStringLiteral("Overtime hours"),
    QStringLiteral("Sunday hours"),      QStringLiteral("Public holiday hours"),
    QStringLiteral("Total hours"),       QStringLiteral("Unpaid break hours"),
    QStringLiteral("Paid break hours"),  QStringLiteral("Annual leave days"),
    QStringLiteral("Sick leave days"),   QStringLiteral("Family leave days"),
    QStringLiteral("Unpaid leave days"),
};

const QStringList LEAVE_HEADER = {
    QStringLiteral("Employee no"),    QStringLiteral("Name"),
    QStringLiteral("Annual taken"),   QStringLiteral("Sick taken"),
    QStringLiteral("Family taken"),   QStringLiteral("Unpaid taken"),
    QStringLiteral("Annual balance"), QStringLiteral("Sick balance"),
    QStringLiteral("Family balance"),
};

const QStringList PAYROLL_HEADER = {
    QStringLiteral("Employee no"),  QStringLiteral("Name"),
    QStringLiteral("Ordinary h"),   QStringLiteral("Overtime h"),
    QStringLiteral("Sunday h"),     QStringLiteral("Holiday h"),
    QStringLiteral("Gross"),        QStringLiteral("PAYE"),
    QStringLiteral("UIF employee"), QStringLiteral("Other deductions"),
    QStringLiteral("Net pay"),      QStringLiteral("UIF employer"),
    QStringLiteral("SDL"),          QStringLiteral("Annual taken"),
    QStringLiteral("Sick taken"),   QStringLiteral("Family taken"),
    QStringLiteral("Unpaid taken"),
};

// The hour columns of a day row lie between its shift times and the leave columns.
constexpr qsizetype BLANK_CELLS_BEFORE_LEAVE = 9;

QString joined_times(const std::vector<Shift>& shifts, QDateTime Shift::*end)
{
    // Each shift adds one entry in the order of the list, so the second time under Clock in
    // belongs with the second under Clock out. A day without shifts gives an empty cell.
    QStringList times;
    for (const Shift& shift : shifts) {
        times.append(hm_text(shift.*end));
    }
    return times.join(QStringLiteral(" / "));
}

QStringList day_cells(const DayHours& day)
{
    // These ten cells follow the three identity cells and run from Date to Paid break hours,
    // columns 4 to 13. Leave is not given by day; it has a row of its own.
    return {iso_text(day.day),
            joined_times(day.shifts, &Shift::clock_in),
            joined_times(day.shifts, &Shift::clock_out),
            decimal_hours(day.ordinary),
            decimal_hours(day.overtime),
            decimal_hours(day.sunday),
            decimal_hours(day.holiday),
            decimal_hours(day.worked),
            decimal_hours(day.unpaid_break),
            decimal_hours(day.paid_break)};
}

QStringList problem_cells(const Problem& problem)
{
    // The message takes the Clock in column, and its prefix tells the row from one with shift
    // times.
    return {iso_text(problem.date), QStringLiteral("CHECK: ") + problem.text};
}

bool any_leave(const LeaveDays& leave)
{
    // A negative figure counts as leave too; only when every entry is zero is the leave row left
    // out.
    return std::any_of(leave.begin(), leave.end(),
                       [](const LeaveDays::Entry& entry) { return entry.second != 0.0; });
}

QStringList leave_cells(const LeaveDays& leave)
{
    QStringList cells{QStringLiteral("Leave in period")};
    // Three identity cells, the label under Date and nine blanks fill columns 1 to 13, so the
    // first figure lands in column 14, Annual leave days. A new column before the leave ones needs
    // one more blank.
    for (qsizetype i = 0; i < BLANK_CELLS_BEFORE_LEAVE; ++i) {
        cells.append(QString());
    }
    for (const LeaveDays::Entry& entry : leave) {
        // The entries have to come in the header's order: annual, sick, family, unpaid.
        cells.append(short_text(entry.second));
    }
    return cells;
}

// An employee's days come first, then the problems, then at most one leave row. With none of these
// the employee does not appear in the file at all.
void write_summary(CsvWriter& csv, const Summary& summary)
{
    const EmployeeRecord& employee = summary.employee;
    const QStringList identity = {
        safe_cell(employee.employee_no),
        safe_cell(full_name(employee)),
        safe_cell(employee.department),
    };
    for (const DayHours& day : summary.days) {
        csv.write_row(identity + day_cells(day));
    }
    for (const Problem& problem : summary.exceptions) {
        csv.write_row(identity + problem_cells(problem));
    }
    if (any_leave(summary.leave)) {
        csv.write_row(identity + leave_cells(summary.leave));
    }
}

QStringList pay_line_cells(const PayLine& line)
{
    const LineEmployee& employee = line.employee;
    QStringList cells{
        safe_cell(employee.employee_no),
        safe_cell(full_name(employee)),
        line.hours.ordinary.text(),
        line.hours.overtime.text(),
        line.hours.sunday.text(),
        line.hours.holiday.text(),
        line.gross.text(),
        line.paye.text(),
        line.uif_employee.text(),
        other_deductions(line).text(),
        line.net.text(),
        line.uif_employer.text(),
        line.sdl.text(),
    };
    // The list above fills 13 columns, Employee no to SDL; the entries of leave_taken go on from
    // column 14, so they must run annual, sick, family, unpaid.
    for (const LeaveDays::Entry& entry : line.leave_taken) {
        cells.append(exact_text(entry.second));
    }
    return cells;
}

}  // namespace

void export_csv(const std::vector<Summary>& summaries, QIODevice& device)
{
    CsvWriter csv(device);
    csv.write_row(TIMESHEET_HEADER);
    for (const Summary& summary : summaries) {
        write_summary(csv, summary);
    }
}

void export_csv(const std::vector<Summary>& summaries, const QString& path)
{
    write_whole_file(path, [&](QIODevice& file) { export_csv(summaries, file); });
}

void export_leave_csv(const std::vector<LeaveReportRow>& rows, QIODevice& device)
{
    CsvWriter csv(device);
    csv.write_row(LEAVE_HEADER);
    for (const LeaveReportRow& row : rows) {
        QStringList cells{safe_cell(row.no), safe_cell(row.name)};
        // The header has four taken columns but three balances, as unpaid leave has no balance.
        // The figures are copied as they stand, so their order in the row decides their column.
        cells.append(QStringList(row.taken.begin(), row.taken.end()));
        cells.append(QStringList(row.balance.begin(), row.balance.end()));
        csv.write_row(cells);
    }
}

void export_leave_csv(const std::vector<LeaveReportRow>& rows, const QString& path)
{
    write_whole_file(path, [&](QIODevice& file) { export_leave_csv(rows, file); });
}

void export_payroll_csv(const std::vector<ListedLine>& lines, QIODevice& device)
{
    CsvWriter csv(device);
    csv.write_row(PAYROLL_HEADER);
    for (const ListedLine& line : lines) {
        csv.write_row(pay_line_cells(line));
    }
}

void export_payroll_csv(const std::vector<ListedLine>& lines, const QString& path)
{
    write_whole_file(path, [&](QIODevice& file) { export_payroll_csv(lines, file); });
}

}  // namespace qm::documents
