/*
 * Tests the timesheets page by filling a data folder with clock times, breaks and leave, pressing
 * the page's own buttons and reading back its two tables. Seeded records come first, a press of
 * Show works out the summary rows, and selecting a summary row fills the daily detail. Records
 * seeded after a refresh stay out of sight until the next one, so the order of seeding and showing
 * matters. Exports go through faked dialogs, which hand over a path and keep the messages and file
 * choices for the tests to compare.
 */
#include "gui/timesheets.h"

#include "base/errors.h"
#include "base/local_time.h"
#include "base/paths.h"
#include "core/clock_records.h"
#include "core/leave.h"
#include "gui/dashboard.h"
#include "gui/theme.h"
#include "gui/windows.h"

#include "documents/csv_reader.h"
#include "documents/pdf_reading.h"
#include "support/data_folder.h"
#include "support/fake_dialogs.h"
#include "support/screens.h"
#include "support/seed.h"

#include <QColor>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTemporaryDir>

#include <tuple>

#include <gtest/gtest.h>

namespace qm::gui {
namespace {

// Both ends belong to the period: Ann's shift on the 8th has to appear as her 4:00 of Sunday
// hours.
const QDate MONDAY(2026, 11, 2);
const QDate SUNDAY(2026, 11, 8);

// Signs in as a viewer, so the tests also show that this role is enough to list and export
// timesheets.
class TimesheetsPageTest : public test::SignedInTest {
protected:
    TimesheetsPageTest() : SignedInTest(QStringLiteral("vic"), QStringLiteral("viewer")) {}

    void TearDown() override
    {
        // The dashboard test makes a window that it never deletes itself, so windows are cleared
        // here, ahead of the base fixture's own teardown.
        test::delete_windows();
        SignedInTest::TearDown();
    }

    static QTableView* summary(const QWidget& page) { return page.findChild<QTableView*>("summary"); }
    static QTableView* detail(const QWidget& page) { return page.findChild<QTableView*>("detail"); }

    // Changes the two date boxes and presses nothing, so the tables keep the figures of the period
    // listed before. The export and dashboard tests rely on that gap between boxes and tables. The
    // dates may be given in the wrong order.
    static void set_period(TimesheetsPage& page, QDate from, QDate to)
    {
        page.findChild<QDateEdit*>("start")->setDate(from);
        page.findChild<QDateEdit*>("end")->setDate(to);
    }

    // A click runs its handler before it returns, so the tables, or the message that refuses the
    // period, can be checked straight after this call.
    static void show_period(TimesheetsPage& page, QDate from, QDate to)
    {
        set_period(page, from, to);
        test::find_button(&page, "Show")->click();
    }

    // Ann works four days of the week, with breaks and problems, and takes leave; Bob
    // works not at all; Cat has left and has nothing in the week; Dan has left and missed
    // a clock-out.
    // Gives Ann's and Bob's ids.
    std::pair<qint64, qint64> seed_week()
    {
        const qint64 ann = test::seed_employee("E1", "Ann", "Bee");
        const qint64 bob = test::seed_employee("E2", "Bob", "Cox");
        test::seed_employee("E3", "Cat", "Dube", "1234", false);
        const qint64 dan = test::seed_employee("E4", "Dan", "Eze", "1234", false);
        // Tuesday's 07:00 clock-in pairs with the 19:00 clock-out, which leaves those at 20:00 and
        // 21:00 with nothing to close: two problems. Wednesday's clock-in is followed by another
        // clock-in on Thursday, which makes a third. These are the 3 in Ann's "To check" column.
        for (const auto& [time, type] : std::initializer_list<std::pair<const char*, const char*>>{
                 {"2026-11-02 07:30:00", "IN"},  {"2026-11-02 12:00:00", "OUT"},
                 {"2026-11-02 12:45:00", "IN"},  {"2026-11-02 16:30:00", "OUT"},
                 {"2026-11-03 07:00:00", "IN"},  {"2026-11-03 19:00:00", "OUT"},
                 {"2026-11-03 20:00:00", "OUT"}, {"2026-11-03 21:00:00", "OUT"},
                 {"2026-11-04 08:00:00", "IN"},  // never clocked out
                 {"2026-11-05 08:00:00", "IN"},  {"2026-11-05 17:00:00", "OUT"},
                 {"2026-11-08 08:00:00", "IN"},  {"2026-11-08 12:00:00", "OUT"},
             }) {
            test::seed_clock(ann, time, type);
        }
        // Monday's two shifts last 4:30 and 3:45, or 8:15 together. The tea is paid and takes
        // nothing off; the half hour of lunch is unpaid, which leaves 7:45.
        test::seed_break(ann, "TEA", "2026-11-02 10:00:00", "2026-11-02 10:15:00");
        test::seed_break(ann, "LUNCH", "2026-11-02 14:00:00", "2026-11-02 14:30:00");
        const std::vector<EmployeeRecord> employees = list_employees();
        // The leave goes to the first employee listed, who must be Ann for the expected summary to
        // hold. The 1.5 days given here count in place of the two dates covered, while the family
        // leave below gives no number and counts as 1 for its single date.
        add_leave(employees.front(), "ANNUAL", QDate(2026, 11, 5), QDate(2026, 11, 6), 1.5);
        add_leave(employees.front(), "FAMILY", QDate(2026, 11, 4), QDate(2026, 11, 4));
        // A clock-in without a clock-out gives Dan one problem, which is what brings him into the
        // summary although he is inactive. Cat, inactive with no records, stays out of it.
        test::seed_clock(dan, "2026-11-06 08:00:00", "IN");
        return {ann, bob};
    }

    // Saves an export through its button into `files`; gives the path written.
    QString save(TimesheetsPage& page, const QString& button, const QString& name)
    {
        const QString path = files.filePath(name);
        // The path has to be waiting before the click, because the page asks for a file name while
        // the click is still being handled.
        dialogs.files.push_back(path);
        test::find_button(&page, button)->click();
        return path;
    }

    // The folder and the exports in it are removed when the fixture is destroyed, so a saved file
    // must be read within its test.
    QTemporaryDir files;
    test::FakeDialogs dialogs;
};

// Ann's ordinary time is 7:45 + 9:00 + 9:00 = 25:45; with 3:00 of overtime and 4:00 on Sunday the
// total is 32:45. Wednesday has no finished shift, so she has 4 days, not 5. Bob's last cell is
// empty rather than "0", because an employee without problems shows no count. A change to the
// seeded week must be carried over to these rows.
const std::vector<QStringList> WEEK_SUMMARY = {
    {"E1", "Ann Bee", "4", "25:45", "3:00", "4:00", "0:00", "32:45", "1.5", "0", "1", "0", "3"},
    {"E2", "Bob Cox", "0", "0:00", "0:00", "0:00", "0:00", "0:00", "0", "0", "0", "0", ""},
    {"E4", "Dan Eze", "0", "0:00", "0:00", "0:00", "0:00", "0:00", "0", "0", "0", "0", "1"},
};

TEST_F(TimesheetsPageTest, ItsControlsTablesAndFirstPeriod)
{
    TimesheetsPage page;
    const auto* layout = qobject_cast<QVBoxLayout*>(page.layout());
    ASSERT_EQ(layout->count(), 4);
    EXPECT_EQ(test::layout_items(*layout->itemAt(0)->layout()),
              QStringList({"Timesheets", "|", "From", "start", "to", "end", "Show", "Export CSV*", "Export PDF*"}));
    // The summary sits inside another widget, whereas the detail is itself an item of the layout.
    EXPECT_TRUE(layout->itemAt(1)->widget()->isAncestorOf(summary(page)));
    auto* label = qobject_cast<QLabel*>(layout->itemAt(2)->widget());
    EXPECT_EQ(label->text(), "Daily detail (select an employee above)");
    // A label that was never shown has not yet taken its style sheet's font; polishing applies it,
    // so that the size and weight read below are the styled ones.
    label->ensurePolished();
    EXPECT_EQ(QFontInfo(label->font()).pixelSize(), 14);  // a small heading
    EXPECT_TRUE(QFontInfo(label->font()).bold());
    EXPECT_EQ(test::drawn_text_colour(*label), QColor(VERDEL_DARK));
    EXPECT_EQ(layout->itemAt(3)->widget(), detail(page));
    // The summary takes three fifths of the spare height, the detail two.
    EXPECT_EQ(test::growth_of_items(page, 500), std::vector<int>({0, 300, 0, 200}));

    EXPECT_EQ(test::column_headers(*summary(page)),
              QStringList({"No", "Name", "Days", "Ordinary", "Overtime", "Sunday", "Holiday", "Total", "Annual",
                           "Sick", "Family", "Unpaid", "To check"}));
    EXPECT_EQ(test::column_headers(*detail(page)),
              QStringList({"Date", "Clock in / out", "Ordinary", "Overtime", "Sunday", "Holiday",
                           "Lunch/tea unpaid", "Lunch/tea paid", "Note"}));
    // The names and the notes take the spare width.
    EXPECT_EQ(test::growth_of_columns(page, *summary(page), 200),
              std::vector<int>({0, 200, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(test::growth_of_columns(page, *detail(page), 200),
              std::vector<int>({0, 0, 0, 0, 0, 0, 0, 0, 200}));
    // Before anyone touches the boxes, the period runs from the first of the current month up to
    // today.
    EXPECT_EQ(page.findChild<QDateEdit*>("start")->date(), QDate(local_today().year(), local_today().month(), 1));
    EXPECT_EQ(page.findChild<QDateEdit*>("end")->date(), local_today());
}

TEST_F(TimesheetsPageTest, EveryActiveEmployeeAndTheInactiveOnesWithSomethingToCheck)
{
    seed_week();
    TimesheetsPage page;
    show_period(page, MONDAY, SUNDAY);
    EXPECT_EQ(test::shown_rows(*summary(page)), WEEK_SUMMARY);
    const QAbstractItemModel* model = summary(page)->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        // Column 12 is "To check". Ann and Dan have a count there in red, while Bob's row, row 1,
        // must carry no colour at all. QColor gives its name in lower case, hence the lowered
        // constant.
        const QVariant colour = model->index(row, 12).data(Qt::ForegroundRole);
        EXPECT_EQ(colour.isValid() ? colour.value<QColor>().name() : QString(), row == 1 ? "" : QString(RED).toLower())
            << row;
        // The neighbouring "Unpaid" column stays uncoloured, so the red marks the one cell and not
        // the whole row.
        EXPECT_FALSE(model->index(row, 11).data(Qt::ForegroundRole).isValid());
    }
}

TEST_F(TimesheetsPageTest, TheSelectedEmployeesDaysWithTheirProblemsInDateOrder)
{
    // The December shift lies outside the first period shown. It must stay out of Ann's November
    // days and turn up once its own period is listed.
    const qint64 ann = seed_week().first;
    test::seed_clock(ann, "2026-12-16 08:00:00", "IN");  // a public holiday
    test::seed_clock(ann, "2026-12-16 12:00:00", "OUT");
    TimesheetsPage page;
    show_period(page, MONDAY, SUNDAY);
    EXPECT_TRUE(test::shown_rows(*detail(page)).empty());
    summary(page)->selectRow(0);
    // A worked day gives its times and hours; each problem takes a row of its own with just the
    // date and the note, after any worked row of the same date. Tuesday's 12 hours split into 9:00
    // ordinary and 3:00 overtime, while Sunday's 4 hours go to the Sunday column and add nothing
    // to the ordinary one.
    const std::vector<QStringList> anns_week = {
        {"Mon 2026-11-02", "07:30-12:00, 12:45-16:30", "7:45", "0:00", "0:00", "0:00", "0:30", "0:15", ""},
        {"Tue 2026-11-03", "07:00-19:00", "9:00", "3:00", "0:00", "0:00", "0:00", "0:00", ""},
        {"Tue 2026-11-03", "", "", "", "", "", "", "", "Clock-out at 20:00 has no clock-in"},
        {"Tue 2026-11-03", "", "", "", "", "", "", "", "Clock-out at 21:00 has no clock-in"},
        {"Wed 2026-11-04", "", "", "", "", "", "", "", "Missing clock-out after 08:00"},
        {"Thu 2026-11-05", "08:00-17:00", "9:00", "0:00", "0:00", "0:00", "0:00", "0:00", ""},
        {"Sun 2026-11-08", "08:00-12:00", "0:00", "0:00", "4:00", "0:00", "0:00", "0:00", ""},
    };
    EXPECT_EQ(test::shown_rows(*detail(page)), anns_week);
    summary(page)->selectRow(1);
    EXPECT_TRUE(test::shown_rows(*detail(page)).empty());  // Bob did not work

    // "Show" lists afresh with nothing selected and an empty detail; a row chosen then
    // shows its own period's days.
    summary(page)->selectRow(0);
    // Ann's row is selected at this point, so the empty selection and detail below are the work of
    // the refresh and not left from the start.
    show_period(page, QDate(2026, 12, 14), QDate(2026, 12, 18));
    EXPECT_TRUE(summary(page)->selectionModel()->selectedRows().isEmpty());
    EXPECT_TRUE(test::shown_rows(*detail(page)).empty());
    summary(page)->selectRow(0);
    // The 4 hours count under Holiday alone, with ordinary time at 0:00, and the note names the
    // holiday.
    EXPECT_EQ(test::shown_rows(*detail(page)),
              std::vector<QStringList>({{"Wed 2026-12-16", "08:00-12:00", "0:00", "0:00", "0:00", "4:00", "0:00",
                                         "0:00", "Day of Reconciliation"}}));
    // Nothing selected shows nothing.
    summary(page)->clearSelection();
    EXPECT_TRUE(test::shown_rows(*detail(page)).empty());
}

// A lunch and a tea that the clock-out ended, as the terminal records it, count as
// recorded and are named among their days' problems.
TEST_F(TimesheetsPageTest, BreaksThatTheClockOutEndedAreNamedOnTheirDays)
{
    const qint64 ann = test::seed_employee("E1", "Ann", "Bee");
    for (const auto& [date, type, start] : {std::tuple{"2026-11-04", "LUNCH", "12:01:00"},
                                            std::tuple{"2026-11-05", "TEA", "10:16:00"}}) {
        // Ends in a space, so that adding a time gives the full "2026-11-04 07:00:00" form that
        // the records use.
        const QString day = QString::fromLatin1(date) + u' ';
        test::seed_clock(ann, day + "07:00:00", "IN");
        // The break ends at the very second of the clock-out, which is how a break cut short by
        // clocking out is told from one that was ended in time.
        test::seed_break(ann, type, day + start, day + "15:59:00");
        test::seed_clock(ann, day + "15:59:00", "OUT");
    }
    TimesheetsPage page;
    show_period(page, MONDAY, SUNDAY);
    // Both shifts last 8:59. The lunch from 12:01 to 15:59 takes off 3:58 and leaves 5:01; the tea
    // is paid and takes off nothing. So 5:01 + 8:59 = 14:00, with one problem for each day.
    EXPECT_EQ(test::shown_rows(*summary(page)),
              std::vector<QStringList>({{"E1", "Ann Bee", "2", "14:00", "0:00", "0:00", "0:00",
                                         "14:00", "0", "0", "0", "0", "2"}}));
    summary(page)->selectRow(0);
    EXPECT_EQ(test::shown_rows(*detail(page)),
              std::vector<QStringList>({
                  {"Wed 2026-11-04", "07:00-15:59", "5:01", "0:00", "0:00", "0:00", "3:58", "0:00", ""},
                  {"Wed 2026-11-04", "", "", "", "", "", "", "",
                   "Lunch not ended before clocking out: 2026-11-04"},
                  {"Thu 2026-11-05", "07:00-15:59", "8:59", "0:00", "0:00", "0:00", "0:00", "5:43", ""},
                  {"Thu 2026-11-05", "", "", "", "", "", "", "",
                   "Tea not ended before clocking out: 2026-11-05"},
              }));
}

TEST_F(TimesheetsPageTest, APeriodThatEndsBeforeItStartsChangesNothing)
{
    seed_week();
    TimesheetsPage page;
    show_period(page, MONDAY, SUNDAY);
    // A row is selected first so that the refused period can be seen to leave the selection's
    // detail alone as well as the summary.
    summary(page)->selectRow(0);
    const std::vector<QStringList> days = test::shown_rows(*detail(page));
    show_period(page, SUNDAY, MONDAY);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, "The 'from' date is after the 'to' date.");
    EXPECT_EQ(dialogs.messages[0].title, "Please check");
    EXPECT_EQ(dialogs.messages[0].parent, &page);
    EXPECT_EQ(test::shown_rows(*summary(page)), WEEK_SUMMARY);
    EXPECT_EQ(test::shown_rows(*detail(page)), days);

    // A one-day period is a period.
    show_period(page, MONDAY, MONDAY);
    // The count is still the one message from the refusal above, so the one-day period was
    // accepted without a word.
    EXPECT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(test::shown_rows(*summary(page)).at(0).at(7), "7:45");
}

// Nothing of the list shown before stays behind the problem, to be saved as if it were shown.
TEST_F(TimesheetsPageTest, ARefreshThatFailsSaysWhyInPlaceOfTheListAndListsNothing)
{
    const qint64 bob = seed_week().second;
    TimesheetsPage page;
    show_period(page, MONDAY, SUNDAY);
    // Bob, the second employee, gets a record whose time cannot be read.
    const qint64 unreadable = test::seed_clock(bob, "2026-11-03 8:00", "IN");
    // The unreadable time is dated the 3rd while the period is the 2nd alone, and the refresh is
    // still expected to fail: a bad record just outside the period can stop the whole list.
    show_period(page, MONDAY, MONDAY);
    EXPECT_EQ(test::problem_instead_of(*summary(page)),
              "The timesheets could not be worked out.\n\n"
              "time data '2026-11-03 8:00' does not match format '%Y-%m-%d %H:%M:%S'");
    EXPECT_TRUE(test::shown_rows(*summary(page)).empty());
    // With the rows gone, the export stops at its message and never asks for a file name.
    test::find_button(&page, "Export CSV")->click();
    EXPECT_EQ(dialogs.messages.back().text, "There is nothing to export.");
    EXPECT_TRUE(dialogs.file_choices.empty());

    // Once the record is removed, the list is back.
    void_event(unreadable, "typed by hand", QStringLiteral("boss"));
    // The voided record no longer counts, so Bob is back to no hours and nothing to check, and the
    // summary takes the problem's place again.
    show_period(page, MONDAY, SUNDAY);
    EXPECT_EQ(test::problem_instead_of(*summary(page)), "");
    EXPECT_EQ(test::shown_rows(*summary(page)), WEEK_SUMMARY);
}

TEST_F(TimesheetsPageTest, NothingListedIsNothingToExport)
{
    // No employee is seeded and Show is not pressed, so both exports start from an empty list.
    TimesheetsPage page;
    EXPECT_TRUE(test::shown_rows(*summary(page)).empty());
    for (const char* button : {"Export CSV", "Export PDF"}) {
        test::find_button(&page, button)->click();
    }
    ASSERT_EQ(dialogs.messages.size(), 2u);
    for (const Message& message : dialogs.messages) {
        EXPECT_EQ(message.text, "There is nothing to export.");
        EXPECT_EQ(message.title, "Please check");
    }
    EXPECT_TRUE(dialogs.file_choices.empty());
}

// The files hold the summaries listed and are named, and the PDF headed, with the period
// that those were worked out for, whatever the boxes say since.
TEST_F(TimesheetsPageTest, ExportsMatchThePeriodOfTheListedFigures)
{
    seed_week();
    TimesheetsPage page;
    show_period(page, MONDAY, SUNDAY);
    set_period(page, QDate(2026, 12, 1), QDate(2026, 12, 31));  // typed, never shown
    const QString csv = save(page, "Export CSV", "week.csv");
    // Show would refuse these dates, since the first is after the last. The export must not look
    // at them and saves the listed week all the same.
    set_period(page, QDate(2026, 12, 31), QDate(2026, 12, 1));
    const QString pdf = save(page, "Export PDF", "week.pdf");

    ASSERT_EQ(dialogs.file_choices.size(), 2u);
    const QDir documents(documents_dir());
    EXPECT_EQ(dialogs.file_choices[0].caption, "Save timesheet");
    // The suggested name carries the first and last day of the listed period, not the December
    // dates now in the boxes.
    EXPECT_EQ(dialogs.file_choices[0].start, documents.filePath("timesheet_2026-11-02_2026-11-08.csv"));
    EXPECT_EQ(dialogs.file_choices[0].filter, "CSV files (*.csv)");
    EXPECT_EQ(dialogs.file_choices[1].start, documents.filePath("timesheet_2026-11-02_2026-11-08.pdf"));
    EXPECT_EQ(dialogs.file_choices[1].filter, "PDF files (*.pdf)");
    ASSERT_EQ(dialogs.messages.size(), 2u);
    EXPECT_EQ(dialogs.messages[0].text, "Saved to:\n" + csv);
    EXPECT_EQ(dialogs.messages[1].text, "Saved to:\n" + pdf);

    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const std::optional<std::vector<QStringList>> rows = test::read_csv(QString::fromUtf8(file.readAll()));
    ASSERT_TRUE(rows);
    // Adds up as 1 + 4 + 3 + 1 + 1 = 10. Bob, with neither days, problems nor leave, gets no row.
    ASSERT_EQ(rows->size(), 10u);  // the header, Ann's 4 days, 3 problems and leave, Dan's problem
    // The file gives hours as decimals, so 7:45 becomes 7.75, the half hour of lunch 0.50 and the
    // quarter hour of tea 0.25. The clock-ins of a day share one cell and the clock-outs the next.
    EXPECT_EQ(rows->at(1), QStringList({"E1", "Ann Bee", "", "2026-11-02", "07:30 / 12:45", "12:00 / 16:30", "7.75",
                                        "0.00", "0.00", "0.00", "7.75", "0.50", "0.25"}));
    // Row 8 is Ann's leave, after her four days and three problems; its cells from the 14th on
    // hold annual, sick, family and unpaid days.
    EXPECT_EQ(rows->at(8).mid(13), QStringList({"1.5", "0", "1", "0"}));

    const QStringList pages = test::page_words(pdf);
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages[0].contains("Timesheet summary: 02 Nov 2026 to 08 Nov 2026")) << pages[0].toStdString();
    EXPECT_TRUE(pages[0].contains("Dan Eze")) << pages[0].toStdString();
    // The boxes held December dates in both exports, so a "Dec" here would mean that the heading
    // was taken from them.
    EXPECT_FALSE(pages[0].contains("Dec")) << pages[0].toStdString();
}

TEST_F(TimesheetsPageTest, TheDashboardRefreshesThePageAtEveryShowing)
{
    Dashboard* dashboard = new_window<Dashboard>("vic", "viewer");
    dashboard->show();
    auto* page = dashboard->findChild<TimesheetsPage*>();
    ASSERT_NE(page, nullptr);
    // Seeded after the dashboard was built and shown, so Ann can be listed only if the click below
    // refreshes the page.
    test::seed_employee("E1", "Ann", "Bee");
    test::find_button(dashboard, "Timesheets")->click();
    EXPECT_EQ(dashboard->findChild<QStackedWidget*>()->currentWidget(), page);
    EXPECT_EQ(test::shown_rows(*summary(*page)).size(), 1u);

    set_period(*page, SUNDAY, MONDAY);
    // A period in the wrong order makes each refresh visible as one more message. The page is
    // already the current one here, so pressing its button again must refresh it too.
    for (int showing = 1; showing <= 2; ++showing) {
        test::find_button(dashboard, "Timesheets")->click();
        EXPECT_EQ(dialogs.messages.size(), std::size_t(showing));
    }
    EXPECT_EQ(dialogs.messages.back().text, "The 'from' date is after the 'to' date.");
}

}  // namespace
}  // namespace qm::gui
