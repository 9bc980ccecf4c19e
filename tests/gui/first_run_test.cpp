/*
 * Checks the rules for the first login, first on check_new_login() alone and then through the
 * dialog that applies them. The dialog tests fill the three fields by object name, press the
 * button or Return, and look at the recorded messages, the dialog's result and the number of
 * stored users.
 */
#include "gui/first_run.h"

#include "core/users.h"

#include "support/data_folder.h"
#include "support/fake_dialogs.h"
#include "support/seed.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace qm::gui {
namespace {

TEST(CheckNewLogin, FirstBrokenRuleWins)
{
    struct Case {
        QString username;
        QString password;
        QString confirm;
        std::optional<QString> refusal;
    };
    const QString no_name = "Please enter a username.";
    const QString spaces = "Usernames can't contain spaces.";
    const QString too_short = "The password must be at least 8 characters.";
    const QString mismatch = "The two passwords do not match.";
    // Order shows where a case breaks several rules: a blank name with x and y is also too short
    // and mismatched, yet gets the name's message, and short with other gets the length and not
    // the mismatch. Seven characters fail and eight pass. Outer spaces are ignored in a username
    // but count in a password, so eight spaces are accepted and one trailing space is a mismatch.
    for (const Case& c : {
             Case{"", "password1", "password1", no_name},
             Case{"   ", "x", "y", no_name},
             Case{"jo smith", "password1", "password1", spaces},
             Case{"jo\tsmith", "password1", "password1",
                  QStringLiteral("Usernames can't contain control characters.")},
             Case{"  Admin  ", "password1", "password1", std::nullopt},
             Case{"o'neil-2@x", "password1", "password1", std::nullopt},
             Case{"admin", "1234567", "1234567", too_short},
             Case{"admin", "12345678", "12345678", std::nullopt},
             Case{"admin", "short", "other", too_short},
             Case{"admin", "password1", "password1 ", mismatch},
             Case{"admin", "        ", "        ", std::nullopt},
         }) {
        EXPECT_EQ(check_new_login(c.username, c.password, c.confirm), c.refusal)
            << c.username.toStdString() << " / " << c.password.toStdString();
    }
}

class FirstRunDialogTest : public test::DataFolderTest {
protected:
    void fill(const QString& username, const QString& password, const QString& confirm)
    {
        dialog.findChild<QLineEdit*>("username_input")->setText(username);
        dialog.findChild<QLineEdit*>("password_input")->setText(password);
        dialog.findChild<QLineEdit*>("confirm_input")->setText(confirm);
    }

    // Declared before the dialog, so the fake is in place before the dialog is built and outlasts
    // it.
    test::FakeDialogs dialogs;
    FirstRunDialog dialog;
};

TEST_F(FirstRunDialogTest, RefusalIsShownOnceAndKeepsEverythingAsTyped)
{
    dialog.show();
    fill("admin", "password1", "password2");
    // Return in the repeat field runs the action once, not again as the default button.
    QTest::keyClick(dialog.findChild<QLineEdit*>("confirm_input"), Qt::Key_Return);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].kind, MessageKind::Warning);
    EXPECT_EQ(dialogs.messages[0].title, "Please check");
    EXPECT_EQ(dialogs.messages[0].text, "The two passwords do not match.");
    // Rejected is also the result of a dialog that has not finished, so this shows that it was not
    // accepted.
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(dialog.findChild<QLineEdit*>("confirm_input")->text(), "password2");
    EXPECT_EQ(test::count_rows("users"), 0);
}

TEST_F(FirstRunDialogTest, CreatesTheAdministratorTrimmedAndLowerCased)
{
    // The space inside the password is allowed; the rule against spaces is for usernames.
    fill("  Admin ", "pass word", "pass word");
    dialog.findChild<QPushButton*>()->click();
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(test::count_rows("users"), 1);
    EXPECT_EQ(verify_user("admin", "pass word"), "admin");
}

TEST_F(FirstRunDialogTest, ReturnOnTheFocusedButtonCreatesTheAccount)
{
    dialog.show();
    fill("admin", "password1", "password2");
    auto* create = dialog.findChild<QPushButton*>();
    create->setFocus();
    QTest::keyClick(create, Qt::Key_Return);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, "The two passwords do not match.");

    // The same dialog is corrected and used again: a refusal must leave it able to create the
    // account.
    fill("admin", "password1", "password1");
    QTest::keyClick(create, Qt::Key_Return);
    // Still the one message from the first press.
    EXPECT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(test::count_rows("users"), 1);
}

}  // namespace
}  // namespace qm::gui
