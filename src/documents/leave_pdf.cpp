/*
 * Builds the leave report as a single table and hands it to write_summary with its titles and
 * period line. The header row goes in first, then one row per employee, so an empty list still
 * gives a table with its header.
 */
#include "documents/leave_pdf.h"

#include "documents/markup.h"
#include "documents/report_look.h"
#include "documents/summary_report.h"

namespace qm::documents {
namespace {

// Nine widths for the nine header texts, 244 mm in all; a new column needs a change here, in
// header and in row.
const std::vector<double> WIDTHS_MM{20, 70, 22, 22, 22, 22, 22, 22, 22};

// Each header but the first two names the leave type above "taken" or "balance".
std::vector<Cell> header()
{
    return text_cells({"No", "Employee", "Annual\ntaken", "Sick\ntaken", "Family\ntaken",
                       "Unpaid\ntaken", "Annual\nbalance", "Sick\nbalance", "Family\nbalance"});
}

std::vector<Cell> row(const LeaveReportRow& report_row, const ParagraphStyle& normal)
{
    std::vector<Cell> cells{report_row.no, Paragraph{escape_markup(report_row.name), normal}};
    // The taken figures go in before the balances because the header lists its four "taken"
    // columns first; nothing else ties a figure to its title.
    cells.insert(cells.end(), report_row.taken.begin(), report_row.taken.end());
    cells.insert(cells.end(), report_row.balance.begin(), report_row.balance.end());
    return cells;
}

}  // namespace

void export_leave_pdf(const std::vector<LeaveReportRow>& rows, const Period& period,
                      const QString& path)
{
    const ParagraphStyle normal = paragraph_styles().normal;
    Table table{.column_widths_mm = WIDTHS_MM, .rows = {header()}, .style = table_style(2)};
    for (const LeaveReportRow& report_row : rows) {
        table.rows.push_back(row(report_row, normal));
    }
    write_summary(path, {
        .own_name = QStringLiteral("Leave report"),
        .document_title = QStringLiteral("Quillmere leave report"),
        .period_line = QStringLiteral("Leave taken ") + report_date(period.start)
                       + QStringLiteral(" to ") + report_date(period.end) + QStringLiteral(", with balances at ")
                       + report_date(period.end) + QStringLiteral(" (days)"),
        .table = std::move(table),
    });
}

}  // namespace qm::documents
