/*
 * Exports the timesheet summary and the leave report to PDF and reads them back to check their
 * headings, figures, column positions and page breaks. The company name reaches the exporters
 * through the saved settings and not as an argument, so a test has to save it before it exports.
 * Rows are built in memory and handed over directly, and expected texts follow the page's reading
 * order, line by line from left to right.
 */
#include "documents/leave_pdf.h"
#include "documents/timesheet_pdf.h"

#include "base/errors.h"
#include "core/settings.h"
#include "pdf_reading.h"
#include "support/data_folder.h"
#include "support/refusal.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>

namespace qm::documents {
namespace {

using test::mm_points;

const QDate START(2024, 3, 1);
const QDate END(2024, 3, 31);

// Fills in only who the employee is. Days, hours, leave and exceptions stay as a new Summary has
// them, which the timesheet prints as zeros.
Summary summary_of(const QString& number, const QString& first, const QString& last,
                   const QString& department)
{
    Summary summary;
    summary.employee.employee_no = number;
    summary.employee.first_name = first;
    summary.employee.last_name = last;
    summary.employee.department = department;
    return summary;
}

class SummariesTest : public test::DataFolderTest {
protected:
    void set_company(const QString& name) { save_settings({{Setting::CompanyName, name}}); }

    // Lies in the test's data folder. The base class is constructed before this member, so
    // folder() can be called here.
    QString path = QDir(folder()).filePath("out.pdf");
};

TEST_F(SummariesTest, LandscapeA4WithTheirTitlesHeadingsAndPeriodLines)
{
    struct Case {
        QString company;
        std::function<void(const QString&)> write;
        QString title;
        QString heading;
        QString text_after_heading;
    };
    // With a company name set, that name is the heading, its markup characters printed as typed,
    // while the title in the file's properties stays the same. A period of a single day still
    // names both its dates.
    const Case cases[] = {
        {"", [](const QString& file) { export_pdf({}, {START, END}, file); }, "Quillmere timesheet",
         "Timesheet",
         "Timesheet summary: 01 Mar 2024 to 31 Mar 2024 No Employee Department Days Ordinary Overtime "
         "Sunday Holiday Total Annual Sick Family Unpaid To check Hours are shown as hours:minutes. "
         "Leave is shown in days."},
        {"", [](const QString& file) { export_leave_pdf({}, {START, END}, file); }, "Quillmere leave report",
         "Leave report",
         "Leave taken 01 Mar 2024 to 31 Mar 2024, with balances at 31 Mar 2024 (days) Annual Sick Family "
         "Unpaid Annual Sick Family No Employee taken taken taken taken balance balance balance"},
        {"A & B <Ltd>", [](const QString& file) { export_pdf({}, {START, START}, file); },
         "Quillmere timesheet", "A & B <Ltd>", "Timesheet summary: 01 Mar 2024 to 01 Mar 2024 No"},
        {"A & B <Ltd>", [](const QString& file) { export_leave_pdf({}, {START, START}, file); },
         "Quillmere leave report", "A & B <Ltd>", "Leave taken 01 Mar 2024 to 01 Mar 2024,"},
    };
    for (const Case& c : cases) {
        // Has to come before the export, which takes the heading from the saved setting.
        set_company(c.company);
        c.write(path);
        const test::PdfInfo info = test::pdf_info(path);
        EXPECT_EQ(info.title, c.title);
        EXPECT_EQ(info.pages, 1);
        EXPECT_EQ(info.page_size, "842 x 595 pts (A4)");
        const QString text = test::page_words(path).value(0);
        // Only the beginning is compared, so a case may stop early in the text, as the last two
        // do.
        EXPECT_TRUE(text.startsWith(c.heading + ' ' + c.text_after_heading)) << text.toStdString();
        // The heading stands in the top left corner between the 12 mm margins.
        const test::PdfWord first = test::find_word(test::pdf_words(path), c.heading.section(' ', 0, 0));
        EXPECT_NEAR(first.left, mm_points(12), 0.5);
        EXPECT_NEAR(first.top, mm_points(12), 4.0);
    }
}

TEST_F(SummariesTest, TimesheetRowsShowEachSummarysDaysHoursLeaveAndProblems)
{
    Summary worked = summary_of("E001", "Thandi", "Mokoena", "Stores & <Yard>");
    worked.days.resize(3);
    // Times are in minutes and print as hours and minutes: 450 gives 7:30, 65 gives 1:05 and 5
    // gives 0:05. The four add up to 1120, printed as 18:40.
    worked.ordinary = 450;
    worked.overtime = 65;
    worked.sunday = 600;
    worked.holiday = 5;
    worked.leave.add(LeaveType::Annual, 1.5);
    worked.leave.add(LeaveType::Sick, 2.0);
    // A third of a day has no end as a decimal and is printed to six digits, as 0.333333, while
    // 2.0 loses its decimals. Unpaid leave isn't set and prints as 0.
    worked.leave.add(LeaveType::Family, 1.0 / 3);
    // Four problems on two dates: the last column counts the problems and not the days they fall
    // on.
    worked.exceptions = {{START, "a"}, {START, "b"}, {END, "c"}, {END, "d"}};
    const Summary idle = summary_of("E002", "Sipho", "Dlamini", "");
    export_pdf({worked, idle}, {START, END}, path);
    EXPECT_TRUE(test::page_words(path).value(0).contains(
        "To check E001 Thandi Mokoena Stores & <Yard> 3 7:30 1:05 10:00 0:05 18:40 1.5 2 0.333333 0 4 "
        "E002 Sipho Dlamini 0 0:00 0:00 0:00 0:00 0:00 0 0 0 0 Hours are shown"))
        << test::page_words(path).value(0).toStdString();
    // The columns have their widths: "To check" ends at the right margin, 273 mm on.
    const test::PdfWord problems = test::find_word(test::pdf_words(path), "4");
    // The margin and the table's width add up to 285 mm, which is 297 - 12, or about 807.9 points.
    // The cell's padding takes 3 points off that.
    EXPECT_NEAR(problems.right, mm_points(12 + 273) - 3, 0.5);
}

TEST_F(SummariesTest, ALongEmployeeNumberStaysInItsColumn)
{
    export_pdf({summary_of("EMP-0001234", "Thandi", "Mokoena", "Stores")}, {START, END}, path);
    // Reports the number both if it runs over the name beside it and if it leaves the area between
    // the margins.
    EXPECT_EQ(test::misplaced_words(path, test::printed_area(297, 210, 12)),
              QStringList());
    // The row is checked from the name onwards, which leaves open how the long number itself is
    // set in its column.
    EXPECT_TRUE(test::page_words(path).value(0).contains("Thandi Mokoena Stores 0 0:00"))
        << test::page_words(path).value(0).toStdString();
}

TEST_F(SummariesTest, ALongTimesheetRepeatsItsHeaderRowOnEveryPage)
{
    std::vector<Summary> summaries;
    for (int i = 1; i <= 90; ++i) {
        // Padded to three digits, each number has exactly four characters, E001 to E090, which is
        // how the loop below knows it.
        summaries.push_back(summary_of(QString("E%1").arg(i, 3, 10, QChar('0')), "Thandi", "Mokoena", "Yard"));
    }
    export_pdf(summaries, {START, END}, path);
    const QStringList pages = test::page_words(path);
    ASSERT_GE(pages.size(), 3);
    const QString header = "No Employee Department Days Ordinary Overtime Sunday Holiday Total Annual Sick "
                           "Family Unpaid To check";
    EXPECT_TRUE(pages[0].startsWith("Timesheet Timesheet summary: 01 Mar 2024 to 31 Mar 2024 " + header));
    int next = 1;
    for (qsizetype page = 0; page < pages.size(); ++page) {
        if (page > 0) {
            // On later pages the first employee follows the header directly, so the heading and
            // period line aren't repeated.
            EXPECT_TRUE(pages[page].startsWith(header + " E")) << "page " << page + 1;
        }
        for (const QString& word : pages[page].split(' ')) {
            // The length keeps out "Employee" from the header, which begins with the same letter.
            if (word.startsWith('E') && word.size() == 4) {
                EXPECT_EQ(word, QString("E%1").arg(next++, 3, 10, QChar('0')));
            }
        }
    }
    // One more than the 90 employees, so the last one was reached.
    EXPECT_EQ(next, 91);
    EXPECT_TRUE(pages.last().endsWith("Hours are shown as hours:minutes. Leave is shown in days."));
}

TEST_F(SummariesTest, LeaveRowsPrintTheirTextsAsTheyStand)
{
    // Each row holds four texts for leave taken and three for balances, in the order of the
    // columns. They are already formatted, so "-2.5" and the "-" of a row without balances must
    // come out unchanged.
    const std::vector<LeaveReportRow> rows{
        {"E1", "Sipho <Junior> & Sons", {"1.5", "0", "2", "0.33"}, {"12.5", "-2.5", "3"}},
        {"E2", "Thandi Mokoena", {"0", "0", "0", "0"}, {"-", "-", "-"}},
    };
    export_leave_pdf(rows, {START, END}, path);
    EXPECT_TRUE(test::page_words(path).value(0).endsWith(
        "E1 Sipho <Junior> & Sons 1.5 0 2 0.33 12.5 -2.5 3 E2 Thandi Mokoena 0 0 0 0 - - -"))
        << test::page_words(path).value(0).toStdString();
    // The table is 244 mm wide, its figures right-aligned.
    const test::PdfWord family_balance = test::find_word(test::pdf_words(path), "3");
    // The table ends at 256 mm, about 725.7 points, less the 3 points of padding.
    EXPECT_NEAR(family_balance.right, mm_points(12 + 244) - 3, 0.5);
}

TEST_F(SummariesTest, APathThatCannotBeWrittenLeavesNoFileAndGivesTheSystemsMessage)
{
    const QString missing = QDir(folder()).filePath("missing/out.pdf");
    EXPECT_EQ(test::refusal_of<OsError>([&] { export_leave_pdf({}, {START, END}, missing); }),
              "Could not create " + missing.toStdString() + ": No such file or directory");
    // The export must not make the missing folder either, and without the folder there can be no
    // file in it.
    EXPECT_FALSE(QFileInfo::exists(QDir(folder()).filePath("missing")));
}

}  // namespace
}  // namespace qm::documents
