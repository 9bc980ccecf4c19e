// The pay run summary and the payslips, read back from the written files as a reader
// program sees them.

#include "documents/payroll_pdf.h"
#include "documents/payslips.h"

#include "base/errors.h"
#include "core/settings.h"
#include "documents/report_look.h"
#include "pay_lines.h"
#include "pdf_reading.h"
#include "support/data_folder.h"
#include "support/from_text.h"
#include "support/refusal.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>

namespace qm::documents {
namespace {

using test::dec;
using test::mm_points;

// Nine headings joined by single blanks, the way page_words and page_lines give them. "Net pay"
// and "UIF (employer)" are one heading each, so splitting at blanks does not give the columns.
const char SUMMARY_HEADER[] = "No Employee Gross PAYE UIF Other Net pay UIF (employer) SDL";

// The lines of a page as pdftotext lays them out, each with its blanks collapsed, empty ones
// left out.
QStringList page_lines(const QString& page)
{
    // The -layout option pads columns with blanks to keep their places on the page. Collapsing
    // them lets a row be compared by its words and their order, whatever the column widths are.
    QStringList lines;
    for (const QString& line : page.split('\n')) {
        if (!line.simplified().isEmpty()) {
            lines << line.simplified();
        }
    }
    return lines;
}

// The exporters take no employer as an argument, so the tests give them one through the saved
// settings. A test that never calls set_employer gets the documents' own fallback, such as the
// heading "Payroll summary".
class PayrollPdfTest : public test::DataFolderTest {
protected:
    // Saves all four settings on each call, so an argument left out is stored as empty and nothing
    // from an earlier call in the same test lingers.
    void set_employer(const QString& name, const QString& address = {}, const QString& paye_ref = {},
                      const QString& uif_ref = {})
    {
        save_settings({{Setting::CompanyName, name},
                       {Setting::CompanyAddress, address},
                       {Setting::CompanyPayeRef, paye_ref},
                       {Setting::CompanyUifRef, uif_ref}});
    }

    // Initialised after the base class is constructed and before SetUp runs, so folder() has to be
    // usable from construction on. Tests that export more than once write over this same file.
    QString path = QDir(folder()).filePath("out.pdf");
};

TEST_F(PayrollPdfTest, SummaryIsLandscapeA4WithItsTitleHeadingAndPeriodLine)
{
    const QString period = "Payroll summary: 2026-11-01 to 2026-11-30, paid 2026-11-25";
    struct Case {
        QString company;
        RunStatus status;
        QString heading_and_period;
    };
    const Case cases[] = {
        {"", RunStatus::Draft, "Payroll summary " + period + " (DRAFT)"},
        {"A & B <Ltd>", RunStatus::Final, "A & B <Ltd> " + period},
        {"Karoo Farms", RunStatus::Draft, "Karoo Farms " + period + " (DRAFT)"},
    };
    // The cases share one path, so each export must replace the file before it. An empty company
    // name gives way to the heading "Payroll summary", and only the draft runs end in "(DRAFT)".
    for (const Case& c : cases) {
        set_employer(c.company);
        // No lines: the header row and the bold totals row of zeros.
        export_payroll_pdf(test::november_run(c.status), {}, path);
        const test::PdfInfo info = test::pdf_info(path);
        EXPECT_EQ(info.title, "Quillmere payroll summary");
        EXPECT_EQ(info.pages, 1);
        EXPECT_EQ(info.page_size, "842 x 595 pts (A4)");
        // Seven zeros follow "Total", one for each money column; the number and employee columns
        // have no sum. Comparing the whole page also shows that nothing else is printed on it.
        EXPECT_EQ(test::page_words(path).value(0),
                  c.heading_and_period + ' ' + SUMMARY_HEADER + " Total" + QString(" R 0.00").repeated(7));
    }
}

TEST_F(PayrollPdfTest, SummaryRowsShowEachLinesFiguresUnderTheirTotals)
{
    // The totals row is the sum of the rows above it, negative figures included: for net pay 16
    // 092.01 + 15 531.00 + 1 500.00 - 1 847.58 = 31 275.43. The Other column adds 122.88 and 1
    // 998.51 to 2 121.39.
    export_payroll_pdf(test::november_run(RunStatus::Final), test::sample_lines(), path);
    EXPECT_EQ(page_lines(test::page_texts(path).value(0)),
              (QStringList{
                  "Payroll summary",
                  "Payroll summary: 2026-11-01 to 2026-11-30, paid 2026-11-25",
                  SUMMARY_HEADER,
                  "E001 Thandi Nkosi R 17 590.80 R 1 200.00 R 175.91 R 122.88 R 16 092.01 R 175.91 R 175.91",
                  "-7 @Ann Smith R 16 900.00 R 1 200.00 R 169.00 R 0.00 R 15 531.00 R 169.00 R 169.00",
                  "E003 Jo \"JJ\" Botha, Jr R 1 500.00 R 0.00 R 0.00 R 0.00 R 1 500.00 R 0.00 R 0.00",
                  "E004 Zoë Muñoz R 152.45 R 0.00 R 1.52 R 1 998.51 -R 1 847.58 R 1.52 R 1.52",
                  "Total R 36 143.25 R 2 400.00 R 346.43 R 2 121.39 R 31 275.43 R 346.43 R 346.43",
              }));
    // The nine columns are 271 mm wide, the figures right-aligned within their padding.
    const test::PdfWord sdl = test::find_word(test::pdf_words(path), "SDL");
    // The table begins at the 12 mm margin, so its right edge lies 283 mm from the page's left
    // edge, and the heading ends 3 points of padding before that. A changed column width or a
    // left-aligned last column moves the word further than the half point allowed.
    EXPECT_NEAR(sdl.right, mm_points(12 + 271) - 3, 0.5);
}

TEST_F(PayrollPdfTest, SummaryTotalsAreSummedExactly)
{
    // Summed as doubles, three of these would come to R 99 999 999 999 999.98.
    std::vector<ListedLine> lines(3, test::sample_lines().front());
    // Only the gross is replaced, and the document is expected to print it without checking it
    // against the earnings. PAYE stays at 1200.00 on each of the three copies, hence the R 3
    // 600.00 next to the large total.
    for (ListedLine& line : lines) {
        line.gross = dec("33333333333333.33");
    }
    export_payroll_pdf(test::november_run(RunStatus::Final), lines, path);
    EXPECT_TRUE(test::page_words(path).value(0).contains("Total R 99 999 999 999 999.99 R 3 600.00"))
        << test::page_words(path).value(0).toStdString();
}

TEST_F(PayrollPdfTest, PayslipsAreUprightA4OnePageEachInTheOrderGiven)
{
    set_employer("A & B <Ltd>");
    const std::vector<ListedLine> lines = test::sample_lines();
    export_payslips(test::november_run(RunStatus::Final), lines, path);
    const test::PdfInfo info = test::pdf_info(path);
    EXPECT_EQ(info.title, "Quillmere payslips");
    EXPECT_EQ(info.page_size, "595 x 842 pts (A4)");
    const QStringList pages = test::page_words(path);
    // Both counts are asserted rather than expected, because the loop below indexes the pages and
    // a short list would be read past its end.
    ASSERT_EQ(info.pages, 4);
    ASSERT_EQ(pages.size(), 4);
    const char* const people[] = {"Thandi Nkosi (E001)", "@Ann Smith (-7)", "Jo \"JJ\" Botha, Jr (E003)",
                                  "Zoë Muñoz (E004)"};
    // Start, name and end are checked on each page: the start shows that the payslip begins there,
    // the name shows the order, and the closing SDL figure shows that the payslip also finishes on
    // the same page.
    for (int page = 0; page < 4; ++page) {
        EXPECT_TRUE(pages[page].startsWith("A & B <Ltd> PAYSLIP")) << pages[page].toStdString();
        EXPECT_TRUE(pages[page].contains(people[page])) << pages[page].toStdString();
        EXPECT_TRUE(pages[page].endsWith("SDL " + rand_text(lines[page].sdl) + '.'));
    }
    // The head stands in the top left corner between the 15 mm margins.
    const test::PdfWord first = test::find_word(test::pdf_words(path), "A");
    // The 3 points are the cell's padding inside the margin. The vertical tolerance is wider than
    // the horizontal one, so the word's box may begin a few points off the top of the cell.
    EXPECT_NEAR(first.left, mm_points(15) + 3, 0.5);
    EXPECT_NEAR(first.top, mm_points(15) + 3, 4.0);

    // A run without lines still gives a valid file of one blank page. The page count is checked as
    // well because value(0) is also an empty string when there are no pages.
    export_payslips(test::november_run(RunStatus::Final), {}, path);
    EXPECT_EQ(test::pdf_info(path).pages, 1);
    EXPECT_EQ(test::page_words(path).value(0), "");
}

TEST_F(PayrollPdfTest, APayslipPrintsTheLinesFiguresAsTheLineHoldsThem)
{
    set_employer("A & B <Ltd>", "12 Main Road, Paarl", "7123456789", "U123456789");
    // The expected rows follow the first sample line item by item. Days lose their trailing zeros,
    // so 2.0 prints as 2 and 0.5 stays 0.5, while hours keep two decimals. The head shows the
    // line's overtime rate of 115.47 and the earnings row its own 136.35; neither is worked out
    // from the other.
    export_payslips(test::november_run(RunStatus::Final), test::sample_lines(), path);
    const QStringList pages = test::page_texts(path);
    ASSERT_EQ(pages.size(), 4);
    // Each of the head's rows holds two paragraphs side by side.
    EXPECT_EQ(page_lines(pages[0]),
              (QStringList{
                  "A & B <Ltd> PAYSLIP",
                  "12 Main Road, Paarl Period: 2026-11-01 to 2026-11-30",
                  "PAYE ref: 7123456789 Paid on: 2026-11-25",
                  "UIF ref: U123456789",
                  "Thandi Nkosi (E001) Income tax number: 0123456789",
                  "Occupation: Foreman Normal hourly rate: R 76.98",
                  "Department: Workshop Overtime rate: R 115.47",
                  "Earnings Quantity Rate Amount",
                  "Salary R 15 000.00",
                  "Overtime x1.5 8.00 h R 136.35 R 1 090.80",
                  "Allowance R 1 500.00",
                  "Gross pay R 17 590.80",
                  "Deductions Amount",
                  "PAYE R 1 200.00",
                  "UIF R 175.91",
                  "Uniform <2 sets> & boots R 122.88",
                  "Total deductions R 1 498.79",
                  "NET PAY R 16 092.01",
                  "Hours worked Ordinary Overtime Sunday Public holiday",
                  "This period 173.33 8.00 0.00 0.00",
                  "Leave (days) Annual Sick Family resp. Unpaid",
                  "Taken this period 2 0 0.5 0",
                  "Balance 12.5 28 3",
                  "Employer contributions, not deducted from your pay: UIF R 175.91, SDL R 175.91.",
              }));
    // Without a job title, department or tax number, deductions beyond PAYE and UIF, or
    // balances.
    const QStringList hourly = page_lines(pages[1]);
    // The employer's name, address and two references take the first four rows, so the employee's
    // part begins at index 4. Missing texts print as "-" and their labels stay.
    EXPECT_EQ(hourly.mid(4, 3), (QStringList{"@Ann Smith (-7) Income tax number: -",
                                              "Occupation: - Normal hourly rate: R 100.00",
                                              "Department: - Overtime rate: R 150.00"}));
    // The contributions come straight after the days taken, which shows that the Balance row is
    // left out when the line has no balances, rather than printed empty.
    EXPECT_EQ(hourly.mid(hourly.size() - 3),
              (QStringList{"Leave (days) Annual Sick Family resp. Unpaid", "Taken this period 0 0 0 0",
                           "Employer contributions, not deducted from your pay: UIF R 169.00, SDL R 169.00."}));
    // No deductions at all, and the "0" of an exempt employee's UIF and of SDL not owed.
    const QString exempt = pages[2].simplified();
    // With no deduction rows, the total follows the table's header directly. The check on the
    // simplified page would fail if a PAYE or UIF row of zero were printed between them.
    EXPECT_TRUE(exempt.contains("Deductions Amount Total deductions R 0.00 NET PAY R 1 500.00"));
    EXPECT_TRUE(exempt.contains("Balance -2.5 30 3"));
    EXPECT_TRUE(exempt.endsWith("UIF R 0.00, SDL R 0.00."));
    // Unpaid leave taken off the salary, and a net pay below zero.
    const QString overdrawn = pages[3].simplified();
    EXPECT_TRUE(overdrawn.contains("Unpaid leave 2.00 days -R 923.78 -R 1 847.55 Gross pay R 152.45"));
    EXPECT_TRUE(overdrawn.contains("NET PAY -R 1 847.58"));
}

TEST_F(PayrollPdfTest, TheEmployersDetailsPrintAsTypedWithTheLinesTheyHave)
{
    // Compares the mark-up before it is laid out. An empty name becomes "Employer" and an empty
    // reference loses its whole row, but an empty address keeps its break, so "Co" with only a
    // PAYE reference has two breaks in a row. What was typed is escaped, which keeps "<Ltd>" from
    // being taken for a tag.
    struct Case {
        Employer employer;
        QString markup;
    };
    const Case cases[] = {
        {{"", "12 Main Road", "", ""}, "<b>Employer</b><br/>12 Main Road"},
        {{"A & B <Ltd>", "1 Dorp St", "", "U1"}, "<b>A &amp; B &lt;Ltd&gt;</b><br/>1 Dorp St<br/>UIF ref: U1"},
        {{"Co", "1 Dorp St", "P&1", "U<1>"},
         "<b>Co</b><br/>1 Dorp St<br/>PAYE ref: P&amp;1<br/>UIF ref: U&lt;1&gt;"},
        {{"Co", "", "7123", ""}, "<b>Co</b><br/><br/>PAYE ref: 7123"},
        // The address is one line on the settings page; a line end in it is no mark-up.
        {{"Co", "1 Dorp St\nPaarl", "", ""}, "<b>Co</b><br/>1 Dorp St\nPaarl"},
    };
    const ParagraphStyle normal = paragraph_styles().normal;
    for (const Case& c : cases) {
        const Story story =
            payslip_story(test::november_run(RunStatus::Final), test::sample_lines().front(), c.employer, normal);
        const Table& head = std::get<Table>(story.front());
        // The employer's details are the top left cell of the head table, which is the first item
        // of the story. std::get throws if either holds another type, so a changed layout fails
        // here at once.
        EXPECT_EQ(std::get<Paragraph>(head.rows[0][0]).markup, c.markup);
    }
}

TEST_F(PayrollPdfTest, PayslipTablesHaveTheirWidthsAndLooks)
{
    // The story is examined as data, without writing a PDF, because widths, padding and colours
    // are hard to read back from a file.
    const Story story = payslip_story(test::november_run(RunStatus::Final), test::sample_lines().front(), {},
                                      paragraph_styles().normal);
    ASSERT_EQ(story.size(), 13u);
    // Each set of widths adds up to 180 mm, the 210 mm of upright A4 less two margins of 15 mm; 85
    // + 30 + 30 + 35 is one of them. A column made wider has to take its room from another in the
    // same table.
    const std::vector<std::vector<double>> widths = {
        {100, 80}, {85, 30, 30, 35}, {145, 35}, {145, 35}, {60, 30, 30, 30, 30}, {60, 30, 30, 30, 30}};
    for (std::size_t i = 0; i < widths.size(); ++i) {
        // Tables stand at the even places 0 to 10 with a spacer after each of the first five, so
        // table i is item 2i and its spacer item 2i + 1.
        const Table& table = std::get<Table>(story[2 * i]);
        EXPECT_EQ(table.column_widths_mm, widths[i]) << "table " << i;
        EXPECT_EQ(table.repeat_rows, 0) << "table " << i;
        if (i < widths.size() - 1) {
            EXPECT_EQ(std::get<Spacer>(story[2 * i + 1]).height_mm, 5.0);
        }
    }
    EXPECT_TRUE(std::holds_alternative<Paragraph>(story.back()));

    // The head: both rows' paragraphs at the top, a green rule under the first row.
    const Table& head = std::get<Table>(story[0]);
    for (int row = 0; row < 2; ++row) {
        // The arguments are column, row, number of columns and number of rows. The style needs the
        // table's size to tell which row is the last, as the bold totals below rely on.
        const CellLook look = head.style.look(1, row, 2, 2);
        EXPECT_EQ(look.vertical, VerticalAlignment::Top);
        EXPECT_EQ(look.bottom_padding_points, 8);
        EXPECT_EQ(look.rule_below.has_value(), row == 0);
    }
    EXPECT_EQ(head.style.look(0, 0, 2, 2).rule_below->colour, QColor(GREEN));
    EXPECT_EQ(head.style.look(0, 0, 2, 2).rule_below->width_points, 0.5);

    // The totals of the earnings and the deductions in bold, the items above them not.
    for (const std::size_t item : {2u, 4u}) {
        // Items 2 and 4 are the earnings and the deductions. Their last row is the total and the
        // one before it the last item, which the sample line has in both tables; with no items
        // that row would be the header.
        const Table& table = std::get<Table>(story[item]);
        const int columns = static_cast<int>(table.column_widths_mm.size());
        const int rows = static_cast<int>(table.rows.size());
        EXPECT_EQ(table.style.look(0, rows - 1, columns, rows).face, Face::Bold);
        EXPECT_EQ(table.style.look(0, rows - 2, columns, rows).face, Face::Regular);
        EXPECT_EQ(table.style.look(1, rows - 2, columns, rows).horizontal, HorizontalAlignment::Right);
    }

    // The net-pay bar: white bold 12 points on green, the amount alone right-aligned.
    const Table& bar = std::get<Table>(story[6]);
    for (int column = 0; column < 2; ++column) {
        const CellLook look = bar.style.look(column, 0, 2, 1);
        EXPECT_EQ(look.background, QColor(GREEN));
        EXPECT_EQ(look.text_colour, QColor(Qt::white));
        EXPECT_EQ(look.face, Face::Bold);
        EXPECT_EQ(look.font_points, 12);
        EXPECT_EQ(look.bottom_padding_points, 7);
        EXPECT_EQ(look.horizontal, column == 1 ? HorizontalAlignment::Right : HorizontalAlignment::Left);
    }
}

TEST_F(PayrollPdfTest, APayslipTallerThanAPageRunsOnAndTheNextBeginsOnANewPage)
{
    std::vector<ListedLine> lines = test::sample_lines();
    // A reference into the vector, so the added earnings reach the list that is exported. The
    // sixty rows make the first payslip too tall for one page, while its gross stays at the 17
    // 590.80 the line holds.
    ListedLine& first = lines.front();
    for (int i = 1; i <= 60; ++i) {
        first.earnings.push_back({QString("Item %1").arg(i), std::nullopt, std::nullopt, dec("1.00")});
    }
    export_payslips(test::november_run(RunStatus::Final), lines, path);
    const QStringList pages = test::page_words(path);
    // Two pages for the long payslip and one for each of the other three. The second employee on
    // the third page shows that the next payslip starts afresh instead of filling the space left
    // on the second.
    ASSERT_EQ(pages.size(), 5);
    EXPECT_TRUE(pages[1].contains("Gross pay R 17 590.80")) << pages[1].toStdString();
    EXPECT_FALSE(pages[1].startsWith("Earnings")) << "the earnings' header is not repeated";
    EXPECT_TRUE(pages[2].contains("@Ann Smith (-7)")) << pages[2].toStdString();
}

TEST_F(PayrollPdfTest, LongTextsAndLargeFiguresStayInsideTheirCells)
{
    const QString note = "Staff loan repayment, instalment 3 of 10, agreed on 2026-08-14 with the manager; the "
                         "balance after this deduction is R 2 100.00 and the next is due in December.";
    // Puts a long employee number, a deduction text that must wrap and amounts of eight and nine
    // digits before the decimal point into one line, the content likeliest to run over a
    // neighbouring cell or the margin.
    ListedLine line = test::sample_lines().front();
    line.employee.employee_no = "EMP-0001234";
    line.deductions.back() = {note, dec("300.00")};
    line.gross = dec("108545776.33");
    line.paye = dec("43418310.53");
    export_payslips(test::november_run(RunStatus::Final), {line}, path);
    // An empty list means that no word leaves the area inside the margins and no two words
    // overlap. It would be empty for a page without text too, so the words themselves are looked
    // for below.
    EXPECT_EQ(test::misplaced_words(path, test::printed_area(210, 297, 15)),
              QStringList());
    const QString payslip = test::page_words(path).value(0);
    // The note is searched word by word because it wraps inside its cell, and the amount beside it
    // may then be read in between its lines.
    for (const QString& word : note.split(' ')) {
        EXPECT_TRUE(payslip.contains(word)) << word.toStdString();
    }
    EXPECT_TRUE(payslip.contains("R 300.00")) << payslip.toStdString();

    export_payroll_pdf(test::november_run(RunStatus::Final), {line}, path);
    EXPECT_EQ(test::misplaced_words(path, test::printed_area(297, 210, 12)),
              QStringList());
    EXPECT_TRUE(test::page_words(path).value(0).contains("Total R 108 545 776.33 R 43 418 310.53"))
        << test::page_words(path).value(0).toStdString();
}

TEST_F(PayrollPdfTest, APathThatCannotBeWrittenWritesNothing)
{
    struct Case {
        const char* name;
        // Both exporters are wrapped in the same signature so that one loop can hold them to the
        // same refusal.
        std::function<void(const std::vector<ListedLine>&, const QString&)> write;
    };
    const Case cases[] = {
        {"summary", [](const auto& lines, const QString& to) {
             export_payroll_pdf(test::november_run(RunStatus::Final), lines, to);
         }},
        {"payslips", [](const auto& lines, const QString& to) {
             export_payslips(test::november_run(RunStatus::Final), lines, to);
         }},
    };
    for (const Case& c : cases) {
        // The folder in the path does not exist, so the file cannot be created. The refusal has to
        // name the full path and give the system's reason, and the check after it makes sure that
        // the exporter did not create the folder on its own.
        const QString missing = QDir(folder()).filePath("missing/out.pdf");
        EXPECT_EQ(test::refusal_of<OsError>([&] { c.write(test::sample_lines(), missing); }),
                  "Could not create " + missing.toStdString() + ": No such file or directory")
            << c.name;
        EXPECT_FALSE(QFileInfo::exists(QDir(folder()).filePath("missing"))) << c.name;
    }
}

}  // namespace
}  // namespace qm::documents
