/*
 * Checks the tab that makes and restores backups of the live database. The work runs off the
 * window's thread, so tests start it, run the event loop until a signal tells its end, and then
 * look at the folder, the list, the log and the faked message boxes. A running copy is shown by
 * the program's other tabs too, and a writer that locks the database holds it up while they are
 * looked at. Restores are taken through cancelling, refused files, failure before and after the
 * records are touched, and success.
 */
#include "gui/backup_tab.h"

#include "base/paths.h"
#include "core/backup.h"
#include "db/database.h"
#include "db/sqlite.h"
#include "gui/daily_copy.h"

#include "support/damaged_index.h"
#include "support/data_folder.h"
#include "support/fake_dialogs.h"
#include "support/file_size_limit.h"
#include "support/files.h"
#include "support/log_capture.h"
#include "support/restoring.h"
#include "support/screens.h"
#include "support/seed.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace qm::gui {
namespace {

class BackupTabTest : public test::DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        // Copies are told apart by their number of employees: one here, and a second that the
        // later restore tests add after making their copy.
        test::seed_employee("E1", "Thandi", "Mokoena");
    }

    static void write_file(const QString& name, const QByteArray& bytes)
    {
        test::write_file(join_path(backups_dir(), name), bytes);
    }

    static QStringList backup_names()
    {
        // Lists files whatever their ending, so that a leftover beside the finished copy would
        // show up in the comparisons.
        return QDir(backups_dir()).entryList(QDir::Files, QDir::Name);
    }

    // Does what `press` starts on the tab and waits until the copy or the restore it
    // started, if any, has ended and been told.
    static void until_done(BackupTab& tab, const std::function<void()>& press)
    {
        // Watches before the press, so a signal that comes during it isn't missed. A press that
        // starts nothing leaves the tab idle, and waiting for it would run into the time limit;
        // hence the question whether the tab is busy.
        QSignalSpy ended(&tab, &BackupTab::work_finished);
        press();
        if (tab.busy()) {
            ASSERT_TRUE(ended.wait(30000)) << "the work never ended";
        }
    }

    // A writer under the rollback journal, which keeps a copy from reading the database
    // until it goes.
    static std::unique_ptr<db::Connection> writer_holding_the_file()
    {
        {
            // Under write-ahead logging readers go on beside a writer, and the copy would not be
            // held up. This connection is gone before the writer opens its own.
            db::Connection conn = db::get_connection();
            conn.exec("PRAGMA journal_mode = DELETE");
        }
        auto writer = std::make_unique<db::Connection>(db::get_connection());
        // The transaction stays open as long as the connection lives; a test releases the file by
        // destroying the writer, which closes it and drops the transaction.
        writer->exec("BEGIN EXCLUSIVE");
        return writer;
    }

    test::FakeDialogs dialogs;
};

TEST_F(BackupTabTest, ListsDatabaseFilesWithWholeKilobytes)
{
    // Sizes are cut down to whole kilobytes, so 2047 bytes show as 1 and 2048 as 2, but 1000 bytes
    // still show as 1 and not as 0.
    write_file("a_small.db", QByteArray(1000, 'x'));
    write_file("b_almost.DB", QByteArray(2047, 'x'));
    write_file("c_two.db", QByteArray(2048, 'x'));
    write_file("notes.txt", "not listed");
    const BackupTab tab;
    EXPECT_EQ(tab.findChild<QLabel*>("backups_folder")->text(),
              "Backups are kept in: " + QDir::toNativeSeparators(backups_dir()));
    const auto* table = tab.findChild<QTableView*>();
    EXPECT_EQ(test::column_headers(*table), QStringList({"Backup", "Size (KB)", "Made"}));
    // The files were written in the order a, b, c and are listed the other way round. An ending in
    // capitals counts as a database file too.
    EXPECT_EQ(test::shown_column(*table, 0), QStringList({"c_two.db", "b_almost.DB", "a_small.db"}));
    EXPECT_EQ(test::shown_column(*table, 1), QStringList({"2", "1", "1"}));
    for (const QString& made : test::shown_column(*table, 2)) {
        EXPECT_EQ(made.size(), 16);  // "yyyy-MM-dd HH:mm"
    }
}

TEST_F(BackupTabTest, BackUpNowAddsACopyAndSaysWhere)
{
    BackupTab tab;
    until_done(tab, [&] { test::find_button(&tab, "Back up now")->click(); });
    ASSERT_EQ(backup_names().size(), 1);
    const QString path = join_path(backups_dir(), backup_names()[0]);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].kind, MessageKind::Information);
    EXPECT_EQ(dialogs.messages[0].title, "Backed up");
    EXPECT_EQ(dialogs.messages[0].text, "Saved to:\n" + path);
    EXPECT_EQ(tab.findChild<QTableView*>()->model()->rowCount(), 1);
    // Throws for a file that is no usable backup, so the copy is checked and not just present.
    EXPECT_NO_THROW(check_backup_file(path));
}

// The copy runs off the window's thread: while it waits for a writer's lock the window
// goes on, shows the step with its buttons disabled, and starts neither a second copy nor a
// restore.
TEST_F(BackupTabTest, BackUpNowKeepsTheWindowGoingAndCantStartTwice)
{
    auto writer = writer_holding_the_file();
    BackupTab tab;
    // The tab has to be shown, because isVisible is false for a child of a window that isn't.
    tab.show();
    QPushButton* make = test::find_button(&tab, "Back up now");
    QPushButton* restore = test::find_button(&tab, "Restore from a file...");
    QSignalSpy ended(&tab, &BackupTab::work_finished);

    make->click();
    // Looked at right after the click, before the event loop has run: the tab must block a second
    // start at once.
    EXPECT_TRUE(tab.busy());
    EXPECT_FALSE(make->isEnabled());
    EXPECT_FALSE(restore->isEnabled());
    EXPECT_TRUE(tab.findChild<QLabel*>("backup_step")->isVisible());
    EXPECT_EQ(tab.findChild<QLabel*>("backup_step")->text(), "Copying the database...");
    EXPECT_TRUE(tab.findChild<QProgressBar*>()->isVisible());
    // The window's own events go on meanwhile.
    bool turned = false;
    QTimer::singleShot(0, &tab, [&turned] { turned = true; });
    QCoreApplication::processEvents();
    EXPECT_TRUE(turned);
    // Called directly, since a disabled button ignores a click and the tab's own check would go
    // untried.
    tab.make();
    tab.restore();
    EXPECT_TRUE(dialogs.file_choices.empty());

    writer.reset();  // the writer ends, the copy goes on
    ASSERT_TRUE(ended.wait(30000));
    EXPECT_EQ(ended.count(), 1);
    EXPECT_EQ(backup_names().size(), 1);
    EXPECT_TRUE(make->isEnabled());
    EXPECT_TRUE(restore->isEnabled());
    EXPECT_FALSE(tab.findChild<QLabel*>("backup_step")->isVisible());
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].title, "Backed up");
}

// One copy or restore at a time in the whole program: while one tab's copy runs, every
// other Backups tab (another dashboard's, one built meanwhile) shows it and starts neither
// a copy nor a restore; only the tab that started the copy tells where it went, and every
// tab lists it.
TEST_F(BackupTabTest, WhileOneTabCopiesNoOtherTabStartsACopyOrARestore)
{
    auto writer = writer_holding_the_file();
    BackupTab first;
    BackupTab second;
    QSignalSpy first_ended(&first, &BackupTab::work_finished);
    QSignalSpy second_ended(&second, &BackupTab::work_finished);

    test::find_button(&first, "Back up now")->click();
    const auto shows_the_copy = [](const BackupTab& tab) {
        EXPECT_TRUE(tab.busy());
        EXPECT_FALSE(test::find_button(&tab, "Back up now")->isEnabled());
        EXPECT_FALSE(test::find_button(&tab, "Restore from a file...")->isEnabled());
        // isHidden and not isVisible, because these tabs are not put on screen: it tells whether
        // the label itself was hidden.
        EXPECT_FALSE(tab.findChild<QLabel*>("backup_step")->isHidden());
        EXPECT_EQ(tab.findChild<QLabel*>("backup_step")->text(), "Copying the database...");
        EXPECT_FALSE(tab.findChild<QProgressBar*>()->isHidden());
    };
    shows_the_copy(second);
    // Built after the copy began, so it has missed the start and must take over the running state
    // by itself.
    const BackupTab built_meanwhile;
    shows_the_copy(built_meanwhile);
    second.make();
    second.restore();
    EXPECT_TRUE(dialogs.file_choices.empty());

    writer.reset();
    ASSERT_TRUE(first_ended.wait(30000));
    // Gives the other tabs a turn to take in the end of the copy, and a wrong signal from the
    // second tab the time to arrive.
    QCoreApplication::processEvents();
    EXPECT_EQ(second_ended.count(), 0);
    EXPECT_EQ(backup_names().size(), 1);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].title, "Backed up");
    for (const BackupTab* tab : std::vector<const BackupTab*>{&first, &second, &built_meanwhile}) {
        EXPECT_FALSE(tab->busy());
        EXPECT_TRUE(test::find_button(tab, "Back up now")->isEnabled());
        EXPECT_TRUE(tab->findChild<QLabel*>("backup_step")->isHidden());
        EXPECT_EQ(test::shown_column(*tab->findChild<QTableView*>(), 0), backup_names());
    }
}

// The day's automatic copy is one of the same: every tab shows it while it runs, and lists
// it, unannounced, once it has passed its check.
TEST_F(BackupTabTest, TheDaysCopyIsShownWhileItRunsAndStartsNoOther)
{
    auto writer = writer_holding_the_file();
    BackupTab tab;
    // The fixed clock decides the file's name: 2 November 2026 at 07:30 gives 2026-11-02_073000.
    DailyCopy copy([] { return QDateTime(QDate(2026, 11, 2), QTime(7, 30)); });
    QSignalSpy done(&copy, &DailyCopy::done);

    copy.check_day();
    EXPECT_TRUE(tab.busy());
    EXPECT_FALSE(test::find_button(&tab, "Back up now")->isEnabled());
    EXPECT_EQ(tab.findChild<QLabel*>("backup_step")->text(), "Copying the database...");
    tab.make();
    EXPECT_TRUE(list_backups().empty());  // nothing is listed before the check has passed

    writer.reset();
    // The tab didn't start this copy, so the wait is on the copy's own signal and not on the tab's
    // work_finished.
    ASSERT_TRUE(done.wait(30000));
    QCoreApplication::processEvents();
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_EQ(backup_names(), QStringList({"quillmere_2026-11-02_073000_auto.db"}));
    EXPECT_EQ(test::shown_column(*tab.findChild<QTableView*>(), 0), backup_names());
    EXPECT_TRUE(test::find_button(&tab, "Back up now")->isEnabled());
}

TEST_F(BackupTabTest, CancelledOrDeclinedRestoreDoesNothing)
{
    // This must still be the one file in the folder at the end; a safety copy would make it two.
    const QString copy = backup_database("kept");
    BackupTab tab;
    int starting = 0;
    QObject::connect(&tab, &BackupTab::restore_starting, [&starting] { ++starting; });

    tab.restore();  // the file dialog is cancelled
    ASSERT_EQ(dialogs.file_choices.size(), 1u);
    EXPECT_EQ(dialogs.file_choices[0].caption, "Choose a backup");
    EXPECT_EQ(dialogs.file_choices[0].start, backups_dir());
    EXPECT_EQ(dialogs.file_choices[0].filter, "Quillmere backups (*.db)");
    EXPECT_TRUE(dialogs.questions.empty());

    dialogs.files.push_back(copy);
    dialogs.answers.push_back(false);
    tab.restore();
    ASSERT_EQ(dialogs.questions.size(), 1u);
    EXPECT_EQ(dialogs.questions[0].title, "Replace all records?");
    EXPECT_EQ(dialogs.questions[0].text, "This replaces all current records with the backup. A safety copy is "
                                         "made first. Quillmere then closes. Continue?");
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_EQ(starting, 0);
    EXPECT_EQ(backup_names().size(), 1);
}

TEST_F(BackupTabTest, RefusedFileChangesNothingAndSaysWhy)
{
    write_file("notes.db", "just some text");
    const QString damaged = join_path(backups_dir(), "damaged.db");
    // A real copy of the database with its last 4096 bytes overwritten. It still begins like a
    // database, so it is told as damaged and not, like the text file, as no backup at all.
    ASSERT_TRUE(QFile::copy(db_path(), damaged));
    {
        QFile file(damaged);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.seek(file.size() - 4096));  // the last page of a table
        file.write(QByteArray(4096, '\xa5'));
    }
    const QString link = join_path(folder(), "link.db");
    // Another path to the live file, which comparing the names as given would let through. It lies
    // outside the backups folder and so stays out of the list checked at the end.
    ASSERT_TRUE(QFile::link(db_path(), link));
    struct Case {
        QString path;
        QString text;
    };
    const std::vector<Case> cases = {
        {join_path(backups_dir(), "notes.db"), "That file is not a Quillmere backup."},
        {damaged, "That file is damaged and cannot be restored."},
        {link, "That file is the database in use. Please choose a backup copy."},
    };
    BackupTab tab;
    int starting = 0;
    QObject::connect(&tab, &BackupTab::restore_starting, [&starting] { ++starting; });
    for (const Case& c : cases) {
        dialogs.messages.clear();
        dialogs.files.push_back(c.path);
        dialogs.answers.push_back(true);
        until_done(tab, [&] { tab.restore(); });
        ASSERT_EQ(dialogs.messages.size(), 1u) << c.path.toStdString();
        EXPECT_EQ(dialogs.messages[0].kind, MessageKind::Warning);
        EXPECT_EQ(dialogs.messages[0].title, "Please check");
        EXPECT_EQ(dialogs.messages[0].text, c.text);
    }
    EXPECT_EQ(starting, 0);  // nothing stopped: the overview goes on reloading
    // The two planted files and no safety copy, so the refusals came before one was kept.
    EXPECT_EQ(backup_names(), QStringList({"damaged.db", "notes.db"}));
    EXPECT_EQ(test::count_rows("employees"), 1);
}

TEST_F(BackupTabTest, FailedBackupOrRestoreIsShownAndLogged)
{
    const QString copy = backup_database("kept");
    BackupTab tab;
    int starting = 0;
    QObject::connect(&tab, &BackupTab::restore_starting, [&starting] { ++starting; });
    // No database where the live one should be: neither a copy nor a restore can be made.
    ASSERT_TRUE(QFile::remove(db_path()));
    // A folder under the database's name keeps SQLite from opening a file there and from creating
    // a new one.
    ASSERT_TRUE(QDir().mkdir(db_path()));
    // Starts after the good copy was made, so the two records are one for the backup and one for
    // the restore.
    const test::LogCapture log;

    until_done(tab, [&] { test::find_button(&tab, "Back up now")->click(); });
    dialogs.files.push_back(copy);
    dialogs.answers.push_back(true);
    until_done(tab, [&] { tab.restore(); });

    ASSERT_EQ(dialogs.messages.size(), 2u);
    EXPECT_EQ(dialogs.messages[0].kind, MessageKind::Warning);
    EXPECT_EQ(dialogs.messages[0].title, "Backup failed");
    EXPECT_TRUE(dialogs.messages[0].text.startsWith("The backup could not be made.\n\n"));
    EXPECT_EQ(dialogs.messages[1].title, "Restore failed");
    EXPECT_TRUE(dialogs.messages[1].text.startsWith(
        "The backup could not be restored; the records were not replaced.\n\n"));
    EXPECT_EQ(starting, 0);
    EXPECT_EQ(backup_names(), QStringList{QFileInfo(copy).fileName()});
    EXPECT_EQ(tab.findChild<QTableView*>()->model()->rowCount(), 1);
    ASSERT_EQ(log.records().size(), 2u);
    EXPECT_EQ(log.records()[0].level, LogLevel::Error);
    EXPECT_FALSE(log.records()[1].report.isEmpty());
}

TEST_F(BackupTabTest, BackUpNowOnADamagedDatabaseSaysSoAndKeepsNothing)
{
    // Gives the index a row to cover before it is damaged. The wording after the colon below is
    // that of SQLite's integrity check, which compares the entries of an index with the rows of
    // its table.
    test::seed_clock(1, "2026-11-02 07:30:00", "IN");
    test::damage_clock_index(db_path());
    BackupTab tab;
    const test::LogCapture log;
    until_done(tab, [&] { test::find_button(&tab, "Back up now")->click(); });
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].title, "Backup failed");
    EXPECT_EQ(dialogs.messages[0].text,
              "The backup could not be made.\n\nThe database is damaged, so its copy was not "
              "kept as a backup: wrong # of entries in index idx_clock_emp_time");
    EXPECT_TRUE(backup_names().isEmpty());
}

TEST_F(BackupTabTest, ABackupsFolderThatCantBeMadeIsShownInPlaceOfTheList)
{
    const QString backups = join_path(folder(), "backups");
    // The result doesn't matter, as the folder may not be there yet. What counts is that a plain
    // file then has its name, so that no folder can be made.
    QDir().rmdir(backups);
    test::write_file(backups, "a file where the folder should be");
    const test::LogCapture log;
    BackupTab tab;
    EXPECT_TRUE(tab.findChild<QTableView*>()->isHidden());
    EXPECT_EQ(test::problem_instead_of(*tab.findChild<QTableView*>()),
              "The backups folder can't be used, so no backup can be made or "
              "restored.\n\nCould not create the folder " + backups + ": Not a directory");

    until_done(tab, [&] { test::find_button(&tab, "Back up now")->click(); });
    // No wait is needed here: the restore is turned down before it asks for a file or starts any
    // work.
    test::find_button(&tab, "Restore from a file...")->click();
    EXPECT_TRUE(dialogs.file_choices.empty());  // nothing to restore into
    ASSERT_EQ(dialogs.messages.size(), 2u);
    EXPECT_EQ(dialogs.messages[0].title, "Backup failed");
    EXPECT_EQ(dialogs.messages[1].title, "Restore failed");
    EXPECT_EQ(dialogs.messages[1].text,
              "Nothing can be restored: the safety copy can't be saved in the backups "
              "folder.\n\nCould not create the folder " + backups + ": Not a directory");
    EXPECT_TRUE(dialogs.messages[0].text.endsWith(": Not a directory"));
    EXPECT_EQ(log.records().size(), 3u);  // the list, the backup and the restore
}

// A refresh after the folder stopped being usable takes its line away with the list, and
// one after it is usable again puts both back.
TEST_F(BackupTabTest, TheFolderLineGoesWhileTheFolderCantBeUsed)
{
    BackupTab tab;
    const auto* line = tab.findChild<QLabel*>("backups_folder");
    const QString kept_in = "Backups are kept in: " + QDir::toNativeSeparators(backups_dir());
    EXPECT_EQ(line->text(), kept_in);

    const QString backups = join_path(folder(), "backups");
    ASSERT_TRUE(QDir(backups).removeRecursively());
    test::write_file(backups, "a file where the folder should be");
    const test::LogCapture log;
    tab.refresh();
    EXPECT_EQ(line->text(), "");
    EXPECT_TRUE(tab.findChild<QTableView*>()->isHidden());

    // With the name free again, the refresh can use the folder without the tab being rebuilt.
    ASSERT_TRUE(QFile::remove(backups));
    tab.refresh();
    EXPECT_EQ(line->text(), kept_in);
    EXPECT_FALSE(tab.findChild<QTableView*>()->isHidden());
}

TEST_F(BackupTabTest, RestorePutsTheCopyInPlaceAndEndsTheProgram)
{
    // Taken with one employee, before the second is added. Afterwards the live records must
    // therefore count 1 and the safety copy 2.
    const QString copy = backup_database("one_employee");
    test::seed_employee("E2", "Sipho", "Dlamini");
    BackupTab tab;
    // Another dashboard's tab is told too, so that its pages stop reading on timers.
    const BackupTab other;
    int other_told = 0;
    QObject::connect(&other, &BackupTab::restore_starting, [&other_told] { ++other_told; });
    // Told after the safety copy's steps and before the records' own: the restore goes on
    // meanwhile and waits for no window.
    QString step_when_starting;
    QObject::connect(&tab, &BackupTab::restore_starting, [&] {
        // Read at the moment of the signal, because the label may have moved on by the time the
        // restore ends.
        step_when_starting = tab.findChild<QLabel*>("backup_step")->text();
    });
    dialogs.files.push_back(copy);
    dialogs.answers.push_back(true);

    // A restore that succeeds ends the program, so it is run in an event loop and the way that
    // loop ended is checked.
    ASSERT_EQ(test::restore_in_event_loop(tab), test::RestoreEnd::ProgramEnded);
    EXPECT_EQ(step_when_starting, "Saving a safety copy of the records...");
    EXPECT_EQ(other_told, 1);
    EXPECT_EQ(test::count_rows("employees"), 1);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].kind, MessageKind::Information);
    EXPECT_EQ(dialogs.messages[0].title, "Restored");
    EXPECT_EQ(dialogs.messages[0].text, "Restored. Please open Quillmere again.");

    // The safety copy holds the records that were replaced.
    const QStringList safety = backup_names().filter("_before_restore.db");
    ASSERT_EQ(safety.size(), 1);
    // Opened read-only, so that looking at the safety copy can't change it.
    db::Connection conn(join_path(backups_dir(), safety[0]), db::Connection::Mode::ReadOnly);
    EXPECT_EQ(conn.query_one("SELECT COUNT(*) AS n FROM employees")->integer("n"), 2);
}

TEST_F(BackupTabTest, ARestoreThatFailsOnceStartedKeepsTheRecordsAndSaysSo)
{
    const QString copy = backup_database("one_employee");
    test::seed_employee("E2", "Sipho", "Dlamini");
    BackupTab tab;
    // The disk fills up just as the records are replaced.
    std::optional<test::FileSizeLimit> full_disk;
    int failed = 0;
    const BackupTab other;
    int other_failed = 0;
    // The limit is set on the signal and not earlier, because the safety copy must still be
    // written in full. From then on writing a file beyond 4096 bytes fails, which stops the
    // records from going in.
    QObject::connect(&tab, &BackupTab::restore_starting, [&full_disk] { full_disk.emplace(4096); });
    QObject::connect(&tab, &BackupTab::restore_failed, [&failed] { ++failed; });
    QObject::connect(&other, &BackupTab::restore_failed, [&other_failed] { ++other_failed; });
    dialogs.files.push_back(copy);
    dialogs.answers.push_back(true);
    const test::LogCapture log;

    until_done(tab, [&] { tab.restore(); });

    EXPECT_EQ(failed, 1);
    EXPECT_EQ(other_failed, 1);  // its dashboard reads on timers again
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].title, "Restore failed");
    // Told by the database the records were to go into, in the system's words.
    EXPECT_EQ(dialogs.messages[0].text,
              "The backup could not be restored; the records were not replaced.\n\nCould not "
              "write " + db_path() + ": File too large");
    EXPECT_EQ(backup_names().filter("_before_restore.db").size(), 1);
    // The safety copy stays after the failure and is listed beside the copy made at the start.
    EXPECT_EQ(tab.findChild<QTableView*>()->model()->rowCount(), 2);
    // Lifted before the database is opened again, so that the limit can't disturb the count. Both
    // employees must still be there, which the backup with its one employee would not give.
    full_disk.reset();
    EXPECT_EQ(test::count_rows("employees"), 2);
}

}  // namespace
}  // namespace qm::gui
