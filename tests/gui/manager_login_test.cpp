/*
 * Checks whose login the dialog accepts for closing the terminal, and how it answers the others.
 * The fixture stores users of four roles and one deactivated administrator; the tests fill in the
 * fields, press the button or Return, and read result() without running the dialog modally. One
 * dialog serves all the cases of a test, so its result is reset before each attempt.
 */
#include "gui/manager_login.h"

#include "core/users.h"

#include "support/data_folder.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace qm::gui {
namespace {

class ManagerLoginTest : public test::DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        add_user("boss", "password1", "admin");
        add_user("mara", "password2", "manager");
        add_user("sue", "password3", "supervisor");
        add_user("vic", "password4", "viewer");
        add_user("old", "password5", "admin");
        // update_user wants an id, so the list is searched for it. "old" keeps the admin role and
        // a correct password, which leaves being inactive as the only ground for refusing it.
        for (const UserRow& user : list_users()) {
            if (user.username == u"old") {
                update_user(user.id, "admin", false);
            }
        }
    }

    QLineEdit* field(const char* name) { return dialog.findChild<QLineEdit*>(name); }
    QString message() { return dialog.findChild<QLabel*>("message")->text(); }

    // Built with the fixture, before SetUp adds the users, so the logins have to be looked up when
    // the button is pressed.
    ManagerLoginDialog dialog;
};

TEST_F(ManagerLoginTest, OnlyActiveAdministratorsAndManagersMayClose)
{
    struct Case {
        const char* username;
        const char* password;
        bool accepted;
    };
    EXPECT_EQ(dialog.windowTitle(), "Close terminal");
    EXPECT_EQ(message(), "Administrator or manager login:");
    EXPECT_EQ(field("password")->echoMode(), QLineEdit::Password);
    // "  MARA " passes because the name is trimmed and its case ignored. "boss" with mara's
    // password fails: a password must belong to the name typed with it.
    for (const Case& c : {Case{"boss", "password1", true}, Case{"  MARA ", "password2", true},
                          Case{"sue", "password3", false}, Case{"vic", "password4", false},
                          Case{"boss", "password2", false}, Case{"old", "password5", false},
                          Case{"", "", false}}) {
        SCOPED_TRACE(c.username);
        // An Accepted left by an earlier case would otherwise make the next refusal look like a
        // success.
        dialog.setResult(QDialog::Rejected);
        field("username")->setText(c.username);
        field("password")->setText(c.password);
        dialog.findChild<QPushButton*>()->click();
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.accepted);
        if (!c.accepted) {
            EXPECT_EQ(message(), "That login can't close the terminal.");
            EXPECT_EQ(field("username")->text(), c.username);
            EXPECT_EQ(field("password")->text(), "");
        }
    }
}

TEST_F(ManagerLoginTest, EnterInEitherFieldSignsIn)
{
    for (const char* name : {"password", "username"}) {
        SCOPED_TRACE(name);
        // Accepting hides the dialog, so the second round has to show it again before sending
        // keys.
        dialog.show();
        dialog.setResult(QDialog::Rejected);
        field("username")->setText("boss");
        field("password")->setText("password1");
        QTest::keyClick(field(name), Qt::Key_Return);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
}

}  // namespace
}  // namespace qm::gui
