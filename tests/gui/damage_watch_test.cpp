#include "gui/damage_watch.h"

#include "base/paths.h"
#include "core/access.h"
#include "core/backup.h"
#include "core/users.h"
#include "db/database.h"
#include "gui/damage_offer.h"
#include "gui/in_place.h"
#include "gui/login.h"
#include "gui/windows.h"

#include "support/damaged_index.h"
#include "support/data_folder.h"
#include "support/fake_dialogs.h"
#include "support/log_capture.h"
#include "support/screens.h"
#include "support/seed.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace qm::gui {
namespace {

class DamageWatchTest : public test::DataFolderTest {
protected:
    void TearDown() override
    {
        test::delete_windows();
        DataFolderTest::TearDown();
    }

    test::FakeDialogs dialogs;
    DamageWatch watch{give_damage_notice};
};

const QString SQLITE_FOUND = "\n\nWhat SQLite found, for whoever repairs the file:\ndatabase disk "
                             "image is malformed";

// Nobody can sign in once the accounts can't be read: the sign-in says so, and the notice
// that follows offers the newest good backup, which needs nobody signed in.
TEST_F(DamageWatchTest, ASignInThatCantReadTheAccountsSaysSoAndTheWayBackFollows)
{
    test::seed_user("alice", "right password", "admin");
    const QString good = backup_database("good");
    test::damage_table_page(db_path(), "users");
    const test::LogCapture log;
    auto* login = new_window<LoginWindow>();
    login->findChild<QLineEdit*>("username_input")->setText("alice");
    login->findChild<QLineEdit*>("password_input")->setText("right password");

    QSignalSpy told(&watch, &DamageWatch::told);
    test::find_button(login, "Login")->click();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].title, "Sign-in failed");
    EXPECT_EQ(dialogs.messages[0].text,
              "The accounts can't be read, so nobody can sign in now.\n\nThe database file is "
              "damaged. Quillmere is looking for the newest good backup and will offer to put it "
              "back." + SQLITE_FOUND);
    EXPECT_EQ(login->dashboard(), nullptr);

    ASSERT_TRUE(told.wait(30000));
    ASSERT_EQ(dialogs.questions.size(), 1u);
    EXPECT_TRUE(dialogs.questions[0].text.contains(
        "The newest backup that passes the check is:\n" + good))
        << dialogs.questions[0].text.toStdString();
    for (const LogRecord& record : log.records()) {
        EXPECT_NE(record.level, LogLevel::Critical) << record.message.toStdString();
    }

    // Once known, the sign-in names the good copy, and only the way back that needs nobody
    // signed in.
    test::find_button(login, "Login")->click();
    ASSERT_EQ(dialogs.messages.size(), 2u);
    EXPECT_EQ(dialogs.messages[1].text,
              "The accounts can't be read, so nobody can sign in now.\n\nThe database file is "
              "damaged. The newest backup that passes the check is:\n" + good + "\nQuillmere "
              "offers to put it back each time it starts." + SQLITE_FOUND);

    // A page's reading is told in place with both ways back, and the notice is not given
    // again. With the accounts unreadable, only an administrator signed in already can put
    // it back from Settings.
    InPlace list(new QLabel);
    const auto listed = [&list] {
        list.load("The employees could not be listed.", [] {
            db::Connection conn = db::get_connection();
            conn.query("SELECT * FROM users");
        });
        return list.problem();
    };
    const QString shown = "The employees could not be listed.\n\nThe database file is damaged. "
                          "The newest backup that passes the check is:\n" + good
                          + "\nQuillmere offers to put it back each time it starts";
    EXPECT_EQ(listed(), shown + "." + SQLITE_FOUND);
    set_current_user(QStringLiteral("alice"), QStringLiteral("admin"));
    EXPECT_EQ(listed(), shown + ", and an administrator can also do it from Settings, Backups, "
                                "\"Restore from a file...\"." + SQLITE_FOUND);
    set_current_user(std::nullopt, std::nullopt);
    QCoreApplication::processEvents();
    EXPECT_EQ(dialogs.questions.size(), 1u);
}

// Where nobody could answer, the notice goes to the standard error stream.
TEST_F(DamageWatchTest, WithNobodyToAskTheNoticeIsWrittenOut)
{
    watch.tell_on_standard_error();
    QSignalSpy told(&watch, &DamageWatch::told);
    watch.found({"wrong # of entries in index idx_clock_emp_time", std::nullopt, true});
    ASSERT_TRUE(told.wait(30000));
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_TRUE(dialogs.questions.empty());
}

}  // namespace
}  // namespace qm::gui
