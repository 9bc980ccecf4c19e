#include "gui/damage_notice.h"

#include "base/paths.h"
#include "core/backup.h"
#include "db/database.h"

#include "support/data_folder.h"
#include "support/fake_dialogs.h"
#include "support/files.h"
#include "support/qt_printers.h"
#include "support/seed.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace qm::gui {
namespace {

class DamageNoticeTest : public test::DataFolderTest {
protected:
    test::FakeDialogs dialogs;
};

const QString FOUND = "*** in database main ***\nOn tree page 10 cell 0: Extends off end of page";

TEST_F(DamageNoticeTest, SaysInPlainWordsWhatIsWrongTheWayBackAndThenWhatSQLiteFound)
{
    const QString good = "/data/backups/quillmere_2026-11-03_071502_auto.db";
    const QString sqlite = "\n\nWhat SQLite found, for whoever repairs the file:\n" + FOUND;
    const QString damaged = "Quillmere's database file is damaged:\n" + db_path()
                            + "\n\nSome records may not show or save until a good backup is put "
                              "back.\n\n";
    const QString unreadable = "Quillmere can't open its database, because the file is "
                               "damaged:\n" + db_path() + "\n\nNothing can be shown or recorded "
                               "until a good backup is put back.\n\n";
    const QString none = "No backup in the backups folder passes the check. Please copy the "
                         "whole data folder somewhere safe and ask for help before more is "
                         "recorded.";
    const QString asked = "\n\nPut it back now? The damaged file is kept in the backups folder "
                          "as a safety copy; whatever was recorded after that backup was made "
                          "stays only in the safety copy.";
    struct Case {
        DatabaseDamage damage;
        QString text;
    };
    const std::vector<Case> cases = {
        {{FOUND, good, true},
         damaged + "The newest backup that passes the check is:\n" + good
             + "\nQuillmere offers to put it back each time it starts, and an administrator "
               "can also do it from Settings, Backups, \"Restore from a file...\"." + sqlite},
        {{FOUND, good, false},
         unreadable + "The newest backup that passes the check is:\n" + good
             + "\nQuillmere offers to put it back each time it starts." + sqlite},
        {{FOUND, std::nullopt, true}, damaged + none + sqlite},
        {{FOUND, std::nullopt, false}, unreadable + none + sqlite},
    };
    for (const Case& c : cases) {
        dialogs.messages.clear();
        dialogs.questions.clear();
        EXPECT_EQ(damage_notice_text(c.damage), c.text);
        EXPECT_FALSE(offer_good_copy(nullptr, c.damage));  // declined, or nothing to offer
        if (c.damage.good_copy) {
            ASSERT_EQ(dialogs.questions.size(), 1u);
            EXPECT_EQ(dialogs.questions[0].title, "The database is damaged");
            EXPECT_EQ(dialogs.questions[0].text, c.text + asked);
            EXPECT_TRUE(dialogs.messages.empty());
        } else {
            ASSERT_EQ(dialogs.messages.size(), 1u);
            EXPECT_EQ(dialogs.messages[0].kind, MessageKind::Warning);
            EXPECT_EQ(dialogs.messages[0].title, "The database is damaged");
            EXPECT_EQ(dialogs.messages[0].text, c.text);
        }
    }
}

// A database whose header is gone opens no more, so nobody can sign in; the notice alone
// puts the good copy back.
TEST_F(DamageNoticeTest, YesPutsTheGoodCopyBackOverAFileThatNoLongerOpens)
{
    test::seed_employee("E1", "Thandi", "Mokoena");
    const QString good = backup_database("good");
    test::seed_employee("E2", "Sipho", "Dlamini");
    QByteArray bytes = test::file_bytes(db_path());
    bytes.replace(0, 100, QByteArray(100, '\0'));
    test::write_file(db_path(), bytes);

    dialogs.answers.push_back(true);
    EXPECT_TRUE(offer_good_copy(nullptr, {"file is not a database", good, false}));
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].title, "Restored");
    EXPECT_EQ(dialogs.messages[0].text, "Restored. Please open Quillmere again.");
    db::initialize_database();
    EXPECT_EQ(test::count_rows("employees"), 1);
    const QStringList safety = QDir(backups_dir()).entryList({"*_before_restore.db"});
    ASSERT_EQ(safety.size(), 1);
    EXPECT_EQ(test::file_bytes(join_path(backups_dir(), safety[0])), bytes);
}

TEST_F(DamageNoticeTest, ARestoreThatFailsIsToldAndReplacesNothing)
{
    const QString missing = join_path(backups_dir(), "quillmere_2026-11-03_071502_auto.db");
    dialogs.answers.push_back(true);
    EXPECT_FALSE(offer_good_copy(nullptr, {FOUND, missing, true}));
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].title, "Restore failed");
    EXPECT_EQ(dialogs.messages[0].text, "The backup could not be restored; the records were not "
                                        "replaced.\n\nThat file is not a Quillmere backup.");
}

}  // namespace
}  // namespace qm::gui
