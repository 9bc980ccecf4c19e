#include "gui/damage_offer.h"

#include "base/paths.h"
#include "core/backup.h"
#include "db/database.h"
#include "gui/backup_work.h"

#include "support/data_folder.h"
#include "support/fake_dialogs.h"
#include "support/file_size_limit.h"
#include "support/files.h"
#include "support/log_capture.h"
#include "support/qt_printers.h"
#include "support/seed.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QTimer>

#include <memory>

#include <gtest/gtest.h>

namespace qm::gui {
namespace {

class DamageOfferTest : public test::DataFolderTest {
protected:
    test::FakeDialogs dialogs;
};

const QString FOUND = "*** in database main ***\nOn tree page 10 cell 0: Extends off end of page";

// A database whose header is gone opens no more, so nobody can sign in; the notice alone
// puts the good copy back.
TEST_F(DamageOfferTest, YesPutsTheGoodCopyBackOverAFileThatNoLongerOpens)
{
    test::seed_employee("E1", "Thandi", "Mokoena");
    const QString good = backup_database("good");
    test::seed_employee("E2", "Sipho", "Dlamini");
    QByteArray bytes = test::file_bytes(db_path());
    bytes.replace(0, 100, QByteArray(100, '\0'));
    test::write_file(db_path(), bytes);

    dialogs.answers.push_back(true);
    EXPECT_TRUE(offer_good_copy(nullptr, {"file is not a database", good, false},
                                Answerer::MustSignIn));
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].title, "Restored");
    EXPECT_EQ(dialogs.messages[0].text, "Restored. Please open Quillmere again.");
    db::initialize_database();
    EXPECT_EQ(test::count_rows("employees"), 1);
    const QStringList safety = QDir(backups_dir()).entryList({"*_before_restore.db"});
    ASSERT_EQ(safety.size(), 1);
    EXPECT_EQ(test::file_bytes(join_path(backups_dir(), safety[0])), bytes);
}

// As the Backups tab tells it: a refusal by its own sentence, any other failure with the
// system's words, and logged; nothing is replaced.
TEST_F(DamageOfferTest, APutBackThatFailsIsToldAndLoggedAndReplacesNothing)
{
    test::seed_employee("E1", "Thandi", "Mokoena");
    const QString good = backup_database("good");
    test::seed_employee("E2", "Sipho", "Dlamini");
    const QString missing = join_path(backups_dir(), "quillmere_2026-11-03_071502_auto.db");
    const test::LogCapture log;

    dialogs.answers.push_back(true);
    EXPECT_FALSE(offer_good_copy(nullptr, {FOUND, missing, true}, Answerer::MayRestore));
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].title, "Please check");
    EXPECT_EQ(dialogs.messages[0].text, "That file is not a Quillmere backup.");
    EXPECT_TRUE(log.records().empty());

    dialogs.answers.push_back(true);
    {
        const test::FileSizeLimit full_disk(4096);
        EXPECT_FALSE(offer_good_copy(nullptr, {FOUND, good, true}, Answerer::MayRestore));
    }
    ASSERT_EQ(dialogs.messages.size(), 2u);
    EXPECT_EQ(dialogs.messages[1].title, "Restore failed");
    const QString why = "Could not copy " + good + " into " + backups_dir() + ": File too large";
    EXPECT_EQ(dialogs.messages[1].text,
              "The backup could not be restored; the records were not replaced.\n\n" + why);
    ASSERT_EQ(log.records().size(), 1u);
    EXPECT_EQ(log.records()[0].level, LogLevel::Error);
    EXPECT_EQ(log.records()[0].message,
              "The backup could not be restored; the records were not replaced.");
    EXPECT_TRUE(log.records()[0].report.contains(why)) << log.records()[0].report.toStdString();
    EXPECT_EQ(test::count_rows("employees"), 2);
}

// The put-back runs only once the copy under way (Back up now, or the day's copy) has
// ended: while the copy waits for another program's write, no restore begins.
TEST_F(DamageOfferTest, APutBackWaitsForTheCopyUnderWay)
{
    test::seed_employee("E1", "Thandi", "Mokoena");
    const QString good = backup_database("good");
    test::seed_employee("E2", "Sipho", "Dlamini");
    {
        db::Connection conn = db::get_connection();
        conn.exec("PRAGMA journal_mode = DELETE");  // so that the writer keeps the copy out
    }
    auto writer = std::make_unique<db::Connection>(db::get_connection());
    writer->exec("BEGIN EXCLUSIVE");
    BackupWork& work = BackupWork::instance();
    auto copy = std::make_shared<QString>();
    ASSERT_TRUE(work.start(BackupWork::Kind::Copy, [copy](const BackupProgress& progress) {
        *copy = backup_database(QString(), progress);
    }));

    // The writer goes after a second, or as soon as a restore is seen under way.
    bool restored_during_the_copy = false;
    const QDeadlineTimer held(1000);
    QTimer looking;
    QObject::connect(&looking, &QTimer::timeout, [&] {
        if (writer && restore_under_way()) {
            restored_during_the_copy = true;
        }
        if (writer && (restored_during_the_copy || held.hasExpired())) {
            writer.reset();
        }
    });
    looking.start(10);
    dialogs.answers.push_back(true);
    EXPECT_TRUE(offer_good_copy(nullptr, {FOUND, good, true}, Answerer::MayRestore));

    EXPECT_FALSE(restored_during_the_copy);
    EXPECT_FALSE(work.busy());
    EXPECT_FALSE(work.error());
    db::Connection copied(*copy, db::Connection::Mode::ReadOnly);
    EXPECT_EQ(copied.query_one("SELECT COUNT(*) AS n FROM employees")->integer("n"), 2);
    EXPECT_EQ(test::count_rows("employees"), 1);
}

}  // namespace
}  // namespace qm::gui
