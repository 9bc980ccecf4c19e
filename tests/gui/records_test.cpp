/*
 * Drives RecordsPage, which lists the clock records and breaks of one employee over a period and
 * lets a manager correct them. Each test seeds a database, presses the page's own buttons and
 * reads the table back as rows of text. FakeDialogs answers the reason prompt and collects
 * warnings, while ModalAnswer acts inside the dialogs that add records. The page reads the
 * database at certain moments, such as a click on "Show" or a stored correction, so what a test
 * seeds later appears only after the next of these.
 */
#include "gui/records.h"

#include "base/local_time.h"
#include "gui/dashboard.h"
#include "gui/windows.h"

#include "support/data_folder.h"
#include "support/fake_dialogs.h"
#include "support/screens.h"
#include "support/seed.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace qm::gui {
namespace {

// The tests run with boss signed in as manager, the name that stored corrections then show. The
// helpers find controls by object name and use the result unchecked, so a widget renamed in the
// page makes them follow a null pointer.
class RecordsPageTest : public test::SignedInTest {
protected:
    RecordsPageTest() : SignedInTest(QStringLiteral("boss"), QStringLiteral("manager")) {}

    void TearDown() override
    {
        // Windows go first, while what the base fixture has set up still stands.
        test::delete_windows();
        SignedInTest::TearDown();
    }

    static QTableView* table(const QWidget& page) { return page.findChild<QTableView*>("records"); }
    static QComboBox* combo(const QWidget& page) { return page.findChild<QComboBox*>("employee"); }
    // A row holds its texts in column order, so index 3 is the note and index 4 the status.
    static std::vector<QStringList> rows(const QWidget& page) { return test::shown_rows(*table(page)); }

    // Shows the period from `from` to `to` as the user would: the boxes, then "Show".
    static void show_period(RecordsPage& page, QDate from, QDate to)
    {
        page.findChild<QDateEdit*>("start")->setDate(from);
        page.findChild<QDateEdit*>("end")->setDate(to);
        test::find_button(&page, "Show")->click();
    }

    void select(const RecordsPage& page, int row) { table(page)->selectRow(row); }

    // Removes the record of `row` with the prompt answered by `reason` (nothing: cancelled);
    // gives the warning shown, or "" when none was.
    QString remove(RecordsPage& page, int row, const std::optional<QString>& reason)
    {
        select(page, row);
        // The answer is queued before the click, because the prompt is asked and answered while
        // the click is being handled.
        dialogs.texts.push_back(reason);
        // Earlier warnings stay in the list, so a new one is recognised by the list having grown.
        const std::size_t before = dialogs.messages.size();
        test::find_button(&page, "Remove selected record")->click();
        return dialogs.messages.size() > before ? dialogs.messages.back().text : QString();
    }

    test::FakeDialogs dialogs;
};

TEST_F(RecordsPageTest, ItsRowsOfControlsAndItsTable)
{
    RecordsPage page;
    // From top to bottom: the choice of employee and period, the list, and the buttons that
    // correct it. Of 300 pixels more height the list gets all 300.
    const auto* layout = qobject_cast<QVBoxLayout*>(page.layout());
    ASSERT_EQ(layout->count(), 3);
    EXPECT_EQ(test::layout_items(*layout->itemAt(0)->layout()),
              QStringList({"Clock records", "|", "employee", "start", "to", "end", "Show"}));
    EXPECT_TRUE(layout->itemAt(1)->widget()->isAncestorOf(table(page)));
    EXPECT_EQ(test::growth_of_items(page, 300), std::vector<int>({0, 300, 0}));  // the table
    EXPECT_EQ(test::layout_items(*layout->itemAt(2)->layout()),
              QStringList({"|", "Remove selected record*", "Add missed break*", "Add missed record"}));
    EXPECT_EQ(test::column_headers(*table(page)),
              QStringList({"Date and time", "Type", "Source", "Note", "Status"}));
    EXPECT_EQ(test::growth_of_columns(page, *table(page), 200), std::vector<int>({0, 0, 0, 200, 0}));  // the note
    EXPECT_EQ(combo(page)->minimumWidth(), 220);
    // Today and the seven days before.
    EXPECT_EQ(page.findChild<QDateEdit*>("start")->date(), local_today().addDays(-7));
    EXPECT_EQ(page.findChild<QDateEdit*>("end")->date(), local_today());
}

TEST_F(RecordsPageTest, WithoutEmployeesTheActionsSayWhatIsMissing)
{
    RecordsPage page;
    EXPECT_EQ(combo(page)->count(), 0);
    EXPECT_TRUE(rows(page).empty());
    // The messages come in the order of these clicks. Adding needs an employee and says so, while
    // removing asks for a selected record.
    for (const char* button : {"Add missed record", "Add missed break", "Remove selected record"}) {
        test::find_button(&page, button)->click();
    }
    ASSERT_EQ(dialogs.messages.size(), 3u);
    EXPECT_EQ(dialogs.messages[0].text, "Please add an employee first.");
    EXPECT_EQ(dialogs.messages[1].text, "Please add an employee first.");
    EXPECT_EQ(dialogs.messages[2].text, "Please select a record first.");
    for (const Message& message : dialogs.messages) {
        EXPECT_EQ(message.title, "Please check");
        EXPECT_EQ(message.parent, &page);
    }
    // The missing selection is noticed before a reason is asked for.
    EXPECT_TRUE(dialogs.prompts.empty());
}

TEST_F(RecordsPageTest, ClockRecordsAndBreaksOfThePeriodInTimeOrder)
{
    // The records are seeded out of time order, so the order in the list cannot come from the
    // order of storing.
    const qint64 ann = test::seed_employee("E1", "Ann", "Bee");
    const qint64 bob = test::seed_employee("E2", "Bob", "Cox");
    test::seed_clock(ann, "2026-11-01 23:59:59", "IN");            // the day before: not listed
    test::seed_break(ann, "LUNCH", "2026-11-01 23:30:00", "2026-11-02 00:15:00");  // listed by its start
    test::seed_clock(ann, "2026-11-02 12:00:01", "OUT");
    test::seed_clock(ann, "2026-11-02 07:30:00", "IN", "TERMINAL", "Fingerprint");
    test::seed_break(ann, "TEA", "2026-11-02 07:30:00", "2026-11-02 07:45:00");
    test::seed_clock(ann, "2026-11-02 12:00:00", "OUT", "MANUAL", "Forgot", "mary");
    test::seed_clock(ann, "2026-11-02 12:00:00", "IN");
    test::seed_break(ann, "LUNCH", "2026-11-02 12:00:00", std::nullopt);  // between the seconds
    test::seed_break(ann, "TEA", "2026-11-04 23:50:00", "2026-11-05 00:20:00");
    test::seed_clock(ann, "2026-11-04 23:59:59", "OUT");
    test::seed_clock(ann, "2026-11-05 00:00:00", "IN");            // the day after: not listed
    // Inside the period but another employee's: Ann comes first in the box and is the one listed.
    test::seed_clock(bob, "2026-11-03 08:00:00", "IN");

    RecordsPage page;
    show_period(page, QDate(2026, 11, 2), QDate(2026, 11, 4));
    // Sorting goes by the full stored time although only minutes are shown: OUT at 12:00:01
    // follows everything of 12:00:00. Within one second clock records come before breaks, and
    // lower ids before higher ones. Both end days count in full, so 23:59:59 on the 4th is in and
    // midnight of the 5th is out. The tea break from 23:50 is in by its start, though it ends on
    // the 5th.
    const std::vector<QStringList> expected = {
        {"2026-11-02 07:30", "IN", "Terminal", "Fingerprint", "Counted"},
        {"2026-11-02 07:30", "Tea to 07:45", "Terminal", "", "Counted"},  // after the clock record
        {"2026-11-02 12:00", "OUT", "Manual (mary)", "Forgot", "Counted"},
        {"2026-11-02 12:00", "IN", "Terminal", "", "Counted"},             // the higher id
        {"2026-11-02 12:00", "Lunch to not ended", "Terminal", "", "Counted"},
        {"2026-11-02 12:00", "OUT", "Terminal", "", "Counted"},            // one second later
        {"2026-11-04 23:50", "Tea to 00:20", "Terminal", "", "Counted"},
        {"2026-11-04 23:59", "OUT", "Terminal", "", "Counted"},
    };
    EXPECT_EQ(rows(page), expected);

    // A period that ends before it starts lists nothing, and says nothing.
    show_period(page, QDate(2026, 11, 4), QDate(2026, 11, 2));
    EXPECT_TRUE(rows(page).empty());
    EXPECT_TRUE(dialogs.messages.empty());
}

// Times that another program stored in no stored form are listed as they stand, where
// their text sorts, so that a manager can see them and remove them.
TEST_F(RecordsPageTest, ATimeInNoStoredFormIsListedAsItStandsAndCanBeRemoved)
{
    const qint64 ann = test::seed_employee("E1", "Ann", "Bee");
    // The hour lacks its leading zero. Compared as text, "7:58" sorts after "12:30" because 7 is
    // greater than 1, which puts this record last in the list.
    test::seed_clock(ann, "2026-11-02 7:58", "IN");
    test::seed_clock(ann, "2026-11-02 12:00:00", "OUT");
    test::seed_break(ann, "TEA", "2026-11-02 10:00:00", "2026-11-02 10:15");
    test::seed_break(ann, "LUNCH", "2026-11-02 12:30:00", "");

    RecordsPage page;
    show_period(page, QDate(2026, 11, 2), QDate(2026, 11, 2));
    const std::vector<QStringList> expected = {
        {"2026-11-02 10:00", "Tea to 10:15", "Terminal", "", "Counted"},
        {"2026-11-02 12:00", "OUT", "Terminal", "", "Counted"},
        {"2026-11-02 12:30", "Lunch to not ended", "Terminal", "", "Counted"},
        {"2026-11-02 7:58", "IN", "Terminal", "", "Counted"},
    };
    EXPECT_EQ(rows(page), expected);
    // The row can be removed like the others although its time has no stored form, and it keeps
    // its place at row 3.
    EXPECT_EQ(remove(page, 3, QStringLiteral("Typed by hand")), "");
    EXPECT_EQ(rows(page).at(3).at(4), "Removed by boss: Typed by hand");
}

TEST_F(RecordsPageTest, OnlyShowAndAnotherEmployeeReload)
{
    const qint64 ann = test::seed_employee("E1", "Ann", "Bee");
    const qint64 bob = test::seed_employee("E2", "Bob", "Cox", "1234", false);  // inactive, listed too
    test::seed_clock(ann, "2026-11-02 07:30:00", "IN");
    test::seed_clock(bob, "2026-11-03 08:00:00", "IN");
    test::seed_clock(bob, "2026-11-03 16:00:00", "OUT");
    RecordsPage page;
    show_period(page, QDate(2026, 11, 2), QDate(2026, 11, 3));
    ASSERT_EQ(combo(page)->count(), 2);
    EXPECT_EQ(combo(page)->itemText(0), "E1  Ann Bee");
    EXPECT_EQ(combo(page)->itemText(1), "E2  Bob Cox");
    // The first employee in the box is chosen when the page opens, so this is Ann's one record.
    EXPECT_EQ(rows(page).size(), 1u);

    // Another employee loads at once, with the period already in the boxes; both of Bob's records
    // are from the 3rd.
    combo(page)->setCurrentIndex(1);
    EXPECT_EQ(rows(page).size(), 2u);
    page.findChild<QDateEdit*>("end")->setDate(QDate(2026, 11, 2));
    EXPECT_EQ(rows(page).size(), 2u);  // a changed date alone loads nothing
    // Only now does the new end, the 2nd, take effect, and it leaves out both records of the 3rd.
    test::find_button(&page, "Show")->click();
    EXPECT_TRUE(rows(page).empty());
}

TEST_F(RecordsPageTest, ARefreshKeepsTheChosenEmployeeAndTheDatesAndLoadsOnce)
{
    test::seed_employee("E1", "Ann", "Bee");
    const qint64 bob = test::seed_employee("E2", "Bob", "Cox");
    test::seed_clock(bob, "2026-11-03 08:00:00", "IN");
    RecordsPage page;
    show_period(page, QDate(2026, 11, 2), QDate(2026, 11, 3));
    combo(page)->setCurrentIndex(1);

    test::seed_employee("E0", "Aaron", "Aardvark");  // now sorts before them both
    // One load shows as one dataChanged of the model. The spy starts after the employee was
    // chosen, so it counts the refresh alone; filling the box anew and choosing Bob again must not
    // load a second time.
    const QSignalSpy loads(table(page)->model(), &QAbstractItemModel::dataChanged);
    page.refresh();
    EXPECT_EQ(combo(page)->count(), 3);
    // Bob has moved from index 1 to index 2. Had the page kept the index, it would now show Ann.
    EXPECT_EQ(combo(page)->currentText(), "E2  Bob Cox");
    EXPECT_EQ(loads.count(), 1);
    EXPECT_EQ(rows(page).size(), 1u);
    EXPECT_EQ(page.findChild<QDateEdit*>("start")->date(), QDate(2026, 11, 2));
    EXPECT_EQ(page.findChild<QDateEdit*>("end")->date(), QDate(2026, 11, 3));
}

TEST_F(RecordsPageTest, RemovingAsksWhyAndMarksTheRecordThatStaysListed)
{
    const qint64 ann = test::seed_employee("E1", "Ann", "Bee");
    test::seed_clock(ann, "2026-11-02 07:30:00", "IN");
    test::seed_break(ann, "LUNCH", "2026-11-02 12:00:00", "2026-11-02 12:30:00");
    RecordsPage page;
    show_period(page, QDate(2026, 11, 2), QDate(2026, 11, 2));

    // Row 0 is the clock record and row 1 the lunch break.
    EXPECT_EQ(remove(page, 0, "  duplicate  "), "");
    ASSERT_EQ(dialogs.prompts.size(), 1u);
    EXPECT_EQ(dialogs.prompts[0].parent, &page);
    EXPECT_EQ(dialogs.prompts[0].title, "Remove record");
    EXPECT_EQ(dialogs.prompts[0].label, "Why is this record being removed?");
    EXPECT_EQ(dialogs.prompts[0].text, "");
    EXPECT_EQ(rows(page).at(0).at(4), "Removed by boss: duplicate");  // sent as typed, stored trimmed
    // A reloaded list starts with nothing selected.
    EXPECT_TRUE(table(page)->selectionModel()->selectedRows().isEmpty());

    struct Case {
        int row;
        std::optional<QString> reason;
        QString warning;
        QString status;  // of the row afterwards
    };
    // The cases build on each other. Row 0 was removed above, so it is refused and keeps its first
    // reason. The break stays counted through the cancelled prompt and the blank reasons until
    // "clocked twice" removes it; the last case then meets the refusal worded for breaks.
    for (const Case& c : {
             Case{0, "again", "That record has already been removed.", "Removed by boss: duplicate"},
             Case{1, std::nullopt, "", "Counted"},  // the prompt cancelled
             Case{1, "   ", "Please give a reason for the correction.", "Counted"},
             Case{1, "", "Please give a reason for the correction.", "Counted"},
             Case{1, "clocked twice", "", "Removed by boss: clocked twice"},
             Case{1, "again", "That break has already been removed.", "Removed by boss: clocked twice"},
         }) {
        EXPECT_EQ(remove(page, c.row, c.reason), c.warning) << c.row;
        EXPECT_EQ(rows(page).at(std::size_t(c.row)).at(4), c.status) << c.row;
    }
    // Removing marks a record and keeps it stored, so each table still has its one row.
    EXPECT_EQ(test::count_rows("clock_events"), 1);
    EXPECT_EQ(test::count_rows("break_events"), 1);

    // A refused removal does not reload: what was stored meanwhile is not shown yet.
    test::seed_clock(ann, "2026-11-02 16:00:00", "OUT");
    EXPECT_EQ(remove(page, 0, "again"), "That record has already been removed.");
    EXPECT_EQ(rows(page).size(), 2u);
}

TEST_F(RecordsPageTest, TheDialogsCorrectTheChosenEmployeeAndReloadOnlyWhenStored)
{
    test::seed_employee("E1", "Ann", "Bee");
    test::seed_employee("E2", "Bob", "Cox");
    RecordsPage page;
    // Bob is not the default choice, so his name in the dialogs shows that they follow the box.
    combo(page)->setCurrentIndex(1);
    // Yesterday lies in the period the page opens with, and is past at whatever hour the test
    // runs.
    const QDateTime yesterday(local_today().addDays(-1), QTime(8, 0));

    // Presses a button, lets `act` work on the dialog it opens, and gives the dialog's title and
    // the employee named in its first field, joined by a bar. The ModalAnswer must exist before
    // the click, which returns only once the dialog has closed; answered() confirms that `act` was
    // reached.
    const auto through_dialog = [&](const QString& button, const std::function<void(QWidget*)>& act) {
        QString seen;
        const test::ModalAnswer answer([&](QWidget* modal) {
            EXPECT_EQ(modal->parentWidget(), &page);
            const auto* form = modal->findChild<QFormLayout*>();
            seen = modal->windowTitle() + u'|'
                   + qobject_cast<QLabel*>(form->itemAt(0, QFormLayout::FieldRole)->widget())->text();
            act(modal);
        });
        test::find_button(&page, button)->click();
        EXPECT_TRUE(answer.answered());
        return seen;
    };
    EXPECT_EQ(through_dialog("Add missed record", [](QWidget* dialog) { dialog->close(); }),
              "Add missed clock record|Bob Cox");
    // A dialog closed without its add button stores nothing.
    EXPECT_EQ(test::count_rows("clock_events"), 0);
    EXPECT_EQ(through_dialog("Add missed record",
                             [&](QWidget* dialog) {
                                 dialog->findChild<QDateTimeEdit*>("when")->setDateTime(yesterday);
                                 dialog->findChild<QLineEdit*>("reason")->setText("Forgot to clock in");
                                 test::find_button(dialog, "Add record")->click();
                             }),
              "Add missed clock record|Bob Cox");
    EXPECT_EQ(through_dialog("Add missed break",
                             [&](QWidget* dialog) {
                                 dialog->findChild<QComboBox*>("kind")->setCurrentIndex(1);
                                 // 3600 and 4500 seconds after 08:00 give a break from 09:00 to
                                 // 09:15.
                                 dialog->findChild<QDateTimeEdit*>("start")->setDateTime(yesterday.addSecs(3600));
                                 dialog->findChild<QDateTimeEdit*>("end")->setDateTime(yesterday.addSecs(4500));
                                 dialog->findChild<QLineEdit*>("reason")->setText("Tea not punched");
                                 test::find_button(dialog, "Add break")->click();
                             }),
              "Add missed break|Bob Cox");
    const QString day = iso_text(yesterday.date());
    const std::vector<QStringList> expected = {
        {day + " 08:00", "IN", "Manual (boss)", "Forgot to clock in", "Counted"},
        {day + " 09:00", "Tea to 09:15", "Manual (boss)", "Tea not punched", "Counted"},
    };
    // "Show" was never pressed here: the rows are listed because each stored correction reloaded
    // the page.
    EXPECT_EQ(rows(page), expected);
}

// Another employee's list opens at its start, and a record just added comes into sight.
TEST_F(RecordsPageTest, TheListScrollsToTheStartForAnotherEmployeeAndToARecordAdded)
{
    // Six days back is inside the opening period and earlier than yesterday, so the record added
    // below sorts last.
    const QString day = iso_text(local_today().addDays(-6));
    const qint64 ann = test::seed_employee("E1", "Ann", "Bee");
    const qint64 bob = test::seed_employee("E2", "Bob", "Cox");
    for (const qint64 employee : {ann, bob}) {
        // Sixty records for each employee, from 08:00 to 08:59, are more than a window 300 pixels
        // high can show. The minute is padded to two digits, 5 becoming "05", to match the stored
        // form.
        for (int minute = 0; minute < 60; ++minute) {
            test::seed_clock(employee, day + QStringLiteral(" 08:%1:00").arg(minute, 2, 10, QChar(u'0')),
                             minute % 2 == 0 ? "IN" : "OUT");
        }
    }
    RecordsPage page;
    page.resize(900, 300);
    page.show();
    // The scroll range and the cell positions used below depend on a window that has been laid
    // out, so the test waits until it is exposed.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    QScrollBar* scroll = table(page)->verticalScrollBar();
    // Without anything to scroll, start and end would both be 0 and the checks below would prove
    // nothing.
    ASSERT_GT(scroll->maximum(), 0);
    scroll->setValue(scroll->maximum());
    combo(page)->setCurrentIndex(1);
    EXPECT_EQ(scroll->value(), 0);
    scroll->setValue(scroll->maximum());
    test::find_button(&page, "Show")->click();  // the same employee again: left where it was
    EXPECT_EQ(scroll->value(), scroll->maximum());

    // From the top the last row is out of sight, so it can come into view only if the page scrolls
    // to it.
    scroll->setValue(0);
    const test::ModalAnswer added([](QWidget* modal) {
        const QDateTime yesterday(local_today().addDays(-1), QTime(12, 0));
        modal->findChild<QDateTimeEdit*>("when")->setDateTime(yesterday);
        modal->findChild<QLineEdit*>("reason")->setText("Forgot to clock out");
        test::find_button(modal, "Add record")->click();
    });
    test::find_button(&page, "Add missed record")->click();
    ASSERT_TRUE(added.answered());
    // Bob's sixty records and the new one make 61 rows, so the last index is 60. The note checked
    // next confirms that this row is the added record.
    const int last = int(rows(page).size()) - 1;
    ASSERT_EQ(rows(page).at(std::size_t(last)).at(3), "Forgot to clock out");
    // visualRect is in viewport coordinates and lies outside the viewport for a row scrolled away.
    // contains() wants the whole cell inside, so a row cut off at the edge fails too.
    const QRect shown = table(page)->visualRect(table(page)->model()->index(last, 0));
    EXPECT_TRUE(table(page)->viewport()->rect().contains(shown));
}

TEST_F(RecordsPageTest, TheDashboardShowsThePageUnderClockRecords)
{
    // A supervisor's dashboard has the page as well, not only a manager's.
    Dashboard* dashboard = new_window<Dashboard>("sam", "supervisor");
    dashboard->show();
    auto* page = dashboard->findChild<RecordsPage*>();
    ASSERT_NE(page, nullptr);
    // Stored after the page was made, so the employee can be in the box only if opening the page
    // from the dashboard refreshes it.
    test::seed_employee("E1", "Ann", "Bee");
    test::find_button(dashboard, "Clock records")->click();
    EXPECT_EQ(dashboard->findChild<QStackedWidget*>()->currentWidget(), page);
    EXPECT_EQ(combo(*page)->count(), 1);
}

}  // namespace
}  // namespace qm::gui
