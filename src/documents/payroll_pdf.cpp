/*
 * Lays out a pay run as one table with a closing total row and passes it to write_summary. Each
 * line's seven figures are gathered once by figures_of, and the same values feed both the running
 * totals and the printed row.
 */
#include "documents/payroll_pdf.h"

#include "base/local_time.h"
#include "documents/markup.h"
#include "documents/pay_figures.h"
#include "documents/report_look.h"
#include "documents/summary_report.h"

#include <array>

namespace qm::documents {
namespace {

// Nine widths for the number, the name and the seven figures, 271 mm in all.
const std::vector<double> WIDTHS_MM{20, 62, 27, 27, 27, 27, 27, 27, 27};

// A line's figures in the order of their columns: gross, PAYE, UIF, other deductions, net
// pay, the employer's UIF and SDL.
using Figures = std::array<Decimal, 7>;

// The order here must follow the titles in header, since figures are matched to columns and to
// their totals by position alone.
Figures figures_of(const PayLine& line)
{
    return {line.gross, line.paye, line.uif_employee, other_deductions(line),
            line.net,   line.uif_employer, line.sdl};
}

std::vector<Cell> header()
{
    return text_cells({"No", "Employee", "Gross", "PAYE", "UIF", "Other", "Net pay",
                       "UIF (employer)", "SDL"});
}

// The name is any cell, so an employee's row can pass a Paragraph and the total row a plain text.
std::vector<Cell> row(Cell no, Cell name, const Figures& figures)
{
    std::vector<Cell> cells{std::move(no), std::move(name)};
    for (const Decimal& figure : figures) {
        cells.emplace_back(rand_text(figure));
    }
    return cells;
}

QString period_line(const PayRun& run)
{
    return QStringLiteral("Payroll summary: ") + iso_text(run.start_date) + QStringLiteral(" to ")
           + iso_text(run.end_date) + QStringLiteral(", paid ") + iso_text(run.pay_date)
           + (run.is_draft() ? QStringLiteral(" (DRAFT)") : QString());
}

}  // namespace

void export_payroll_pdf(const PayRun& run, const std::vector<ListedLine>& lines, const QString& path)
{
    const ParagraphStyle normal = paragraph_styles().normal;
    TableStyle style = table_style(2);
    // A range gives its first column and row, then its last column and row, with -1 meaning the
    // last one. This makes the bottom row bold, so "Total" has to be the final row added.
    style.add({0, -1, -1, -1}, FontFace{Face::Bold});
    Table table{.column_widths_mm = WIDTHS_MM, .rows = {header()}, .style = std::move(style)};
    Figures totals{};
    for (const ListedLine& line : lines) {
        const Figures figures = figures_of(line);
        for (std::size_t i = 0; i < figures.size(); ++i) {
            // Adds the Decimal figures themselves, not the texts that rand_text makes of them.
            totals[i] += figures[i];
        }
        const LineEmployee& employee = line.employee;
        // The name is a Paragraph and is read as mark-up, so it is escaped; the number is a plain
        // cell and goes in as it is.
        table.rows.push_back(row(employee.employee_no,
                                 Paragraph{escape_markup(full_name(employee)), normal}, figures));
    }
    table.rows.push_back(row(QString(), QStringLiteral("Total"), totals));
    write_summary(path, {
        .own_name = QStringLiteral("Payroll summary"),
        .document_title = QStringLiteral("Quillmere payroll summary"),
        .period_line = period_line(run),
        .table = std::move(table),
    });
}

}  // namespace qm::documents
