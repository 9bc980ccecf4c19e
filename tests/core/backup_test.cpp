#include "core/backup.h"
#include "core/errors.h"
#include "core/local_time.h"
#include "core/paths.h"
#include "db/database.h"

#include "support/data_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace qm {
namespace {

class BackupTest : public test::DataFolderTest {
protected:
    static void touch(const QString& name, qint64 bytes = 0)
    {
        QFile file(join_path(backups_dir(), name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(bytes, 'x'));
    }

    static QStringList backup_names()
    {
        QStringList names = QDir(backups_dir()).entryList(QDir::Files, QDir::Name);
        return names;
    }

    static void add_audit_line(const char* action)
    {
        db::Connection conn = db::get_connection();
        db::Transaction transaction(conn);
        db::log_action(conn, std::nullopt, QString::fromLatin1(action));
        transaction.commit();
    }

    static QStringList audit_actions(const QString& file)
    {
        db::Connection conn(file, db::Connection::Mode::ReadOnly);
        QStringList actions;
        for (const db::Row& row : conn.query("SELECT action FROM audit_log ORDER BY id")) {
            actions << row.text("action");
        }
        return actions;
    }

    static void expect_not_a_backup(const QString& path)
    {
        try {
            check_backup_file(path);
            ADD_FAILURE() << "accepted " << path.toStdString();
        } catch (const ValueError& error) {
            EXPECT_STREQ(error.what(), "That file is not a Quillmere backup.");
        }
    }
};

TEST_F(BackupTest, CopiesAreNamedByTimeAndLabel)
{
    const QRegularExpression plain(QStringLiteral("/backups/quillmere_\\d{4}-\\d\\d-\\d\\d_\\d{6}\\.db$"));
    const QRegularExpression labelled(
        QStringLiteral("/backups/quillmere_\\d{4}-\\d\\d-\\d\\d_\\d{6}_before_restore\\.db$"));
    EXPECT_TRUE(plain.match(backup_database()).hasMatch());
    EXPECT_TRUE(labelled.match(backup_database(QStringLiteral("before_restore"))).hasMatch());
}

TEST_F(BackupTest, CopyTakenWhileAnotherConnectionReadsIsComplete)
{
    add_audit_line("Employee added");
    db::Connection reader = db::get_connection();
    db::Transaction reading(reader, db::Transaction::Mode::Deferred);
    reader.query("SELECT * FROM audit_log");
    const QString copy = backup_database();
    db::Connection conn(copy, db::Connection::Mode::ReadOnly);
    EXPECT_EQ(conn.query_one("PRAGMA integrity_check")->text("integrity_check"), u"ok");
    EXPECT_EQ(audit_actions(copy), QStringList({"Employee added"}));
}

TEST_F(BackupTest, ListShowsDbFilesHighestNameFirstWithSizes)
{
    touch(QStringLiteral("quillmere_2026-11-04_071502.db"), 0);
    touch(QStringLiteral("quillmere_2026-11-04_071502_auto.db"), 1023);
    touch(QStringLiteral("quillmere_2026-11-05_080000.db"), 2047);
    touch(QStringLiteral("OLD.DB"), 2048);
    touch(QStringLiteral("notes.txt"), 10);
    const std::vector<BackupEntry> entries = list_backups();
    QStringList names;
    std::vector<qint64> sizes;
    for (const BackupEntry& entry : entries) {
        names << QFileInfo(entry.path).fileName();
        sizes.push_back(entry.size_kb);
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d$"))
                        .match(entry.modified)
                        .hasMatch());
    }
    EXPECT_EQ(names, QStringList({"quillmere_2026-11-05_080000.db",
                                  "quillmere_2026-11-04_071502_auto.db",
                                  "quillmere_2026-11-04_071502.db", "OLD.DB"}));
    EXPECT_EQ(sizes, (std::vector<qint64>{1, 1, 1, 2}));
}

TEST_F(BackupTest, AutomaticCopyOncePerDayAndPruning)
{
    // Twenty automatic copies of earlier days, one made by hand, plus copies never pruned.
    for (int day = 1; day <= 19; ++day) {
        touch(QStringLiteral("quillmere_2020-01-%1_000000_auto.db").arg(day, 2, 10, QChar(u'0')));
    }
    touch(QStringLiteral("archive_auto.db"));
    touch(QStringLiteral("quillmere_2020-01-01_000000.db"));
    touch(QStringLiteral("quillmere_2020-01-01_000000_before_restore.db"));

    auto_backup();
    QStringList automatic = backup_names().filter(QStringLiteral("_auto.db"));
    ASSERT_EQ(automatic.size(), KEEP_AUTO_BACKUPS);
    EXPECT_FALSE(automatic.contains(QStringLiteral("archive_auto.db")));
    EXPECT_EQ(automatic.first(), u"quillmere_2020-01-07_000000_auto.db");
    EXPECT_TRUE(automatic.last().startsWith(QStringLiteral("quillmere_") + iso_text(local_today())));
    EXPECT_TRUE(backup_names().contains(QStringLiteral("quillmere_2020-01-01_000000.db")));
    EXPECT_TRUE(backup_names().contains(QStringLiteral("quillmere_2020-01-01_000000_before_restore.db")));

    const QStringList before = backup_names();
    auto_backup();
    EXPECT_EQ(backup_names(), before);
}

TEST_F(BackupTest, NoAutomaticCopyWithoutADatabase)
{
    QFile::remove(db_path());
    auto_backup();
    EXPECT_TRUE(QFileInfo(backups_dir()).isDir());
    EXPECT_TRUE(backup_names().isEmpty());
}

TEST_F(BackupTest, CheckRefusesWhatIsNotOurDatabase)
{
    const QString folder = join_path(data_dir(), QStringLiteral("candidates"));
    QDir().mkpath(folder);
    const auto make = [&](const char* name, const char* sql) {
        const QString path = join_path(folder, QString::fromLatin1(name));
        if (sql != nullptr) {
            db::Connection conn(path);
            conn.exec(sql);
        }
        return path;
    };
    const QString text = join_path(folder, QStringLiteral("text.db"));
    {
        QFile file(text);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("just some text, not a database at all\n");
    }
    QFile(join_path(folder, QStringLiteral("empty.db"))).open(QIODevice::WriteOnly);
    const char* tables = "CREATE TABLE users (x); CREATE TABLE employees (x);";
    const QString no_clock = make("no_clock.db", tables);
    const QString with_view = make("view.db", "CREATE TABLE users (x); CREATE TABLE employees (x);"
                                              "CREATE TABLE clock_events (x);"
                                              "CREATE VIEW v AS SELECT 1;");
    const QString with_trigger =
        make("trigger.db", "CREATE TABLE users (x); CREATE TABLE employees (x);"
                           "CREATE TABLE clock_events (x);"
                           "CREATE TRIGGER t AFTER INSERT ON users BEGIN DELETE FROM employees; END;");
    const QString minimal = make("minimal.db", "CREATE TABLE users (x); CREATE TABLE employees (x);"
                                               "CREATE TABLE clock_events (x);");

    for (const QString& path : {text, join_path(folder, QStringLiteral("empty.db")), no_clock,
                                with_view, with_trigger}) {
        expect_not_a_backup(path);
    }
    const QString missing = join_path(folder, QStringLiteral("missing.db"));
    expect_not_a_backup(missing);
    EXPECT_FALSE(QFileInfo::exists(missing));
    check_backup_file(minimal);
    check_backup_file(db_path());
}

TEST_F(BackupTest, RestoreRoundTripKeepsASafetyCopy)
{
    add_audit_line("Employee added");
    const QString copy = backup_database();
    add_audit_line("Employee changed");

    const QString safety = restore_database(copy);
    EXPECT_TRUE(safety.endsWith(QStringLiteral("_before_restore.db")));
    EXPECT_EQ(audit_actions(db_path()), QStringList({"Employee added"}));
    EXPECT_EQ(audit_actions(safety), QStringList({"Employee added", "Employee changed"}));
}

TEST_F(BackupTest, RefusedRestoreChangesNothing)
{
    add_audit_line("Employee added");
    const QString bogus = join_path(data_dir(), QStringLiteral("bogus.db"));
    {
        QFile file(bogus);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a database");
    }
    QFile live(db_path());
    ASSERT_TRUE(live.open(QIODevice::ReadOnly));
    const QByteArray before = live.readAll();
    live.close();

    EXPECT_THROW(restore_database(bogus), ValueError);
    try {
        restore_database(db_path());
        ADD_FAILURE() << "restored the live file onto itself";
    } catch (const ValueError& error) {
        EXPECT_STREQ(error.what(), "That file is the database in use. Please choose a backup copy.");
    }
    EXPECT_TRUE(backup_names().isEmpty());
    ASSERT_TRUE(live.open(QIODevice::ReadOnly));
    EXPECT_EQ(live.readAll(), before);
}

}  // namespace
}  // namespace qm
