/*
 * Checks the leave page: a summary line for each employee in the chosen period, the selected
 * employee's records under it, and the buttons that capture, cancel and export leave. Most tests
 * put employees and leave straight into the database, build a page, show a period, select a line
 * and compare the cells on screen. Set-up written after "Show" stays unseen until the page
 * reloads, and several tests use that to tell a reload from none. Message boxes, prompts and file
 * choices go to a fake that records them and hands out queued answers in order.
 */
#include "gui/leave.h"

#include "base/local_time.h"
#include "base/paths.h"
#include "db/database.h"
#include "gui/add_leave_dialog.h"
#include "gui/dashboard.h"
#include "gui/windows.h"

#include "documents/pdf_reading.h"
#include "support/data_folder.h"
#include "support/fake_dialogs.h"
#include "support/from_text.h"
#include "support/screens.h"
#include "support/seed.h"

#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace qm::gui {
namespace {

using test::day;

class LeavePageTest : public test::SignedInTest {
protected:
    // The name matters later: a cancelled record must carry it in voided_by.
    LeavePageTest() : SignedInTest(QStringLiteral("boss"), QStringLiteral("manager")) {}

    void TearDown() override
    {
        // Windows made with new_window() go before the base fixture takes down what they use.
        test::delete_windows();
        SignedInTest::TearDown();
    }

    // The helpers below use the result unchecked, so the object names "summary" and "records" have
    // to stay as the page sets them.
    static QTableView* table(const QWidget& page, const char* name)
    {
        return page.findChild<QTableView*>(name);
    }

    static QStringList headers(const QWidget& page, const char* name)
    {
        return test::column_headers(*table(page, name));
    }

    static std::vector<QStringList> rows(const QWidget& page, const char* name)
    {
        return test::shown_rows(*table(page, name));
    }

    // The first cell of each records line: its type, then its first day.
    static QStringList records(const QWidget& page)
    {
        QStringList shown;
        for (const QStringList& line : rows(page, "records")) {
            shown << line[0] + u' ' + line[1];
        }
        return shown;
    }

    // The selected summary line counted from 0, or nullopt when nobody is selected, which keeps
    // "none" apart from the first line.
    static std::optional<int> selected_line(const QWidget& page)
    {
        const QModelIndexList selected = table(page, "summary")->selectionModel()->selectedRows();
        return selected.isEmpty() ? std::nullopt : std::optional(selected[0].row());
    }

    // Selecting a summary line is what makes the page list that employee's records, so this must
    // come before reading or selecting in "records".
    static void select_line(QWidget& page, const char* name, int line)
    {
        table(page, name)->selectRow(line);
    }

    // Only fills the boxes. Until "Show" is pressed the tables keep the former period, which the
    // export test relies on.
    static void set_period(QWidget& page, const char* first, const char* last)
    {
        page.findChild<QDateEdit*>("start")->setDate(day(first));
        page.findChild<QDateEdit*>("end")->setDate(day(last));
    }

    // Puts the period in the boxes and presses "Show".
    static void show_period(QWidget& page, const char* first, const char* last)
    {
        set_period(page, first, last);
        test::find_button(&page, "Show")->click();
    }

    // The items of a row of the page, left to right: a label's or button's text ("*" after a
    // secondary button), a date box's date, "|" for the stretch.
    // Stores a leave record as it stands, past the leave rules, and gives its id.
    static qint64 store_leave(qint64 employee, const char* type, QDate first, QDate last,
                              double days, bool proof = false, const char* note = nullptr,
                              bool voided = false)
    {
        db::Connection conn = db::get_connection();
        // Written directly so that a test can store what it needs in one step: half days, leave of
        // an inactive employee or a record already voided. Without a note the column gets NULL,
        // not an empty text.
        conn.execute("INSERT INTO leave_records (employee_id, leave_type, start_date, end_date, days, "
                     "certificate_seen, note, voided) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                     {employee, type, iso_text(first), iso_text(last), days, proof,
                      note ? std::optional<QString>(note) : std::nullopt, voided});
        // Asked of the same connection that made the insert, since the last id belongs to a
        // connection.
        return conn.last_insert_id();
    }

    std::vector<QString> messages() const
    {
        std::vector<QString> texts;
        for (const Message& message : dialogs.messages) {
            texts.push_back(message.text);
        }
        return texts;
    }

    static QString read_file(const QString& path)
    {
        // Opened without the text flag, so that line ends reach the comparison as they were
        // written.
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        return QString::fromUtf8(file.readAll());
    }

    // Holds the exported files and is deleted with them when the fixture goes.
    QTemporaryDir files;
    test::FakeDialogs dialogs;
};

TEST_F(LeavePageTest, ThePeriodFromNewYearToTodayOverTheReportAndTheRecords)
{
    LeavePage page;
    const auto* layout = qobject_cast<QVBoxLayout*>(page.layout());
    // An assertion, because the lines below use each of the four items without checking that it is
    // there.
    ASSERT_EQ(layout->count(), 4);
    const QDate today = local_today();
    EXPECT_EQ(test::layout_items(*layout->itemAt(0)->layout()),
              QStringList({"Leave", "|", "From", "start", "to", "end", "Show", "Export CSV*", "Export PDF*"}));
    // The period opens on 1 January of the current year, so on New Year's Day both boxes show the
    // same date.
    EXPECT_EQ(page.findChild<QDateEdit*>("start")->date(), QDate(today.year(), 1, 1));
    EXPECT_EQ(page.findChild<QDateEdit*>("end")->date(), today);
    EXPECT_TRUE(layout->itemAt(1)->widget()->isAncestorOf(table(page, "summary")));
    EXPECT_EQ(test::layout_items(*layout->itemAt(2)->layout()),
              QStringList({"Leave records for the selected employee", "|", "Cancel selected leave*",
                           "Capture leave"}));
    EXPECT_TRUE(layout->itemAt(3)->widget()->isAncestorOf(table(page, "records")));
    // The report takes three fifths of the spare height, the records two.
    EXPECT_EQ(test::growth_of_items(page, 500), std::vector<int>({0, 300, 0, 200}));
    EXPECT_EQ(headers(page, "summary"),
              QStringList({"No", "Name", "Annual taken", "Sick taken", "Family taken", "Unpaid taken",
                           "Annual left", "Sick left", "Family left"}));
    EXPECT_EQ(headers(page, "records"), QStringList({"Type", "From", "To", "Days", "Proof seen", "Note"}));
}

// A number too long for its column is cut short with "…" and leaves the names whole.
TEST_F(LeavePageTest, ALongNumberIsCutAndLeavesTheNamesWhole)
{
    // Twenty-five characters, far more than the column is meant to hold.
    const QString number = "E" + QString(24, u'7');
    test::seed_employee(number, "Ann", "Bee");
    test::seed_employee("E1", "Bob", "Cele");
    LeavePage page;
    // A set width and a shown page give the columns real sizes to measure.
    page.resize(1366, 600);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    QTableView* list = table(page, "summary");
    const QHeaderView* header = list->horizontalHeader();
    // A column narrower than the text proves that the number is cut. The name column must hold the
    // wider of the two names.
    EXPECT_LT(header->sectionSize(0), list->fontMetrics().horizontalAdvance(number));
    EXPECT_GE(header->sectionSize(1), list->fontMetrics().horizontalAdvance("Bob Cele"));
    EXPECT_GE(header->sectionSize(1), list->fontMetrics().horizontalAdvance("Ann Bee"));
}

TEST_F(LeavePageTest, ShowListsTheReportOfThePeriodInTheBoxes)
{
    const qint64 ann = test::seed_employee("E1", "Ann", "Bee");
    // The last argument makes Bob inactive: he is listed only for a period that holds leave of
    // his.
    const qint64 bob = test::seed_employee("E2", "Bob", "Abel", "1234", false);
    store_leave(ann, "SICK", day("2025-03-03"), day("2025-03-04"), 2);
    store_leave(bob, "FAMILY", day("2025-03-05"), day("2025-03-05"), 0.5);
    LeavePage page;

    show_period(page, "2025-03-03", "2025-03-03");  // one day
    // Ann's record runs over 3 and 4 March and counts 2 days, but only 1 of them falls in this
    // one-day period. Bob's leave is on 5 March, so he is not listed. The dashes are balances:
    // these employees have none recorded, unlike the one saved with a leave_balance_date in the
    // capture test.
    std::vector<QStringList> expected = {
        {"E1", "Ann Bee", "0", "1", "0", "0", "-", "-", "-"},
    };
    EXPECT_EQ(rows(page, "summary"), expected);

    show_period(page, "2025-03-01", "2025-03-31");
    // Now the whole record counts, 2 days, and Bob appears with his half day. He stands above Ann
    // although his number is higher, so the lines do not follow the numbers.
    expected = {
        {"E2", "Bob Abel", "0", "0", "0.5", "0", "-", "-", "-"},
        {"E1", "Ann Bee", "0", "2", "0", "0", "-", "-", "-"},
    };
    EXPECT_EQ(rows(page, "summary"), expected);
    select_line(page, "summary", 1);
    EXPECT_EQ(records(page), QStringList({"Sick 2025-03-03"}));

    // The first day after the last warns and changes nothing.
    show_period(page, "2025-03-04", "2025-03-03");
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, "The 'from' date is after the 'to' date.");
    EXPECT_EQ(dialogs.messages[0].title, "Please check");
    EXPECT_EQ(dialogs.messages[0].parent, &page);
    EXPECT_EQ(rows(page, "summary"), expected);
    EXPECT_EQ(selected_line(page), 1);
    EXPECT_EQ(records(page), QStringList({"Sick 2025-03-03"}));
}

TEST_F(LeavePageTest, TheSelectedEmployeesRecordsReachBackThreeYearsAndThreeDays)
{
    const qint64 ann = test::seed_employee("E1", "Ann", "Bee");
    const qint64 bob = test::seed_employee("E2", "Bob", "Cox");
    const QDate today = local_today();
    // Stored first but starting last: it must end up at the bottom, which shows that records are
    // sorted by their first day and not by when they were stored.
    store_leave(ann, "UNPAID", today.addDays(20), today.addDays(21), 2, false, "moving house");
    // Ends 1098 days ago, which is 3 x 365 + 3 and the last day still listed. The end decides: its
    // start, 1105 days ago, lies outside. The next record ends one day earlier, 1099 days ago, and
    // is left out.
    store_leave(ann, "ANNUAL", today.addDays(-1105), today.addDays(-1098), 1, true);
    store_leave(ann, "SICK", today.addDays(-1110), today.addDays(-1099), 1);
    store_leave(ann, "FAMILY", today.addDays(-30), today.addDays(-30), 0.5);
    // Voided, so it is missing from the list although its dates are well inside the range.
    store_leave(ann, "ANNUAL", today.addDays(-20), today.addDays(-20), 1, false, nullptr, true);
    // Must show up under Bob's line and not among Ann's.
    store_leave(bob, "SICK", today, today, 1);
    LeavePage page;
    show_period(page, "2025-01-01", "2025-01-31");  // the period plays no part
    // The summary has lines by now, but no records are listed before one is selected.
    EXPECT_TRUE(rows(page, "records").empty());

    select_line(page, "summary", 0);
    // Proof shows as "Yes" or as nothing, and a missing note as an empty cell.
    const std::vector<QStringList> expected = {
        {"Annual", iso_text(today.addDays(-1105)), iso_text(today.addDays(-1098)), "1", "Yes", ""},
        {"Family responsibility", iso_text(today.addDays(-30)), iso_text(today.addDays(-30)), "0.5", "", ""},
        {"Unpaid", iso_text(today.addDays(20)), iso_text(today.addDays(21)), "2", "", "moving house"},
    };
    EXPECT_EQ(rows(page, "records"), expected);
    select_line(page, "summary", 1);
    EXPECT_EQ(records(page), QStringList({"Sick " + iso_text(today)}));
}

// A day that another program stored in no date form, on a record that the report of the
// period does not read, is listed as it stands.
TEST_F(LeavePageTest, ADayInNoDateFormIsListedAsItStands)
{
    const qint64 ann = test::seed_employee("E1", "Ann", "Bee");
    const qint64 unread = store_leave(ann, "SICK", local_today(), local_today(), 1);
    // The day lacks its leading zero. It takes a second statement because store_leave() is given
    // real dates and writes them in ISO form.
    db::get_connection().execute("UPDATE leave_records SET start_date = '2026-11-5' WHERE id = ?",
                                 {unread});
    LeavePage page;
    show_period(page, "2025-01-01", "2025-01-31");
    select_line(page, "summary", 0);
    EXPECT_EQ(rows(page, "records"),
              (std::vector<QStringList>{{"Sick", "2026-11-5", iso_text(local_today()), "1", "", ""}}));
}

TEST_F(LeavePageTest, ShowSelectsTheSameEmployeeAgainAndShowsTheirRecords)
{
    const qint64 ann = test::seed_employee("E1", "Ann", "Bee");
    const qint64 bob = test::seed_employee("E2", "Bob", "Abel", "1234", false);
    store_leave(ann, "SICK", day("2025-03-03"), day("2025-03-03"), 1);
    store_leave(bob, "ANNUAL", day("2025-04-07"), day("2025-04-07"), 1);
    LeavePage page;
    show_period(page, "2025-03-01", "2025-03-31");
    select_line(page, "summary", 0);
    ASSERT_EQ(records(page), QStringList({"Sick 2025-03-03"}));

    // Still on the same line: the records come back although the selection did not move.
    test::find_button(&page, "Show")->click();
    EXPECT_EQ(selected_line(page), 0);
    EXPECT_EQ(records(page), QStringList({"Sick 2025-03-03"}));

    // Bob, inactive, is listed above Ann once his leave is in the period; Ann stays selected.
    show_period(page, "2025-03-01", "2025-04-30");
    ASSERT_EQ(rows(page, "summary").size(), 2u);
    EXPECT_EQ(selected_line(page), 1);
    EXPECT_EQ(records(page), QStringList({"Sick 2025-03-03"}));

    // Bob drops out of the list again: nobody is selected and no records are shown.
    select_line(page, "summary", 0);
    EXPECT_EQ(records(page), QStringList({"Annual 2025-04-07"}));
    show_period(page, "2025-03-01", "2025-03-31");
    // Bob's only leave is on 7 April, outside March, and being inactive he has no line without it.
    // The selection must not pass to Ann, who now stands where he stood.
    EXPECT_EQ(selected_line(page), std::nullopt);
    EXPECT_TRUE(rows(page, "records").empty());
    // With nobody selected both buttons only warn; no prompt for a reason is opened.
    test::find_button(&page, "Cancel selected leave")->click();
    test::find_button(&page, "Capture leave")->click();
    EXPECT_EQ(messages(), std::vector<QString>({"Please select a leave record first.",
                                                "Please select an employee first."}));
    EXPECT_TRUE(dialogs.prompts.empty());
}

// A record chosen for one employee is never the choice among another employee's records,
// nor among the same employee's records listed anew.
TEST_F(LeavePageTest, RecordsAreListedWithNoneSelected)
{
    const qint64 ann = test::seed_employee("E1", "Ann", "Bee");
    const qint64 bob = test::seed_employee("E2", "Bob", "Cox");
    // Both employees get the same two records, so a choice kept by line number would fit the other
    // employee's list as well and go unnoticed by its contents.
    for (const qint64 employee : {ann, bob}) {
        store_leave(employee, "SICK", day("2025-03-03"), day("2025-03-03"), 1);
        store_leave(employee, "ANNUAL", day("2025-03-10"), day("2025-03-11"), 2);
    }
    LeavePage page;
    show_period(page, "2025-03-01", "2025-03-31");
    select_line(page, "summary", 0);
    select_line(page, "records", 1);

    // Fetched once and asked again after each reload. That works while the page refills one model:
    // giving the table a new model would also give it a new selection model, and this pointer
    // would still mean the old one.
    const QItemSelectionModel* chosen = table(page, "records")->selectionModel();
    select_line(page, "summary", 1);
    ASSERT_EQ(records(page), QStringList({"Sick 2025-03-03", "Annual 2025-03-10"}));
    EXPECT_FALSE(chosen->hasSelection());
    // The second half of the rule: the same employee stays selected while "Show" lists the records
    // anew.
    select_line(page, "records", 1);
    test::find_button(&page, "Show")->click();
    EXPECT_FALSE(chosen->hasSelection());

    test::find_button(&page, "Cancel selected leave")->click();
    EXPECT_EQ(messages(), std::vector<QString>({"Please select a leave record first."}));
    EXPECT_TRUE(dialogs.prompts.empty());
    // Two employees with two records each, and none of the four was cancelled.
    EXPECT_EQ(list_leave(ann).size() + list_leave(bob).size(), 4u);
}

TEST_F(LeavePageTest, CaptureSavesThroughTheDialogAndReloads)
{
    // Two and a half days of annual leave on 7 March 2025, her first day.
    save_employee({{"employee_no", "E1"}, {"first_name", "Ann"}, {"last_name", "Bee"}, {"pin", "1234"},
                   {"start_date", "2025-03-07"}, {"leave_balance_date", "2025-03-07"},
                   {"opening_annual", 2.5}});
    LeavePage page;
    // The period takes in the leave captured below, so that the reload has something to show.
    show_period(page, "2025-03-01", "2025-03-07");
    select_line(page, "summary", 0);

    // A capture that is closed stores nothing and reloads nothing.
    const qint64 behind = test::seed_employee("E2", "Bob", "Cox");
    // Set up before the click, because the click does not return until the dialog has closed: the
    // function has to run while the dialog is open.
    test::ModalAnswer closed([](QWidget* dialog) { dialog->close(); });
    test::find_button(&page, "Capture leave")->click();
    EXPECT_TRUE(closed.answered());
    // Bob was stored after the page listed its lines, so a second line here would give a reload
    // away.
    EXPECT_EQ(rows(page, "summary").size(), 1u);

    // No, and then Yes, to the question of the balance.
    dialogs.answers = {false, true};
    QString title;
    // Runs inside the click below and leaves the title behind for the check after it.
    test::ModalAnswer saved([&](QWidget* modal) {
        title = modal->windowTitle();
        auto* dialog = qobject_cast<AddLeaveDialog*>(modal);
        dialog->findChild<QDateEdit*>("start")->setDate(day("2025-03-03"));
        dialog->findChild<QDateEdit*>("end")->setDate(day("2025-03-07"));
        test::find_button(dialog, "Save leave")->click();
        // A No to the question keeps the dialog open with its dates, so the second press can ask
        // again and get the Yes.
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_TRUE(list_leave(behind).empty());
        test::find_button(dialog, "Save leave")->click();
    });
    test::find_button(&page, "Capture leave")->click();
    EXPECT_TRUE(saved.answered());
    EXPECT_EQ(title, "Capture leave");
    ASSERT_EQ(dialogs.questions.size(), 2u);
    // 3 to 7 March 2025 is Monday to Friday, so 5 days are set against an opening balance of 2.5.
    EXPECT_EQ(dialogs.questions[1].text, "The balance is 2.5 day(s), but this is 5. Save it anyway?");
    // The taken column counts all 5 days, while the balance loses only 7 March: 2.5 - 1 = 1.5.
    // Bob's line is here now because a saved capture reloads the page.
    const std::vector<QStringList> expected = {
        // Of the five days, only the one from her first day on counts against the balance.
        {"E1", "Ann Bee", "5", "0", "0", "0", "1.5", "0", "0"},
        {"E2", "Bob Cox", "0", "0", "0", "0", "-", "-", "-"},
    };
    EXPECT_EQ(rows(page, "summary"), expected);
    // The reload keeps Ann selected, and her new record is listed without another click.
    EXPECT_EQ(selected_line(page), 0);
    EXPECT_EQ(records(page), QStringList({"Annual 2025-03-03"}));
}

TEST_F(LeavePageTest, CancelAsksWhyAndVoidsTheSelectedRecord)
{
    const qint64 ann = test::seed_employee("E1", "Ann", "Bee");
    const qint64 first = store_leave(ann, "SICK", day("2025-03-03"), day("2025-03-03"), 1);
    store_leave(ann, "ANNUAL", day("2025-03-10"), day("2025-03-11"), 2);
    LeavePage page;
    show_period(page, "2025-03-01", "2025-03-31");
    // No record is selected yet, so this press gives the first of the messages checked below and
    // opens no prompt.
    test::find_button(&page, "Cancel selected leave")->click();
    select_line(page, "summary", 0);
    select_line(page, "records", 0);

    // Cancelling the prompt does nothing; a blank reason and a record that someone else
    // has cancelled meanwhile are refused, and the record stays listed.
    dialogs.texts = {std::nullopt, QString("   ")};
    // The first press gets nullopt, a prompt that was cancelled, and the second gets three spaces,
    // which count as no reason.
    for (int i = 0; i < 2; ++i) {
        test::find_button(&page, "Cancel selected leave")->click();
    }
    // Done behind the page's back, which goes on listing the record. The next press has to find
    // out from the store that it is too late.
    cancel_leave(first, QString("entered twice"), QString("clerk"));
    dialogs.texts = {QString("sick note lost")};
    test::find_button(&page, "Cancel selected leave")->click();
    // Four presses but three messages, since a cancelled prompt says nothing.
    EXPECT_EQ(messages(), std::vector<QString>({"Please select a leave record first.",
                                                "Please give a reason for cancelling the leave.",
                                                "That leave has already been cancelled."}));
    // Four presses but three prompts, since the first had no record to ask about.
    ASSERT_EQ(dialogs.prompts.size(), 3u);
    EXPECT_EQ(dialogs.prompts[0].parent, &page);
    EXPECT_EQ(dialogs.prompts[0].title, "Cancel leave");
    EXPECT_EQ(dialogs.prompts[0].label, "Why is this leave being cancelled?");
    EXPECT_EQ(dialogs.prompts[0].text, "");
    EXPECT_EQ(records(page), QStringList({"Sick 2025-03-03", "Annual 2025-03-10"}));
    // Cell 3 is "Sick taken". It still counts the record that the clerk has voided, so a refused
    // cancellation does not reload the page.
    EXPECT_EQ(rows(page, "summary").at(0).at(3), "1");

    // Emptied so that the check after the successful cancellation sees only its own messages.
    dialogs.messages.clear();
    select_line(page, "records", 1);
    // The spaces around the reason are trimmed before it is stored, as the check of void_reason
    // shows.
    dialogs.texts = {QString("  booked twice ")};
    test::find_button(&page, "Cancel selected leave")->click();
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_TRUE(list_leave(ann).empty());
    db::Connection conn = db::get_connection();
    // Ann has a single annual record, so the type alone finds it.
    const std::optional<db::Row> voided =
        conn.query_one("SELECT * FROM leave_records WHERE leave_type = 'ANNUAL'");
    EXPECT_EQ(voided->text("void_reason"), "booked twice");
    EXPECT_EQ(voided->text("voided_by"), "boss");
    // Cells 2 to 5 are the four "taken" columns. The successful cancellation reloads the page, so
    // the sick day voided by the clerk now drops out too.
    EXPECT_EQ(rows(page, "summary").at(0).mid(2, 4), QStringList({"0", "0", "0", "0"}));
    EXPECT_TRUE(rows(page, "records").empty());
}

TEST_F(LeavePageTest, ExportsTheReportOfThePeriodInTheBoxesAsItStandsThen)
{
    const qint64 ann = test::seed_employee("E1", "Ann", "Bee");
    // A name that a spreadsheet would take for a formula. The CSV below must have an apostrophe
    // before it, so that it is read as text.
    test::seed_employee("E2", "=SUM(A1)", "Cox");
    LeavePage page;
    show_period(page, "2025-01-01", "2025-01-31");
    // Leave stored and a period typed after the last "Show": the file has both.
    store_leave(ann, "ANNUAL", day("2025-03-03"), day("2025-03-04"), 1.5);
    set_period(page, "2025-03-01", "2025-03-31");

    const QString csv = files.filePath("leave.csv");
    const QString pdf = files.filePath("leave report");  // no extension is added
    // One path for each export, handed out in the order of the two clicks below.
    dialogs.files = {csv, pdf};
    test::find_button(&page, "Export CSV")->click();
    test::find_button(&page, "Export PDF")->click();

    ASSERT_EQ(dialogs.file_choices.size(), 2u);
    const QDir documents(documents_dir());
    // The proposed name carries the period in the boxes, not the January one last shown.
    const std::pair<const char*, const char*> proposed[] = {
        {"leave_2025-03-01_2025-03-31.csv", "CSV files (*.csv)"},
        {"leave_2025-03-01_2025-03-31.pdf", "PDF files (*.pdf)"},
    };
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(dialogs.file_choices[i].parent, &page);
        EXPECT_EQ(dialogs.file_choices[i].caption, "Save leave report");
        // The chooser starts in the documents folder with the proposed name filled in; the path
        // the user picks may be quite different, as here.
        EXPECT_EQ(dialogs.file_choices[i].start, documents.filePath(proposed[i].first));
        EXPECT_EQ(dialogs.file_choices[i].filter, proposed[i].second);
    }
    EXPECT_EQ(messages(), std::vector<QString>({"Saved to:\n" + csv, "Saved to:\n" + pdf}));
    EXPECT_EQ(dialogs.messages[0].title, "Saved");

    // The expected text begins with the UTF-8 byte order mark and ends its lines with CR LF. The
    // literal has to be split after the mark: a hex escape takes in every hex digit that follows,
    // so the E of "Employee" would become part of the last one.
    EXPECT_EQ(read_file(csv),
              QString::fromUtf8("\xEF\xBB\xBF"
                                "Employee no,Name,Annual taken,Sick taken,Family taken,Unpaid taken,"
                                "Annual balance,Sick balance,Family balance\r\n"
                                "E1,Ann Bee,1.5,0,0,0,-,-,-\r\n"
                                "E2,'=SUM(A1) Cox,0,0,0,0,-,-,-\r\n"));
    const QStringList pages = test::page_words(pdf);
    // An assertion, because pages[0] is read next.
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages[0].contains("Leave taken 01 Mar 2025 to 31 Mar 2025, with balances at 31 Mar 2025"))
        << pages[0].toStdString();
    EXPECT_TRUE(pages[0].contains("E1 Ann Bee 1.5 0 0 0 - - -")) << pages[0].toStdString();
    // The page itself still shows what "Show" last listed.
    EXPECT_EQ(rows(page, "summary").at(0).at(2), "0");
}

// Both exports check the period before they ask for a file, so no file choice is recorded and each
// press gives its own warning.
TEST_F(LeavePageTest, AnExportOfAPeriodThatEndsBeforeItStartsOnlyWarns)
{
    LeavePage page;
    set_period(page, "2025-03-02", "2025-03-01");
    test::find_button(&page, "Export CSV")->click();
    test::find_button(&page, "Export PDF")->click();
    EXPECT_TRUE(dialogs.file_choices.empty());
    EXPECT_EQ(messages(), std::vector<QString>({"The 'from' date is after the 'to' date.",
                                                "The 'from' date is after the 'to' date."}));
}

TEST_F(LeavePageTest, TheDashboardShowsThePageUnderLeave)
{
    // Not deleted here: TearDown() does that through delete_windows().
    Dashboard* dashboard = new_window<Dashboard>("boss", "manager");
    dashboard->show();
    auto* page = dashboard->findChild<LeavePage*>();
    ASSERT_NE(page, nullptr);
    set_period(*page, "2025-01-01", "2025-01-31");
    // Ann is stored after the dashboard and its page were built. Her line can appear only because
    // pressing "Leave" loads the report as well as switching to the page.
    test::seed_employee("E1", "Ann", "Bee");
    test::find_button(dashboard, "Leave")->click();
    EXPECT_EQ(dashboard->findChild<QStackedWidget*>()->currentWidget(), page);
    EXPECT_EQ(rows(*page, "summary").size(), 1u);
}

}  // namespace
}  // namespace qm::gui
