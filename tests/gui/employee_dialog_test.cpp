/*
 * Drives the employee add and edit dialog through its named widgets and checks both what it shows
 * and what reaches the employees table. The fixture records the message boxes and has small
 * readers for line edits, combo boxes and tabs. Most tests follow one path: store an employee,
 * build the dialog blank or from the stored record, type, press Save through the shared helper,
 * then read the row back. That helper gives a refusal as its message and an accepted save as an
 * empty optional. Tests about keyboard focus show and activate the dialog first, and the role set
 * before the dialog is built decides whether it has a pay tab.
 */
#include "gui/employee_dialog.h"

#include "core/access.h"
#include "db/database.h"

#include "support/data_folder.h"
#include "support/fake_dialogs.h"
#include "support/screens.h"
#include "support/seed.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <map>

namespace qm::gui {
namespace {

using Fields = std::map<QString, QString>;  // line edit name -> text to type

// The user signed in by the base sees all three tabs, as the defaults test shows. A test that
// needs a user without the pay tab calls set_current_user before it builds its dialog.
class EmployeeDialogTest : public test::SignedInTest {
protected:
    // Compares case-sensitively with the number as stored, so a number typed as " e12 " has to be
    // asked for as "E12". An absent number throws, which fails the test instead of letting it read
    // a made-up record.
    static EmployeeRecord by_number(const QString& number)
    {
        for (const EmployeeRecord& employee : list_employees()) {
            if (employee.employee_no == number) {
                return employee;
            }
        }
        throw std::out_of_range("no such employee");
    }

    // Reads the column straight from the table, so that a reading before a save and one after it
    // tell whether the PIN was left alone. The result is dereferenced at once, so the id must
    // belong to a stored employee.
    static QString pin_hash_of(qint64 id)
    {
        db::Connection conn = db::get_connection();
        return conn.query_one("SELECT pin_hash FROM employees WHERE id = ?", {id})->text("pin_hash");
    }

    // The field must exist in this dialog, because findChild gives null for an unknown name. For a
    // user without the pay tab that rules out names such as "pay_rate".
    static QString text(const QDialog& dialog, const char* field)
    {
        return dialog.findChild<QLineEdit*>(field)->text();
    }

    static QString choice(const QDialog& dialog, const char* combo)
    {
        return dialog.findChild<QComboBox*>(combo)->currentText();
    }

    // Gives the titles from left to right, so comparing the list checks the order of the tabs as
    // well as which of them are there.
    static QStringList tabs(const QDialog& dialog)
    {
        const auto* tabs = dialog.findChild<QTabWidget*>();
        QStringList titles;
        for (int i = 0; i < tabs->count(); ++i) {
            titles << tabs->tabText(i);
        }
        return titles;
    }

    // Types the fields, presses "Save" and gives the refusal shown, or nothing when the
    // dialog was accepted.
    std::optional<QString> save(EmployeeDialog& dialog, const Fields& fields = {})
    {
        // Fields that are not named keep what they hold, which lets a second call on the same
        // dialog correct one entry and leave the rest. The map is walked in order of field name,
        // not in the order a test lists them, so no test may rely on the order of typing.
        for (const auto& [name, typed] : fields) {
            dialog.findChild<QLineEdit*>(name)->setText(typed);
        }
        return test::refusal_on_saving(dialog, dialogs);
    }

    // As a member it is in place before a test body builds a dialog, and it collects messages over
    // the whole test. A test that reads messages by index has to clear them between rounds.
    test::FakeDialogs dialogs;
};

TEST_F(EmployeeDialogTest, ANewEmployeeStartsFromTheDefaults)
{
    EmployeeDialog dialog;
    EXPECT_EQ(dialog.windowTitle(), "Add employee");
    EXPECT_EQ(dialog.minimumWidth(), 460);
    EXPECT_EQ(tabs(dialog), QStringList({"Details", "Hours and leave", "Pay and tax"}));
    // Text fields are compared as shown, not as numbers: "45" here is the untouched default, while
    // a stored 45 shows as "45.0" when an employee is edited.
    const std::pair<const char*, const char*> texts[] = {
        {"number", ""}, {"weekly_hours", "45"}, {"opening_annual", "0"}, {"opening_sick", "0"},
        {"medical", "0"}, {"pay_rate", ""}, {"pin", ""},
    };
    for (const auto& [field, shown] : texts) {
        EXPECT_EQ(text(dialog, field), shown) << field;
    }
    EXPECT_EQ(choice(dialog, "work_days"), "5");
    EXPECT_EQ(choice(dialog, "pay_type"), "Hourly");
    EXPECT_EQ(choice(dialog, "frequency"), "Monthly");
    EXPECT_TRUE(dialog.findChild<QCheckBox*>("active")->isChecked());
    EXPECT_FALSE(dialog.findChild<QCheckBox*>("works_sundays")->isChecked());
    // The maximum length agrees with the "4 to 6 digits" hint, and the line edit itself holds the
    // text to it. Too short a PIN or one with letters still gets into the field and is left to the
    // check on saving.
    const auto* pin = dialog.findChild<QLineEdit*>("pin");
    EXPECT_EQ(pin->echoMode(), QLineEdit::Password);
    EXPECT_EQ(pin->maxLength(), 6);
    EXPECT_EQ(pin->placeholderText(), "4 to 6 digits");
    EXPECT_EQ(dialog.findChild<QLineEdit*>("birth")->placeholderText(), "Taken from the ID number if blank");
}

TEST_F(EmployeeDialogTest, RefusalsKeepTheDialogOpenAsTypedAndStoreNothing)
{
    // This employee gives the "e1" case a number to collide with, and is the one row that the
    // count after each refusal expects.
    test::seed_employee("E1", "Ann", "Bee");
    // A complete entry that would be accepted. Each case below spoils one field of it, so the
    // refusal can come from that field alone.
    const Fields person = {{"number", " e12 "}, {"first", "Thandi"}, {"last", "Mokoena"}, {"pin", "4321"}};
    struct Case {
        Fields changes;
        const char* refusal;
    };
    // The long pay rate is 1 followed by 308 zeros, which still fits a double, so it meets the
    // upper limit and not the "must be a number" refusal. The rate 42.123456789012345678 has 20
    // significant digits, more than a double can keep. "1e3" shows that exponent form is refused
    // in a balance, and "e1" that numbers differing only in case count as the same.
    for (const Case& c : {
             Case{{{"number", ""}}, "Employee number is required."},
             Case{{{"last", "  "}}, "First name and surname are required."},
             Case{{{"pin", ""}}, "Please give the employee a PIN."},
             Case{{{"pin", "12ab"}}, "The PIN must be 4 to 6 digits."},
             Case{{{"pay_rate", "R50"}}, "The pay rate must be a number."},
             Case{{{"pay_rate", "1" + QString(308, u'0')}}, "The pay rate must be below R 1 000 000 000 000."},
             Case{{{"pay_rate", "42.123456789012345678"}},
                  "The pay rate has more digits than can be stored. Please round it."},
             Case{{{"start", "2026-13-01"}}, "The start date must look like 2026-11-04."},
             Case{{{"weekly_hours", "90"}}, "Weekly hours must be between 1 and 80."},
             Case{{{"opening_annual", "1e3"}}, "Hours, days, medical members and leave balances must be numbers."},
             Case{{{"number", "e1"}}, "That employee number is already in use."},
         }) {
        // A fresh copy for each case, so that the field spoiled by one case is whole again in the
        // next.
        Fields typed = person;
        for (const auto& [field, value] : c.changes) {
            typed[field] = value;
        }
        EmployeeDialog dialog;
        EXPECT_EQ(save(dialog, typed), c.refusal);
        // A dialog that has not been closed has the same result value as a rejected one, so this
        // line rules out acceptance and no more.
        EXPECT_NE(dialog.result(), QDialog::Accepted);
        // The text is compared exactly, spaces included: " e12 " must still stand there, so the
        // tidied number may not be written back into the field when the save is refused.
        for (const auto& [field, value] : typed) {
            EXPECT_EQ(text(dialog, field.toUtf8().constData()), value) << c.refusal;
        }
        EXPECT_EQ(test::count_rows("employees"), 1) << c.refusal;
    }

    // The same dialog saves once the entry is put right; the number goes as typed.
    EmployeeDialog dialog;
    EXPECT_EQ(save(dialog, {{"number", " e12 "}, {"first", "Thandi"}, {"last", "Mokoena"}}),
              "Please give the employee a PIN.");
    // Types nothing but the PIN and relies on the other three fields still holding their text from
    // the refused attempt. The number is stored trimmed and in capitals, which is why the lookup
    // below asks for "E12".
    EXPECT_EQ(save(dialog, {{"pin", "4321"}}), std::nullopt);
    const EmployeeRecord added = by_number("E12");
    EXPECT_EQ(added.pay_rate, 0.0);  // a blank rate is 0
    EXPECT_EQ(added.pay_frequency, PayFrequency::Monthly);
    EXPECT_EQ(added.weekly_hours, 45.0);
    EXPECT_EQ(added.work_days, 5);
}

TEST_F(EmployeeDialogTest, OpensWithTheKeyboardInTheEmployeeNumber)
{
    const EmployeeRecord stored = test::stored_employee(test::seed_employee("E1", "Ann", "Bee"));
    // The first round has no record and gives the add form, the second has the stored one and
    // gives the edit form. Both must start with the same field in focus.
    for (const std::optional<EmployeeRecord>& employee :
         {std::optional<EmployeeRecord>(), std::optional(stored)}) {
        EmployeeDialog dialog(nullptr, employee);
        dialog.show();
        dialog.activateWindow();
        // Focus is reported only for an active window, so the checks below would mean nothing if
        // the wait failed. The assertion ends the test in that case.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        QLineEdit* number = dialog.findChild<QLineEdit*>("number");
        EXPECT_EQ(QApplication::focusWidget(), number) << dialog.windowTitle().toStdString();
        // What is typed straight away is added to it: the stored number is not selected.
        EXPECT_FALSE(number->hasSelectedText());
        // With no widget named, the key goes to the one that has the focus, as a real key press
        // would. In the edit form "E1" becomes "E17"; had the stored number been selected, the key
        // would have replaced it and left "7".
        QTest::keyClicks(nullptr, "7");
        EXPECT_EQ(number->text(), employee ? "E17" : "7");
    }
}

// A refusal of a field on another tab shows that tab, with the keyboard in the field, so
// that the next key typed puts it right.
TEST_F(EmployeeDialogTest, ARefusalShowsTheRefusedFieldWithTheKeyboardInIt)
{
    test::seed_employee("E1", "Ann", "Bee");
    const Fields person = {{"number", "E2"}, {"first", "Thandi"}, {"last", "Mokoena"}, {"pin", "4321"}};
    struct Case {
        const char* field;
        QString typed;
        const char* tab;
        const char* refusal;
    };
    const char* not_numbers = "Hours, days, medical members and leave balances must be numbers.";
    const Case cases[] = {
        {"number", "", "Details", "Employee number is required."},
        {"number", "E\u200b2", "Details", "The employee number can't contain invisible characters."},
        {"number", "e1", "Details", "That employee number is already in use."},
        {"number", "EI", "Details", "That employee number looks like E1, which is already in use."},
        {"first", "", "Details", "First name and surname are required."},
        {"last", "", "Details", "First name and surname are required."},
        {"last", "Mo\tkoena", "Details", "First name and surname can't contain control characters."},
        {"pin", "12ab", "Details", "The PIN must be 4 to 6 digits."},
        {"pin", "", "Details", "Please give the employee a PIN."},
        {"pay_rate", "R50", "Pay and tax", "The pay rate must be a number."},
        {"pay_rate", "-1", "Pay and tax", "The pay rate can't be negative."},
        {"start", "2026-13-01", "Details", "The start date must look like 2026-11-04."},
        {"birth", "x", "Details", "The date of birth must look like 2026-11-04."},
        {"balance_date", "x", "Hours and leave", "The leave balances date must look like 2026-11-04."},
        {"weekly_hours", "x", "Hours and leave", not_numbers},
        {"weekly_hours", "90", "Hours and leave", "Weekly hours must be between 1 and 80."},
        {"medical", "two", "Pay and tax", not_numbers},
        {"medical", "-1", "Pay and tax", "Medical scheme members can't be negative."},
        {"medical", "9223372036854775807", "Pay and tax", "Medical scheme members can't be more than 99."},
        {"opening_annual", "x", "Hours and leave", not_numbers},
        {"opening_annual", "-9223372036854775808", "Hours and leave",
         "Leave balances must be between -10000 and 10000 days."},
        {"opening_sick", "10001", "Hours and leave", "Leave balances must be between -10000 and 10000 days."},
        {"id_number", "80\t01", "Details", "The ID number can't contain control characters."},
        {"department", "Sa\nles", "Details", "The department can't contain control characters."},
        {"job", "Cl\nerk", "Details", "The occupation can't contain control characters."},
        {"income_tax", "01\t23", "Pay and tax", "The income tax number can't contain control characters."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refusal);
        EmployeeDialog dialog;
        dialog.show();
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        Fields typed = person;
        // Replaces one of the four basic fields, or adds a field such as "start" that a valid
        // entry leaves at its default.
        typed[c.field] = c.typed;
        for (const auto& [name, text] : typed) {
            dialog.findChild<QLineEdit*>(name)->setText(text);
        }
        // The clerk is on a tab other than the field's, or in another field of its tab.
        auto* pages = dialog.findChild<QTabWidget*>();
        // A field on "Details", the first tab, gets tab 1 as the starting point, and a field on a
        // later tab gets tab 0. A pay rate case therefore starts on "Details" and has to end on
        // "Pay and tax".
        const int other = pages->tabText(0) == c.tab ? 1 : 0;
        pages->setCurrentIndex(other);
        // The dialog opens with the keyboard in the employee number, so without this move the
        // number cases could pass although the refusal had moved nothing.
        pages->widget(other)->findChild<QLineEdit*>()->setFocus();

        // The recorder is shared by all the rounds, and the next checks expect exactly one
        // message, at index 0.
        dialogs.messages.clear();
        QTest::mouseClick(test::find_button(&dialog, "Save"), Qt::LeftButton);
        ASSERT_EQ(dialogs.messages.size(), 1u);
        EXPECT_EQ(dialogs.messages[0].text, c.refusal);
        EXPECT_EQ(pages->tabText(pages->currentIndex()), c.tab);
        QLineEdit* field = dialog.findChild<QLineEdit*>(c.field);
        EXPECT_EQ(QApplication::focusWidget(), field);
        // A widget on a tab that is not in front is not visible, so this confirms that the field
        // itself can be seen, beyond what the tab's title says.
        EXPECT_TRUE(field->isVisible());
        EXPECT_EQ(field->text(), c.typed);
    }
}

TEST_F(EmployeeDialogTest, CancelAfterARefusalStoresNothingAndEnterPressesNoButton)
{
    EmployeeDialog dialog;
    dialog.show();
    QLineEdit* number = dialog.findChild<QLineEdit*>("number");
    number->setFocus();
    // A dialog may press a default button on Return. Here Save would have shown a refusal for the
    // empty form and Cancel would have closed it, so a visible dialog and no message rule out
    // both.
    QTest::keyClick(number, Qt::Key_Return);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(dialogs.messages.empty());

    // The number is now given but the names and the PIN are both missing, and the names are
    // reported first.
    EXPECT_EQ(save(dialog, {{"number", "E5"}}), "First name and surname are required.");
    test::find_button(&dialog, "Cancel")->click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    // The result alone would not prove that Cancel worked, since a dialog still open reports the
    // same value. That it is hidden shows that it closed.
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(test::count_rows("employees"), 0);
}

// Opening an employee and saving it unchanged stores the very same figures.
TEST_F(EmployeeDialogTest, StoredFiguresShowExactlyAndSurviveASave)
{
    struct Case {
        double pay_rate, weekly_hours, opening_annual, opening_sick_used;
        const char* rate_text;
        const char* hours_text;
    };
    int number = 0;
    // These are values that rounding for display would damage: 0.1 + 0.2 is slightly more than
    // 0.3, and 79.99999999999999 would turn into 80. The 0.00001 could be written as 1e-05, a form
    // like the "1e3" that the dialog refuses in a balance, so it has to be shown in a way that can
    // be saved again.
    for (const Case& c : {
             Case{1234567.89, 40, 0.1, 9999.999999999998, "1234567.89", "40.0"},
             Case{120.50, 37.5, -2.5, 0.00001, "120.5", "37.5"},
             Case{999999999999.99, 79.99999999999999, 0.1 + 0.2, 0, "999999999999.99", "79.99999999999999"},
             Case{15000, 45, 12.345678901234567, 3, "15000.0", "45.0"},
         }) {
        for (const char* role : {"admin", "supervisor"}) {  // with and without the pay tab
            set_current_user("boss", QString::fromLatin1(role));
            // The counter runs over both loops, so the eight employees get the numbers 1 to 8 and
            // none is refused as a duplicate.
            const qint64 id = save_employee({{"employee_no", QString::number(++number)},
                                             {"first_name", "Ann"},
                                             {"last_name", "Bee"},
                                             {"pin", "1234"},
                                             {"pay_rate", c.pay_rate},
                                             {"weekly_hours", c.weekly_hours},
                                             {"opening_annual", c.opening_annual},
                                             {"opening_sick_used", c.opening_sick_used}});
            // The comparison starts from the record as read back, not from the literals of the
            // case, so a difference can only come from the dialog's own round trip. The checks
            // below use exact equality, with no tolerance for the last digit.
            const EmployeeRecord before = test::stored_employee(id);
            EmployeeDialog dialog(nullptr, before);
            EXPECT_EQ(text(dialog, "weekly_hours"), c.hours_text);
            // Without the pay tab there is no such line edit to read. The pay rate is still
            // compared after the save for both roles.
            if (QString::fromLatin1(role) == "admin") {
                EXPECT_EQ(text(dialog, "pay_rate"), c.rate_text);
            }
            EXPECT_EQ(save(dialog), std::nullopt) << c.rate_text;
            const EmployeeRecord after = test::stored_employee(id);
            EXPECT_EQ(after.pay_rate, before.pay_rate) << c.rate_text << ' ' << role;
            EXPECT_EQ(after.weekly_hours, before.weekly_hours) << c.rate_text << ' ' << role;
            EXPECT_EQ(after.opening_annual, before.opening_annual) << c.rate_text << ' ' << role;
            EXPECT_EQ(after.opening_sick_used, before.opening_sick_used) << c.rate_text << ' ' << role;
        }
    }
}

TEST_F(EmployeeDialogTest, EditingShowsTheStoredRecordAndKeepsABlankPin)
{
    // The choices differ from those of a new employee, such as 6 days against 5 and weekly pay
    // against monthly. A dialog that ignored the record and showed its defaults would fail.
    const qint64 id = save_employee({{"employee_no", "E7"}, {"first_name", "Ann"}, {"last_name", "Bee"},
                                     {"pin", "1234"}, {"pay_type", "MONTHLY"}, {"pay_frequency", "WEEKLY"},
                                     {"work_days", 6}, {"works_sundays", true}, {"medical_members", 2},
                                     {"uif_exempt", true}, {"department", "Stores"}, {"start_date", "2024-03-01"}});
    // Taken before the save, to be compared afterwards. A blank PIN is refused for a new employee
    // but means "no change" for a stored one.
    const QString pin_hash = pin_hash_of(id);
    EmployeeDialog dialog(nullptr, test::stored_employee(id));
    EXPECT_EQ(dialog.windowTitle(), "Edit employee");
    EXPECT_EQ(text(dialog, "number"), "E7");
    EXPECT_EQ(text(dialog, "department"), "Stores");
    EXPECT_EQ(text(dialog, "start"), "2024-03-01");
    EXPECT_EQ(text(dialog, "pin"), "");
    EXPECT_EQ(dialog.findChild<QLineEdit*>("pin")->placeholderText(), "Leave blank to keep the PIN");
    EXPECT_EQ(text(dialog, "medical"), "2");
    EXPECT_EQ(choice(dialog, "work_days"), "6");
    EXPECT_EQ(choice(dialog, "pay_type"), "Monthly salary");
    EXPECT_EQ(choice(dialog, "frequency"), "Weekly");
    EXPECT_TRUE(dialog.findChild<QCheckBox*>("works_sundays")->isChecked());
    EXPECT_TRUE(dialog.findChild<QCheckBox*>("uif_exempt")->isChecked());
    EXPECT_FALSE(dialog.findChild<QCheckBox*>("exempt")->isChecked());

    // The save helper types into line edits only, so a check box has to be set directly before it
    // is called.
    dialog.findChild<QCheckBox*>("active")->setChecked(false);
    EXPECT_EQ(save(dialog, {{"first", "Anna"}}), std::nullopt);
    const EmployeeRecord after = test::stored_employee(id);
    EXPECT_EQ(after.first_name, "Anna");
    EXPECT_FALSE(after.is_active);
    EXPECT_EQ(pin_hash_of(id), pin_hash);
    EXPECT_EQ(after.pay_frequency, PayFrequency::Weekly);
    EXPECT_EQ(after.work_days, 6);
}

TEST_F(EmployeeDialogTest, StoredChoicesThatAreNoItemShowNoneAndSaveAsTheDefaults)
{
    const qint64 id = test::seed_employee("E1", "Ann", "Bee");
    {
        // Plain SQL puts in values that the combo boxes don't offer. The inner block ends the
        // connection's life before the record is read and the dialog saves.
        db::Connection conn = db::get_connection();
        conn.execute("UPDATE employees SET pay_frequency = 'DAILY', work_days = 9 WHERE id = ?", {id});
    }
    EmployeeDialog dialog(nullptr, test::stored_employee(id));
    EXPECT_EQ(dialog.findChild<QComboBox*>("frequency")->currentIndex(), -1);
    EXPECT_EQ(dialog.findChild<QComboBox*>("work_days")->currentIndex(), -1);
    EXPECT_EQ(save(dialog), std::nullopt);
    const EmployeeRecord after = test::stored_employee(id);
    // Saving with nothing chosen writes the choices a new employee starts with, so the stored
    // DAILY and 9 are replaced although the user touched neither box.
    EXPECT_EQ(after.pay_frequency, PayFrequency::Monthly);
    EXPECT_EQ(after.work_days, 5);
}

// Dates that another program stored in no date form show as they stand, and saving them
// unchanged is refused as typing them would be.
TEST_F(EmployeeDialogTest, StoredDatesInNoDateFormShowAsTheyStand)
{
    const qint64 id = test::seed_employee("E1", "Ann", "Bee");
    {
        // Three different shapes: a date in words, eight digits without dashes, and a proper date
        // with a space before it. The last one loses its space in the field and so is valid when
        // saved.
        db::Connection conn = db::get_connection();
        conn.execute("UPDATE employees SET start_date = '1 March 2024', date_of_birth = '19860615', "
                     "leave_balance_date = ' 2026-03-01' WHERE id = ?",
                     {id});
    }
    EmployeeDialog dialog(nullptr, test::stored_employee(id));
    EXPECT_EQ(text(dialog, "start"), "1 March 2024");
    EXPECT_EQ(text(dialog, "birth"), "19860615");
    EXPECT_EQ(text(dialog, "balance_date"), "2026-03-01");
    EXPECT_EQ(save(dialog), "The start date must look like 2026-11-04.");
    // Clearing the start date is enough to get past it, since that date may be blank. The next
    // refusal is then the date of birth, which shows that the dates are checked one after another.
    EXPECT_EQ(save(dialog, {{"start", ""}}), "The date of birth must look like 2026-11-04.");
}

TEST_F(EmployeeDialogTest, WithoutPayViewThePayTabIsGoneAndPayStaysAsStored)
{
    // Stored while the user may still see pay. The pay values differ from the defaults, so a save
    // that filled in defaults for the hidden fields would be noticed in the checks below.
    const qint64 id = save_employee({{"employee_no", "E7"}, {"first_name", "Ann"}, {"last_name", "Bee"},
                                     {"pin", "1234"}, {"tax_number", "0123456789"}, {"pay_type", "MONTHLY"},
                                     {"pay_rate", "15000.10"}, {"pay_frequency", "FORTNIGHTLY"},
                                     {"medical_members", 3}, {"premium_exempt", true}, {"uif_exempt", true}});
    set_current_user("sam", "supervisor");

    EmployeeDialog edit(nullptr, test::stored_employee(id));
    EXPECT_EQ(tabs(edit), QStringList({"Details", "Hours and leave"}));
    // The field is not in the dialog at all, as opposed to being hidden or disabled, so the save
    // has to get the pay values from somewhere other than the widgets.
    EXPECT_EQ(edit.findChild<QLineEdit*>("pay_rate"), nullptr);
    EXPECT_EQ(save(edit, {{"last", "Bell"}}), std::nullopt);
    const EmployeeRecord after = test::stored_employee(id);
    EXPECT_EQ(after.last_name, "Bell");
    EXPECT_EQ(after.tax_number, "0123456789");
    EXPECT_EQ(after.pay_type, PayType::Monthly);
    EXPECT_EQ(after.pay_rate, 15000.10);
    EXPECT_EQ(after.pay_frequency, PayFrequency::Fortnightly);
    EXPECT_EQ(after.medical_members, 3);
    EXPECT_TRUE(after.premium_exempt);
    EXPECT_TRUE(after.uif_exempt);

    // The same user adding an employee has no stored pay to keep, so the pay fields must come out
    // as the defaults: hourly, a rate of 0, monthly, no medical members and no exemptions.
    EmployeeDialog add;
    EXPECT_EQ(tabs(add).size(), 2);
    EXPECT_EQ(save(add, {{"number", "E8"}, {"first", "Bob"}, {"last", "Cox"}, {"pin", "5678"}}), std::nullopt);
    const EmployeeRecord added = by_number("E8");
    EXPECT_EQ(added.tax_number, "");
    EXPECT_EQ(added.pay_type, PayType::Hourly);
    EXPECT_EQ(added.pay_rate, 0.0);
    EXPECT_EQ(added.pay_frequency, PayFrequency::Monthly);
    EXPECT_EQ(added.medical_members, 0);
    EXPECT_FALSE(added.premium_exempt);
    EXPECT_FALSE(added.uif_exempt);
}

}  // namespace
}  // namespace qm::gui
