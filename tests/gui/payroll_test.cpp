/*
 * Tests the payroll page: its table of runs, the lines of the run selected there, the totals and
 * cautions, and the buttons that adjust, delete, finalise and save. Most tests seed employees and
 * runs through the core, build the page on them, select a row and press a button, then compare the
 * tables and the dialogs recorded by FakeDialogs. Some change the database behind the page's back,
 * by a core call or plain SQL, to see what a refresh or a refused action leaves on the screen. A
 * draft's lines are priced when they are listed, while a final run shows lines stored with it, and
 * many expectations rest on that difference.
 */
#include "gui/payroll.h"

#include "base/paths.h"
#include "core/access.h"
#include "core/decimal.h"
#include "core/money.h"
#include "db/database.h"
#include "gui/dashboard.h"
#include "gui/theme.h"
#include "gui/windows.h"

#include "support/data_folder.h"
#include "support/fake_dialogs.h"
#include "support/screens.h"
#include "support/seed.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace qm::gui {
namespace {

// The period and pay date shared by most runs here. Both ends belong to the period, which makes it
// a full month of 30 days.
const QDate NOV_START(2026, 11, 1);
const QDate NOV_END(2026, 11, 30);
const QDate NOV_PAY(2026, 11, 25);
// Ends the finalise question in every case; cautions and the count of lines to check are put
// before it.
const QString FINALISE_QUESTION =
    "Finalising locks every figure in this pay run and can't be undone. Continue?";
// Matches a run that ends on 31 December on a page that takes 16 December as today.
const QString ENDS_AFTER_TODAY =
    "The period ends on 2026-12-31, after today: hours worked after today will not be in this run.";

// The day the page judges a draft's period against.
QDate december_16()
{
    // Fixed, so the outcome doesn't depend on the day the test runs: a period to 30 November has
    // ended and one to 31 December has not. Pages given this function judge by it, which matters
    // where the text of the finalise question or the cautions is compared.
    return {2026, 12, 16};
}

// Signed in as clerk, while the runs are made by boss. The name in the last column of the runs
// therefore tells whether the page or the test itself finalised a run.
class PayrollPageTest : public test::SignedInTest {
protected:
    PayrollPageTest() : SignedInTest(QStringLiteral("clerk")) {}

    static QTableView* table(const QWidget& page, const char* name)
    {
        return page.findChild<QTableView*>(name);
    }

    static std::vector<QStringList> rows(const QWidget& page, const char* name)
    {
        return test::shown_rows(*table(page, name));
    }

    // The row of the runs table that is selected, or -1.
    static int selected_run_row(const QWidget& page)
    {
        // The number is a place in the list, not a run's id. Runs list newest first, so the same
        // run can change its number when another is made or deleted.
        const QModelIndexList selected = table(page, "runs")->selectionModel()->selectedRows();
        return selected.isEmpty() ? -1 : selected.front().row();
    }

    static QString totals(const QWidget& page) { return page.findChild<QLabel*>("totals")->text(); }

    // Whether "Adjust employee", "Delete draft" and "Finalise" are enabled.
    static std::vector<bool> draft_buttons(const QWidget& page)
    {
        // The answers come in the order of the names below, so {true, true, true} stands for a
        // draft and {false, false, false} for a final run or no run.
        std::vector<bool> enabled;
        for (const char* text : {"Adjust employee", "Delete draft", "Finalise"}) {
            enabled.push_back(test::find_button(&page, text)->isEnabled());
        }
        return enabled;
    }

    // Makes a draft straight through the core. A page that is already open doesn't show it until
    // it reloads.
    static qint64 november_run(PayFrequency frequency = PayFrequency::Monthly)
    {
        return create_run(frequency, NOV_START, NOV_END, NOV_PAY, "boss");
    }

    // The messages shown since the last call, as "title: text".
    QStringList shown()
    {
        // Reading the messages also clears them, so an empty answer at the end of a test means
        // that nothing was told since the last call.
        QStringList texts;
        for (const Message& message : dialogs.messages) {
            texts << message.title + ": " + message.text;
        }
        dialogs.messages.clear();
        return texts;
    }

    // With no answer queued a question counts as answered No, and with no file queued the file
    // dialog counts as cancelled. Several tests rely on this.
    test::FakeDialogs dialogs;
};

// Fixes the order of the page's parts and its state before a choice is made. The run that is
// listed must not be selected by itself.
TEST_F(PayrollPageTest, StartsWithNothingSelectedAndTheDraftButtonsDisabled)
{
    test::seed_paid_employee("E1", "Ann", "Bee");
    november_run();
    PayrollPage page;

    // The checks below go by position in this layout, so putting a new part between the others
    // shifts the numbers after it.
    const auto* layout = qobject_cast<QVBoxLayout*>(page.layout());
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(test::layout_items(*layout->itemAt(0)->layout()), QStringList({"Payroll", "|", "New pay run"}));
    EXPECT_TRUE(layout->itemAt(1)->widget()->isAncestorOf(table(page, "runs")));
    EXPECT_EQ(layout->itemAt(2)->widget(), page.findChild<QLabel*>("cautions"));
    EXPECT_TRUE(page.findChild<QLabel*>("cautions")->isHidden());
    EXPECT_EQ(layout->itemAt(3)->widget(), table(page, "lines"));
    // The lines take the page's spare height, the runs keep theirs.
    EXPECT_EQ(test::growth_of_items(page, 300), std::vector<int>({0, 0, 0, 300, 0, 0, 0}));
    EXPECT_EQ(test::layout_items(*layout->itemAt(5)->layout()),
              QStringList({"Adjust employee*", "Delete draft*", "|", "Summary CSV*", "Summary PDF*",
                           "Payslips (PDF)", "Finalise"}));
    auto* note = qobject_cast<QLabel*>(layout->itemAt(6)->widget());
    EXPECT_EQ(note->text(), "Have your accountant check the first pay run. Not included yet: pension or "
                            "retirement annuity deductions, fringe benefits, tax directives and SARS filing.");
    EXPECT_TRUE(note->wordWrap());
    EXPECT_EQ(test::drawn_text_colour(*note), QColor(AMBER));
    EXPECT_EQ(table(page, "runs")->maximumHeight(), 170);
    EXPECT_EQ(layout->itemAt(1)->widget()->maximumHeight(), 170);  // no gap below the runs

    EXPECT_EQ(test::column_headers(*table(page, "runs")),
              QStringList({"Period", "Paid", "Frequency", "Status", "Finalised by"}));
    EXPECT_EQ(test::column_headers(*table(page, "lines")),
              QStringList({"No", "Name", "Ordinary h", "Overtime h", "Sunday h", "Holiday h", "Gross",
                           "PAYE", "UIF", "Net pay", "To check"}));
    EXPECT_EQ(rows(page, "runs").size(), 1u);
    // One run is listed but none is chosen, so the lines and the totals stay empty and the buttons
    // that need a draft are off.
    EXPECT_EQ(selected_run_row(page), -1);
    EXPECT_TRUE(rows(page, "lines").empty());
    EXPECT_EQ(totals(page), "");
    EXPECT_EQ(draft_buttons(page), std::vector<bool>({false, false, false}));
    EXPECT_TRUE(shown().isEmpty());
}

TEST_F(PayrollPageTest, ListsTheRunsNewestFirstAndADraftsLinesWithExactTotals)
{
    test::seed_paid_employee("E1", "Ann", "Bee");
    // Sorted by surname; no date of birth and no tax number, so two things to check.
    test::seed_paid_employee("E2", "Cat", "Abel",
                             {{"pay_rate", "15000.50"}, {"date_of_birth", ""}, {"tax_number", ""}});
    // Made and finalised before E3 exists, so it holds the lines of E1 and E2.
    const qint64 october = create_run(PayFrequency::Monthly, QDate(2026, 10, 1), QDate(2026, 10, 31),
                                      QDate(2026, 10, 28), "boss");
    finalise_run(october, "boss");
    // Paid weekly, so this employee has no line in the monthly runs: the monthly draft below has
    // two lines although three employees exist.
    test::seed_paid_employee("E3", "Dan", "Zulu", {{"pay_frequency", "WEEKLY"}});
    november_run();
    november_run(PayFrequency::Weekly);  // the same first day: the later run is listed first

    PayrollPage page;
    const std::vector<QStringList> runs = {
        {"2026-11-01 to 2026-11-30", "2026-11-25", "Weekly", "Draft", ""},
        {"2026-11-01 to 2026-11-30", "2026-11-25", "Monthly", "Draft", ""},
        {"2026-10-01 to 2026-10-31", "2026-10-28", "Monthly", "Final", "boss"},
    };
    EXPECT_EQ(rows(page, "runs"), runs);

    // Row 1 is the monthly draft; the weekly one with the same dates stands above it.
    table(page, "runs")->selectRow(1);
    const std::vector<QStringList> lines = rows(page, "lines");
    ASSERT_EQ(lines.size(), 2u);
    // Nobody has punched, so the hours are zero, and the gross of a monthly employee is the full
    // pay rate.
    EXPECT_EQ(lines[0].mid(0, 7), QStringList({"E2", "Cat Abel", "0.00", "0.00", "0.00", "0.00", "15000.50"}));
    EXPECT_EQ(lines[0][10], "No date of birth, so age rebates weren't applied; No tax number");
    EXPECT_EQ(lines[1].mid(0, 7), QStringList({"E1", "Ann Bee", "0.00", "0.00", "0.00", "0.00", "20000.00"}));
    EXPECT_EQ(lines[1][10], "");
    // Net pay as listed, added exactly; the employer's cost is gross, 1% UIF and 1% SDL.
    const QString net = grouped_money_text(Decimal::parse(lines[0][9]) + Decimal::parse(lines[1][9]));
    // UIF counts pay up to 17 712 a month, so it comes to 177.12 on 20000.00 and 150.01 on
    // 15000.50. SDL has no such limit and comes to 200.00 and 150.01. Together that is 677.14 on
    // top of 35 000.50, which gives 35 677.64.
    EXPECT_EQ(totals(page), "Gross R 35 000.50   Net R " + net + "   Employer cost R 35 677.64");
    EXPECT_EQ(test::drawn_text_colour(*page.findChild<QLabel*>("totals")), QColor(MUTED));
    EXPECT_EQ(draft_buttons(page), std::vector<bool>({true, true, true}));

    // A final run shows its frozen lines, and nothing of it can be changed.
    table(page, "runs")->selectRow(2);
    // Two lines again, this time those stored with the October run.
    EXPECT_EQ(rows(page, "lines").size(), 2u);
    EXPECT_EQ(draft_buttons(page), std::vector<bool>({false, false, false}));
    EXPECT_TRUE(shown().isEmpty());
}

TEST_F(PayrollPageTest, ARefreshKeepsTheSelectedRunWhereverItsRowMoves)
{
    const qint64 ann = test::seed_paid_employee("E1", "Ann", "Bee");
    november_run();
    PayrollPage page;
    table(page, "runs")->selectRow(0);
    EXPECT_EQ(rows(page, "lines")[0][6], "20000.00");

    // Behind the page's back: a later run above it, and a pay rise that the draft follows.
    create_run(PayFrequency::Monthly, QDate(2026, 12, 1), QDate(2026, 12, 31), QDate(2026, 12, 24), "boss");
    // Plain SQL on a connection of the test's own, so the page isn't told and goes on showing the
    // old rate until it is refreshed.
    db::Connection conn = db::get_connection();
    conn.execute("UPDATE employees SET pay_rate = 21000 WHERE id = ?", {ann});
    page.refresh();
    // December now takes row 0 and November moves to row 1. The selection follows the run, not the
    // row number.
    EXPECT_EQ(selected_run_row(page), 1);
    EXPECT_EQ(rows(page, "runs")[1][0], "2026-11-01 to 2026-11-30");
    // The draft is priced again when it is listed, so the rise from 20000 to 21000 shows without
    // any change to the run.
    EXPECT_EQ(rows(page, "lines")[0][6], "21000.00");
}

TEST_F(PayrollPageTest, ADraftWhoseLinesAreRefusedCanStillBeDeleted)
{
    test::seed_paid_employee("E1", "Ann", "Bee");
    const qint64 run = november_run();
    db::Connection conn = db::get_connection();
    // Pay is taxed by the tax year of the pay date, and there is no table for 2031, so listing the
    // lines of this draft is refused.
    conn.execute("UPDATE pay_runs SET pay_date = '2031-01-15' WHERE id = ?", {run});
    PayrollPage page;
    table(page, "runs")->selectRow(0);
    // The message names the run by its period and then gives the reason.
    EXPECT_EQ(shown(), QStringList({"Please check: The pay run 2026-11-01 to 2026-11-30 could not be listed.\n\n"
                                    "Quillmere has no SARS tax table for the 2031 tax year yet. "
                                    "Please update the program before running this payroll."}));
    EXPECT_TRUE(rows(page, "lines").empty());
    EXPECT_EQ(totals(page), "");
    // The draft buttons go by the run's status, not by whether its lines could be listed.
    // Otherwise a draft like this could not be deleted from the page.
    EXPECT_EQ(draft_buttons(page), std::vector<bool>({true, true, true}));
}

TEST_F(PayrollPageTest, RunsThatCantBeListedAreToldInPlaceOfTheListAndNoneIsShown)
{
    test::seed_paid_employee("E1", "Ann", "Bee");
    const qint64 run = november_run();
    db::Connection conn = db::get_connection();
    // A date written in words can't be read as a start date. This makes the run itself unreadable,
    // not just its lines.
    conn.execute("UPDATE pay_runs SET start_date = '1 November 2026' WHERE id = ?", {run});
    PayrollPage page;
    // No message box comes up: the problem stands where the table would be.
    EXPECT_TRUE(shown().isEmpty());
    const QString failed = test::problem_instead_of(*table(page, "runs"));
    EXPECT_TRUE(failed.startsWith("The pay runs could not be listed.\n\nPay run ")) << failed.toStdString();
    // One unreadable run is enough to leave the whole list empty, so a partial list is not taken
    // for the full one.
    EXPECT_TRUE(rows(page, "runs").empty());
    EXPECT_TRUE(rows(page, "lines").empty());
}

// Runs that listed before and no longer do: nothing of the run chosen then stays to be saved.
TEST_F(PayrollPageTest, RunsThatNoLongerListLeaveNothingOfTheRunShownBefore)
{
    test::seed_paid_employee("E1", "Ann", "Bee");
    const qint64 october = create_run(PayFrequency::Monthly, QDate(2026, 10, 1), QDate(2026, 10, 31),
                                      QDate(2026, 10, 28), "boss");
    november_run();
    PayrollPage page;
    // November is sound and stays sound. It is the October run, which isn't selected, that stops
    // the list from being read.
    table(page, "runs")->selectRow(0);  // November
    ASSERT_EQ(rows(page, "lines").size(), 1u);

    db::Connection conn = db::get_connection();
    // Changed after the page has listed both runs, so the refresh has something on the screen to
    // clear away.
    conn.execute("UPDATE pay_runs SET start_date = '1 October 2026' WHERE id = ?", {october});
    page.refresh();
    EXPECT_TRUE(test::problem_instead_of(*table(page, "runs")).startsWith("The pay runs could not be listed."));
    EXPECT_TRUE(rows(page, "runs").empty());
    EXPECT_TRUE(rows(page, "lines").empty());
    EXPECT_EQ(totals(page), "");
    EXPECT_EQ(draft_buttons(page), std::vector<bool>({false, false, false}));
    // With the list gone no run counts as selected, so the export asks for one instead of saving
    // the November run shown before.
    test::find_button(&page, "Summary CSV")->click();
    EXPECT_EQ(shown(), QStringList({"Please check: Please select a pay run first."}));
    // The refusal comes before the file dialog, so the user isn't asked for a name in vain.
    EXPECT_TRUE(dialogs.file_choices.empty());
}

TEST_F(PayrollPageTest, ARunWhoseLinesDoNotListLeavesNothingOfTheRunShownBefore)
{
    test::seed_paid_employee("E1", "Ann", "Bee");
    const qint64 october = create_run(PayFrequency::Monthly, QDate(2026, 10, 1), QDate(2026, 10, 31),
                                      QDate(2026, 10, 28), "boss");
    finalise_run(october, "boss");
    // Both runs are final, so their lines come from what was stored when they were finalised.
    finalise_run(november_run(), "boss");
    db::Connection conn = db::get_connection();
    // Spoils the stored record of October's line only; November still lists.
    conn.execute("UPDATE pay_lines SET snapshot = 'not a record' WHERE run_id = ?", {october});
    PayrollPage page;
    // November is shown first with a line and totals, so that the empty lines and totals after
    // October is chosen prove something was cleared.
    table(page, "runs")->selectRow(0);  // November
    ASSERT_EQ(rows(page, "lines").size(), 1u);
    ASSERT_NE(totals(page), "");

    table(page, "runs")->selectRow(1);  // October
    // Kept whole, because the exports further down must give this same message again.
    const QStringList failed = shown();
    ASSERT_EQ(failed.size(), 1);
    EXPECT_TRUE(failed[0].startsWith("Please check: The pay run 2026-10-01 to 2026-10-31 could not be listed.\n\n"
                                     "The pay line of Ann Bee (E1) does not read: "))
        << failed[0].toStdString();
    EXPECT_TRUE(rows(page, "lines").empty());
    EXPECT_EQ(totals(page), "");
    // The run is selected: its exports tell again why there is nothing of it to save.
    for (const char* export_button : {"Summary CSV", "Summary PDF", "Payslips (PDF)"}) {
        test::find_button(&page, export_button)->click();
        EXPECT_EQ(shown(), failed) << export_button;
    }
    EXPECT_TRUE(dialogs.file_choices.empty());
}

TEST_F(PayrollPageTest, FinalisingAsksFirstCountingTheLinesToCheck)
{
    // E1 has nothing missing, E2 lacks a tax number and E3 a date of birth, so the question counts
    // two of the three.
    test::seed_paid_employee("E1", "Ann", "Bee");
    test::seed_paid_employee("E2", "Bob", "Cele", {{"tax_number", ""}});
    test::seed_paid_employee("E3", "Cat", "Dube", {{"date_of_birth", ""}});
    november_run();
    // On 16 December the November period is over, so no caution about the period is added to the
    // question.
    PayrollPage page(december_16);
    table(page, "runs")->selectRow(0);

    // Answered No: the question has been asked, but the run must still be a draft afterwards.
    dialogs.answers = {false};
    test::find_button(&page, "Finalise")->click();
    ASSERT_EQ(dialogs.questions.size(), 1u);
    EXPECT_EQ(dialogs.questions[0].parent, &page);
    EXPECT_EQ(dialogs.questions[0].title, "Finalise pay run");
    EXPECT_EQ(dialogs.questions[0].text, "2 employee(s) still have something to check.\n\n" + FINALISE_QUESTION);
    EXPECT_EQ(rows(page, "runs")[0][3], "Draft");

    // A second press asks afresh and needs an answer of its own.
    dialogs.answers = {true};
    test::find_button(&page, "Finalise")->click();
    // The last column now names clerk, the user who is signed in, not boss, who made the run.
    EXPECT_EQ(rows(page, "runs")[0],
              QStringList({"2026-11-01 to 2026-11-30", "2026-11-25", "Monthly", "Final", "clerk"}));
    // The page reloads after finalising and keeps the run selected. Its lines stay on the screen
    // while the draft buttons go off.
    EXPECT_EQ(selected_run_row(page), 0);
    EXPECT_EQ(rows(page, "lines").size(), 3u);
    EXPECT_EQ(draft_buttons(page), std::vector<bool>({false, false, false}));
    EXPECT_TRUE(shown().isEmpty());
}

// After the question and what it did, the keyboard is where the user was, or on the runs
// when the button can no longer be used; never on the sidebar.
TEST_F(PayrollPageTest, FocusStaysOnThePageAfterAQuestion)
{
    test::seed_paid_employee("E1", "Ann", "Bee");
    create_run(PayFrequency::Monthly, QDate(2026, 10, 1), QDate(2026, 10, 31), QDate(2026, 10, 28), "boss");
    november_run();
    create_run(PayFrequency::Monthly, QDate(2026, 12, 1), QDate(2026, 12, 31), QDate(2026, 12, 24), "boss");
    // The window is on the stack and owns the button and the page through its layout, so they go
    // with it at the end of the test.
    QWidget window;
    auto* layout = new QHBoxLayout(&window);
    // Stands in for the sidebar. Qt moves the focus on when the focused button is disabled, and
    // this button is a place where it could wrongly land.
    layout->addWidget(new QPushButton("Overview"));
    auto* page = new PayrollPage;
    layout->addWidget(page);
    window.show();
    // A widget has the application's focus only in an active window, so the checks below would
    // fail without this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QWidget* runs = table(*page, "runs");

    struct Case {
        int run_row;
        const char* button;
        bool yes;
        QWidget* focus;
    };
    // The cases build on one another and must stay in this order. The rows start as December,
    // November, October; December is deleted in the second case, November becomes final in the
    // third and October is deleted in the fourth.
    for (const Case& c : {
             // Answered No, so the run stays a draft and the button stays usable and keeps the
             // focus.
             Case{1, "Finalise", false, test::find_button(page, "Finalise")},
             // November takes the deleted run's row.
             Case{0, "Delete draft", true, test::find_button(page, "Delete draft")},
             Case{0, "Finalise", true, runs},  // November, now final
             Case{1, "Delete draft", true, runs},  // October, leaving only a final run
         }) {
        table(*page, "runs")->selectRow(c.run_row);
        QPushButton* used = test::find_button(page, c.button);
        // click presses the button without giving it the focus, which a user's mouse or keyboard
        // would have done.
        used->setFocus();
        dialogs.answers = {c.yes};
        used->click();
        EXPECT_EQ(QApplication::focusWidget(), c.focus) << c.button << " " << c.yes;
    }
    // The November run is left, the one that was finalised.
    EXPECT_EQ(rows(*page, "runs").size(), 1u);
    EXPECT_TRUE(shown().isEmpty());
}

TEST_F(PayrollPageTest, ARefusedFinaliseLeavesTheDraftSelected)
{
    test::seed_paid_employee("E1", "Ann", "Bee");
    const qint64 run = november_run();
    // The line's gross is 20000, so a deduction of 25000 leaves less than nothing to pay out.
    adjust_line(run_lines(run)[0].line_id, "", "", "25000", "Staff loan", "boss");
    PayrollPage page(december_16);
    table(page, "runs")->selectRow(0);
    dialogs.answers = {true};
    test::find_button(&page, "Finalise")->click();
    // The line itself says it, so it counts as one to check.
    EXPECT_EQ(dialogs.questions.back().text, "1 employee(s) still have something to check.\n\n" + FINALISE_QUESTION);
    // Answering Yes doesn't override this check. The refusal comes after the question, and the run
    // stays a draft that can still be mended.
    EXPECT_EQ(shown(), QStringList({"Please check: An employee's deductions are more than their pay. "
                                    "Please fix that first."}));
    EXPECT_EQ(rows(page, "runs")[0][3], "Draft");
    EXPECT_EQ(selected_run_row(page), 0);
    EXPECT_EQ(draft_buttons(page), std::vector<bool>({true, true, true}));
}

TEST_F(PayrollPageTest, AFinaliseThatCantPriceALineNamesItsEmployeeAndKeepsTheDraft)
{
    test::seed_paid_employee("E1", "Ann", "Bee");
    const qint64 run = november_run();
    // Opened without a fixed day, as this test doesn't compare the text of the question.
    PayrollPage page;
    table(page, "runs")->selectRow(0);
    db::Connection conn = db::get_connection();
    // Set after the lines were listed at the old rate. Finalising prices them anew, so the failure
    // comes up there and not while the page is listing.
    conn.execute("UPDATE employees SET pay_rate = 1e30 WHERE employee_no = 'E1'");
    dialogs.answers = {true};
    test::find_button(&page, "Finalise")->click();
    const QStringList failed = shown();
    ASSERT_EQ(failed.size(), 1);
    EXPECT_TRUE(failed[0].startsWith("Please check: The pay run 2026-11-01 to 2026-11-30 could not be finalised.\n\n"
                                     "The pay line of Ann Bee (E1) can't be priced: "))
        << failed[0].toStdString();
    // Read from the database rather than from the page, to show that no half-finished change was
    // stored.
    EXPECT_TRUE(get_run(run)->is_draft());
    EXPECT_EQ(selected_run_row(page), 0);
}

TEST_F(PayrollPageTest, DeletingADraftAsksFirstAndShowsTheRunThatTakesItsRow)
{
    test::seed_paid_employee("E1", "Ann", "Bee");
    const qint64 october = create_run(PayFrequency::Monthly, QDate(2026, 10, 1), QDate(2026, 10, 31),
                                      QDate(2026, 10, 28), "boss");
    finalise_run(october, "boss");
    november_run();
    PayrollPage page;
    // Row 0 is the November draft; October, already final, is below it.
    table(page, "runs")->selectRow(0);

    // No answer is queued, so the question is declined and both runs must still be there.
    test::find_button(&page, "Delete draft")->click();  // answered No
    ASSERT_EQ(dialogs.questions.size(), 1u);
    EXPECT_EQ(dialogs.questions[0].title, "Delete draft");
    EXPECT_EQ(dialogs.questions[0].text, "Delete this draft pay run?");
    EXPECT_EQ(rows(page, "runs").size(), 2u);

    dialogs.answers = {true};
    test::find_button(&page, "Delete draft")->click();
    const std::vector<QStringList> runs = {
        {"2026-10-01 to 2026-10-31", "2026-10-28", "Monthly", "Final", "boss"}};
    EXPECT_EQ(rows(page, "runs"), runs);
    // The row stays selected and now shows the final run, which nothing can change.
    EXPECT_EQ(selected_run_row(page), 0);
    EXPECT_EQ(rows(page, "lines").size(), 1u);
    EXPECT_EQ(draft_buttons(page), std::vector<bool>({false, false, false}));
    EXPECT_TRUE(shown().isEmpty());
}

// A run made elsewhere lists above the selected one: a reload keeps the selected run, on
// its new row, and what the user does next is done to it.
TEST_F(PayrollPageTest, AReloadKeepsTheSelectedRunWhereverItNowStands)
{
    test::seed_paid_employee("E1", "Ann", "Bee");
    const qint64 november = november_run();
    PayrollPage page(december_16);
    table(page, "runs")->selectRow(0);
    // This period ends after 16 December, so finalising it would bring up a caution. That is how
    // the question further down shows which run it is about.
    const qint64 december =
        create_run(PayFrequency::Monthly, QDate(2026, 12, 1), QDate(2026, 12, 31), QDate(2026, 12, 24), "boss");
    page.refresh();
    EXPECT_EQ(rows(page, "runs")[0][0], "2026-12-01 to 2026-12-31");
    EXPECT_EQ(selected_run_row(page), 1);

    // The run to finalise was chosen as row 0 before the reload and now stands in row 1. A page
    // that kept the number instead of the run would freeze December.
    dialogs.answers = {true};
    test::find_button(&page, "Finalise")->click();
    EXPECT_EQ(dialogs.questions.back().text, FINALISE_QUESTION);  // nothing about December's period
    // The stored status of both runs is checked, since the change must reach November and leave
    // December alone.
    EXPECT_FALSE(get_run(november)->is_draft());
    EXPECT_TRUE(get_run(december)->is_draft());
    EXPECT_EQ(selected_run_row(page), 1);
}

TEST_F(PayrollPageTest, ARefusedDeleteKeepsTheRunSelected)
{
    test::seed_paid_employee("E1", "Ann", "Bee");
    const qint64 run = november_run();
    PayrollPage page;
    table(page, "runs")->selectRow(0);
    // The page isn't told, so its delete button is still on for a run that can no longer be
    // deleted.
    finalise_run(run, "boss");  // elsewhere, while the page still shows the draft
    dialogs.answers = {true};
    test::find_button(&page, "Delete draft")->click();
    // The status is checked again at the moment of deleting, not taken from what the page shows.
    EXPECT_EQ(shown(), QStringList({"Please check: Only a draft pay run can be deleted."}));
    EXPECT_EQ(selected_run_row(page), 0);
    // The page reloads after the refusal too, so the row now tells that the run is final.
    EXPECT_EQ(rows(page, "runs")[0][3], "Final");
}

TEST_F(PayrollPageTest, ANewRunIsSelectedWhereverItLands)
{
    test::seed_paid_employee("E1", "Ann", "Bee", {{"pay_frequency", "WEEKLY"}});
    november_run(PayFrequency::Weekly);
    PayrollPage page;

    // Closed without creating anything: the page is not reloaded.
    create_run(PayFrequency::Weekly, QDate(2026, 12, 1), QDate(2026, 12, 7), QDate(2026, 12, 7), "boss");
    // Closes the dialog as soon as it opens, without pressing its button.
    const test::ModalAnswer closed([](QWidget* modal) { modal->close(); });
    test::find_button(&page, "New pay run")->click();
    EXPECT_TRUE(closed.answered());
    // The December run made above is in the database but not on the page. It would be listed by
    // now if the page had reloaded.
    EXPECT_EQ(rows(page, "runs").size(), 1u);

    // An earlier period than the others, so the new run lands at the bottom. Simply selecting the
    // first row would then pick the wrong run.
    const test::ModalAnswer created([](QWidget* modal) {
        EXPECT_EQ(modal->windowTitle(), "New pay run");
        modal->findChild<QDateEdit*>("start")->setDate(QDate(2026, 10, 1));
        modal->findChild<QDateEdit*>("end")->setDate(QDate(2026, 10, 7));
        auto* frequency = modal->findChild<QComboBox*>("frequency");
        frequency->setCurrentIndex(frequency->findData("WEEKLY"));
        test::find_button(modal, "Create draft")->click();
    });
    test::find_button(&page, "New pay run")->click();
    EXPECT_TRUE(created.answered());
    // Three, because the reload also brings in the December run made behind the page's back.
    ASSERT_EQ(rows(page, "runs").size(), 3u);
    EXPECT_EQ(selected_run_row(page), 2);
    EXPECT_EQ(rows(page, "runs")[2][0], "2026-10-01 to 2026-10-07");
    // The employee is paid weekly and so belongs to this weekly run; the lines shown are already
    // those of the new run.
    EXPECT_EQ(rows(page, "lines").size(), 1u);
    EXPECT_EQ(draft_buttons(page), std::vector<bool>({true, true, true}));
}

TEST_F(PayrollPageTest, AnAdjustmentIsPricedAsSoonAsItIsSaved)
{
    test::seed_paid_employee("E1", "Ann", "Bee");
    november_run();
    PayrollPage page;
    table(page, "runs")->selectRow(0);

    // A run is selected but no line in it, so there is no employee to adjust yet and no dialog
    // opens.
    test::find_button(&page, "Adjust employee")->click();
    EXPECT_EQ(shown(), QStringList({"Please check: Please select an employee first."}));

    table(page, "lines")->selectRow(0);
    // Types a bonus and closes the dialog without saving, so the gross must stay at 20000.00.
    const test::ModalAnswer closed([](QWidget* modal) {
        modal->findChild<QLineEdit*>("bonus")->setText("999");
        modal->close();
    });
    test::find_button(&page, "Adjust employee")->click();
    EXPECT_TRUE(closed.answered());
    EXPECT_EQ(rows(page, "lines")[0][6], "20000.00");

    const test::ModalAnswer saved([](QWidget* modal) {
        EXPECT_EQ(modal->windowTitle(), "Adjust Ann Bee");
        // Typed with one decimal: 20000.00 + 1234.5 is shown as 21234.50.
        modal->findChild<QLineEdit*>("bonus")->setText("1234.5");
        test::find_button(modal, "Save")->click();
    });
    test::find_button(&page, "Adjust employee")->click();
    EXPECT_TRUE(saved.answered());
    EXPECT_EQ(rows(page, "lines")[0][6], "21234.50");
    // The totals follow at once. The comparison stops at the net, which depends on the tax tables.
    EXPECT_TRUE(totals(page).startsWith("Gross R 21 234.50   Net R "));
    EXPECT_TRUE(shown().isEmpty());
}

// A line chosen in one run is never the choice among another run's lines, nor among the
// same run's lines priced anew.
TEST_F(PayrollPageTest, LinesAreListedWithNoneSelected)
{
    test::seed_paid_employee("E1", "Ann", "Bee");
    test::seed_paid_employee("E2", "Bob", "Cox");
    november_run();
    create_run(PayFrequency::Monthly, QDate(2026, 12, 1), QDate(2026, 12, 31), QDate(2026, 12, 24), "boss");
    PayrollPage page;
    table(page, "runs")->selectRow(0);
    // Both runs have two lines, so row 1 exists in either of them and a selection kept by row
    // number would go unnoticed without this test.
    table(page, "lines")->selectRow(1);

    // Held across the changes below. Giving a table another model also gives it another selection
    // model, so these checks count on the page refilling the one it has.
    const QItemSelectionModel* chosen = table(page, "lines")->selectionModel();
    table(page, "runs")->selectRow(1);
    ASSERT_EQ(rows(page, "lines").size(), 2u);
    EXPECT_FALSE(chosen->hasSelection());
    table(page, "lines")->selectRow(1);
    // The selected run is the same and so are its lines, yet they are listed anew and the choice
    // is dropped here as well.
    page.refresh();
    EXPECT_FALSE(chosen->hasSelection());
}

TEST_F(PayrollPageTest, ExportsNeedARunWithLinesAndPayslipsAFinalRun)
{
    const QString no_run = "Please check: Please select a pay run first.";
    const QString not_final = "Please check: Please finalise the pay run first, so payslips match what is paid.";
    const QStringList exports = {"Summary CSV", "Summary PDF", "Payslips (PDF)"};
    // Presses the three exports in the order of the list, so the messages that come back can be
    // told apart by their place.
    const auto press_each = [&](const QWidget& page) {
        for (const QString& text : exports) {
            test::find_button(&page, text)->click();
        }
    };
    test::seed_paid_employee("E1", "Ann", "Bee");
    const qint64 october = create_run(PayFrequency::Monthly, QDate(2026, 10, 1), QDate(2026, 10, 31),
                                      QDate(2026, 10, 28), "boss");
    finalise_run(october, "boss");
    const qint64 november = november_run();
    PayrollPage page;

    press_each(page);  // nothing selected
    EXPECT_EQ(shown(), QStringList({no_run, no_run, no_run}));

    // A draft: its summaries may be saved (the dialogs are cancelled here), its payslips not.
    table(page, "runs")->selectRow(0);
    press_each(page);
    // One message from three presses: the two summaries went on to the file dialog, and the
    // payslips were refused.
    EXPECT_EQ(shown(), QStringList({not_final}));
    ASSERT_EQ(dialogs.file_choices.size(), 2u);
    // The name proposed for a summary is made from the first and last day of the period, and
    // differs between the two only in its ending.
    EXPECT_EQ(dialogs.file_choices[0].start, QDir(documents_dir()).filePath("payroll_2026-11-01_2026-11-30.csv"));
    EXPECT_EQ(dialogs.file_choices[1].start, QDir(documents_dir()).filePath("payroll_2026-11-01_2026-11-30.pdf"));

    // A draft whose lines can't be listed has nothing to save, and still no payslips.
    db::Connection conn = db::get_connection();
    // A pay date with no tax table keeps the draft's lines from being priced.
    conn.execute("UPDATE pay_runs SET pay_date = '2031-01-15' WHERE id = ?", {november});
    page.refresh();
    // The refresh tells the reason once. It is kept to compare with what the exports say.
    const QStringList unlisted = shown();
    ASSERT_EQ(unlisted.size(), 1);
    press_each(page);
    // The summaries repeat why the lines can't be listed, but the payslips still ask for a final
    // run: that condition is looked at first.
    EXPECT_EQ(shown(), QStringList({unlisted[0], unlisted[0], not_final}));

    // A final run's payslips, into a folder that isn't there.
    table(page, "runs")->selectRow(1);
    // The two choices made for the draft are dropped, so the count below is of this save alone.
    dialogs.file_choices.clear();
    // The folder named missing doesn't exist, so the file can't be written.
    dialogs.files = {QDir(folder()).filePath("missing/payslips.pdf")};
    test::find_button(&page, "Payslips (PDF)")->click();
    ASSERT_EQ(dialogs.file_choices.size(), 1u);
    EXPECT_EQ(dialogs.file_choices[0].caption, "Save");
    EXPECT_EQ(dialogs.file_choices[0].filter, "PDF files (*.pdf)");
    EXPECT_EQ(dialogs.file_choices[0].start, QDir(documents_dir()).filePath("payslips_2026-10-01_2026-10-31.pdf"));
    const QStringList refused = shown();
    ASSERT_EQ(refused.size(), 1);
    // A failed write brings the hint about another program; a failure while the payslips are being
    // put together, tested further down, does not.
    EXPECT_TRUE(refused[0].startsWith("Please check: Could not save the file. Is it open in another program?\n\n"))
        << refused[0].toStdString();
    EXPECT_FALSE(QFile::exists(QDir(folder()).filePath("missing/payslips.pdf")));
}

// A draft's period that makes its pay wrong is told above its lines and in the finalise
// question, before the count of lines to check and the question itself.
TEST_F(PayrollPageTest, WhatADraftsPeriodMakesWrongIsToldBeforeItIsFrozen)
{
    // One employee for each pay frequency, so every run below has a single line. Only the weekly
    // one has something to check.
    test::seed_paid_employee("E1", "Ann", "Bee");
    test::seed_paid_employee("E2", "Bob", "Cele", {{"pay_frequency", "WEEKLY"}, {"tax_number", ""}});
    test::seed_paid_employee("E3", "Cat", "Dube", {{"pay_frequency", "FORTNIGHTLY"}});
    november_run();
    // From the 2nd to the 16th is 15 days with both ends counted, one more than a fortnight.
    create_run(PayFrequency::Fortnightly, QDate(2026, 11, 2), QDate(2026, 11, 16), QDate(2026, 11, 16), "boss");
    create_run(PayFrequency::Monthly, QDate(2026, 12, 1), QDate(2026, 12, 31), QDate(2026, 12, 31), "boss");
    // 7 to 31 December is 25 days, and it also ends after the page's today, so this run has two
    // cautions.
    create_run(PayFrequency::Weekly, QDate(2026, 12, 7), QDate(2026, 12, 31), QDate(2026, 12, 31), "boss");
    create_run(PayFrequency::Monthly, QDate(2026, 10, 1), QDate(2026, 10, 7), QDate(2026, 10, 7), "boss");
    PayrollPage page(december_16);
    const auto* cautions = page.findChild<QLabel*>("cautions");

    const QString weekly = "This weekly run covers 25 days; its pay and PAYE are worked out as for one week.";
    const QString fortnightly =
        "This fortnightly run covers 15 days; its pay and PAYE are worked out as for one fortnight.";
    const QString monthly = "This monthly run covers 7 days; its pay and PAYE are worked out as for one month.";
    const struct {
        int row;
        QStringList said;
        QString question;
    } cases[] = {
        {0, {ENDS_AFTER_TODAY, weekly},
         ENDS_AFTER_TODAY + "\n\n" + weekly + "\n\n1 employee(s) still have something to check.\n\n"
             + FINALISE_QUESTION},
        {1, {ENDS_AFTER_TODAY}, ENDS_AFTER_TODAY + "\n\n" + FINALISE_QUESTION},
        {2, {fortnightly}, fortnightly + "\n\n" + FINALISE_QUESTION},
        {3, {}, FINALISE_QUESTION},  // November's monthly run fits and has ended
        {4, {monthly}, monthly + "\n\n" + FINALISE_QUESTION},  // a week paid as a month
    };
    for (const auto& c : cases) {
        table(page, "runs")->selectRow(c.row);
        // With nothing to say the label is hidden, not just left empty.
        EXPECT_EQ(cautions->isHidden(), c.said.isEmpty()) << c.row;
        // On the page the cautions are divided by a single line break, in the question by a blank
        // line.
        EXPECT_EQ(cautions->text(), c.said.join(u'\n')) << c.row;
        // Emptied for each case, so that questions[0] is the one this run asked.
        dialogs.questions.clear();
        test::find_button(&page, "Finalise")->click();  // answered No
        ASSERT_EQ(dialogs.questions.size(), 1u);
        EXPECT_EQ(dialogs.questions[0].text, c.question) << c.row;
    }

    // Once final, nothing is left to decide and nothing is said.
    table(page, "runs")->selectRow(1);
    // The December monthly run, whose caution was on the screen just before.
    dialogs.answers = {true};
    test::find_button(&page, "Finalise")->click();
    EXPECT_EQ(rows(page, "runs")[1][3], "Final");
    EXPECT_TRUE(cautions->isHidden());
    EXPECT_TRUE(shown().isEmpty());
}

// Payslips of a final run whose employer's details can't be read: told in the save flow's
// warning, and no file is left where it was to be saved.
TEST_F(PayrollPageTest, APayslipsFailureThatIsNoSystemErrorIsShown)
{
    test::seed_paid_employee("E1", "Ann", "Bee");
    finalise_run(november_run(), "boss");
    db::Connection conn = db::get_connection();
    // The payslips need the employer's details from this table. The page itself opens and lists
    // the run without it.
    conn.execute("DROP TABLE settings");
    PayrollPage page(december_16);
    table(page, "runs")->selectRow(0);
    const QString path = QDir(folder()).filePath("payslips.pdf");
    // Lies in the test's folder, which exists, so the place to save to is not what fails.
    dialogs.files = {path};
    test::find_button(&page, "Payslips (PDF)")->click();
    const QStringList failed = shown();
    ASSERT_EQ(failed.size(), 1);
    // The hint about another program is left out, as the trouble is not with the file. The text
    // goes on with the reason, which names the table.
    EXPECT_TRUE(failed[0].startsWith("Please check: Could not save the file.\n\n")) << failed[0].toStdString();
    EXPECT_TRUE(failed[0].contains("settings")) << failed[0].toStdString();
    EXPECT_FALSE(QFile::exists(path));
}

// For tests that open a whole Dashboard, since the width left for the lines depends on the window
// around the page.
class PayrollLayoutTest : public PayrollPageTest {
protected:
    void TearDown() override
    {
        // Clears away windows that a failed ASSERT left open in the middle of a test, before the
        // base class takes down the rest.
        test::delete_windows();
        PayrollPageTest::TearDown();
    }
};

// On the screens the program runs on, a name of 60 characters is cut in its column, which
// keeps every figure of the line in view with no scroll bar.
TEST_F(PayrollLayoutTest, ALongNamePushesNoFigureOutOfView)
{
    const QString first = "Nomvula Thandeka Precious";
    const QString last = "Mahlangu-Vilakazi van der Westhuis";
    // 25 letters and spaces, a space and 34 more make the 60. If the names are changed, this keeps
    // the test at the length it is about.
    ASSERT_EQ((first + " " + last).size(), 60);
    // Both things missing also make a long text in the last column, which takes its share of the
    // width too.
    test::seed_paid_employee("E1", first, last, {{"tax_number", ""}, {"date_of_birth", ""}});
    test::seed_paid_employee("E2", "Ann", "Bee");
    november_run();
    const test::ProgramLook look;
    for (const QSize screen : {QSize(1366, 768), QSize(1280, 800)}) {
        auto* dashboard = new_window<Dashboard>(QStringLiteral("clerk"), QStringLiteral("admin"));
        dashboard->resize(screen);
        dashboard->show();
        // Column widths mean something only once the window is on the screen at its real size.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dashboard));
        test::find_button(dashboard, "Payroll")->click();
        auto* lines = dashboard->findChild<PayrollPage*>()->findChild<QTableView*>("lines");
        lines->parentWidget()->findChild<QTableView*>("runs")->selectRow(0);
        // Lets the layout work that the new selection set off be done before anything is measured.
        QApplication::processEvents();

        ASSERT_EQ(lines->model()->rowCount(), 2);
        // A maximum of 0 means that there is nothing to scroll to sideways.
        EXPECT_EQ(lines->horizontalScrollBar()->maximum(), 0) << screen.width();
        for (int column = 2; column <= 9; ++column) {  // the hours and the money
            // The right edge of the column must not lie beyond the visible part of the table.
            EXPECT_LE(lines->columnViewportPosition(column) + lines->columnWidth(column),
                      lines->viewport()->width())
                << screen.width() << " column " << column;
        }
        const QString name = lines->model()->index(1, 1).data().toString();  // after Ann Bee
        EXPECT_EQ(name, first + " " + last);
        // The full name is still in the table's data; the column is narrower than the drawn name,
        // so it is only cut on the screen.
        EXPECT_LT(lines->columnWidth(1), lines->fontMetrics().horizontalAdvance(name)) << screen.width();
        dashboard->close();
        // The next screen size starts with a fresh window, not one laid out for the size before.
        test::delete_windows();
    }
}

}  // namespace
}  // namespace qm::gui
