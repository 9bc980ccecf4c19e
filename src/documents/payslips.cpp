/*
 * Builds one payslip per pay line and writes them all into a single PDF. Small functions each turn
 * part of a line into a table or paragraph, payslip_story sets them in order with gaps between,
 * and export_payslips joins the stories with page breaks before calling write_pdf once. Text in a
 * Paragraph is mark-up and has to be escaped, while text in a plain cell is not. The column widths
 * of each table add up to 180 mm, so the tables share the same left and right edges.
 */
#include "documents/payslips.h"

#include "base/local_time.h"
#include "core/numbers.h"
#include "core/settings.h"
#include "documents/markup.h"
#include "documents/pdf_writer.h"
#include "documents/report_look.h"

#include <array>
#include <iterator>

namespace qm::documents {
namespace {

constexpr double MARGIN_MM = 15.0;
constexpr double GAP_MM = 5.0;
constexpr double HEAD_RULE_POINTS = 0.5;
constexpr double HEAD_PADDING_POINTS = 8.0;
constexpr double NET_PAY_POINTS = 12.0;
constexpr double NET_PAY_PADDING_POINTS = 7.0;

// Ranges read first column, first row, last column, last row, and -1 stands for the last one. Thus
// {0, -1, -1, -1} is the whole bottom row, however many rows the table has.
const CellRange EVERY_CELL{0, 0, -1, -1};
const CellRange LAST_ROW{0, -1, -1, -1};

// The leave types that have balances, with their column titles; unpaid leave follows them.
struct LeaveColumn {
    const char* title;
    LeaveType type;
    // Points to the field of LeaveLeft that holds this type's balance, so one loop can fill the
    // balance row.
    double LeaveLeft::*left;
};
// This order sets the columns of the title, taken and balance rows alike. A type added here also
// needs another column width in leave.
const std::array<LeaveColumn, 3> LEAVE_WITH_BALANCES{{
    {"Annual", LeaveType::Annual, &LeaveLeft::annual},
    {"Sick", LeaveType::Sick, &LeaveLeft::sick},
    {"Family resp.", LeaveType::Family, &LeaveLeft::family},
}};

// A text for paragraph mark-up, or "-" when there is none.
QString escaped_or_dash(const QString& text)
{
    return text.isEmpty() ? QStringLiteral("-") : escape_markup(text);
}

// The employer's block for the top left of the payslip. Only the stored texts are escaped; the
// tags around them must stay live. Without a name the word "Employer" stands in, and a missing
// reference drops its whole line, label included. Line ends within the address act as blanks, so
// it runs on as one line.
QString employer_markup(const Employer& employer)
{
    QString markup = QStringLiteral("<b>")
                     + (employer.name.isEmpty() ? QStringLiteral("Employer") : escape_markup(employer.name))
                     + QStringLiteral("</b><br/>") + escape_markup(employer.address);
    if (!employer.paye_ref.isEmpty()) {
        markup += QStringLiteral("<br/>PAYE ref: ") + escape_markup(employer.paye_ref);
    }
    if (!employer.uif_ref.isEmpty()) {
        markup += QStringLiteral("<br/>UIF ref: ") + escape_markup(employer.uif_ref);
    }
    return markup;
}

// The top of the payslip, two rows of two cells: employer beside the pay period, then employee
// beside tax number and rates.
Table head(const PayRun& run, const PayLine& line, const Employer& employer, const ParagraphStyle& normal)
{
    const LineEmployee& employee = line.employee;
    const QString title = QStringLiteral("<b>PAYSLIP</b><br/>Period: ") + iso_text(run.start_date)
                          + QStringLiteral(" to ") + iso_text(run.end_date)
                          + QStringLiteral("<br/>Paid on: ") + iso_text(run.pay_date);
    // Each field is escaped separately before it is joined to the tags; escaping the joined text
    // would print the tags as letters.
    const QString person = QStringLiteral("<b>") + escape_markup(employee.first_name) + u' '
                           + escape_markup(employee.last_name) + QStringLiteral("</b> (")
                           + escape_markup(employee.employee_no) + QStringLiteral(")<br/>Occupation: ")
                           + escaped_or_dash(employee.job_title) + QStringLiteral("<br/>Department: ")
                           + escaped_or_dash(employee.department);
    const QString tax = QStringLiteral("Income tax number: ") + escaped_or_dash(employee.tax_number)
                        + QStringLiteral("<br/>Normal hourly rate: ") + rand_text(line.hourly_rate)
                        + QStringLiteral("<br/>Overtime rate: ") + rand_text(line.overtime_rate);
    TableStyle style;
    // The green rule covers row 0 only, across both columns, and so parts the employer from the
    // employee. The padding applies to both rows.
    style.add(EVERY_CELL, VerticalAlign{VerticalAlignment::Top})
        .add({0, 0, -1, 0}, RuleBelow{{HEAD_RULE_POINTS, QColor(GREEN)}})
        .add(EVERY_CELL, BottomPadding{HEAD_PADDING_POINTS});
    return {.column_widths_mm = {100, 80},
            .rows = {{Paragraph{employer_markup(employer), normal}, Paragraph{title, normal}},
                     {Paragraph{person, normal}, Paragraph{tax, normal}}},
            .style = std::move(style)};
}

// The report look with its last row, the total, in bold.
TableStyle totalled_style()
{
    TableStyle style = table_style(1);
    // Counts on the caller adding its total as the final row.
    style.add(LAST_ROW, FontFace{Face::Bold});
    return style;
}

// One row per earnings item, then the gross pay. The gross is the line's own figure and is not
// summed from the rows here.
Table earnings(const PayLine& line)
{
    Table table{.column_widths_mm = {85, 30, 30, 35},
                .rows = {text_cells({"Earnings", "Quantity", "Rate", "Amount"})},
                .style = totalled_style()};
    for (const EarningsItem& item : line.earnings) {
        // Quantity and rate are optional. An item without one gets an empty cell, so the amount
        // stays in the fourth column.
        table.rows.push_back({item.label, item.quantity ? quantity_text(*item.quantity) : QString(),
                              item.rate ? rand_text(*item.rate) : QString(), rand_text(item.amount)});
    }
    table.rows.push_back({QStringLiteral("Gross pay"), QString(), QString(), rand_text(line.gross)});
    return table;
}

// Works like earnings with two columns. A line with no deductions still gets the header and the
// total, which is taken from the line and not added up here.
Table deductions(const PayLine& line)
{
    Table table{.column_widths_mm = {145, 35},
                .rows = {text_cells({"Deductions", "Amount"})},
                .style = totalled_style()};
    for (const DeductionItem& item : line.deductions) {
        table.rows.push_back({item.label, rand_text(item.amount)});
    }
    table.rows.push_back({QStringLiteral("Total deductions"), rand_text(line.total_deductions)});
    return table;
}

// A single-row band, white on green, in larger bold type.
Table net_pay(const PayLine& line)
{
    TableStyle style;
    // The right alignment names column 1 alone, so the amount moves to the right while the "NET
    // PAY" label keeps its default place.
    style.add(EVERY_CELL, Background{QColor(GREEN)})
        .add(EVERY_CELL, TextColour{Qt::white})
        .add(EVERY_CELL, FontFace{Face::Bold})
        .add(EVERY_CELL, FontSize{NET_PAY_POINTS})
        .add({1, 0, 1, 0}, HorizontalAlign{HorizontalAlignment::Right})
        .add(EVERY_CELL, BottomPadding{NET_PAY_PADDING_POINTS});
    return {.column_widths_mm = {145, 35},
            .rows = {{QStringLiteral("NET PAY"), rand_text(line.net)}},
            .style = std::move(style)};
}

Table hours(const PayLine& line)
{
    const LineHours& hours = line.hours;
    return {.column_widths_mm = {60, 30, 30, 30, 30},
            .rows = {text_cells({"Hours worked", "Ordinary", "Overtime", "Sunday", "Public holiday"}),
                     {QStringLiteral("This period"), hours.ordinary.text(), hours.overtime.text(),
                      hours.sunday.text(), hours.holiday.text()}},
            .style = table_style()};
}

// Leave taken this period by type and, when the line holds balances, what is left. The title and
// taken rows are filled in the same loop so that their columns cannot drift apart.
Table leave(const PayLine& line)
{
    std::vector<Cell> titles{QStringLiteral("Leave (days)")};
    std::vector<Cell> taken{QStringLiteral("Taken this period")};
    for (const LeaveColumn& column : LEAVE_WITH_BALANCES) {
        titles.emplace_back(QString::fromLatin1(column.title));
        taken.emplace_back(short_text(line.leave_taken.at(column.type)));
    }
    // Unpaid leave is added after the loop because it has no LeaveLeft field to point to; it takes
    // the fifth column in every row.
    titles.emplace_back(QStringLiteral("Unpaid"));
    taken.emplace_back(short_text(line.leave_taken.at(LeaveType::Unpaid)));
    Table table{.column_widths_mm = {60, 30, 30, 30, 30},
                .rows = {std::move(titles), std::move(taken)},
                .style = table_style()};
    // A line without balances gets no balance row at all, rather than a row of zeros or blanks.
    if (line.leave_balance) {
        std::vector<Cell> left{QStringLiteral("Balance")};
        for (const LeaveColumn& column : LEAVE_WITH_BALANCES) {
            // The leading star binds before ".*": the optional balance is opened first, then the
            // column's field is read from it. The check above must therefore stay.
            left.emplace_back(short_text(*line.leave_balance.*column.left));
        }
        left.emplace_back(QString());  // unpaid leave has no balance
        table.rows.push_back(std::move(left));
    }
    return table;
}

Paragraph contributions(const PayLine& line, const ParagraphStyle& normal)
{
    return {QStringLiteral("Employer contributions, not deducted from your pay: UIF ")
                + rand_text(line.uif_employer) + QStringLiteral(", SDL ") + rand_text(line.sdl)
                + u'.',
            normal};
}

}  // namespace

Employer employer_of(const Settings& settings)
{
    return {.name = settings.text(Setting::CompanyName),
            .address = settings.text(Setting::CompanyAddress),
            .paye_ref = settings.text(Setting::CompanyPayeRef),
            .uif_ref = settings.text(Setting::CompanyUifRef)};
}

// The parts in reading order, with a gap between neighbours but none after the last, so a page
// break or the end of the document follows directly.
Story payslip_story(const PayRun& run, const PayLine& line, const Employer& employer,
                    const ParagraphStyle& normal)
{
    return {head(run, line, employer, normal), Spacer{GAP_MM}, earnings(line), Spacer{GAP_MM},
            deductions(line),                  Spacer{GAP_MM}, net_pay(line),  Spacer{GAP_MM},
            hours(line),                       Spacer{GAP_MM}, leave(line),    Spacer{GAP_MM},
            contributions(line, normal)};
}

void export_payslips(const PayRun& run, const std::vector<ListedLine>& lines, const QString& path)
{
    const ParagraphStyle normal = paragraph_styles().normal;
    // The settings are read once, before the loop, so all payslips in the file show the same
    // employer details.
    const Employer employer = employer_of(get_all());
    Story story;
    for (const ListedLine& line : lines) {
        // The break goes before each payslip except the first. Placed after each one, it would
        // also follow the last. With no lines the story stays empty and is still passed to
        // write_pdf.
        if (!story.empty()) {
            story.emplace_back(PageBreak{});
        }
        Story payslip = payslip_story(run, line, employer, normal);
        // The parts are moved rather than copied, which leaves payslip spent; it is not used again
        // before it goes out of scope.
        story.insert(story.end(), std::make_move_iterator(payslip.begin()),
                     std::make_move_iterator(payslip.end()));
    }
    write_pdf(path,
              {.orientation = QPageLayout::Portrait,
               .margins_mm = QMarginsF(MARGIN_MM, MARGIN_MM, MARGIN_MM, MARGIN_MM),
               .title = QStringLiteral("Quillmere payslips")},
              story);
}

}  // namespace qm::documents
