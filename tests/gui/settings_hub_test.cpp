/*
 * Builds the settings screens on stored settings and checks what their widgets show and what Save
 * writes. The hub tests depend on the current user, which must be set before a hub is built
 * because it decides the tabs. The form tests work on a RulesTab alone, find its fields by object
 * name, which is the setting's key, press Save, and then read the recorded messages and the stored
 * settings.
 */
#include "gui/settings_hub.h"

#include "core/access.h"
#include "core/settings.h"
#include "db/database.h"
#include "gui/rules_tab.h"

#include "support/data_folder.h"
#include "support/fake_dialogs.h"
#include "support/log_capture.h"
#include "support/screens.h"
#include "support/seed.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace qm::gui {
namespace {

// Adds a recorder of dialogs and a reset of the current user to the data folder that the base
// fixture provides.
class SettingsTest : public test::DataFolderTest {
protected:
    void TearDown() override
    {
        // The current user is set through a free function and not held by the fixture, so without
        // this reset it would carry over into the next test of the same process.
        set_current_user(std::nullopt, std::nullopt);
        DataFolderTest::TearDown();
    }

    // As a base class member it is built before the tab of RulesTabTest and destroyed after it.
    test::FakeDialogs dialogs;
};

// Reads the titles from left to right. The hub must hold a QTabWidget, since the pointer found is
// not checked. A temporary hub may be passed, because it lives until the end of the full
// expression and the titles are returned by value.
QStringList tab_titles(const SettingsHub& hub)
{
    const auto* tabs = hub.findChild<QTabWidget*>();
    QStringList titles;
    for (int i = 0; i < tabs->count(); ++i) {
        titles << tabs->tabText(i);
    }
    return titles;
}

TEST_F(SettingsTest, UsersTabOnlyForThoseWhoManageUsers)
{
    set_current_user("alice", "admin");
    EXPECT_EQ(tab_titles(SettingsHub()), (QStringList{"Company and hours", "Users", "Backups", "Audit log"}));
    // A new hub is built for the second user. The manager's list is the admin's without Users,
    // with the other three titles in the same order.
    set_current_user("mandla", "manager");
    EXPECT_EQ(tab_titles(SettingsHub()), (QStringList{"Company and hours", "Backups", "Audit log"}));
}

// Tab from the tab bar goes straight to the first field of the tab shown, not to the area
// that scrolls the form, and the arrow keys on the tab bar move from tab to tab.
TEST_F(SettingsTest, TheKeyboardGoesFromTheTabsToTheFormAndTheArrowsMoveBetweenTabs)
{
    set_current_user("alice", "admin");
    SettingsHub hub;
    hub.show();
    // Keyboard focus belongs to the active window, so the focus checks below mean nothing until
    // the hub has become active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&hub));
    auto* tabs = hub.findChild<QTabWidget*>();
    QTabBar* bar = tabs->tabBar();
    bar->setFocus(Qt::TabFocusReason);
    QTest::keyClick(bar, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), hub.findChild<QLineEdit*>("company_name"));
    // Qt reports Shift+Tab as the key Backtab with Shift held, so the key click has to send both.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), bar);
    QTest::keyClick(bar, Qt::Key_Right);
    EXPECT_EQ(tabs->currentIndex(), 1);
    QTest::keyClick(bar, Qt::Key_Left);
    EXPECT_EQ(tabs->currentIndex(), 0);
}

// Tables that can't be read (here: gone) are told in place of each tab's content, the form
// that was never filled in can't be saved over the settings, and the Backups tab works.
TEST_F(SettingsTest, EachTabThatCantReadItsRecordsSaysWhyInTheirPlace)
{
    // An admin gets all four tabs, and the list of problems below is matched to them by index.
    set_current_user("alice", "admin");
    {
        // The inner scope ends this connection object's life before the hub starts reading.
        db::Connection conn = db::get_connection();
        for (const char* table : {"settings", "users", "audit_log"}) {
            // After the rename a query by the old name fails with "no such table", the reason
            // expected in the messages below.
            conn.exec(std::string("ALTER TABLE ") + table + " RENAME TO " + table + "_gone");
        }
    }
    // Capturing starts before the hub is built. The hub is never shown, so its failed reads have
    // to happen, and be logged, during construction.
    const test::LogCapture log;
    const SettingsHub hub;
    const auto* tabs = hub.findChild<QTabWidget*>();
    // The empty text at index 2 stands for Backups, which shows no problem.
    const QStringList problems = {"The settings could not be read.\n\nno such table: settings",
                                  "The users could not be listed.\n\nno such table: users", "",
                                  "The audit log could not be read.\n\nno such table: audit_log"};
    for (int i = 0; i < tabs->count(); ++i) {
        // Qt's item views and its QScrollArea share this base class, so one lookup serves a tab
        // with a table as well as one with a scrolled form.
        const QWidget* content = tabs->widget(i)->findChild<QAbstractScrollArea*>();
        EXPECT_EQ(test::problem_instead_of(*content), problems[i]) << tabs->tabText(i).toStdString();
    }
    EXPECT_FALSE(test::find_button(tabs->widget(0), "Save")->isEnabled());
    // Three failed reads give one log record each.
    EXPECT_EQ(log.records().size(), 3u);
}

class RulesTabTest : public SettingsTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first because RulesTab reads the stored settings while it is
        // constructed.
        SettingsTest::SetUp();
        tab = std::make_unique<RulesTab>();
    }

    // Gives null when no line edit has this name, as for the key of a check box, so callers that
    // use the result directly must pass the key of a text setting.
    QLineEdit* input(const char* key) { return tab->findChild<QLineEdit*>(key); }
    QCheckBox* box(const char* key) { return tab->findChild<QCheckBox*>(key); }

    // Held by pointer so that the tab can be built in SetUp and not along with the fixture.
    std::unique_ptr<RulesTab> tab;
};

// The form's rows top to bottom: each line edit's label and key, or each check box's text
// and key.
std::vector<std::pair<QString, QString>> form_rows(const RulesTab& tab)
{
    const auto* form = tab.findChild<QFormLayout*>();
    std::vector<std::pair<QString, QString>> rows;
    for (int row = 0; row < form->rowCount(); ++row) {
        QWidget* field = form->itemAt(row, QFormLayout::FieldRole)->widget();
        // A check box carries its own text, so its row has no separate label to look up.
        if (const auto* box = qobject_cast<QCheckBox*>(field)) {
            rows.emplace_back(box->text(), box->objectName());
        } else {
            const auto* label = qobject_cast<QLabel*>(form->labelForField(field));
            rows.emplace_back(label->text(), field->objectName());
        }
    }
    return rows;
}

TEST_F(RulesTabTest, FormShowsEverySettingUnderItsLabelInOrder)
{
    const std::vector<std::pair<QString, QString>> expected = {
        {"Company name:", "company_name"},
        {"Address:", "company_address"},
        {"Employer income tax (PAYE) number:", "company_paye_ref"},
        {"UIF number:", "company_uif_ref"},
        {"Ordinary hours a week:", "weekly_ordinary_hours"},
        {"Ordinary hours a day:", "daily_ordinary_hours"},
        {"Longest possible shift (hours):", "max_shift_hours"},
        {"Unpaid break to deduct (minutes, 0 = off):", "auto_break_minutes"},
        {"Deduct the break after (hours worked):", "auto_break_after_hours"},
        {"Overtime rate (x normal pay):", "overtime_rate"},
        {"Sunday rate, occasional (x normal pay):", "sunday_rate"},
        {"Sunday rate, normally works Sundays:", "sunday_usual_rate"},
        {"Public holiday rate when worked:", "holiday_rate"},
        {"BCEA earnings threshold (R a year):", "bcea_threshold"},
        {"Count South African public holidays separately", "public_holidays_on"},
        {"Lunch breaks are paid", "lunch_paid"},
        {"Tea breaks are paid", "tea_paid"},
        {"Employer pays the Skills Development Levy (SDL)", "sdl_liable"},
    };
    EXPECT_EQ(form_rows(*tab), expected);
    // The rows above are 14 line edits and 4 check boxes. Counting over the whole tab also catches
    // a field that was placed outside the form layout.
    EXPECT_EQ(tab->findChildren<QLineEdit*>().size(), 14);
    EXPECT_EQ(tab->findChildren<QCheckBox*>().size(), 4);
}

TEST_F(RulesTabTest, ShowsTheDefaultsAndSavesEverySetting)
{
    const Settings defaults = Settings::defaults();
    for (const SettingEntry& entry : KNOWN_SETTINGS) {
        const QString& value = defaults.text(entry.setting);
        // The kind of widget tells the kind of setting: a key without a line edit must have a
        // check box, which is ticked only for the value "1".
        if (const auto* line = tab->findChild<QLineEdit*>(entry.key)) {
            EXPECT_EQ(line->text(), value) << entry.key;
        } else {
            ASSERT_NE(box(entry.key), nullptr) << entry.key;
            EXPECT_EQ(box(entry.key)->isChecked(), value == "1") << entry.key;
        }
    }
    EXPECT_EQ(box("lunch_paid")->text(), "Lunch breaks are paid");

    // The first save writes into an empty table and the second over the rows of the first.
    // Messages pile up, so their number equals the number of saves.
    for (int saves = 1; saves <= 2; ++saves) {
        test::find_button(tab.get(), "Save")->click();
        ASSERT_EQ(dialogs.messages.size(), std::size_t(saves));
        EXPECT_EQ(dialogs.messages.back().kind, MessageKind::Information);
        EXPECT_EQ(dialogs.messages.back().title, "Saved");
        EXPECT_EQ(dialogs.messages.back().text, "Settings saved.");
    }
    // One row for each of the 18 settings, so the second save replaced rows and added none.
    EXPECT_EQ(test::count_rows("settings"), 18);
    EXPECT_EQ(get_all(), Settings::defaults());
}

TEST_F(RulesTabTest, RefusalsStoreNothing)
{
    struct Case {
        const char* key;
        QString text;
        QString refusal;
    };
    // The numbers lie just outside their ranges: 81 is one over 80, 3 is one under 4, and
    // 100000000.01 is 0.01 over the limit. A comma is not taken as a decimal point, so "1,5" is no
    // number at all.
    for (const Case& c : {
             Case{"weekly_ordinary_hours", "", "Weekly ordinary hours must be a number."},
             Case{"weekly_ordinary_hours", "81", "Weekly ordinary hours must be between 1 and 80."},
             Case{"max_shift_hours", "3", "Longest shift must be between 4 and 36."},
             Case{"overtime_rate", "1,5", "Overtime rate must be a number."},
             Case{"bcea_threshold", "100000000.01", "BCEA earnings threshold must be between 0 and 100000000."},
         }) {
        dialogs.messages.clear();
        // A good change goes along with the bad one, so the row count of 0 below shows that a
        // refusal holds back the whole form and not just the bad field.
        input("company_name")->setText("Orvane Bakery");
        input(c.key)->setText(c.text);
        test::find_button(tab.get(), "Save")->click();
        ASSERT_EQ(dialogs.messages.size(), 1u);
        EXPECT_EQ(dialogs.messages[0].kind, MessageKind::Warning);
        EXPECT_EQ(dialogs.messages[0].title, "Please check");
        EXPECT_EQ(dialogs.messages[0].text, c.refusal);
        // The refused text stays in its field, where the user can correct it.
        EXPECT_EQ(input(c.key)->text(), c.text);
        EXPECT_EQ(test::count_rows("settings"), 0);
        // Puts the default back, or this bad value would still be there in the next case and could
        // be the one refused. The key must be a known one, since the result of the lookup is
        // dereferenced unchecked.
        input(c.key)->setText(Settings::defaults().text(*read_setting_key(QString::fromLatin1(c.key))));
    }

    // Of two bad values the first in form order is named.
    input("daily_ordinary_hours")->setText("25");
    input("overtime_rate")->setText("9");
    dialogs.messages.clear();
    test::find_button(tab.get(), "Save")->click();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, "Daily ordinary hours must be between 1 and 24.");
}

TEST_F(RulesTabTest, SavedValuesAreTrimmedAndReadBackByANewTab)
{
    input("weekly_ordinary_hours")->setText(" 45 ");
    input("company_name")->setText("  Orvane Bakery ");
    input("overtime_rate")->setText("1.75");
    box("sdl_liable")->setChecked(false);
    box("lunch_paid")->setChecked(true);
    test::find_button(tab.get(), "Save")->click();
    // Trimming applies to what is stored; the field keeps the text as typed, spaces included.
    EXPECT_EQ(input("weekly_ordinary_hours")->text(), " 45 ");

    const Settings stored = get_all();
    EXPECT_EQ(stored.text(Setting::WeeklyOrdinaryHours), "45");
    EXPECT_EQ(stored.text(Setting::CompanyName), "Orvane Bakery");
    EXPECT_EQ(stored.text(Setting::OvertimeRate), "1.75");
    EXPECT_EQ(stored.text(Setting::SdlLiable), "0");
    EXPECT_EQ(stored.text(Setting::LunchPaid), "1");

    SettingTexts odd = stored.texts();
    // Goes past the form to store a value that its check box can't produce. The new tab shows it
    // as not ticked, since only "1" ticks a box.
    odd[Setting::TeaPaid] = "yes";
    save_settings(odd);
    // A second tab is needed because the first one still shows what was typed into it, whatever
    // was stored.
    const RulesTab again;
    EXPECT_EQ(again.findChild<QLineEdit*>("company_name")->text(), "Orvane Bakery");
    EXPECT_FALSE(again.findChild<QCheckBox*>("sdl_liable")->isChecked());
    EXPECT_FALSE(again.findChild<QCheckBox*>("tea_paid")->isChecked());
}

}  // namespace
}  // namespace qm::gui
