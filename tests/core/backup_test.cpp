#include "base/errors.h"
#include "base/local_time.h"
#include "base/paths.h"
#include "base/private_files.h"
#include "core/backup.h"
#include "core/clocking.h"
#include "db/database.h"
#include "db/secrets.h"

#include "support/damaged_index.h"
#include "support/data_folder.h"
#include "support/file_rights.h"
#include "support/file_size_limit.h"
#include "support/files.h"
#include "support/log_capture.h"
#include "support/refusal.h"
#include "support/seed.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>

#include <csignal>
#include <fcntl.h>
#include <functional>
#include <map>
#include <utility>
#include <sys/wait.h>
#include <unistd.h>

namespace qm {
namespace {

class BackupTest : public test::DataFolderTest {
protected:
    static void touch(const QString& name, qint64 bytes = 0)
    {
        test::write_file(join_path(backups_dir(), name), QByteArray(bytes, 'x'));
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

    // Every file of the folder, hidden ones too, with its bytes.
    static std::map<QString, QByteArray> contents_of(const QString& folder)
    {
        std::map<QString, QByteArray> contents;
        for (const QFileInfo& info : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden)) {
            QFile file(info.filePath());
            contents[info.fileName()] = file.open(QIODevice::ReadOnly) ? file.readAll() : "?";
        }
        return contents;
    }

    static QStringList all_names(const QString& folder)
    {
        return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

    // A folder beside the data that holds the files a user might choose.
    QString candidates() const
    {
        const QString path = join_path(folder(), QStringLiteral("candidates"));
        QDir().mkpath(path);
        return path;
    }

    // A database with the program's whole schema and one employee numbered `number`, then
    // `sql` run on it.
    static void make_database(const QString& path, const QString& number, const char* sql = "")
    {
        db::Connection conn(path);
        db::Transaction transaction(conn);
        db::upgrade_schema(conn);
        conn.execute("INSERT INTO employees (employee_no, first_name, last_name, pin_hash, "
                     "pin_salt) VALUES (?, 'Ann', 'Bee', 'h', 's')",
                     {number});
        conn.exec(sql);
        transaction.commit();
    }

    // Contracts of 1 MB each, so that copying the database takes a while.
    static void add_contracts(int megabytes)
    {
        const qint64 employee = test::seed_employee("E9", "Big", "File");
        db::Connection conn = db::get_connection();
        db::Transaction transaction(conn);
        for (int i = 0; i < megabytes; ++i) {
            conn.execute("INSERT INTO employee_documents (employee_id, file_name, content, "
                         "size_bytes) VALUES (?, 'contract.pdf', randomblob(1048576), 1048576)",
                         {employee});
        }
        transaction.commit();
    }

    // Employees P0 to P<count - 1>, all with the PIN 1234, hashed once.
    static void add_punching_staff(int count)
    {
        const db::SecretHash hash =
            db::hash_secret(QStringLiteral("1234"), QString(), db::PIN_ROUNDS);
        db::Connection conn = db::get_connection();
        db::Transaction transaction(conn);
        for (int i = 0; i < count; ++i) {
            conn.execute("INSERT INTO employees (employee_no, first_name, last_name, pin_hash, "
                         "pin_salt) VALUES (?, 'Pat', 'Punch', ?, ?)",
                         {QStringLiteral("P%1").arg(i), hash.digest, hash.salt});
        }
        transaction.commit();
    }

    // Processes of their own that punch employees in turn by number and PIN, as terminals
    // do, each writing every punch reported stored to its report as a line
    // "P7 IN 2026-11-02 07:30:00". They stop when told, and at the latest when this goes.
    class Punchers {
    public:
        explicit Punchers(QString prefix) : prefix_(std::move(prefix)) {}
        Punchers(const Punchers&) = delete;
        Punchers& operator=(const Punchers&) = delete;
        ~Punchers() { stop(); }

        // Punches the employees P<first>, P<first + step>, ... of P0 to P<count - 1>.
        void start(int first, int step, int count)
        {
            const QString report = prefix_ + QString::number(children_.size());
            reports_ << report;
            const pid_t child = ::fork();
            if (child == 0) {
                punch_until_stopped(first, step, count, report);
            }
            children_.push_back(child);
        }

        void stop()
        {
            test::write_file(stop_file(), QByteArray());
            for (const pid_t child : children_) {
                int status = 0;
                ::waitpid(child, &status, 0);
            }
            children_.clear();
        }

        std::vector<QStringList> reported() const
        {
            std::vector<QStringList> punches;
            for (const QString& report : reports_) {
                for (const QString& line : QString::fromUtf8(test::file_bytes(report))
                                               .split(u'\n', Qt::SkipEmptyParts)) {
                    punches.push_back(line.split(u' '));
                }
            }
            return punches;
        }

    private:
        QString stop_file() const { return prefix_ + QStringLiteral("_stop"); }

        [[noreturn]] void punch_until_stopped(int first, int step, int count,
                                              const QString& report) const
        {
            const int out = ::open(QFile::encodeName(report).constData(),
                                   O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
            for (int i = first; !QFileInfo::exists(stop_file()); i = (i + step) % count) {
                const QString number = QStringLiteral("P%1").arg(i);
                try {
                    const PunchResult result = punch(number, QStringLiteral("1234"));
                    const QByteArray line =
                        (number + u' '
                         + (result.event_type == PunchEvent::In ? QStringLiteral("IN")
                                                                : QStringLiteral("OUT"))
                         + u' '
                         + result.event_time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                         + u'\n')
                            .toUtf8();
                    if (::write(out, line.constData(), static_cast<size_t>(line.size())) < 0) {
                        break;
                    }
                } catch (...) {
                    // Not stored, and not reported as stored either.
                }
            }
            ::_exit(0);
        }

        QString prefix_;
        QStringList reports_;
        std::vector<pid_t> children_;
    };

    static qint64 clock_events_in(const QString& file)
    {
        db::Connection conn(file, db::Connection::Mode::ReadOnly);
        return conn.query_one("SELECT COUNT(*) AS n FROM clock_events")->integer("n");
    }

    static bool holds_punch(const QString& file, const QStringList& punch)
    {
        db::Connection conn(file, db::Connection::Mode::ReadOnly);
        return conn
            .query_one("SELECT 1 FROM clock_events JOIN employees ON employees.id = employee_id "
                       "WHERE employee_no = ? AND event_type = ? AND event_time = ?",
                       {punch[0], punch[1], punch[2] + u' ' + punch[3]})
            .has_value();
    }

    static void wait_for_punches(const QString& file, qint64 count)
    {
        const QDeadlineTimer patience(30000);
        while (clock_events_in(file) < count && !patience.hasExpired()) {
            QThread::msleep(20);
        }
    }

    static QString read_journal_mode(db::Connection& conn)
    {
        return conn.query_one("PRAGMA journal_mode")->text("journal_mode");
    }

    static QString integrity_of(const QString& file)
    {
        db::Connection conn(file, db::Connection::Mode::ReadOnly);
        return conn.query_one("PRAGMA integrity_check")->text("integrity_check");
    }

    // The live database with one employee's day of punches and a damaged index.
    static void damage_live_database()
    {
        const qint64 employee = test::seed_employee("D1", "Dora", "Damage");
        test::seed_clock(employee, "2026-11-02 07:30:00", "IN");
        test::seed_clock(employee, "2026-11-02 16:30:00", "OUT");
        test::damage_clock_index(db_path());
        db::Connection conn = db::get_connection();
        // The damage that SQLite's quick check does not find.
        ASSERT_EQ(conn.query_one("PRAGMA quick_check")->text("quick_check"), u"ok");
    }
};

const char NOT_A_BACKUP[] = "That file is not a Quillmere backup.";
const char DAMAGED[] = "That file is damaged and cannot be restored.";
const char IN_USE[] = "That file is the database in use. Please choose a backup copy.";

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
    // The open reader keeps this line in the write-ahead log, out of the file itself.
    add_audit_line("Employee changed");
    const QString copy = backup_database();
    {
        db::Connection conn(copy, db::Connection::Mode::ReadOnly);
        EXPECT_EQ(conn.query_one("PRAGMA integrity_check")->text("integrity_check"), u"ok");
        EXPECT_EQ(read_journal_mode(conn), u"delete");
    }
    EXPECT_EQ(audit_actions(copy), QStringList({"Employee added", "Employee changed"}));
    // One ordinary file, readable by its owner only, with nothing beside it.
    EXPECT_EQ(all_names(backups_dir()), QStringList{QFileInfo(copy).fileName()});
    EXPECT_EQ(test::rights_of(copy), PRIVATE_FILE);
}

TEST_F(BackupTest, ABackupWaitsForNoWriter)
{
    // A writer holds the write lock throughout: a backup and its full check need none.
    db::Connection writer = db::get_connection();
    db::Transaction writing(writer);
    writer.execute("INSERT INTO audit_log (action) VALUES ('Employee added')");
    const QString copy = backup_database();
    writer.execute("INSERT INTO audit_log (action) VALUES ('Employee changed')");
    writing.commit();
    EXPECT_TRUE(audit_actions(copy).isEmpty());
    EXPECT_EQ(audit_actions(db_path()), QStringList({"Employee added", "Employee changed"}));
}

TEST_F(BackupTest, ADamagedDatabaseIsNeverKeptAsABackup)
{
    damage_live_database();
    EXPECT_EQ(test::refusal_of<DamagedDatabase>([] { backup_database(); }),
              "The database is damaged, so its copy was not kept as a backup: wrong # of "
              "entries in index idx_clock_emp_time");
    EXPECT_TRUE(all_names(backups_dir()).isEmpty());
}

TEST_F(BackupTest, TheDaysBackupOfADamagedDatabaseNamesTheNewestGoodCopyAndPrunesNothing)
{
    const QString good = join_path(backups_dir(), "quillmere_2020-01-01_000000_auto.db");
    ASSERT_TRUE(QFile::rename(backup_database(), good));
    // A good file that is not one of the program's copies, listed first.
    ASSERT_TRUE(QFile::copy(good, join_path(backups_dir(), "zz_copied_by_hand.db")));
    damage_live_database();
    // Thirteen later automatic copies, damaged alike, as a check that missed the damage
    // kept them: with the good one, as many as the pruning keeps.
    for (int day = 2; day <= KEEP_AUTO_BACKUPS; ++day) {
        const QString name =
            QStringLiteral("quillmere_2020-01-%1_000000_auto.db").arg(day, 2, 10, QChar(u'0'));
        ASSERT_TRUE(QFile::copy(db_path(), join_path(backups_dir(), name)));
    }
    const QStringList before = all_names(backups_dir());
    const test::LogCapture log;

    const std::optional<DatabaseDamage> damage = auto_backup();
    ASSERT_TRUE(damage.has_value());
    EXPECT_EQ(damage->finding, "wrong # of entries in index idx_clock_emp_time");
    EXPECT_EQ(damage->good_copy, good);
    EXPECT_EQ(all_names(backups_dir()), before);  // no copy of today, none pruned
    ASSERT_FALSE(log.records().empty());
    EXPECT_EQ(log.records()[0].level, LogLevel::Error);

    // Without any good copy, none is named.
    QFile::remove(good);
    EXPECT_EQ(auto_backup()->good_copy, std::nullopt);
}

TEST_F(BackupTest, ARestoreOntoADamagedDatabaseKeepsItsSafetyCopyAsItWas)
{
    const QString good = backup_database();
    damage_live_database();
    const QString safety = restore_database(good);
    EXPECT_EQ(integrity_of(safety), "wrong # of entries in index idx_clock_emp_time");
    {
        // The records as they were, read past the index.
        db::Connection conn(safety, db::Connection::Mode::ReadOnly);
        EXPECT_EQ(conn.query("SELECT id FROM clock_events NOT INDEXED").size(), 1u);
    }
    EXPECT_EQ(integrity_of(db_path()), "ok");
    EXPECT_EQ(clock_events_in(db_path()), 0);
}

TEST_F(BackupTest, BackupUnderAHeldWriteLockFailsAndLeavesNoFile)
{
    // A database still in its rollback-journal mode, as the first start after an update
    // finds it, whose writer holds the lock that keeps readers out.
    {
        db::Connection conn = db::get_connection();
        conn.exec("PRAGMA journal_mode = DELETE");
    }
    db::Connection writer = db::get_connection();
    writer.exec("BEGIN EXCLUSIVE");
    writer.execute("INSERT INTO audit_log (action) VALUES ('Employee added')");

    EXPECT_THROW(backup_database(), db::DbError);
    EXPECT_TRUE(all_names(backups_dir()).isEmpty());
    EXPECT_TRUE(list_backups().empty());
}

TEST_F(BackupTest, BackupKilledPartWayLeavesNothingListed)
{
    add_contracts(64);
    const qint64 size = QFileInfo(db_path()).size();
    const auto partial_size = [] {
        for (const QFileInfo& info : QDir(backups_dir()).entryInfoList({"*.part"}, QDir::Files)) {
            return info.size();
        }
        return qint64{-1};
    };
    // Stopped as soon as the copy's file exists, then halfway through its pages.
    for (const qint64 reached : {qint64{0}, size / 2}) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            try {
                backup_database();
            } catch (...) {
            }
            ::_exit(0);
        }
        const QDeadlineTimer patience(30000);
        while (partial_size() < reached && !patience.hasExpired()) {
            QThread::usleep(200);
        }
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the copy ended before it could be stopped";
        EXPECT_TRUE(list_backups().empty());
    }
    // The next copy clears away what the stopped ones left.
    const QString copy = backup_database();
    EXPECT_EQ(all_names(backups_dir()), QStringList{QFileInfo(copy).fileName()});
}

TEST_F(BackupTest, JournalOfACrashedWriterIsRolledBackBeforeTheDaysCopy)
{
    {
        db::Connection conn = db::get_connection();
        conn.exec("PRAGMA journal_mode = DELETE");
        db::Transaction transaction(conn);
        for (int i = 0; i < 500; ++i) {
            conn.execute("INSERT INTO audit_log (action, detail) VALUES ('Employee added', ?)",
                         {QString(2000, u'x')});
        }
        transaction.commit();
    }
    // A writer that dies mid-transaction, after its small cache has pushed changed pages
    // into the file: the journal it leaves holds what the file must go back to.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        db::Connection conn(db_path());
        conn.exec("PRAGMA cache_size = 10; BEGIN; UPDATE audit_log SET detail = 'lost';");
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(QFileInfo::exists(db_path() + "-journal"));

    auto_backup();
    const QStringList copies = all_names(backups_dir());
    ASSERT_EQ(copies.size(), 1);
    ASSERT_TRUE(copies[0].endsWith("_auto.db"));
    db::Connection copy(join_path(backups_dir(), copies[0]), db::Connection::Mode::ReadOnly);
    EXPECT_EQ(copy.query_one("PRAGMA quick_check")->text("quick_check"), u"ok");
    EXPECT_EQ(
        copy.query_one("SELECT COUNT(*) AS n FROM audit_log WHERE detail = 'lost'")->integer("n"),
        0);
    EXPECT_EQ(copy.query_one("SELECT COUNT(*) AS n FROM audit_log")->integer("n"), 500);
    EXPECT_FALSE(QFileInfo::exists(db_path() + "-journal"));
}

TEST_F(BackupTest, OnlyTheProgramsOwnLeftoversAreRemoved)
{
    // The backups folder may be a shared or synced one.
    touch("holiday.mp4.part");
    touch("notes.db.k3j4h5.part");
    touch("quillmere_2020-01-01_000000_auto.db.a1B2c3.part");
    touch("restore.db.Zz9y8x.part");
    const QString copy = backup_database();
    EXPECT_EQ(all_names(backups_dir()), QStringList({"holiday.mp4.part", "notes.db.k3j4h5.part",
                                                     QFileInfo(copy).fileName()}));
}

TEST_F(BackupTest, ASafetyCopyNeverTakesTheNameOfAnother)
{
    const QString chosen = backup_database("chosen");
    // Safety copies of this second and the next ones, as restores a moment ago made them.
    QStringList earlier;
    for (int second = 0; second <= 2; ++second) {
        earlier << QStringLiteral("quillmere_%1_before_restore.db")
                       .arg(local_now().addSecs(second).toString("yyyy-MM-dd_HHmmss"));
        touch(earlier.back(), 10);
    }
    const QString safety = restore_database(chosen);
    EXPECT_TRUE(safety.endsWith("_before_restore_2.db")) << safety.toStdString();
    for (const QString& name : earlier) {
        EXPECT_EQ(QFileInfo(join_path(backups_dir(), name)).size(), 10) << name.toStdString();
    }
    // Listed as a backup, before the copy it follows.
    QStringList listed;
    for (const BackupEntry& entry : list_backups()) {
        listed << QFileInfo(entry.path).fileName();
    }
    const QString followed = QFileInfo(safety).fileName().replace("_2.db", ".db");
    ASSERT_TRUE(listed.contains(followed));
    EXPECT_LT(listed.indexOf(QFileInfo(safety).fileName()), listed.indexOf(followed));
    EXPECT_TRUE(is_backup_name(QFileInfo(safety).fileName()));
}

TEST_F(BackupTest, AFullDiskIsToldByTheFileChosenOrWritten)
{
    add_contracts(1);
    const QString chosen = join_path(candidates(), "chosen.db");
    ASSERT_TRUE(QFile::rename(backup_database(), chosen));
    {
        const test::FileSizeLimit full_disk(256 * 1024);
        const std::string backup = test::refusal_of<OsError>([] { backup_database(); });
        EXPECT_TRUE(QRegularExpression("^Could not write the backup " + backups_dir()
                                       + "/quillmere_[0-9_-]+\\.db: File too large$")
                        .match(QString::fromStdString(backup))
                        .hasMatch())
            << backup;
        EXPECT_EQ(test::refusal_of<OsError>([&] { restore_database(chosen); }),
                  "Could not copy " + chosen.toStdString() + " into " + backups_dir().toStdString()
                      + ": File too large");
    }
    EXPECT_TRUE(all_names(backups_dir()).isEmpty());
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

TEST_F(BackupTest, AFailedAutomaticCopyIsLoggedAndTheStartGoesOn)
{
    const QString backups = join_path(folder(), QStringLiteral("backups"));
    QDir().rmdir(backups);
    test::write_file(backups, "a file where the folder should be");
    const test::LogCapture log;
    EXPECT_NO_THROW(auto_backup());
    ASSERT_EQ(log.records().size(), 1u);
    EXPECT_EQ(log.records()[0].level, LogLevel::Error);
    EXPECT_EQ(log.records()[0].message, u"The day's automatic backup could not be made");
    EXPECT_TRUE(log.records()[0].report.contains(u"Not a directory"));
}

TEST_F(BackupTest, NoAutomaticCopyWithoutADatabase)
{
    QFile::remove(db_path());
    auto_backup();
    EXPECT_TRUE(QFileInfo(backups_dir()).isDir());
    EXPECT_TRUE(backup_names().isEmpty());
}

TEST_F(BackupTest, RefusesFilesThatCannotServeAndWritesNothingBesideThem)
{
    const QString folder = candidates();
    const auto write = [&](const char* name, const QByteArray& bytes) {
        test::write_file(join_path(folder, QString::fromLatin1(name)), bytes);
    };
    const auto build = [&](const char* name, const char* sql) {
        db::Connection conn(join_path(folder, QString::fromLatin1(name)));
        conn.exec(sql);
    };
    write("text.db", "just some text, not a database at all\n");
    write("empty.db", QByteArray());
    QDir().mkpath(join_path(folder, "folder.db"));
    build("bare_tables.db", "CREATE TABLE users (x); CREATE TABLE employees (x);"
                            "CREATE TABLE clock_events (x);");
    make_database(join_path(folder, "no_clock.db"), "E1", "DROP TABLE clock_events;");
    make_database(join_path(folder, "view.db"), "E1", "CREATE VIEW v AS SELECT 1;");
    make_database(join_path(folder, "trigger.db"), "E1",
                  "CREATE TRIGGER t AFTER INSERT ON users BEGIN DELETE FROM employees; END;");
    make_database(join_path(folder, "unvoidable.db"), "E1",
                  "ALTER TABLE clock_events DROP COLUMN voided;");
    make_database(join_path(folder, "no_active_flag.db"), "E1",
                  "ALTER TABLE users DROP COLUMN is_active;");
    // Files after which every punch would fail.
    make_database(join_path(folder, "one_punch_each.db"), "E1",
                  "CREATE UNIQUE INDEX one_punch ON clock_events (employee_id);");
    const auto edit_clock_events = [](const char* from, const char* to) {
        return QStringLiteral("PRAGMA writable_schema = ON; UPDATE sqlite_master SET sql = "
                              "replace(sql, '%1', '%2') WHERE name = 'clock_events';")
            .arg(QString::fromLatin1(from), QString::fromLatin1(to))
            .toStdString();
    };
    make_database(join_path(folder, "no_terminal.db"), "E1",
                  edit_clock_events("void_reason TEXT", "void_reason TEXT, "
                                                        "CHECK (source <> ''TERMINAL'')")
                      .c_str());
    make_database(join_path(folder, "no_staff.db"), "E1",
                  edit_clock_events("REFERENCES employees(id)", "REFERENCES staff(id)").c_str());
    make_database(join_path(folder, "extra_table.db"), "E1", "CREATE TABLE notes (x);");
    // The same columns, stored or typed in another way.
    make_database(join_path(folder, "strict.db"), "E1",
                  "DROP TABLE settings;"
                  "CREATE TABLE settings (key TEXT PRIMARY KEY, value TEXT) STRICT;");
    make_database(join_path(folder, "without_rowid.db"), "E1",
                  "DROP TABLE settings;"
                  "CREATE TABLE settings (key TEXT PRIMARY KEY, value TEXT) WITHOUT ROWID;");
    // A final run whose line can't be listed.
    make_database(join_path(folder, "bad_snapshot.db"), "E1",
                  "INSERT INTO pay_runs (frequency, start_date, end_date, pay_date, status) "
                  "VALUES ('MONTHLY', '2026-11-01', '2026-11-30', '2026-11-30', 'FINAL');"
                  "INSERT INTO pay_lines (run_id, employee_id, snapshot) "
                  "VALUES (1, 1, '{\"net_pay\": \"100.00\"}');");
    // A run that the payroll page could not list.
    make_database(join_path(folder, "bad_run_date.db"), "E1",
                  "INSERT INTO pay_runs (frequency, start_date, end_date, pay_date) "
                  "VALUES ('MONTHLY', '1 November 2026', '2026-11-30', '2026-11-30');");
    // Rows that the program could not read where it reads them.
    struct Unreadable {
        const char* name;
        const char* sql;
    };
    const Unreadable unreadable[] = {
        {"bad_setting.db", "INSERT INTO settings VALUES ('max_shift_hours', 'abc');"},
        {"bad_switch.db", "INSERT INTO settings VALUES ('company_name', 'Acme'), "
                          "('tea_paid', 'yes');"},
        {"bad_clock_time.db", "INSERT INTO clock_events (employee_id, event_time, event_type) "
                              "VALUES (1, '2026-11-02 07:30:00', 'IN'), (1, 'garbage', 'OUT');"},
        {"bad_break_end.db", "INSERT INTO break_events (employee_id, break_type, start_time, "
                             "end_time) VALUES (1, 'TEA', '2026-11-02 10:00:00', "
                             "'2026-11-02 10:15');"},
        {"bad_leave_day.db", "INSERT INTO leave_records (employee_id, leave_type, start_date, "
                             "end_date, days) VALUES (1, 'SICK', '2026-11-02', '2026-11-31', 1);"},
        {"bad_pay_rate.db", "UPDATE employees SET pay_rate = 'R 40';"},
        {"bad_work_days.db", "UPDATE employees SET work_days = 5.5;"},
        {"bad_frequency.db", "UPDATE employees SET pay_frequency = 'YEARLY';"},
        {"bad_start_date.db", "UPDATE employees SET start_date = '2026/01/06';"},
    };
    for (const Unreadable& u : unreadable) {
        make_database(join_path(folder, QString::fromLatin1(u.name)), "E1", u.sql);
    }
    // An index that no longer matches its table.
    make_database(join_path(folder, "damaged_index.db"), "E1",
                  "INSERT INTO clock_events (employee_id, event_time, event_type) "
                  "VALUES (1, '2026-11-02 07:30:00', 'IN');");
    test::damage_clock_index(join_path(folder, "damaged_index.db"));
    // A page in the middle of the file overwritten.
    const QString damaged = join_path(folder, "damaged.db");
    make_database(damaged, "E1");
    {
        db::Connection conn(damaged);
        db::Transaction transaction(conn);
        for (int i = 0; i < 300; ++i) {
            conn.execute("INSERT INTO audit_log (action, detail) VALUES ('Employee added', ?)",
                         {QString(500, u'x')});
        }
        transaction.commit();
    }
    {
        QFile file(damaged);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.seek(file.size() / 2 / 4096 * 4096));
        file.write(QByteArray(4096, '\xa5'));
    }

    struct Case {
        const char* name;
        std::string refusal;
    };
    const std::string CHANGED_CLOCK_EVENTS = "That file is not a Quillmere backup: its "
                                             "clock_events table is not made the way "
                                             "Quillmere makes it.";
    const std::string CHANGED_SETTINGS = "That file is not a Quillmere backup: its settings "
                                         "table is not made the way Quillmere makes it.";
    const std::string UNREADABLE = "That file is not a Quillmere backup: its ";
    const std::vector<Case> cases = {
        {"text.db", NOT_A_BACKUP},
        {"empty.db", NOT_A_BACKUP},
        {"missing.db", NOT_A_BACKUP},
        {"folder.db", NOT_A_BACKUP},
        {"bare_tables.db", NOT_A_BACKUP},
        {"no_clock.db", NOT_A_BACKUP},
        {"view.db", NOT_A_BACKUP},
        {"trigger.db", NOT_A_BACKUP},
        {"unvoidable.db",
         "That file is not a Quillmere backup: its clock_events table has no voided column."},
        {"no_active_flag.db",
         "That file is not a Quillmere backup: its users table has no is_active column."},
        {"one_punch_each.db", CHANGED_CLOCK_EVENTS},
        {"no_terminal.db", CHANGED_CLOCK_EVENTS},
        {"no_staff.db", CHANGED_CLOCK_EVENTS},
        {"extra_table.db",
         "That file is not a Quillmere backup: it has a notes table, which Quillmere does not "
         "make."},
        {"strict.db", CHANGED_SETTINGS},
        {"without_rowid.db", CHANGED_SETTINGS},
        {"bad_snapshot.db", UNREADABLE + "pay_lines row 1 does not read: A pay line "
                                        "snapshot has no record 'employee'."},
        {"bad_run_date.db", UNREADABLE + "pay_runs row 1 does not read: Pay run 1 has the date "
                                         "'1 November 2026', which does not read."},
        {"bad_setting.db", UNREADABLE + "settings row max_shift_hours does not read: Longest "
                                        "shift must be a number."},
        {"bad_switch.db",
         UNREADABLE + "settings row tea_paid does not read: The setting tea_paid must be 1 or 0."},
        {"bad_clock_time.db", UNREADABLE + "clock_events row 2 does not read: time data 'garbage' "
                                           "does not match format '%Y-%m-%d %H:%M:%S'."},
        {"bad_break_end.db", UNREADABLE + "break_events row 1 does not read: time data "
                                          "'2026-11-02 10:15' does not match format "
                                          "'%Y-%m-%d %H:%M:%S'."},
        {"bad_leave_day.db", UNREADABLE + "leave_records row 1 does not read: Leave record 1 has "
                                          "the date '2026-11-31', which does not read."},
        {"bad_pay_rate.db", UNREADABLE + "employees row 1 does not read: employees.pay_rate holds "
                                         "'R 40', which is not a number."},
        {"bad_work_days.db", UNREADABLE + "employees row 1 does not read: employees.work_days "
                                          "holds '5.5', which is not a whole number."},
        {"bad_frequency.db", UNREADABLE + "employees row 1 does not read: employees.pay_frequency "
                                          "holds 'YEARLY', which is not one of its codes."},
        {"bad_start_date.db", UNREADABLE + "employees row 1 does not read: The start date must "
                                           "look like 2026-11-04."},
        {"damaged.db", DAMAGED},
        {"damaged_index.db", DAMAGED},
    };
    add_audit_line("Employee added");
    const QByteArray live = test::file_bytes(db_path());
    const std::map<QString, QByteArray> chosen = contents_of(folder);
    for (const Case& c : cases) {
        const QString path = join_path(folder, QString::fromLatin1(c.name));
        EXPECT_EQ(test::refusal_of([&] { check_backup_file(path); }), c.refusal) << c.name;
        int told = 0;
        EXPECT_EQ(test::refusal_of([&] { restore_database(path, [&] { ++told; }); }), c.refusal)
            << c.name;
        EXPECT_EQ(told, 0) << c.name;
    }
    EXPECT_EQ(contents_of(folder), chosen);
    EXPECT_TRUE(all_names(backups_dir()).isEmpty());  // no safety copy, no trial copy left
    EXPECT_EQ(test::file_bytes(db_path()), live);
}

TEST_F(BackupTest, RestoresEveryFileTheNextStartCanBringForward)
{
    const QString folder = candidates();
    // Only the three counted tables, with their own columns.
    make_database(join_path(folder, "three_tables.db"), "THREE",
                  "DROP TABLE settings; DROP TABLE audit_log; DROP TABLE leave_records;"
                  "DROP TABLE fingerprint_templates; DROP TABLE break_events;"
                  "DROP TABLE employee_documents; DROP TABLE pay_lines; DROP TABLE pay_runs;");
    // From before the later employee columns and tables.
    std::string older = "DROP TABLE leave_records; DROP TABLE fingerprint_templates;"
                        "DROP TABLE break_events; DROP TABLE employee_documents;"
                        "DROP TABLE pay_lines; DROP TABLE pay_runs; PRAGMA user_version = 1;";
    for (const db::AddedColumn& column : db::EMPLOYEE_COLUMNS) {
        older += std::string("ALTER TABLE employees DROP COLUMN ") + column.name + ";";
    }
    make_database(join_path(folder, "older.db"), "OLDER", older.c_str());
    // Smaller pages than the live database's.
    {
        db::Connection conn(join_path(folder, "small_pages.db"));
        conn.exec("PRAGMA page_size = 1024");
    }
    make_database(join_path(folder, "small_pages.db"), "SMALL");
    // In write-ahead-log mode, its records still in the log beside it: copied while open.
    {
        const QString source = join_path(folder, "source.db");
        db::Connection conn(source);
        conn.exec("PRAGMA journal_mode = WAL; PRAGMA wal_autocheckpoint = 0;");
        db::upgrade_schema(conn);
        conn.execute("INSERT INTO employees (employee_no, first_name, last_name, pin_hash, "
                     "pin_salt) VALUES ('LOGGED', 'Ann', 'Bee', 'h', 's')");
        ASSERT_TRUE(QFile::copy(source, join_path(folder, "logged.db")));
        ASSERT_TRUE(QFile::copy(source + "-wal", join_path(folder, "logged.db-wal")));
    }
    QFile::remove(join_path(folder, "source.db"));

    const std::map<QString, QByteArray> chosen = contents_of(folder);
    struct Case {
        const char* file;
        const char* number;  // the one employee the file holds
    };
    for (const Case& c : {Case{"three_tables.db", "THREE"}, Case{"older.db", "OLDER"},
                          Case{"small_pages.db", "SMALL"}, Case{"logged.db", "LOGGED"}}) {
        const QString path = join_path(folder, QString::fromLatin1(c.file));
        ASSERT_NO_THROW(check_backup_file(path)) << c.file;
        ASSERT_NO_THROW(restore_database(path)) << c.file;
        db::initialize_database();  // what the next start does
        db::Connection live = db::get_connection();
        EXPECT_EQ(live.query_one("SELECT employee_no FROM employees")->text("employee_no"),
                  QString::fromLatin1(c.number));
        EXPECT_EQ(read_journal_mode(live), u"wal") << c.file;
        EXPECT_EQ(live.query_one("PRAGMA quick_check")->text("quick_check"), u"ok") << c.file;
        EXPECT_FALSE(db::missing_column(live)) << c.file;
    }
    EXPECT_EQ(contents_of(folder), chosen);
    EXPECT_EQ(all_names(backups_dir()).filter(".part"), QStringList());
}

TEST_F(BackupTest, AnOlderBackupIsRestoredAtTheCurrentSchema)
{
    // A file from before the later employee columns, with an employee who punches.
    const QString older = join_path(candidates(), "older.db");
    {
        db::Connection conn(older);
        db::upgrade_schema(conn);
        for (const db::AddedColumn& column : db::EMPLOYEE_COLUMNS) {
            conn.exec(std::string("ALTER TABLE employees DROP COLUMN ") + column.name);
        }
        conn.exec("PRAGMA user_version = 1");
        const db::SecretHash pin =
            db::hash_secret(QStringLiteral("1234"), QString(), db::PIN_ROUNDS);
        conn.execute("INSERT INTO employees (employee_no, first_name, last_name, pin_hash, "
                     "pin_salt) VALUES ('OLD1', 'Ann', 'Bee', ?, ?)",
                     {pin.digest, pin.salt});
    }
    // A terminal in another copy of the program, whose connection outlives the restore.
    db::Connection terminal = db::get_connection();
    ASSERT_NO_THROW(restore_database(older));
    EXPECT_EQ(terminal.query_one("PRAGMA user_version")->integer("user_version"),
              db::SCHEMA_VERSION);
    EXPECT_FALSE(db::missing_column(terminal));
    // No start in between, and punches go on.
    EXPECT_EQ(punch(QStringLiteral("OLD1"), QStringLiteral("1234")).event_type, PunchEvent::In);
}

TEST_F(BackupTest, RestoreRoundTripKeepsASafetyCopy)
{
    add_audit_line("Employee added");
    const QString copy = backup_database();
    add_audit_line("Employee changed");

    QStringList told;  // the live records and the copies when the caller is told
    const QString safety = restore_database(copy, [&] {
        told = audit_actions(db_path());
        told << QString::number(all_names(backups_dir()).filter("_before_restore.db").size());
    });
    EXPECT_EQ(told, QStringList({"Employee added", "Employee changed", "1"}));
    EXPECT_TRUE(safety.endsWith(QStringLiteral("_before_restore.db")));
    EXPECT_EQ(audit_actions(db_path()), QStringList({"Employee added"}));
    EXPECT_EQ(audit_actions(safety), QStringList({"Employee added", "Employee changed"}));
}

TEST_F(BackupTest, EveryPunchReportedStoredDuringARestoreIsKept)
{
    constexpr int PUNCHERS = 3;
    constexpr int STAFF = 600;
    add_punching_staff(STAFF);
    add_contracts(48);  // so that the copies take a while
    const QString chosen = backup_database();
    struct Round {
        const char* journal_mode;
        int first;  // employees who have not punched in the round before
    };
    // With the write-ahead log that every start sets, and with the rollback journal that
    // a file system without shared memory leaves.
    for (const Round round : {Round{"WAL", 0}, Round{"DELETE", STAFF / 2}}) {
        SCOPED_TRACE(round.journal_mode);
        {
            db::Connection conn = db::get_connection();
            conn.exec(std::string("PRAGMA journal_mode = ") + round.journal_mode);
        }
        Punchers punchers(join_path(folder(), QString::fromLatin1(round.journal_mode)));
        for (int i = 0; i < PUNCHERS; ++i) {
            punchers.start(round.first + i, PUNCHERS, STAFF);
        }
        wait_for_punches(db_path(), clock_events_in(db_path()) + 6);
        QString safety;
        ASSERT_NO_THROW(safety = restore_database(chosen));
        wait_for_punches(db_path(), 6);
        punchers.stop();

        int before = 0;
        int after = 0;
        for (const QStringList& punch : punchers.reported()) {
            ASSERT_EQ(punch.size(), 4) << punch.join(u' ').toStdString();
            if (holds_punch(safety, punch)) {
                ++before;
            } else if (holds_punch(db_path(), punch)) {
                ++after;
            } else {
                ADD_FAILURE() << "lost: " << punch.join(u' ').toStdString();
            }
        }
        EXPECT_GT(before, 0);
        EXPECT_GT(after, 0);
    }
}

TEST_F(BackupTest, RefusedRestoreChangesNothing)
{
    add_audit_line("Employee added");
    const QString bogus = join_path(data_dir(), QStringLiteral("bogus.db"));
    test::write_file(bogus, "not a database");
    QFile live(db_path());
    ASSERT_TRUE(live.open(QIODevice::ReadOnly));
    const QByteArray before = live.readAll();
    live.close();

    EXPECT_THROW(restore_database(bogus), ValueError);
    // The live file itself, also through a symbolic or a hard link.
    const QString symlink = join_path(data_dir(), QStringLiteral("link.db"));
    const QString hard_link = join_path(data_dir(), QStringLiteral("hard.db"));
    ASSERT_TRUE(QFile::link(db_path(), symlink));
    ASSERT_EQ(::link(QFile::encodeName(db_path()).constData(),
                     QFile::encodeName(hard_link).constData()),
              0);
    for (const QString& path : {db_path(), symlink, hard_link}) {
        EXPECT_EQ(test::refusal_of([&] { restore_database(path); }), IN_USE) << path.toStdString();
    }
    EXPECT_TRUE(all_names(backups_dir()).isEmpty());
    ASSERT_TRUE(live.open(QIODevice::ReadOnly));
    EXPECT_EQ(live.readAll(), before);
}

}  // namespace
}  // namespace qm
