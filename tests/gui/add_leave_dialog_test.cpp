/*
 * Drives the leave dialog the way a user does: the fixture signs in, stores employees, fills the
 * form's widgets by object name and presses the save button. What the dialog tells or asks lands
 * in the fake dialogs, and what it saves is read back with list_leave. The tests cover the form as
 * it opens, the info line that follows dates and type, and saving, where the check of the typed
 * days comes first, then the question about the balance, then the leave rules.
 */
#include "gui/add_leave_dialog.h"

#include "base/local_time.h"
#include "core/leave.h"
#include "gui/theme.h"

#include "support/data_folder.h"
#include "support/fake_dialogs.h"
#include "support/from_text.h"
#include "support/screens.h"
#include "support/seed.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <map>

namespace qm::gui {
namespace {

using test::day;

// What the user puts into the dialog.
struct Entry {
    // The stored code, which fill looks up in the combo's item data and not in its shown text.
    const char* type;
    const char* first;
    const char* last;
    // As typed, so that text that is no number can be tried too; left empty, the dialog counts the
    // working days itself.
    const char* days = "";
    bool certificate = false;
    const char* note = "";
};

class AddLeaveDialogTest : public test::SignedInTest {
protected:
    AddLeaveDialogTest() : SignedInTest(QStringLiteral("boss"), QStringLiteral("manager")) {}

    // Saves an employee with the given fields and gives the stored record.
    static EmployeeRecord employee(const QString& number, const QVariantMap& fields = {})
    {
        QVariantMap values{{"employee_no", number}, {"first_name", "Ann"}, {"last_name", "Bee"},
                           {"pin", "1234"}};
        // Fields passed in replace the defaults of the same name, as inserting a map overwrites
        // keys already present.
        values.insert(fields);
        return test::stored_employee(save_employee(values));
    }

    // An annual balance of `annual` days on `date`, the employee's first day.
    static QVariantMap starting_on(const char* date, double annual)
    {
        // Start and balance date are the same day, so the opening figure is the balance on that
        // day with nothing accrued yet. An opening of 2.5 on 2025-03-03 shows as 2.5 for leave
        // ending that day and as 9.97 for leave ending 2025-09-01.
        return {{"start_date", date}, {"leave_balance_date", date}, {"opening_annual", annual}};
    }

    static QString info(const AddLeaveDialog& dialog)
    {
        return dialog.findChild<QLabel*>("info")->text();
    }

    // The info line has to be right as soon as this returns, since tests read it without running
    // the event loop.
    static void fill(AddLeaveDialog& dialog, const Entry& entry)
    {
        auto* kind = dialog.findChild<QComboBox*>("kind");
        // findData gives -1 for a code the combo doesn't hold, which would leave no type selected.
        kind->setCurrentIndex(kind->findData(QString::fromLatin1(entry.type)));
        dialog.findChild<QDateEdit*>("start")->setDate(day(entry.first));
        dialog.findChild<QDateEdit*>("end")->setDate(day(entry.last));
        dialog.findChild<QLineEdit*>("days")->setText(entry.days);
        dialog.findChild<QCheckBox*>("certificate")->setChecked(entry.certificate);
        dialog.findChild<QLineEdit*>("note")->setText(entry.note);
    }

    // Presses "Save leave" and gives the warning shown, or nothing when none was.
    std::optional<QString> save(AddLeaveDialog& dialog)
    {
        // Messages of earlier presses would otherwise be counted with this one. Questions are
        // kept; a test that counts them over several saves clears them itself.
        dialogs.messages.clear();
        test::find_button(&dialog, "Save leave")->click();
        if (dialogs.messages.empty()) {
            return std::nullopt;
        }
        // EXPECT and not ASSERT, because a fatal gtest assertion can't stand in a function that
        // returns a value.
        EXPECT_EQ(dialogs.messages.size(), 1u);
        EXPECT_EQ(dialogs.messages[0].title, "Please check");
        EXPECT_EQ(dialogs.messages[0].parent, &dialog);
        return dialogs.messages[0].text;
    }

    // The employee's leave as "TYPE first..last days", one text each.
    static QStringList leave_of(const EmployeeRecord& employee)
    {
        QStringList lines;
        for (const LeaveRecord& record : list_leave(employee.id)) {
            // The three texts are filled in at one go and the number then takes the place left,
            // %4. Its default format drops trailing zeros: 5.0 becomes "5", while 0.5 stays "0.5".
            lines << QStringLiteral("%1 %2..%3 %4")
                         .arg(leave_code(record.leave_type), shown_date(record.start_date),
                              shown_date(record.end_date))
                         .arg(record.days);
        }
        return lines;
    }

    test::FakeDialogs dialogs;
};

TEST_F(AddLeaveDialogTest, ADayTypedAsNoDateIsToldAndStoresNothing)
{
    const EmployeeRecord ann = employee("E1", starting_on("2026-01-05", 15));
    AddLeaveDialog dialog(nullptr, ann);
    fill(dialog, {"ANNUAL", "2026-11-02", "2026-11-06"});
    dialog.show();
    dialog.activateWindow();
    // Focus and key events need an active window; without one, leaving the date box below might go
    // unnoticed.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    auto* start = dialog.findChild<QDateEdit*>("start");
    start->setFocus();
    QTest::keyClick(start, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(start, "05/11/2026");
    // Leaving the box ends the edit. The text is read with the day first, hence 5 November in the
    // hint, and it stays as typed instead of going back to the last valid date.
    dialog.findChild<QLineEdit*>("note")->setFocus();
    EXPECT_EQ(info(dialog), "Type the date as 2026-11-05.");
    EXPECT_EQ(save(dialog), "Type the date as 2026-11-05.");
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_TRUE(leave_of(ann).isEmpty());
    EXPECT_EQ(start->text(), "05/11/2026");
}

TEST_F(AddLeaveDialogTest, TheFormStartsOnTodayWithTheFirstTypeOfLeave)
{
    AddLeaveDialog dialog(nullptr, employee("E1"));
    EXPECT_EQ(dialog.windowTitle(), "Capture leave");
    EXPECT_EQ(dialog.minimumWidth(), 400);

    const auto* form = dialog.findChild<QFormLayout*>();
    ASSERT_EQ(form->rowCount(), 7);
    QStringList labels;
    for (int row = 0; row < form->rowCount(); ++row) {
        const QLayoutItem* label = form->itemAt(row, QFormLayout::LabelRole);
        // A row added without a label has no item in this column, which gives the empty text in
        // the sixth place.
        labels << (label ? qobject_cast<QLabel*>(label->widget())->text() : QString());
    }
    EXPECT_EQ(labels, QStringList({"Employee:", "Type:", "First day:", "Last day:",
                                   "Days (0.5 for a half day):", "", "Note:"}));
    const auto* name = qobject_cast<QLabel*>(form->itemAt(0, QFormLayout::FieldRole)->widget());
    EXPECT_EQ(name->text(), "Ann Bee");

    const auto* kind = dialog.findChild<QComboBox*>("kind");
    QStringList items;
    for (int i = 0; i < kind->count(); ++i) {
        items << kind->itemText(i) + '=' + kind->itemData(i).toString();
    }
    EXPECT_EQ(items, QStringList({"Annual=ANNUAL", "Sick=SICK", "Family responsibility=FAMILY",
                                  "Unpaid=UNPAID"}));
    EXPECT_EQ(kind->currentIndex(), 0);
    for (const char* box : {"start", "end"}) {
        const auto* date = dialog.findChild<QDateEdit*>(box);
        EXPECT_EQ(date->date(), local_today()) << box;
        EXPECT_EQ(date->displayFormat(), "yyyy-MM-dd");
        EXPECT_TRUE(date->calendarPopup());
    }
    EXPECT_EQ(dialog.findChild<QLineEdit*>("days")->placeholderText(), "Blank = all working days");
    EXPECT_EQ(dialog.findChild<QLineEdit*>("note")->placeholderText(),
              "Don't record medical details here");
    const auto* certificate = dialog.findChild<QCheckBox*>("certificate");
    EXPECT_EQ(certificate->text(), "Medical certificate or proof seen");
    EXPECT_FALSE(certificate->isChecked());
    auto* line = dialog.findChild<QLabel*>("info");
    EXPECT_TRUE(line->wordWrap());
    EXPECT_EQ(test::drawn_text_colour(*line), QColor(MUTED));
    // The number in front depends on the day the test runs, so the fixed part is checked. Without
    // a start date no balance follows it, and annual leave adds no certificate remark.
    EXPECT_TRUE(line->text().endsWith("working day(s), leaving out weekends and public holidays."));
    const QList<QPushButton*> buttons = dialog.findChildren<QPushButton*>();
    ASSERT_EQ(buttons.size(), 1);
    EXPECT_EQ(buttons[0]->text(), "Save leave");
}

TEST_F(AddLeaveDialogTest, TheInfoLineFollowsTheDatesAndTheType)
{
    // Keyed by what sets them apart. Those without a start date get no balance in the line, nor
    // does "starts later", who begins on 1 April, after the March dates asked about.
    const std::map<QString, EmployeeRecord> staff = {
        {"counted", employee("E1", starting_on("2025-03-03", 2.5))},
        {"no start", employee("E2")},
        {"starts later", employee("E3", starting_on("2025-04-01", 9))},
        {"sick twice", employee("E4")},
        {"six days", employee("E5", {{"work_days", 6}})},
        {"owing a little", employee("E6", starting_on("2025-03-03", -0.004))},
    };
    // These two earlier absences make a single sick day on 3 March ask for a certificate, while
    // "counted", who has none, can take two days without the remark and gets it at three.
    add_leave(staff.at("sick twice"), "SICK", day("2025-02-03"), day("2025-02-03"));
    add_leave(staff.at("sick twice"), "SICK", day("2025-02-10"), day("2025-02-10"));

    const QString days = " working day(s), leaving out weekends and public holidays.";
    const QString certificate = " You may ask for a medical certificate for this absence.";
    // 3 March 2025 is a Monday and the 8th a Saturday. The Saturday counts 0 days for "counted"
    // but 1 for the employee with six work days. From the 3rd to the 31st there are 21 weekdays,
    // and the holiday brings them to 20.
    const struct {
        const char* who;
        Entry entry;
        QString line;
    } cases[] = {
        {"counted", {"ANNUAL", "2025-03-03", "2025-03-03"}, "1" + days + " Balance: 2.5 day(s)."},
        // The balance on the last day of the leave, accrued by then.
        {"counted", {"ANNUAL", "2025-09-01", "2025-09-01"}, "1" + days + " Balance: 9.97 day(s)."},
        {"counted", {"FAMILY", "2025-03-08", "2025-03-09"}, "0" + days + " Balance: 0 day(s)."},
        {"counted", {"UNPAID", "2025-03-03", "2025-03-07"}, "5" + days},
        {"counted", {"SICK", "2025-03-03", "2025-03-05"},
         "3" + days + " Balance: 0 day(s)." + certificate},
        {"counted", {"SICK", "2025-03-03", "2025-03-04"}, "2" + days + " Balance: 0 day(s)."},
        {"counted", {"ANNUAL", "2025-03-05", "2025-03-04"}, "The first day is after the last day."},
        {"no start", {"ANNUAL", "2025-03-03", "2025-03-03"}, "1" + days},
        {"no start", {"SICK", "2025-03-03", "2025-03-05"}, "3" + days + certificate},
        // 21 March is a public holiday.
        {"starts later", {"FAMILY", "2025-03-03", "2025-03-31"}, "20" + days},
        {"sick twice", {"SICK", "2025-03-03", "2025-03-03"}, "1" + days + certificate},
        {"sick twice", {"ANNUAL", "2025-03-03", "2025-03-03"}, "1" + days},
        {"six days", {"ANNUAL", "2025-03-08", "2025-03-08"}, "1" + days},
        // Rounded up to zero from below, as the leave report shows it.
        {"owing a little", {"ANNUAL", "2025-03-03", "2025-03-03"},
         "1" + days + " Balance: -0 day(s)."},
    };
    for (const auto& c : cases) {
        AddLeaveDialog dialog(nullptr, staff.at(c.who));
        fill(dialog, c.entry);
        EXPECT_EQ(info(dialog), c.line) << c.who << " " << c.entry.type << " " << c.entry.first;
    }

    // Typing the days changes nothing; the type does at once.
    AddLeaveDialog dialog(nullptr, staff.at("counted"));
    // Half a day typed against a one-day range: the line still says 1, as it counts the dates and
    // not what is in the days box. Unpaid leave has no balance to show.
    fill(dialog, {"UNPAID", "2025-03-03", "2025-03-03", "0.5"});
    EXPECT_EQ(info(dialog), "1" + days);
    dialog.findChild<QComboBox*>("kind")->setCurrentIndex(0);
    EXPECT_EQ(info(dialog), "1" + days + " Balance: 2.5 day(s).");
}

// A click aimed at a field lands on it whatever the info line says: the line has a room of
// its own for its longest text.
TEST_F(AddLeaveDialogTest, TheFormKeepsStillAsTheInfoLineGrows)
{
    const test::ProgramLook look;
    AddLeaveDialog dialog(nullptr, employee("E1", starting_on("2025-03-03", 2.5)));
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // Places of the dialog's direct children in their child order, with the window's own at the
    // end, so that comparing two lists shows a moved field as well as a grown window.
    const auto places = [&] {
        std::vector<QRect> placed;
        for (const QWidget* field : dialog.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            placed.push_back(field->geometry());
        }
        placed.push_back(dialog.geometry());
        return placed;
    };
    fill(dialog, {"UNPAID", "2025-03-03", "2025-03-03"});
    // Layout changes are carried out by posted events; without running them the old places would
    // be measured.
    QApplication::processEvents();
    const std::vector<QRect> short_line = places();

    fill(dialog, {"SICK", "2025-03-03", "2025-03-05"});
    QApplication::processEvents();
    const auto* line = dialog.findChild<QLabel*>("info");
    // Makes sure the long text really needs more than two lines at this width. Otherwise unchanged
    // places would prove nothing.
    ASSERT_GT(line->heightForWidth(line->width()), 2 * line->fontMetrics().lineSpacing());  // three lines
    EXPECT_EQ(places(), short_line);
    for (const char* box : {"days", "note"}) {
        EXPECT_TRUE(test::shows_whole_placeholder(*dialog.findChild<QLineEdit*>(box))) << box;
    }
}

TEST_F(AddLeaveDialogTest, SavesTheLeaveAsEnteredAndCloses)
{
    const EmployeeRecord ann = employee("E1");
    AddLeaveDialog dialog(nullptr, ann);
    // The note is stored without the blanks around it. 3 to 5 March 2025 is Monday to Wednesday,
    // which gives the 3 days stored below.
    fill(dialog, {"SICK", "2025-03-03", "2025-03-05", "  ", true, "  seen by Dr Khumalo  "});
    EXPECT_EQ(save(dialog), std::nullopt);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    const std::vector<LeaveRecord> stored = list_leave(ann.id);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].leave_type, LeaveType::Sick);
    EXPECT_EQ(stored[0].start_date.value(), QDate(2025, 3, 3));
    EXPECT_EQ(stored[0].end_date.value(), QDate(2025, 3, 5));
    EXPECT_EQ(stored[0].days, 3.0);  // blanks count as blank: every working day
    EXPECT_TRUE(stored[0].certificate_seen);
    EXPECT_EQ(stored[0].note, "seen by Dr Khumalo");
    EXPECT_EQ(stored[0].created_by, "boss");

    AddLeaveDialog half(nullptr, ann);
    fill(half, {"ANNUAL", "2025-03-10", "2025-03-10", ".5"});
    EXPECT_EQ(save(half), std::nullopt);
    EXPECT_EQ(leave_of(ann).last(), "ANNUAL 2025-03-10..2025-03-10 0.5");
    EXPECT_FALSE(list_leave(ann.id).back().certificate_seen);
    // Without a start date there is no balance to exceed, so even the annual leave raised no
    // question.
    EXPECT_TRUE(dialogs.questions.empty());
}

TEST_F(AddLeaveDialogTest, DaysThatAreNotANumberAreRefusedBeforeAnythingElse)
{
    // A balance of 2.5 that the five days of the range would exceed: no question comes.
    const EmployeeRecord ann = employee("E1", starting_on("2025-03-07", 2.5));
    AddLeaveDialog dialog(nullptr, ann);
    // Several of these, such as "nan", "inf", "1e0" and "0x1", pass common number parsers, so the
    // dialog has to be stricter than those. A decimal comma and a second point are refused as
    // well.
    for (const char* typed : {"1,5", "two", "nan", "inf", "-inf", "1e0", "0x1", "1.5.0"}) {
        fill(dialog, {"ANNUAL", "2025-03-03", "2025-03-07", typed});
        EXPECT_EQ(save(dialog), "Days must be a number.") << typed;
        EXPECT_EQ(dialog.findChild<QLineEdit*>("days")->text(), typed);
    }
    EXPECT_TRUE(dialogs.questions.empty());
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(leave_of(ann).isEmpty());
}

TEST_F(AddLeaveDialogTest, MoreDaysThanTheBalanceAskFirst)
{
    const QString question = "The balance is 2.5 day(s), but this is %1. Save it anyway?";
    // A question comes when the days, counted or typed, are more than the balance: 5 and 3 ask
    // against 2.5, while 2.5 does not. Unpaid leave has no balance and doesn't ask.
    const struct {
        const char* type;
        const char* days;
        bool answer;
        QString asked;     // empty: no question
        QString stored;    // empty: nothing stored
    } cases[] = {
        {"ANNUAL", "", false, question.arg(5), ""},
        {"ANNUAL", "", true, question.arg(5), "ANNUAL 2025-03-03..2025-03-07 5"},
        {"ANNUAL", "3", true, question.arg(3), "ANNUAL 2025-03-03..2025-03-07 3"},
        {"ANNUAL", "2.5", false, "", "ANNUAL 2025-03-03..2025-03-07 2.5"},  // equal: no question
        {"UNPAID", "", false, "", "UNPAID 2025-03-03..2025-03-07 5"},
    };
    int number = 0;
    for (const auto& c : cases) {
        // A new employee each time, because leave stored by one case would overlap the same dates
        // in the next. The opening date is the last day of the range, so the balance there is
        // exactly 2.5.
        const EmployeeRecord ann =
            employee(QString("E%1").arg(++number), starting_on("2025-03-07", 2.5));
        AddLeaveDialog dialog(nullptr, ann);
        fill(dialog, {c.type, "2025-03-03", "2025-03-07", c.days});
        dialogs.questions.clear();
        // Assigned and not appended: a case that asks nothing leaves its answer unused, and it
        // must not serve the next one.
        dialogs.answers = {c.answer};
        // Declining the question is no refusal, so no warning comes either way.
        EXPECT_EQ(save(dialog), std::nullopt);
        if (c.asked.isEmpty()) {
            EXPECT_TRUE(dialogs.questions.empty()) << c.days;
        } else {
            ASSERT_EQ(dialogs.questions.size(), 1u) << c.days;
            EXPECT_EQ(dialogs.questions[0].title, "Not enough leave");
            EXPECT_EQ(dialogs.questions[0].text, c.asked);
            EXPECT_EQ(dialogs.questions[0].parent, &dialog);
        }
        EXPECT_EQ(leave_of(ann), c.stored.isEmpty() ? QStringList() : QStringList{c.stored});
        EXPECT_EQ(dialog.result() == QDialog::Accepted, !c.stored.isEmpty()) << c.days;
        EXPECT_EQ(dialog.findChild<QLineEdit*>("days")->text(), c.days);
    }
}

TEST_F(AddLeaveDialogTest, RefusalsOfTheLeaveRulesKeepTheDialogOpen)
{
    // Without a start date there is no balance, so these refusals come from the rules with no
    // question in front.
    const EmployeeRecord ann = employee("E1");
    add_leave(ann, "SICK", day("2025-03-04"), day("2025-03-04"));
    // 3 March is one working day, so 2 is too many and 0 too few. The last case runs from the 3rd
    // to the 5th, over the sick day stored on the 4th.
    const struct {
        Entry entry;
        const char* refusal;
    } cases[] = {
        {{"ANNUAL", "2025-03-03", "2025-03-03", "2"},
         "Days must be more than 0 and no more than 1 for those dates."},
        {{"ANNUAL", "2025-03-03", "2025-03-03", "0"},
         "Days must be more than 0 and no more than 1 for those dates."},
        {{"ANNUAL", "2025-03-08", "2025-03-09"},
         "Those dates have no working days (weekends and public holidays don't count)."},
        {{"ANNUAL", "2025-03-05", "2025-03-04"}, "The first day is after the last day."},
        {{"UNPAID", "2025-03-03", "2025-03-05"},
         "This employee already has leave on some of those dates."},
    };
    for (const auto& c : cases) {
        AddLeaveDialog dialog(nullptr, ann);
        fill(dialog, c.entry);
        EXPECT_EQ(save(dialog), c.refusal);
        EXPECT_NE(dialog.result(), QDialog::Accepted) << c.refusal;
        EXPECT_EQ(dialog.findChild<QLineEdit*>("days")->text(), c.entry.days);
    }
    EXPECT_EQ(leave_of(ann), QStringList({"SICK 2025-03-04..2025-03-04 1"}));
    EXPECT_TRUE(dialogs.questions.empty());

    // Below zero, even a range that the rules refuse asks first.
    const EmployeeRecord owing = employee("E2", starting_on("2025-03-04", -1));
    AddLeaveDialog dialog(nullptr, owing);
    // The reversed range counts 0 working days, and 0 is more than the balance of -1, so the
    // question comes. The yes lets the save go on to the rules, which then refuse it.
    fill(dialog, {"ANNUAL", "2025-03-05", "2025-03-04"});
    dialogs.answers = {true};
    EXPECT_EQ(save(dialog), "The first day is after the last day.");
    ASSERT_EQ(dialogs.questions.size(), 1u);
    EXPECT_EQ(dialogs.questions[0].text,
              "The balance is -1 day(s), but this is 0. Save it anyway?");
}

}  // namespace
}  // namespace qm::gui
