/*
 * Tests the dialog that adds or edits an account and the tab that lists the accounts. The tests
 * fill in the dialog's fields, save, and compare both the refusal shown and the account as it is
 * then stored, since a refused save must leave the records as they were. Alice is signed in and
 * starts as the sole account and an active administrator, which the rules on one's own account and
 * on the last administrator depend on. The tab is driven through its buttons, with the modal
 * dialogs answered from the test.
 */
#include "gui/users_tab.h"

#include "core/users.h"
#include "gui/user_dialog.h"

#include "support/data_folder.h"
#include "support/fake_dialogs.h"
#include "support/screens.h"
#include "support/seed.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include <gtest/gtest.h>

#include <memory>

namespace qm::gui {
namespace {

// The signed-in name and the stored account are set up separately. They must both be "alice", or
// the rules about one's own account would not apply to her.
class UsersTest : public test::SignedInTest {
protected:
    UsersTest() : SignedInTest("alice") {}

    void SetUp() override
    {
        SignedInTest::SetUp();
        test::seed_user("alice", "password1", "admin");
    }

    // Reads the accounts afresh on each call, so a row kept from an earlier call shows the state
    // before a save. A missing user fails the test but does not stop it: the caller goes on with
    // an empty row.
    static UserRow stored(const QString& username)
    {
        for (const UserRow& user : list_users()) {
            if (user.username == username) {
                return user;
            }
        }
        ADD_FAILURE() << "no user " << username.toStdString();
        return {};
    }

    // Saves the dialog with these values (nothing for the fields to leave alone) and gives
    // the refusal shown, or nothing when it was accepted.
    std::optional<QString> save(UserDialog& dialog, const std::optional<QString>& username,
                                const QString& password, const QString& role, bool active = true)
    {
        // Editing passes no username, because the field is disabled for an existing account.
        if (username) {
            dialog.findChild<QLineEdit*>("username")->setText(*username);
        }
        dialog.findChild<QLineEdit*>("password")->setText(password);
        auto* roles = dialog.findChild<QComboBox*>("role");
        // Picks the role by its stored key and not by the label shown. A key that the box does not
        // hold gives index -1, which leaves no role chosen.
        roles->setCurrentIndex(roles->findData(role));
        dialog.findChild<QCheckBox*>("active")->setChecked(active);
        return test::refusal_on_saving(dialog, dialogs);
    }

    test::FakeDialogs dialogs;
    // The dialogs are local to the test bodies and so are destroyed before this parent, which
    // therefore never deletes them itself.
    QWidget parent;
};

TEST_F(UsersTest, AddModeStartsAsAnActiveAdministrator)
{
    UserDialog dialog(&parent);
    EXPECT_EQ(dialog.windowTitle(), "Add user");
    EXPECT_EQ(dialog.findChild<QComboBox*>("role")->currentText(), "Administrator");
    EXPECT_TRUE(dialog.findChild<QCheckBox*>("active")->isChecked());
    EXPECT_EQ(dialog.findChild<QLineEdit*>("password")->echoMode(), QLineEdit::Password);
    // The name is stored without its outer spaces and in lower case, so "  Bob " is found as
    // "bob". The password has exactly 8 characters, the fewest allowed.
    EXPECT_EQ(save(dialog, "  Bob ", "12345678", "admin"), std::nullopt);
    EXPECT_EQ(stored("bob").role.value(), Role::Admin);
    EXPECT_TRUE(stored("bob").is_active);
}

TEST_F(UsersTest, AddRefusals)
{
    struct Case {
        QString username;
        QString password;
        QString refusal;
    };
    // Each case breaks one rule. A name of spaces alone counts as missing, seven characters are
    // one too few, and "ALICE" clashes with "alice" because case makes no difference.
    for (const Case& c : {
             Case{"  ", "12345678", "Username is required."},
             Case{"jo smith", "12345678", "Usernames can't contain spaces."},
             Case{"bob", "1234567", "Passwords must be at least 8 characters long."},
             Case{"ALICE", "12345678", "That username is already taken."},
         }) {
        UserDialog dialog(&parent);
        EXPECT_EQ(save(dialog, c.username, c.password, "viewer"), c.refusal);
        // A refusal leaves the name as it was typed, spaces and capitals included, and the one row
        // is still Alice's.
        EXPECT_EQ(dialog.findChild<QLineEdit*>("username")->text(), c.username);
        EXPECT_EQ(test::count_rows("users"), 1);
    }
    UserDialog blanks(&parent);
    // Unlike the username, a password is not trimmed: eight spaces are eight characters and have
    // to be given in full to sign in.
    EXPECT_EQ(save(blanks, "carol", "        ", "viewer"), std::nullopt);
    EXPECT_EQ(verify_user("carol", "        "), "viewer");
}

TEST_F(UsersTest, EditUnderTheAccountRules)
{
    test::seed_user("bob", "password1", "manager");
    struct Case {
        QString username;
        QString role;
        bool active;
        QString password;
        std::optional<QString> refusal;
    };
    // The cases share one database and their order matters. Alice can't give up her role in the
    // third, while she is the sole active administrator. The fifth makes Bob an active
    // administrator, so in the sixth the same kind of change goes through.
    for (const Case& c : {
             Case{"bob", "viewer", false, "short", "Passwords must be at least 8 characters long."},
             Case{"alice", "admin", false, "", "You can't disable your own account."},
             Case{"alice", "manager", true, "", "There must always be at least one active administrator."},
             Case{"bob", "viewer", false, "", std::nullopt},
             Case{"bob", "admin", true, "new password", std::nullopt},
             Case{"alice", "supervisor", true, "", std::nullopt},
         }) {
        // Read again for each case, because an accepted case changes what the next one starts
        // from.
        const UserRow before = stored(c.username);
        UserDialog dialog(&parent, before);
        EXPECT_EQ(dialog.windowTitle(), "Edit user");
        EXPECT_FALSE(dialog.findChild<QLineEdit*>("username")->isEnabled());
        EXPECT_EQ(dialog.findChild<QLineEdit*>("password")->placeholderText(), "Leave blank to keep it");
        EXPECT_EQ(dialog.findChild<QComboBox*>("role")->currentData().toString(),
                  role_key(*before.role.value()));
        EXPECT_EQ(save(dialog, std::nullopt, c.password, c.role, c.active), c.refusal) << c.username.toStdString();
        const UserRow after = stored(c.username);
        if (c.refusal) {
            EXPECT_EQ(after.role, before.role);
            EXPECT_EQ(after.is_active, before.is_active);
        } else {
            EXPECT_EQ(after.role.value(), read_role(c.role));
            EXPECT_EQ(after.is_active, c.active);
        }
    }
    // The fifth case replaced Bob's password. The sixth touches Alice alone, so his new password
    // and role still stand.
    EXPECT_EQ(verify_user("bob", "new password"), "admin");
    EXPECT_EQ(verify_user("bob", "password1"), std::nullopt);
}

// Alice's dashboard stays open after another copy of the program disabled her account.
TEST_F(UsersTest, ASignedInUserDisabledMeanwhileCanNeitherAddNorChangeUsers)
{
    // With Bob as a second active administrator, disabling Alice does not break the rule that one
    // must remain.
    test::seed_user("bob", "password1", "admin");
    // Taken before the account is disabled, so the dialog opens on a row that still says active,
    // as a window left open would.
    const UserRow shown = stored("alice");
    update_user(shown.id, "admin", false, std::nullopt, QStringLiteral("bob"));
    const QString refused = "Your account is no longer an active administrator, so it can't change users.";

    UserDialog own(&parent, shown);
    // She tries to switch her own account back on. The refusal rests on the stored account, not on
    // the older row that the dialog was given.
    EXPECT_EQ(save(own, std::nullopt, "", "admin", true), refused);
    EXPECT_FALSE(stored("alice").is_active);
    UserDialog added(&parent);
    EXPECT_EQ(save(added, "eve", "12345678", "admin"), refused);
    EXPECT_EQ(test::count_rows("users"), 2);
}

TEST_F(UsersTest, AStoredRoleThatIsNoRoleIsNotQuietlyReplaced)
{
    test::seed_user("bob", "password1", "auditor");
    UserDialog dialog(&parent, stored("bob"));
    const auto* roles = dialog.findChild<QComboBox*>("role");
    // A stored role that can't be read selects nothing, where falling back to the first entry
    // would let a save overwrite it unnoticed.
    EXPECT_EQ(roles->currentIndex(), -1);
    dialog.findChild<QCheckBox*>("active")->setChecked(false);
    // Saved without the fixture's helper, which would choose a role. Just the active box was
    // changed, and that change must not be stored either.
    EXPECT_EQ(test::refusal_on_saving(dialog, dialogs), "Please choose a role.");
    EXPECT_EQ(stored("bob").role.value(), std::nullopt);
    EXPECT_EQ(stored("bob").role.unread_text(), "auditor");
    EXPECT_TRUE(stored("bob").is_active);
}

TEST_F(UsersTest, TabListsEveryAccountAndReloadsAfterASave)
{
    // Seeded with a role that can't be read and then given a proper one, so the list must show the
    // later role and status.
    test::seed_user("bob", "password1", "auditor");
    update_user(stored("bob").id, "viewer", false);
    test::seed_user("aaron", "password1", "supervisor");
    UsersTab tab;
    auto* table = tab.findChild<QTableView*>();
    EXPECT_EQ(test::column_headers(*table), QStringList({"Username", "Role", "Status"}));
    // Sorted by username, not in the order the accounts were made: aaron was seeded last and comes
    // first.
    const std::vector<QStringList> expected = {
        {"aaron", "Supervisor", "Active"}, {"alice", "Administrator", "Active"}, {"bob", "View only", "Disabled"}};
    EXPECT_EQ(test::shown_rows(*table), expected);

    // No account is chosen before a row is selected.
    test::find_button(&tab, "Edit")->click();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, "Please select a user first.");

    // The dialog for the selected row; saved, the list shows the change.
    table->selectRow(2);
    // The answer has to be in place before the click, because the click does not return until the
    // modal dialog is closed.
    const test::ModalAnswer reactivate([](QWidget* modal) {
        EXPECT_EQ(modal->findChild<QLineEdit*>("username")->text(), "bob");
        modal->findChild<QCheckBox*>("active")->setChecked(true);
        test::find_button(modal, "Save")->click();
    });
    test::find_button(&tab, "Edit")->click();
    // Guards against a button that opens nothing, in which case the checks inside the answer would
    // never have run.
    EXPECT_TRUE(reactivate.answered());
    EXPECT_EQ(test::shown_rows(*table).at(2).at(2), "Active");

    const test::ModalAnswer add([](QWidget* modal) {
        modal->findChild<QLineEdit*>("username")->setText("zoe");
        modal->findChild<QLineEdit*>("password")->setText("password1");
        test::find_button(modal, "Save")->click();
    });
    test::find_button(&tab, "Add user")->click();
    EXPECT_TRUE(add.answered());
    // Zoe was given no role or status, so she is saved with the dialog's defaults, and the tab
    // reloads to include her.
    EXPECT_EQ(test::shown_column(*table, 0), QStringList({"aaron", "alice", "bob", "zoe"}));

    // A reload leaves no row chosen: a row may now show another account.
    dialogs.messages.clear();
    // Row 2 was selected before the reloads. The message shows that the selection was dropped and
    // not carried over to whichever account now stands there.
    test::find_button(&tab, "Edit")->click();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, "Please select a user first.");
}

}  // namespace
}  // namespace qm::gui
