// The timesheet, leave report and pay run files, compared whole with the files kept beside this
// test (csv_cases/<case>/expected.csv) and read back cell by cell.

#include "documents/csv_exports.h"

#include "base/local_time.h"
#include "csv_reader.h"
#include "pay_lines.h"
#include "support/qt_printers.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <utility>

namespace qm::documents {
namespace {

// The UTF-8 byte-order mark is three bytes long, which is why the tests below skip three before
// reading rows.
constexpr char BOM[] = "\xEF\xBB\xBF";

// A file that cannot be opened is noted as a failure without stopping the test; the bytes then
// come back empty, and the caller's comparison goes on with those.
QByteArray contents(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

EmployeeRecord employee(const QString& no, const QString& first, const QString& last,
                        const QString& department = {})
{
    EmployeeRecord record;
    record.employee_no = no;
    record.first_name = first;
    record.last_name = last;
    record.department = department;
    return record;
}

// In this month the 2nd is a Monday and the 8th a Sunday, which the figures in the sunday column
// rely on.
QDate nov(int day) { return {2026, 11, day}; }

// A shift on `date` from one "HH:mm" to another, ending the next day when the clock-out
// comes before the clock-in.
Shift shift(QDate date, const char* from, const char* to)
{
    const QTime in = QTime::fromString(QString::fromLatin1(from), u"HH:mm");
    const QTime out = QTime::fromString(QString::fromLatin1(to), u"HH:mm");
    // 22:00 to 06:00 on the 3rd ends on the 4th. Equal times stay on the same day and give a shift
    // of no length.
    return {wall_time(date, in), wall_time(out < in ? date.addDays(1) : date, out)};
}

LeaveDays leave(std::initializer_list<std::pair<LeaveType, double>> days)
{
    LeaveDays result;
    for (const auto& [type, count] : days) {
        result.add(type, count);
    }
    return result;
}

// A day's minutes in the order of the file's hour columns.
struct Minutes {
    // Filled by position, so the order matters. In these tests worked is the sum of the four kinds
    // before it, as in 480 + 45 = 525.
    qint64 ordinary, overtime, sunday, holiday, worked, unpaid_break, paid_break;
};

// Copies the figures as given and works nothing out from the shifts, so a test must state minutes
// that fit its clock times.
DayHours day(QDate date, std::vector<Shift> shifts, const Minutes& minutes)
{
    DayHours result;
    result.day = date;
    result.shifts = std::move(shifts);
    result.ordinary = minutes.ordinary;
    result.overtime = minutes.overtime;
    result.sunday = minutes.sunday;
    result.holiday = minutes.holiday;
    result.worked = minutes.worked;
    result.unpaid_break = minutes.unpaid_break;
    result.paid_break = minutes.paid_break;
    return result;
}

// Takes its parts by value and moves them in; exceptions and leave are empty unless given.
Summary summary(EmployeeRecord employee, std::vector<DayHours> days,
                std::vector<Problem> exceptions = {}, LeaveDays leave = {})
{
    Summary result;
    result.employee = std::move(employee);
    result.days = std::move(days);
    result.exceptions = std::move(exceptions);
    result.leave = std::move(leave);
    return result;
}

// Below the header this gives nine rows: four days, two exceptions and a leave row for E001, one
// leave row for E002, none for E003 and one day for E004. The widths listed in cases() follow that
// order, so a change here needs a change there and in the expected file.
std::vector<Summary> worked_days()
{
    //                        ordinary overtime sunday holiday worked unpaid paid
    return {
        summary(employee("E001", "Thandi", "Nkosi", "Workshop"),
                {day(nov(2), {shift(nov(2), "07:00", "12:00"), shift(nov(2), "12:30", "16:15")},
                     {480, 45, 0, 0, 525, 0, 15}),
                 day(nov(3), {shift(nov(3), "22:00", "06:00")}, {450, 0, 0, 0, 450, 30, 0}),
                 day(nov(5), {shift(nov(5), "07:30", "16:32")}, {505, 7, 0, 0, 512, 29, 0}),
                 day(nov(8), {shift(nov(8), "08:00", "13:00")}, {0, 0, 300, 0, 300, 0, 0})},
                {{nov(4), "No clock-out after 07:02"},
                 {nov(9), "Lunch started at 12:00, never ended"}},
                leave({{LeaveType::Annual, 0.5}})),
        // Leave alone, two thirds of a five-day record falling in the period.
        summary(employee("E002", "Sipho", "Dlamini", "Stores"), {}, {},
                leave({{LeaveType::Sick, 5.0 * 2.0 / 3.0}})),
        // Nothing in the period: no row at all.
        summary(employee("E003", "Lerato", "Mokoena", "Stores"), {}),
        // Leave of zero days gives no leave row; a public holiday's hours have their column.
        summary(employee("E004", "Pieter", "van Wyk"),
                {day(QDate(2026, 12, 16), {shift(QDate(2026, 12, 16), "06:00", "14:00")},
                     {0, 0, 0, 450, 450, 30, 0})},
                {}, leave({{LeaveType::Annual, 0.0}, {LeaveType::Family, 0.0}})),
    };
}

// Texts starting with a minus, at sign, plus, equals sign, tab or carriage return, spread over
// number, name and department, with commas and quotes among them. Each employee has exactly one
// day, exception or leave entry and so one row, which lets a test match row i + 1 with employee i.
std::vector<Summary> outside_texts()
{
    const DayHours monday =
        day(nov(2), {shift(nov(2), "08:00", "12:00")}, {240, 0, 0, 0, 240, 0, 0});
    return {
        summary(employee("-7", "@Ann", "Smith", "+Sales"), {monday}),
        summary(employee("=1+1", "Zoë", "Muñoz", "Sales, North"), {monday}),
        summary(employee("E003", "Jo \"JJ\"", "Botha", "-North, Coast"), {},
                {{nov(3), "Clock-out, then clock-in again"}}),
        summary(employee("\tE004", "'Quoted", "Name", "=cmd|' /C calc'!A0"), {},
                {{nov(4), "-1 minutes of break"}}),
        summary(employee("\rE005", " Blank", "Start", "Ops"), {}, {}, leave({{LeaveType::Unpaid, 1.0}})),
    };
}

// Two identity texts, four figures and three more make up the nine cells of a row. The figures are
// texts already, among them "-2.5", "-0" and a lone "-", which begin with the same minus as the
// employee number "-7".
std::vector<LeaveReportRow> leave_rows()
{
    return {
        {"E001", "Thandi Nkosi", {"1.5", "0", "0", "0"}, {"12.5", "30", "3"}},
        {"E002", "Sipho Dlamini", {"0", "2", "0.12", "0"}, {"-2.5", "28", "-0"}},
        {"E003", "New Starter", {"0", "0", "0", "0"}, {"-", "-", "-"}},
        {"-7", "=HYPERLINK(\"http://x\")", {"0", "0", "0", "3.33"}, {"15", "30", "3"}},
        {"E005", "@Bongi, Jr", {"0", "0", "1", "0"}, {"-", "-", "-"}},
        {"E006", "Zoë Muñoz", {"0.33", "0", "0", "0"}, {"0", "0", "0"}},
    };
}

// One export to run and what should come of it. To add a case, give it a name, a folder of that
// name with its expected.csv, and the width of each row.
struct ExportCase {
    // Used both as the folder under csv_cases and as the end of the test's name, so it must be
    // unique and hold only letters, digits and underscores.
    const char* name;
    // Hides which exporter runs and on what data; the tests only hand it a path.
    std::function<void(const QString&)> write;
    std::vector<qsizetype> widths;  // the cells of each row the file reads back as
};

// GoogleTest finds this by the type of its argument, so it has to stay in the namespace of
// ExportCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const ExportCase& c, std::ostream* out) { *out << c.name; }

const std::vector<ExportCase>& cases()
{
    // Static, so the reference handed out stays valid after the call.
    static const std::vector<ExportCase> all = {
        {"timesheet_empty", [](const QString& path) { export_csv({}, path); }, {17}},
        {"timesheet_days", [](const QString& path) { export_csv(worked_days(), path); },
         {17, 13, 13, 13, 13, 5, 5, 17, 17, 13}},
        {"timesheet_outside_texts", [](const QString& path) { export_csv(outside_texts(), path); },
         {17, 13, 13, 5, 5, 17}},
        {"leave_empty", [](const QString& path) { export_leave_csv({}, path); }, {9}},
        {"leave_rows", [](const QString& path) { export_leave_csv(leave_rows(), path); },
         {9, 9, 9, 9, 9, 9, 9}},
        {"payroll_empty", [](const QString& path) { export_payroll_csv({}, path); }, {17}},
        {"payroll_lines",
         [](const QString& path) { export_payroll_csv(test::sample_lines(), path); },
         {17, 17, 17, 17, 17}},
    };
    return all;
}

class CsvExportTest : public ::testing::TestWithParam<ExportCase> {
protected:
    QByteArray exported() const
    {
        const QString path = dir_.filePath(QStringLiteral("export.csv"));
        GetParam().write(path);
        // Read into memory here because the folder and the file in it go away with the fixture.
        return contents(path);
    }

private:
    // GoogleTest makes a new fixture for each test, so each one writes export.csv into a folder of
    // its own.
    QTemporaryDir dir_;
};

TEST_P(CsvExportTest, WritesTheExpectedFile)
{
    // The macro has to be a string literal, as it is joined to the path at compile time; %1 then
    // takes the case's name.
    const QString expected =
        QStringLiteral(QUILLMERE_DOCUMENTS_TEST_DIR "/csv_cases/%1/expected.csv")
            .arg(QString::fromLatin1(GetParam().name));
    EXPECT_EQ(exported().toStdString(), contents(expected).toStdString());
}

TEST_P(CsvExportTest, ReadsBackAsRowsOfTheirKindsWidth)
{
    const QByteArray bytes = exported();
    // Stops the test when the mark is missing, since the three bytes dropped below would then be
    // part of the first cell.
    ASSERT_TRUE(bytes.startsWith(BOM));
    const std::optional<std::vector<QStringList>> rows =
        test::read_csv(QString::fromUtf8(bytes.mid(3)));
    // Stops here as well: an empty result must not be dereferenced in the loop below.
    ASSERT_TRUE(rows.has_value());
    std::vector<qsizetype> widths;
    for (const QStringList& row : *rows) {
        widths.push_back(row.size());
    }
    // Comparing the whole list catches a missing or extra row as well as a row with a cell too few
    // or too many.
    EXPECT_EQ(widths, GetParam().widths);
}

INSTANTIATE_TEST_SUITE_P(Cases, CsvExportTest, ::testing::ValuesIn(cases()),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(CsvExports, OutsideTextsReadBackGuardedAndWhole)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Uses the overload that writes to a device; the buffer puts the export straight into bytes,
    // with no file involved.
    export_csv(outside_texts(), buffer);
    const std::vector<QStringList> rows = *test::read_csv(QString::fromUtf8(bytes.mid(3)));

    // The first three cells of each row. The guard looks at the start of the whole cell, so the
    // name is joined first: "@Ann" and "Smith" become "'@Ann Smith", while a leading blank or
    // apostrophe is left as it was.
    const std::vector<QStringList> identities = {
        {"'-7", "'@Ann Smith", "'+Sales"},
        {"'=1+1", "Zoë Muñoz", "Sales, North"},
        {"E003", "Jo \"JJ\" Botha", "'-North, Coast"},
        {"'\tE004", "'Quoted Name", "'=cmd|' /C calc'!A0"},
        {"'\rE005", " Blank Start", "Ops"},
    };
    // Five employees and the header make six rows. A different number stops the test before the
    // loop can index past the end.
    ASSERT_EQ(rows.size(), identities.size() + 1);
    for (size_t i = 0; i < identities.size(); ++i) {
        EXPECT_EQ(rows[i + 1].mid(0, 3), identities[i]) << "row " << i + 1;
    }
    // Row 0 is the header, so this is the third employee. The prefix comes first in the cell,
    // which is why the "-1" in the row below needs no guard.
    EXPECT_EQ(rows[3][4], "CHECK: Clock-out, then clock-in again");
    EXPECT_EQ(rows[4][4], "CHECK: -1 minutes of break");
}

TEST(CsvExports, PayRunCellsReadBackAsTheLinesHoldThem)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    export_payroll_csv(test::sample_lines(), buffer);
    const std::vector<QStringList> rows = *test::read_csv(QString::fromUtf8(bytes.mid(3)));

    // The header and four pay lines; the fixed row numbers below depend on it.
    ASSERT_EQ(rows.size(), 5u);
    // Outside texts are guarded; figures, a negative net pay among them, never are.
    EXPECT_EQ(rows[2].mid(0, 2), QStringList({"'-7", "'@Ann Smith"}));
    EXPECT_EQ(rows[3][1], "Jo \"JJ\" Botha, Jr");
    EXPECT_EQ(rows[4][1], "Zoë Muñoz");
    EXPECT_EQ(rows[4][10], "-1847.58");
    // The other deductions: what the total holds beyond PAYE and the employee's UIF, also
    // where that UIF is the "0" of an exempt employee.
    const qsizetype other = 9;
    EXPECT_EQ(rows[1][other], "122.88");
    EXPECT_EQ(rows[2][other], "0.00");
    EXPECT_EQ(rows[3][other], "0.00");
    EXPECT_EQ(rows[4][other], "1998.51");
    // These two cells keep the bare "0" of the line, while the deductions in cell 9 of the same
    // row read "0.00".
    EXPECT_EQ(rows[3].mid(11, 2), QStringList({"0", "0"}));
}

}  // namespace
}  // namespace qm::documents
