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
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <memory>

namespace qm::gui {
namespace {

class SettingsTest : public test::DataFolderTest {
protected:
    void TearDown() override
    {
        set_current_user(std::nullopt, std::nullopt);
        DataFolderTest::TearDown();
    }

    test::FakeDialogs dialogs;
};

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
    set_current_user("mandla", "manager");
    EXPECT_EQ(tab_titles(SettingsHub()), (QStringList{"Company and hours", "Backups", "Audit log"}));
}

// Tables that can't be read (here: gone) are told in place of each tab's content, the form
// that was never filled in can't be saved over the settings, and the Backups tab works.
TEST_F(SettingsTest, EachTabThatCantReadItsRecordsSaysWhyInTheirPlace)
{
    set_current_user("alice", "admin");
    {
        db::Connection conn = db::get_connection();
        for (const char* table : {"settings", "users", "audit_log"}) {
            conn.exec(std::string("ALTER TABLE ") + table + " RENAME TO " + table + "_gone");
        }
    }
    const test::LogCapture log;
    const SettingsHub hub;
    const auto* tabs = hub.findChild<QTabWidget*>();
    const QStringList problems = {"The settings could not be read.\n\nno such table: settings",
                                  "The users could not be listed.\n\nno such table: users", "",
                                  "The audit log could not be read.\n\nno such table: audit_log"};
    for (int i = 0; i < tabs->count(); ++i) {
        const QWidget* content = tabs->widget(i)->findChild<QAbstractScrollArea*>();
        EXPECT_EQ(test::problem_instead_of(*content), problems[i]) << tabs->tabText(i).toStdString();
    }
    EXPECT_FALSE(test::find_button(tabs->widget(0), "Save")->isEnabled());
    EXPECT_EQ(log.records().size(), 3u);
}

class RulesTabTest : public SettingsTest {
protected:
    void SetUp() override
    {
        SettingsTest::SetUp();
        tab = std::make_unique<RulesTab>();
    }

    QLineEdit* input(const char* key) { return tab->findChild<QLineEdit*>(key); }
    QCheckBox* box(const char* key) { return tab->findChild<QCheckBox*>(key); }

    std::unique_ptr<RulesTab> tab;
};

TEST_F(RulesTabTest, ShowsTheDefaultsAndSavesEverySetting)
{
    for (const auto& [key, value] : DEFAULTS) {
        if (const auto* line = tab->findChild<QLineEdit*>(key)) {
            EXPECT_EQ(line->text(), value) << key.toStdString();
        } else {
            ASSERT_NE(tab->findChild<QCheckBox*>(key), nullptr) << key.toStdString();
            EXPECT_EQ(tab->findChild<QCheckBox*>(key)->isChecked(), value == "1") << key.toStdString();
        }
    }
    EXPECT_EQ(box("lunch_paid")->text(), "Lunch breaks are paid");

    for (int saves = 1; saves <= 2; ++saves) {
        test::find_button(tab.get(), "Save")->click();
        ASSERT_EQ(dialogs.messages.size(), std::size_t(saves));
        EXPECT_EQ(dialogs.messages.back().kind, MessageKind::Information);
        EXPECT_EQ(dialogs.messages.back().title, "Saved");
        EXPECT_EQ(dialogs.messages.back().text, "Settings saved.");
    }
    EXPECT_EQ(test::count_rows("settings"), 18);
    EXPECT_EQ(get_all(), DEFAULTS);
}

TEST_F(RulesTabTest, RefusalsStoreNothing)
{
    struct Case {
        const char* key;
        QString text;
        QString refusal;
    };
    for (const Case& c : {
             Case{"weekly_ordinary_hours", "", "Weekly ordinary hours must be a number."},
             Case{"weekly_ordinary_hours", "81", "Weekly ordinary hours must be between 1 and 80."},
             Case{"max_shift_hours", "3", "Longest shift must be between 4 and 36."},
             Case{"overtime_rate", "1,5", "Overtime rate must be a number."},
             Case{"bcea_threshold", "100000000.01", "BCEA earnings threshold must be between 0 and 100000000."},
         }) {
        dialogs.messages.clear();
        input("company_name")->setText("Orvane Bakery");
        input(c.key)->setText(c.text);
        test::find_button(tab.get(), "Save")->click();
        ASSERT_EQ(dialogs.messages.size(), 1u);
        EXPECT_EQ(dialogs.messages[0].kind, MessageKind::Warning);
        EXPECT_EQ(dialogs.messages[0].title, "Please check");
        EXPECT_EQ(dialogs.messages[0].text, c.refusal);
        EXPECT_EQ(input(c.key)->text(), c.text);
        EXPECT_EQ(test::count_rows("settings"), 0);
        input(c.key)->setText(DEFAULTS.at(QString::fromLatin1(c.key)));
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
    EXPECT_EQ(input("weekly_ordinary_hours")->text(), " 45 ");

    const TextMap stored = get_all();
    EXPECT_EQ(stored.at(u"weekly_ordinary_hours"), "45");
    EXPECT_EQ(stored.at(u"company_name"), "Orvane Bakery");
    EXPECT_EQ(stored.at(u"overtime_rate"), "1.75");
    EXPECT_EQ(stored.at(u"sdl_liable"), "0");
    EXPECT_EQ(stored.at(u"lunch_paid"), "1");

    TextMap odd = stored;
    odd.set("tea_paid", "yes");
    save_settings(odd);
    const RulesTab again;
    EXPECT_EQ(again.findChild<QLineEdit*>("company_name")->text(), "Orvane Bakery");
    EXPECT_FALSE(again.findChild<QCheckBox*>("sdl_liable")->isChecked());
    EXPECT_FALSE(again.findChild<QCheckBox*>("tea_paid")->isChecked());
}

}  // namespace
}  // namespace qm::gui
