#include "base/errors.h"
#include "base/local_time.h"
#include "base/paths.h"
#include "base/private_files.h"
#include "core/backup.h"
#include "core/clocking.h"
#include "core/unreadable_database.h"
#include "db/database.h"
#include "db/secrets.h"
#include "platform/pending_file.h"

#include "support/backup_folder.h"
#include "support/damaged_index.h"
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

#include <atomic>
#include <csignal>
#include <exception>
#include <fcntl.h>
#include <functional>
#include <future>
#include <stop_token>
#include <thread>
#include <utility>
#include <sys/wait.h>
#include <unistd.h>

namespace qm {
namespace {

class BackupTest : public test::BackupFolderTest {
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

    static QStringList audit_actions(const QString& file)
    {
        db::Connection conn(file, db::Connection::Mode::ReadOnly);
        QStringList actions;
        for (const db::Row& row : conn.query("SELECT action FROM audit_log ORDER BY id")) {
            actions << row.text("action");
        }
        return actions;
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
    // do (waiting for a restore under way), each writing every punch reported stored to its
    // report as a line "P7 IN 2026-11-02 07:30:00", a punch that failed as "failed P7" and
    // the reason, and a punch that waited for a restore as "waiting". A refused punch (the
    // same employee again within a minute) is not written. They stop when told, and at the
    // latest when this goes.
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

        // The punches reported stored.
        std::vector<QStringList> reported() const
        {
            std::vector<QStringList> punches;
            for (const QString& line : lines()) {
                if (!line.startsWith(u"failed ") && line != u"waiting") {
                    punches.push_back(line.split(u' '));
                }
            }
            return punches;
        }

        QStringList failures() const { return lines().filter(QRegularExpression("^failed ")); }

        // How many punches have waited for a restore so far.
        qsizetype waits() const { return lines().count(QStringLiteral("waiting")); }

    private:
        QString stop_file() const { return prefix_ + QStringLiteral("_stop"); }

        QStringList lines() const
        {
            QStringList all;
            for (const QString& report : reports_) {
                all << QString::fromUtf8(test::file_bytes(report)).split(u'\n', Qt::SkipEmptyParts);
            }
            return all;
        }

        [[noreturn]] void punch_until_stopped(int first, int step, int count,
                                              const QString& report) const
        {
            const int out = ::open(QFile::encodeName(report).constData(),
                                   O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
            const auto write_line = [out](const QString& text) {
                const QByteArray line = (text + u'\n').toUtf8();
                return ::write(out, line.constData(), static_cast<size_t>(line.size())) >= 0;
            };
            bool written = true;
            const auto stopped = [this] { return QFileInfo::exists(stop_file()); };
            for (int i = first; written && !stopped(); i = (i + step) % count) {
                const QString number = QStringLiteral("P%1").arg(i);
                try {
                    PunchResult result;
                    after_restores([&] { result = punch(number, QStringLiteral("1234")); },
                                   [&] { written = write_line(QStringLiteral("waiting")); });
                    written = write_line(
                        number + u' '
                        + (result.event_type == PunchEvent::In ? QStringLiteral("IN")
                                                               : QStringLiteral("OUT"))
                        + u' ' + result.event_time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
                } catch (const ClockError&) {
                    // Refused, as the same employee's punch within a minute is.
                } catch (const std::exception& error) {
                    written = write_line(QStringLiteral("failed ") + number + u' '
                                         + QString::fromUtf8(error.what()));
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

// The ways a database stops opening at all: its first page or schema damaged, its header
// gone or unreadable, the file cut short. A restore then reads nothing of it, keeps it byte
// for byte as the safety copy, and puts the chosen records in its place.
TEST_F(BackupTest, ALiveFileThatNoLongerOpensIsReplacedAndKeptByteForByte)
{
    const qint64 employee = test::seed_employee("G1", "Grace", "Good");
    test::seed_clock(employee, "2026-11-02 07:30:00", "IN");
    const QString good = backup_database("good");
    add_contracts(1);  // a file of several hundred pages, so that its last one is a table's
    struct Case {
        const char* name;
        std::function<void(QByteArray&)> damage;
    };
    const std::vector<Case> cases = {
        {"page 1 after its header",
         [](QByteArray& bytes) { bytes.replace(100, 3000, QByteArray(3000, '\xa5')); }},
        {"zeroed header", [](QByteArray& bytes) { bytes.replace(0, 100, QByteArray(100, 0)); }},
        {"page size", [](QByteArray& bytes) { bytes[16] = 3; }},
        {"cut short by a page", [](QByteArray& bytes) { bytes.chop(4096); }},
        {"schema row", [](QByteArray&) {
             db::Connection conn(db_path(), db::Connection::Mode::ReadWrite);
             conn.exec("PRAGMA writable_schema = ON; UPDATE sqlite_master SET sql = "
                       "'CREATE TABLE audit_log (' WHERE name = 'audit_log';");
         }},
    };
    const QByteArray whole = test::file_bytes(db_path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::write_file(db_path(), whole);
        QByteArray bytes = whole;
        c.damage(bytes);
        if (bytes != whole) {
            test::write_file(db_path(), bytes);
        }
        const QByteArray damaged = test::file_bytes(db_path());
        EXPECT_THROW(db::initialize_database(), db::DbError);  // as a start would find it

        const QString safety = restore_database(good);
        EXPECT_EQ(test::file_bytes(safety), damaged);
        EXPECT_EQ(test::rights_of(db_path()), PRIVATE_FILE);
        db::initialize_database();
        EXPECT_EQ(integrity_of(db_path()), "ok");
        EXPECT_EQ(clock_events_in(db_path()), 1);
        EXPECT_EQ(test::count_rows("employee_documents"), 0);
        QFile::remove(safety);
    }
}

// A writer died before its log was folded into the file, and the file then stopped
// opening. The log goes with the damaged file into the safety copy, never beside the
// restored records: SQLite would take it for theirs and lay the damaged database's last
// pages over them.
TEST_F(BackupTest, ALogLeftBesideAFileThatNoLongerOpensGoesWithThatFile)
{
    const qint64 employee = test::seed_employee("G1", "Grace", "Good");
    const QString good = backup_database("good");
    const QString log = db_path() + "-wal";
    QByteArray file;
    QByteArray left_log;
    {
        // The files as the writer left them when it died, its change in the log alone.
        db::Connection writer = db::get_connection();
        writer.execute("UPDATE employees SET first_name = 'Lost' WHERE id = ?", {employee});
        file = test::file_bytes(db_path());
        left_log = test::file_bytes(log);
    }
    ASSERT_FALSE(left_log.isEmpty());
    file.replace(0, 100, QByteArray(100, '\0'));  // and its header since lost
    test::write_file(db_path(), file);
    test::write_file(log, left_log);
    test::write_file(db_path() + "-shm", QByteArray(32768, '\0'));

    const QString safety = join_path(backups_dir(), "safety.db");
    {
        db::Connection chosen(good, db::Connection::Mode::ReadOnly);
        replace_unreadable_database(chosen, safety, {});
    }
    EXPECT_EQ(test::file_bytes(safety), file);
    EXPECT_EQ(test::file_bytes(safety + "-wal"), left_log);
    for (const char* companion : {"-wal", "-journal", "-shm"}) {
        EXPECT_FALSE(QFileInfo::exists(db_path() + companion)) << companion;
    }
    db::initialize_database();
    EXPECT_EQ(integrity_of(db_path()), "ok");
    db::Connection conn = db::get_connection();
    EXPECT_EQ(conn.query_one("SELECT first_name FROM employees WHERE id = ?", {employee})
                  ->text("first_name"),
              "Grace");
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

    const QDateTime morning(QDate(2026, 11, 2), QTime(7, 30));
    auto_backup(morning);
    QStringList automatic = backup_names().filter(QStringLiteral("_auto.db"));
    ASSERT_EQ(automatic.size(), KEEP_AUTO_BACKUPS);
    EXPECT_FALSE(automatic.contains(QStringLiteral("archive_auto.db")));
    EXPECT_EQ(automatic.first(), u"quillmere_2020-01-07_000000_auto.db");
    EXPECT_EQ(automatic.last(), u"quillmere_2026-11-02_073000_auto.db");
    EXPECT_TRUE(backup_names().contains(QStringLiteral("quillmere_2020-01-01_000000.db")));
    EXPECT_TRUE(backup_names().contains(QStringLiteral("quillmere_2020-01-01_000000_before_restore.db")));

    // Another start an hour later finds the day's copy there already.
    const QStringList before = backup_names();
    auto_backup(morning.addSecs(3600));
    EXPECT_EQ(backup_names(), before);
}

// Damage that came after the day's copy was made, by a power cut or a file moved over the
// database, is found by every later start, which keeps no second copy of the day.
TEST_F(BackupTest, StartsAfterTheDaysCopyCheckTheDatabaseAndKeepNoCopy)
{
    EXPECT_EQ(auto_backup(), std::nullopt);
    const QStringList first = all_names(backups_dir());
    ASSERT_EQ(first.size(), 1);
    EXPECT_EQ(auto_backup(), std::nullopt);  // a second start on a sound database
    damage_live_database();
    const std::optional<DatabaseDamage> damage = auto_backup();
    ASSERT_TRUE(damage.has_value());
    EXPECT_EQ(damage->finding, "wrong # of entries in index idx_clock_emp_time");
    EXPECT_TRUE(damage->opens);
    EXPECT_EQ(damage->good_copy, join_path(backups_dir(), first[0]));
    EXPECT_EQ(all_names(backups_dir()), first);
    EXPECT_EQ(all_names(data_dir()).filter("check.db"), QStringList());  // the checked copy went
}

// Another copy of the program is making the day's copy: this start makes none of its own,
// and checks the database instead.
TEST_F(BackupTest, TheDaysCopyUnderWayElsewhereIsNotMadeTwice)
{
    const QString todays = join_path(backups_dir(), "quillmere_" + iso_text(local_today())
                                                        + "_070000_auto.db");
    const platform::PendingFile under_way(todays);
    damage_live_database();
    const std::optional<DatabaseDamage> damage = auto_backup();
    ASSERT_TRUE(damage.has_value());
    EXPECT_EQ(damage->finding, "wrong # of entries in index idx_clock_emp_time");
    EXPECT_TRUE(list_backups().empty());
}

// A copy is listed as a backup only once it has passed its check; its pages are told as
// they are copied, in steps, while the copy stays one state of the database.
TEST_F(BackupTest, ACopyIsListedOnlyOnceItsCheckHasPassed)
{
    add_contracts(24);
    const QStringList before = audit_actions(db_path());
    std::vector<std::pair<qint64, qint64>> pages;
    std::optional<std::size_t> listed_while_checking;
    const QString copy = backup_database(QString(), [&](BackupStep step, qint64 done,
                                                        qint64 total) {
        if (step == BackupStep::Copying) {
            pages.emplace_back(done, total);
            add_audit_line("Employee added");  // committed meanwhile, so in no copy
        } else if (step == BackupStep::Checking) {
            listed_while_checking = list_backups().size();
        }
    });
    ASSERT_GT(pages.size(), 1u);
    EXPECT_EQ(pages.back().first, pages.back().second);
    for (std::size_t i = 1; i < pages.size(); ++i) {
        EXPECT_GT(pages[i].first, pages[i - 1].first);
    }
    EXPECT_EQ(listed_while_checking, 0u);
    ASSERT_EQ(list_backups().size(), 1u);
    EXPECT_EQ(audit_actions(copy), before);
    EXPECT_EQ(integrity_of(copy), "ok");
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

    EXPECT_FALSE(restore_under_way());
    QStringList told;  // the live records and the copies when the caller is told
    bool under_way = false;
    const QString safety = restore_database(copy, [&] {
        told = audit_actions(db_path());
        told << QString::number(all_names(backups_dir()).filter("_before_restore.db").size());
        under_way = restore_under_way();
    });
    EXPECT_EQ(told, QStringList({"Employee added", "Employee changed", "1"}));
    EXPECT_TRUE(under_way);
    EXPECT_FALSE(restore_under_way());
    EXPECT_TRUE(safety.endsWith(QStringLiteral("_before_restore.db")));
    EXPECT_EQ(audit_actions(db_path()), QStringList({"Employee added"}));
    EXPECT_EQ(audit_actions(safety), QStringList({"Employee added", "Employee changed"}));
    EXPECT_EQ(all_names(data_dir()).filter(".part"), QStringList());
}

// The safety copy is read before the restore takes the write lock: what another program
// commits while it is read is found, and the copy is made again under the lock, so that it
// holds that change too.
TEST_F(BackupTest, AChangeCommittedWhileTheSafetyCopyIsReadIsInIt)
{
    add_audit_line("Employee added");
    const QString copy = backup_database();
    bool committed = false;
    const QString safety = restore_database(copy, {}, [&](BackupStep step, qint64 done, qint64) {
        if (step == BackupStep::SavingSafetyCopy && done > 0 && !committed) {
            add_audit_line("Employee changed");
            committed = true;
        }
    });
    ASSERT_TRUE(committed);
    EXPECT_EQ(audit_actions(safety), QStringList({"Employee added", "Employee changed"}));
    EXPECT_EQ(audit_actions(db_path()), QStringList({"Employee added"}));
    EXPECT_EQ(backup_names().filter("_before_restore").size(), 1);
}

// A restore under way in another copy of the program: a write waits for its end, is told
// so once, and then goes through.
TEST_F(BackupTest, AWriteWaitsForARestoreUnderWay)
{
    auto restoring = std::make_unique<platform::PendingFile>(db_path());  // as a restore holds
    std::promise<void> waiting;
    std::atomic<int> told = 0;
    std::thread writing([&] {
        after_restores([] { add_audit_line("Employee added"); }, [&] {
            if (++told == 1) {
                waiting.set_value();
            }
        });
    });
    waiting.get_future().wait();
    EXPECT_EQ(audit_actions(db_path()), QStringList());
    restoring.reset();
    writing.join();
    EXPECT_EQ(told, 1);
    EXPECT_EQ(audit_actions(db_path()), QStringList({"Employee added"}));
}

// A later start's check of the live database, asked to stop as the program ends, finds
// nothing and logs nothing; the next start checks again.
TEST_F(BackupTest, TheDaysCheckStopsWhenTheProgramEnds)
{
    EXPECT_EQ(auto_backup(), std::nullopt);  // the day's copy
    damage_live_database();
    std::stop_source ending;
    const test::LogCapture log;
    EXPECT_EQ(auto_backup(local_now(),
                          [&ending](BackupStep step, qint64, qint64) {
                              if (step == BackupStep::Checking) {
                                  ending.request_stop();
                              }
                          },
                          ending.get_token()),
              std::nullopt);
    EXPECT_TRUE(log.records().empty());
    EXPECT_TRUE(auto_backup().has_value());
}

// What a copy, a check or a restore that stopped part-way left beside the database goes at
// the next start: only the program's own temporary names, and none still being written.
TEST_F(BackupTest, OnlyTheProgramsOwnLeftoversBesideTheDatabaseAreRemoved)
{
    const QString folder = data_dir();
    for (const char* name : {"quillmere.db.a1B2c3.part", "quillmere.db.a1B2c3.part-journal",
                             "check.db.Zz9y8x.part", "notes.db.k3j4h5.part", "quillmere.db.part",
                             "holiday.mp4.part"}) {
        test::write_file(join_path(folder, QString::fromLatin1(name)), QByteArray("x"));
    }
    const platform::PendingFile being_written(db_path());
    remove_leftovers_beside_database();
    QStringList left = all_names(folder).filter(".part");
    QStringList kept = {"holiday.mp4.part", "notes.db.k3j4h5.part", "quillmere.db.part",
                        QFileInfo(being_written.path()).fileName()};
    left.sort();
    kept.sort();
    EXPECT_EQ(left, kept);
}

// Terminals in other processes punch throughout a restore of a large file: none of their
// punches fails, also while the records take longer to put in place than a writer waits
// for a lock, and each one reported stored is in the safety copy or the restored records.
TEST_F(BackupTest, NoPunchFailsOrIsLostDuringARestore)
{
    constexpr int PUNCHERS = 3;
    constexpr int STAFF = 600;
    add_punching_staff(STAFF);
    add_contracts(48);  // so that the copies take a while
    const QString chosen = backup_database();
    struct Round {
        const char* journal_mode;
        int first;  // employees who have not punched in the round before
        // Whether the records are put in place only after every puncher has met the restore
        // and more than a writer's wait has passed, as on a file of a gigabyte.
        bool slow;
    };
    // With the write-ahead log that every start sets, and with the rollback journal that
    // a file system without shared memory leaves.
    for (const Round round : {Round{"WAL", 0, true}, Round{"DELETE", STAFF / 2, false}}) {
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
        const auto slowly = [&punchers] {
            const QDeadlineTimer waited_out(db::BUSY_TIMEOUT_MS + 1000);
            const QDeadlineTimer patience(30000);
            while ((punchers.waits() < PUNCHERS || !waited_out.hasExpired())
                   && !patience.hasExpired()) {
                QThread::msleep(20);
            }
        };
        QString safety;
        ASSERT_NO_THROW(safety = restore_database(chosen, round.slow ? std::function(slowly)
                                                                     : std::function<void()>()));
        wait_for_punches(db_path(), 6);
        punchers.stop();
        EXPECT_EQ(punchers.failures(), QStringList());
        if (round.slow) {
            EXPECT_GE(punchers.waits(), PUNCHERS);
        }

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

}  // namespace
}  // namespace qm
