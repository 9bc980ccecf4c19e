/*
 * Builds one table from the timesheet summaries and hands it, with its titles and a closing note,
 * to write_summary. The header row goes in first, then a row per summary in the order given. The
 * widths, the header and the rows must agree column by column: there are fourteen, and a row has
 * nine cells before its leave and one after, so its leave must hold four entries.
 */
#include "documents/timesheet_pdf.h"

#include "core/numbers.h"
#include "documents/markup.h"
#include "documents/report_look.h"
#include "documents/summary_report.h"

namespace qm::documents {
namespace {

// In the header's order; they add up to 273 mm, so widening one column widens the table unless
// another gives way.
const std::vector<double> WIDTHS_MM{18, 48, 32, 12, 19, 19, 17, 17, 17, 15, 13, 15, 15, 16};

std::vector<Cell> header()
{
    return text_cells({"No", "Employee", "Department", "Days", "Ordinary", "Overtime", "Sunday",
                       "Holiday", "Total", "Annual", "Sick", "Family", "Unpaid", "To check"});
}

std::vector<Cell> row(const Summary& summary, const ParagraphStyle& normal)
{
    const EmployeeRecord& employee = summary.employee;
    // Name and department become paragraphs, whose text is markup, so both are escaped first.
    std::vector<Cell> cells{
        employee.employee_no,
        Paragraph{escape_markup(full_name(employee)), normal},
        Paragraph{escape_markup(employee.department), normal},
        static_cast<qint64>(summary.days.size()),
        hours_text(summary.ordinary),
        hours_text(summary.overtime),
        hours_text(summary.sunday),
        hours_text(summary.holiday),
        hours_text(summary.total()),
    };
    // The leave type is not looked at: the cells come in the container's own order, which has to
    // match Annual, Sick, Family, Unpaid in the header.
    for (const auto& [leave_type, days] : summary.leave) {
        cells.emplace_back(short_text(days));
    }
    // Nothing to check leaves the cell blank instead of showing 0.
    if (summary.exceptions.empty()) {
        cells.emplace_back(QString());
    } else {
        cells.emplace_back(static_cast<qint64>(summary.exceptions.size()));
    }
    return cells;
}

}  // namespace

void export_pdf(const std::vector<Summary>& summaries, const Period& period, const QString& path)
{
    const ParagraphStyle normal = paragraph_styles().normal;
    Table table{.column_widths_mm = WIDTHS_MM, .rows = {header()}, .style = table_style(3)};
    for (const Summary& summary : summaries) {
        table.rows.push_back(row(summary, normal));
    }
    write_summary(path, {
        .own_name = QStringLiteral("Timesheet"),
        .document_title = QStringLiteral("Quillmere timesheet"),
        .period_line = QStringLiteral("Timesheet summary: ") + report_date(period.start)
                       + QStringLiteral(" to ") + report_date(period.end),
        .table = std::move(table),
        .after_table = {Spacer{4},
                        Paragraph{QStringLiteral("Hours are shown as hours:minutes. Leave is shown in days."),
                                  normal}},
    });
}

}  // namespace qm::documents
