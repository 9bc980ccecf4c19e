/*
 * Checks the dialog that creates a draft pay run: the dates it opens with, the refusals it shows,
 * and the run it stores. Tests set the date boxes and the frequency, press "Create draft" through
 * create(), and compare the refusal text, where nullopt means there was none. run_id() stays empty
 * until a run is made, and then leads to the stored run through get_run(). Passing a fixed day to
 * the dialog keeps the expected dates independent of the real calendar.
 */
#include "gui/new_run_dialog.h"

#include "core/access.h"
#include "core/payroll.h"

#include "support/data_folder.h"
#include "support/fake_dialogs.h"
#include "support/screens.h"
#include "support/seed.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace qm::gui {
namespace {

class NewRunDialogTest : public test::SignedInTest {
protected:
    // The signed-in name matters: it comes back as created_by on the stored run.
    NewRunDialogTest() : SignedInTest(QStringLiteral("clerk")) {}

    static QDateEdit* box(const NewRunDialog& dialog, const char* name)
    {
        return dialog.findChild<QDateEdit*>(name);
    }

    // Reads the displayed text rather than the date values, so the year-month-day format is
    // checked along with the dates.
    static QStringList dates(const NewRunDialog& dialog)
    {
        QStringList shown;
        for (const char* name : {"start", "end", "pay_date"}) {
            shown << box(dialog, name)->text();
        }
        return shown;
    }

    static void set_dates(NewRunDialog& dialog, QDate start, QDate end, QDate pay_date)
    {
        box(dialog, "start")->setDate(start);
        box(dialog, "end")->setDate(end);
        box(dialog, "pay_date")->setDate(pay_date);
    }

    std::optional<QString> create(NewRunDialog& dialog)
    {
        return test::refusal_on_pressing(dialog, dialogs, QStringLiteral("Create draft"));
    }

    test::FakeDialogs dialogs;
};

TEST_F(NewRunDialogTest, OpensOnTheCurrentMonthPaidOnItsLastDay)
{
    // Covers a 28-day February, a leap-year one with 29 days, the last day of a year, which must
    // not roll into January, and the first day of a month.
    const std::pair<QDate, QStringList> cases[] = {
        {QDate(2026, 2, 10), {"2026-02-01", "2026-02-28", "2026-02-28"}},
        {QDate(2028, 2, 10), {"2028-02-01", "2028-02-29", "2028-02-29"}},
        {QDate(2026, 12, 31), {"2026-12-01", "2026-12-31", "2026-12-31"}},
        {QDate(2026, 4, 1), {"2026-04-01", "2026-04-30", "2026-04-30"}},
    };
    for (const auto& [today, expected] : cases) {
        const NewRunDialog dialog(nullptr, today);
        EXPECT_EQ(dates(dialog), expected) << today.toString(Qt::ISODate).toStdString();
    }

    // No day is passed here, so the checks that follow are only those that hold whatever today is.
    const NewRunDialog dialog;
    EXPECT_EQ(dialog.windowTitle(), "New pay run");
    EXPECT_EQ(dialog.minimumWidth(), 340);
    EXPECT_EQ(dialog.run_id(), std::nullopt);
    EXPECT_EQ(test::form_labels(*dialog.findChild<QFormLayout*>()),
              QStringList({"Who is paid:", "Period from:", "Period to:", "Pay date:"}));
    const auto* frequency = dialog.findChild<QComboBox*>("frequency");
    QStringList items;
    for (int i = 0; i < frequency->count(); ++i) {
        // Joins the visible text with the stored value, as in "Monthly=MONTHLY", so that one
        // comparison covers both and their order.
        items << frequency->itemText(i) + "=" + frequency->itemData(i).toString();
    }
    EXPECT_EQ(items, QStringList({"Monthly=MONTHLY", "Fortnightly=FORTNIGHTLY", "Weekly=WEEKLY"}));
    EXPECT_EQ(frequency->currentIndex(), 0);
    EXPECT_EQ(dialog.findChildren<QPushButton*>().size(), 1);
}

TEST_F(NewRunDialogTest, ShowsEachRefusalAndStaysOpenUntilARunIsCreated)
{
    test::seed_paid_employee("E1", "Ann", "Bee");
    // Gives the overlap case something to collide with, and is the single run still expected after
    // all the refusals.
    create_run(PayFrequency::Monthly, QDate(2026, 10, 1), QDate(2026, 10, 31), QDate(2026, 10, 28), "boss");
    NewRunDialog dialog(nullptr, QDate(2026, 11, 10));

    struct Case {
        QDate start, end, pay_date;
        const char* frequency;
        const char* refusal;
    };
    // Each case has one thing wrong. 1 March 2027 is the first day of the 2028 tax year, which has
    // no table. The period from 31 October shares just that one day with the existing run. The
    // weekly case has good dates, but the seeded employee isn't paid weekly.
    const Case refused[] = {
        {QDate(2026, 11, 30), QDate(2026, 11, 1), QDate(2026, 11, 25), "MONTHLY",
         "The period's first day is after its last day."},
        {QDate(2026, 11, 1), QDate(2026, 11, 30), QDate(2027, 3, 1), "MONTHLY",
         "Quillmere has no SARS tax table for the 2028 tax year yet. Please update the program "
         "before running this payroll."},
        {QDate(2026, 10, 31), QDate(2026, 11, 29), QDate(2026, 11, 25), "MONTHLY",
         "There is already a pay run covering some of those dates."},
        {QDate(2026, 11, 1), QDate(2026, 11, 30), QDate(2026, 11, 25), "WEEKLY",
         "No active employees are paid on that frequency."},
    };
    auto* frequency = dialog.findChild<QComboBox*>("frequency");
    // No frequency chosen comes before every other refusal.
    frequency->setCurrentIndex(-1);
    // The period is back to front and the pay date has no tax table, so other refusals were there
    // to be shown instead.
    set_dates(dialog, QDate(2026, 11, 30), QDate(2026, 11, 1), QDate(2027, 3, 1));
    EXPECT_EQ(create(dialog), "Please choose a pay frequency.");
    for (const Case& c : refused) {
        set_dates(dialog, c.start, c.end, c.pay_date);
        frequency->setCurrentIndex(frequency->findData(c.frequency));
        EXPECT_EQ(create(dialog), c.refusal);
        EXPECT_EQ(dialog.run_id(), std::nullopt);
        // What was entered stays.
        EXPECT_EQ(box(dialog, "start")->date(), c.start);
        EXPECT_EQ(frequency->currentData(), c.frequency);
    }
    // Just the October run from the start of the test: no refused attempt stored anything.
    EXPECT_EQ(list_runs().size(), 1u);

    // Any pay date in a tax year with a table will do, even one before the period.
    frequency->setCurrentIndex(0);
    // Both dates sit right at a limit: 1 November directly follows the October run without
    // overlapping it, and 28 February 2027 is the last day of the 2027 tax year, one day before
    // the date refused above.
    set_dates(dialog, QDate(2026, 11, 1), QDate(2026, 11, 30), QDate(2027, 2, 28));
    EXPECT_EQ(create(dialog), std::nullopt);
    ASSERT_TRUE(dialog.run_id());
    const std::optional<PayRun> run = get_run(*dialog.run_id());
    ASSERT_TRUE(run);
    EXPECT_EQ((QStringList{frequency_text(run->frequency), iso_text(run->start_date),
                           iso_text(run->end_date), iso_text(run->pay_date),
                           run_status_text(run->status), run->created_by.value_or("")}),
              QStringList({"MONTHLY", "2026-11-01", "2026-11-30", "2027-02-28", "DRAFT", "clerk"}));
}

TEST_F(NewRunDialogTest, ADateTypedAsNoDateMakesNoRunOfTheBoxsLastDate)
{
    // With an employee to pay, and the box still holding a valid 30 November from opening, a run
    // could be made; only the typed text stands in the way.
    test::seed_paid_employee("E1", "Ann", "Bee");
    NewRunDialog dialog(nullptr, QDate(2026, 11, 10));
    QDateEdit* end = box(dialog, "end");
    end->setFocus();
    // Selects the whole text so that the typing replaces it. Real key presses are needed, since
    // setDate could never leave the box showing something that isn't a date.
    QTest::keyClick(end, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(end, "30/11/2026");
    EXPECT_EQ(create(dialog), "Type the date as 2026-11-05.");
    EXPECT_EQ(dialog.run_id(), std::nullopt);
    EXPECT_TRUE(list_runs().empty());
    // The mistyped text stays in the box for the user to correct.
    EXPECT_EQ(end->text(), "30/11/2026");
}

TEST_F(NewRunDialogTest, ChoosingAFrequencyLeavesTheDatesAsTheyAre)
{
    // Paid weekly, so that the weekly run below has someone in it and isn't refused.
    test::seed_paid_employee("E1", "Ann", "Bee", {{"pay_frequency", "WEEKLY"}});
    NewRunDialog dialog(nullptr, QDate(2026, 11, 10));
    auto* frequency = dialog.findChild<QComboBox*>("frequency");
    frequency->setCurrentIndex(frequency->findData("WEEKLY"));
    // Still the whole of November: choosing weekly doesn't shorten the period to seven days, and
    // the 30-day run is created as it stands.
    EXPECT_EQ(dates(dialog), QStringList({"2026-11-01", "2026-11-30", "2026-11-30"}));
    EXPECT_EQ(create(dialog), std::nullopt);
    const std::optional<PayRun> run = get_run(*dialog.run_id());
    EXPECT_EQ(run->frequency, PayFrequency::Weekly);
    EXPECT_EQ(run->end_date, QDate(2026, 11, 30));
}

}  // namespace
}  // namespace qm::gui
