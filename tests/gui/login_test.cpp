/*
 * Drives the sign-in window through its own widgets against a seeded data folder, and checks what
 * the user sees, who ends up signed in and which window takes over. A test fills the fields,
 * presses Return or clicks a button, then reads the outcome from three places: the messages caught
 * by the fake dialogs, the window's dashboard() or terminal(), and current_username(). The
 * signed-in user is kept outside the fixture, so teardown has to clear it. A window opened from
 * here must be fetched before closed windows are released, because the sign-in window is deleted
 * at that point.
 */
#include "gui/login.h"

#include "base/paths.h"
#include "core/access.h"
#include "gui/dashboard.h"
#include "gui/terminal.h"
#include "gui/windows.h"

#include "support/data_folder.h"
#include "support/fake_dialogs.h"
#include "support/files.h"
#include "support/screens.h"
#include "support/seed.h"

#include <QDir>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>

#include <gtest/gtest.h>

namespace qm::gui {
namespace {

class LoginWindowTest : public test::DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        // The base setup has to run first so that the user is stored in this test's data folder.
        // The window is made after both.
        test::seed_user("alice", "right password", "admin");
        login = new_window<LoginWindow>();
        login->show();
    }

    void TearDown() override
    {
        // Windows go while the data folder still exists. Clearing the user afterwards keeps one
        // test's sign-in out of the next, which matters to the terminal test, as it expects nobody
        // to be signed in.
        test::delete_windows();
        set_current_user(std::nullopt, std::nullopt);
        DataFolderTest::TearDown();
    }

    // Looks up by object name, so the names here must match those set in the window; findChild
    // gives null for an unknown one.
    QLineEdit* field(const char* name) const { return login->findChild<QLineEdit*>(name); }

    void type(const QString& username, const QString& password)
    {
        field("username_input")->setText(username);
        field("password_input")->setText(password);
    }

    test::FakeDialogs dialogs;
    // Becomes null by itself when the window is deleted, which lets tests compare it with nullptr
    // after a release instead of holding a dangling pointer.
    QPointer<LoginWindow> login;
};

TEST_F(LoginWindowTest, LooksAsDrawn)
{
    EXPECT_EQ(login->windowTitle(), "Quillmere v0.3.0");
    EXPECT_EQ(login->size(), QSize(360, 470));
    // Equal minimum and maximum sizes mean that the user can't resize the window.
    EXPECT_EQ(login->minimumSize(), login->maximumSize());
    EXPECT_EQ(field("password_input")->echoMode(), QLineEdit::Password);
    EXPECT_EQ(login->focusWidget(), field("username_input"));
    EXPECT_TRUE(test::find_button(login, "Open clocking terminal")->property("secondary").toBool());
}

TEST_F(LoginWindowTest, EveryFailureLooksTheSameAndKeepsTheName)
{
    struct Case {
        QString username;
        QString password;
    };
    // A wrong password, a missing one, nothing at all, an unknown name and a stray leading space
    // must be indistinguishable to the user. The last case shows that the password is compared
    // untrimmed, although the name is not.
    for (const Case& c : {Case{"alice", "wrong password"}, Case{"alice", ""}, Case{"", ""},
                          Case{"bob", "right password"}, Case{"alice", " right password"}}) {
        // One window serves all the cases and the fake keeps adding messages, so without this the
        // count of one would fail from the second case on.
        dialogs.messages.clear();
        type(c.username, c.password);
        // Enter in the name field signs in at once with whatever the password field holds.
        QTest::keyClick(field("username_input"), Qt::Key_Return);
        ASSERT_EQ(dialogs.messages.size(), 1u) << c.username.toStdString();
        EXPECT_EQ(dialogs.messages[0].kind, MessageKind::Warning);
        EXPECT_EQ(dialogs.messages[0].title, "Failed");
        EXPECT_EQ(dialogs.messages[0].text, "Incorrect username or password.");
        EXPECT_EQ(field("username_input")->text(), c.username);
        EXPECT_EQ(field("password_input")->text(), "");
        // The key was pressed in the name field, so the focus being here shows that the refusal
        // moved it.
        EXPECT_EQ(login->focusWidget(), field("password_input"));
        EXPECT_TRUE(login->isVisible());
        EXPECT_EQ(login->dashboard(), nullptr);
    }
}

TEST_F(LoginWindowTest, SignInReplacesTheWindowWithTheDashboard)
{
    // The name is trimmed and its case ignored: "  Alice " signs in as the stored "alice".
    type("  Alice ", "right password");
    QTest::keyClick(field("password_input"), Qt::Key_Return);
    EXPECT_TRUE(dialogs.messages.empty());
    const QPointer<Dashboard> dashboard = login->dashboard();
    ASSERT_NE(dashboard, nullptr);
    EXPECT_TRUE(dashboard->isVisible());
    EXPECT_FALSE(login->isVisible());
    EXPECT_EQ(current_username(), "alice");
    EXPECT_EQ(dashboard->statusBar()->currentMessage(), "Signed in as alice (Administrator)");

    // The closed sign-in window is released; the dashboard lives on.
    test::release_closed_windows();
    EXPECT_EQ(login, nullptr);
    // A dashboard owned by the sign-in window would have been deleted with it, and this pointer
    // would be null.
    EXPECT_NE(dashboard, nullptr);
}

TEST_F(LoginWindowTest, ReturnOnTheFocusedLoginButtonSignsIn)
{
    QPushButton* button = test::find_button(login, "Login");
    type("alice", "wrong password");
    button->setFocus();
    QTest::keyClick(button, Qt::Key_Return);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, "Incorrect username or password.");

    type("alice", "right password");
    // Typing doesn't move the focus, and a refusal leaves it in the password field, so the button
    // needs it again.
    button->setFocus();
    QTest::keyClick(button, Qt::Key_Return);
    // Still one message, the earlier refusal: the successful attempt added none.
    EXPECT_EQ(dialogs.messages.size(), 1u);
    ASSERT_NE(login->dashboard(), nullptr);
    EXPECT_TRUE(login->dashboard()->isVisible());
}

TEST_F(LoginWindowTest, AnAdministratorSignsInWhenTheBackupsFolderCantBeMade)
{
    const QString backups = join_path(folder(), "backups");
    // rmdir removes the folder only if it is empty. It frees the name for a plain file, and while
    // that file is there no folder can be made at the same path.
    QDir().rmdir(backups);
    test::write_file(backups, "a file where the folder should be");
    type("alice", "right password");
    QTest::keyClick(field("password_input"), Qt::Key_Return);
    const QPointer<Dashboard> dashboard = login->dashboard();
    ASSERT_NE(dashboard, nullptr);
    EXPECT_TRUE(dashboard->isVisible());
    EXPECT_FALSE(login->isVisible());
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(LoginWindowTest, TerminalOpensFullScreenWithoutSigningIn)
{
    test::find_button(login, "Open clocking terminal")->click();
    const QPointer<TerminalWindow> terminal = login->terminal();
    ASSERT_NE(terminal, nullptr);
    EXPECT_TRUE(terminal->isVisible());
    EXPECT_TRUE(terminal->isFullScreen());
    EXPECT_FALSE(login->isVisible());
    EXPECT_EQ(current_username(), std::nullopt);
    test::release_closed_windows();
    EXPECT_EQ(login, nullptr);
}

}  // namespace
}  // namespace qm::gui
