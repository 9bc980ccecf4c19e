// The program started as its own process: the self-test, the start-up's failures and what
// every start does first.

#include "db/sqlite.h"

#include "support/bound_account.h"
#include "support/damaged_index.h"
#include "support/file_rights.h"
#include "support/files.h"

#include <QDate>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>
#include <utility>

namespace {

using qm::test::file_bytes;
using qm::test::write_file;

const QString PROGRAM = QStringLiteral(QUILLMERE_PROGRAM);

struct Outcome {
    int status = -1;
    QString errors;  // what the program wrote to its standard error stream
};

class StartupTest : public ::testing::Test {
protected:
    // No display, no Qt platform named, the data folder `data`, and the system's
    // temporary folder inside this test's folder.
    StartupTest()
    {
        environment.insert("TMPDIR", dir.path());
        environment.remove("DISPLAY");
        environment.remove("WAYLAND_DISPLAY");
        environment.remove("QT_QPA_PLATFORM");
        environment.insert("QUILLMERE_DATA_DIR", data());
    }

    Outcome run(const QStringList& arguments, const QString& program = PROGRAM) const
    {
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(program, arguments);
        EXPECT_TRUE(process.waitForFinished(60000)) << arguments.join(' ').toStdString();
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        return {process.exitCode(), QString::fromLocal8Bit(process.readAllStandardError())};
    }

    // Starts the program on the offscreen platform, and ends it once `reached` holds, or
    // after 30 seconds; gives whether it held.
    bool start_until(const std::function<bool()>& reached)
    {
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(PROGRAM, QStringList());
        const QDeadlineTimer patience(30000);
        while (!reached() && !patience.hasExpired()) {
            QThread::msleep(20);
        }
        process.kill();
        process.waitForFinished();
        return reached();
    }

    QString data() const { return dir.filePath("data"); }
    QString verdict_path() const { return dir.filePath("verdict.txt"); }

    QString verdict() const
    {
        return QString::fromUtf8(file_bytes(verdict_path()));
    }

    // A copy of the program in a folder of its own, with only the named assets beside it.
    QString copy_of_program(const QStringList& assets) const
    {
        const QString folder = dir.filePath("copy");
        EXPECT_TRUE(QDir().mkpath(folder + "/assests"));
        const QString copy = folder + "/quillmere";
        EXPECT_TRUE(QFile::copy(PROGRAM, copy));
        const QString source = QFileInfo(PROGRAM).absolutePath() + "/assests/";
        for (const QString& asset : assets) {
            EXPECT_TRUE(QFile::copy(source + asset, folder + "/assests/" + asset));
        }
        return copy;
    }

    // A database as the program leaves it, made by a self-test run.
    QString made_database()
    {
        const QString verdict = dir.filePath("made.txt");
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(PROGRAM, {"--selftest", verdict});
        EXPECT_TRUE(process.waitForFinished(60000));
        const QFileInfoList folders = QDir(dir.path()).entryInfoList({"quillmere-selftest-*"});
        EXPECT_FALSE(folders.isEmpty());
        return folders.isEmpty() ? QString() : folders.first().filePath() + "/quillmere.db";
    }

    QTemporaryDir dir;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
};

// Whether the database has moved to its write-ahead log: the file's header then gives 2 for
// its format.
bool in_write_ahead_log(const QString& database)
{
    return file_bytes(database).mid(18, 1) == "\x02";
}

constexpr QFile::Permissions OWNER_ONLY_FILE = QFile::ReadOwner | QFile::WriteOwner;
constexpr QFile::Permissions OWNER_ONLY_FOLDER = OWNER_ONLY_FILE | QFile::ExeOwner;
constexpr QFile::Permissions READABLE_FILE = OWNER_ONLY_FILE | QFile::ReadGroup | QFile::ReadOther;

TEST_F(StartupTest, SelftestPassesWithoutDisplayAndWinsOverTheTerminal)
{
    write_file(verdict_path(), "an older verdict that is longer than the new one\n");

    for (int runs = 1; runs <= 2; ++runs) {
        const Outcome outcome = run({"--selftest", verdict_path(), "--terminal"});
        EXPECT_EQ(outcome.status, 0) << outcome.errors.toStdString();
        EXPECT_EQ(verdict(), "OK compiled=True\n");
        // Each run made its database in a new private folder, which stays behind.
        const QFileInfoList folders = QDir(dir.path()).entryInfoList({"quillmere-selftest-*"});
        ASSERT_EQ(folders.size(), runs);
        for (const QFileInfo& folder : folders) {
            EXPECT_EQ(folder.permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
            EXPECT_TRUE(QFileInfo::exists(folder.filePath() + "/quillmere.db"));
            // The empty timesheet it wrote stays in its own folder.
            QFile pdf(folder.filePath() + "/qm.pdf");
            ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
            EXPECT_TRUE(pdf.readAll().startsWith("%PDF-"));
        }
    }
    // Nothing was written into the shared temporary folder itself.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("qm.pdf")));
    // The user's data folder was never used: no log file, no database.
    EXPECT_FALSE(QFileInfo::exists(data()));
}

TEST_F(StartupTest, SelftestNamesTheFirstMissingAsset)
{
    struct Case {
        QStringList assets;
        QString missing;
    };
    for (const Case& c : {Case{{}, "logo.png"}, Case{{"logo.png"}, "quillmere.ico"}}) {
        QDir(dir.filePath("copy")).removeRecursively();
        const Outcome outcome = run({"--selftest", verdict_path()}, copy_of_program(c.assets));
        EXPECT_EQ(outcome.status, 1);
        EXPECT_EQ(verdict(), "FAILED RuntimeError('missing " + c.missing + "')\n");
        EXPECT_TRUE(outcome.errors.contains("RuntimeError: missing " + c.missing));
    }
}

TEST_F(StartupTest, SelftestWithoutAPlaceForItsVerdictFails)
{
    const QString path = dir.filePath("no such folder/verdict.txt");
    EXPECT_EQ(run({"--selftest", path}).status, 1);
    EXPECT_FALSE(QFileInfo::exists(path));

    const Outcome outcome = run({"--selftest"});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_TRUE(outcome.errors.contains("--selftest")) << outcome.errors.toStdString();
    EXPECT_FALSE(QFileInfo::exists(data() + "/logs"));
}

TEST_F(StartupTest, ErrorDuringTheStartIsLoggedAndEndsWithStatusOne)
{
    // A folder where the database file should be: the database cannot be opened.
    ASSERT_TRUE(QDir().mkpath(data() + "/quillmere.db"));
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    const Outcome outcome = run({});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_TRUE(outcome.errors.contains("DbError: ")) << outcome.errors.toStdString();

    QFile log(data() + "/logs/quillmere.log");
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(log.readAll()).split('\n');
    const qsizetype crash = lines.indexOf(QRegularExpression(".* CRITICAL Unhandled error$"));
    ASSERT_GE(crash, 0);
    ASSERT_LT(crash + 1, lines.size());
    EXPECT_TRUE(lines[crash + 1].startsWith("DbError: ")) << lines[crash + 1].toStdString();
}

TEST_F(StartupTest, DamagedDataFolderEndsWithStatusOneAndTheReason)
{
    const QByteArray database = file_bytes(made_database());
    ASSERT_GT(database.size(), 4096);
    struct Case {
        const char* name;
        std::function<void()> damage;
        const char* told;    // what the standard error stream says
        const char* logged;  // what the log file holds, when it could take the error
        bool needs_rights;   // tried as an account that file rights bind
    };
    const QString db = data() + "/quillmere.db";
    const char* const UNHANDLED = "CRITICAL Unhandled error";
    // A file that no longer opens as a database is told as damage, with the way back.
    const char* const UNREADABLE = "Quillmere can't open its database, because the file is "
                                   "damaged:";
    const char* const NOT_OPENED = "ERROR The database can't be opened";
    const std::vector<Case> cases = {
        {"garbage", [&] { write_file(db, QByteArray(8192, 'x')); }, UNREADABLE, NOT_OPENED, false},
        {"truncated", [&] { write_file(db, database.left(100)); }, UNREADABLE, NOT_OPENED, false},
        {"logs is a file", [&] { write_file(data() + "/logs", "not a folder"); },
         "OsError: Could not create the folder", nullptr, false},
        // A database file that is only read-only is given back its owner's write (as the
        // rights test below shows); one in a folder that may not be written stays so.
        {"read-only folder",
         [&] {
             write_file(db, database);
             QDir().mkpath(data() + "/logs");
             QDir().mkpath(data() + "/backups");
             QFile::setPermissions(data(), QFile::ReadOwner | QFile::ExeOwner);
         },
         "DbError: ", UNHANDLED, true},
    };
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    // Beside its assets in the test's own folder, where the bound account reaches it.
    const QString program = copy_of_program({"logo.png", "quillmere.ico"});
    for (const Case& c : cases) {
        QFile::setPermissions(data(), OWNER_ONLY_FOLDER);
        QDir(data()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(data()));
        c.damage();
        const auto start_fails = [&] {
            const Outcome outcome = run({}, program);
            EXPECT_EQ(outcome.status, 1) << c.name;
            EXPECT_TRUE(outcome.errors.contains(c.told))
                << c.name << ": " << outcome.errors.toStdString();
        };
        if (c.needs_rights) {
            qm::test::give_to_bound_account(dir.path());
            qm::test::as_bound_account(dir.path(), start_fails);
            if (IsSkipped()) {
                return;
            }
        } else {
            start_fails();
        }
        QFile::setPermissions(data(), OWNER_ONLY_FOLDER);
        const QByteArray log = file_bytes(data() + "/logs/quillmere.log");
        if (c.logged) {
            EXPECT_TRUE(log.contains(c.logged)) << c.name;
        } else {
            EXPECT_FALSE(log.contains(UNHANDLED)) << c.name;
        }
    }
}

TEST_F(StartupTest, ADamagedDatabaseIsToldAtOnceAndTheStartGoesOn)
{
    const QString db = data() + "/quillmere.db";
    const QString good = data() + "/backups/quillmere_2020-01-01_000000_auto.db";
    ASSERT_TRUE(QDir().mkpath(data() + "/backups"));
    write_file(db, file_bytes(made_database()));
    write_file(good, file_bytes(db));
    {
        qm::db::Connection conn(db, qm::db::Connection::Mode::ReadWrite);
        conn.exec("INSERT INTO employees (employee_no, first_name, last_name, pin_hash, pin_salt) "
                  "VALUES ('E1', 'Ann', 'Bee', 'h', 's');"
                  "INSERT INTO clock_events (employee_id, event_time, event_type) "
                  "VALUES (1, '2026-11-02 07:30:00', 'IN');");
    }
    qm::test::damage_clock_index(db);

    environment.insert("QT_QPA_PLATFORM", "offscreen");
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(PROGRAM, QStringList());
    ASSERT_TRUE(process.waitForStarted());
    const QString told = "The newest backup that passes the check is:\n" + good;
    QString errors;
    const QDeadlineTimer patience(30000);
    while (!errors.contains(told) && process.state() == QProcess::Running
           && !patience.hasExpired()) {
        process.waitForReadyRead(100);
        errors += QString::fromLocal8Bit(process.readAllStandardError());
    }
    // Told, and still running: on to the first window, not ended.
    EXPECT_EQ(process.state(), QProcess::Running);
    process.kill();
    process.waitForFinished();
    EXPECT_TRUE(errors.contains("Quillmere's database file is damaged")) << errors.toStdString();
    EXPECT_TRUE(errors.contains(told)) << errors.toStdString();
    EXPECT_TRUE(file_bytes(data() + "/logs/quillmere.log")
                    .contains("ERROR The day's check found the database damaged"));
    EXPECT_EQ(QDir(data() + "/backups").entryList(QDir::Files),
              QStringList{QFileInfo(good).fileName()});
}

// A database that opens, with the employees' page damaged: the start's own reading of the
// employees, off the window's thread once the window is shown, meets the damage, which is
// told with its way back, and the program goes on.
TEST_F(StartupTest, AStartThatMeetsADamagedTableGoesOn)
{
    const QString db = data() + "/quillmere.db";
    ASSERT_TRUE(QDir().mkpath(data() + "/backups"));
    write_file(db, file_bytes(made_database()));
    qm::db::Connection(db, qm::db::Connection::Mode::ReadWrite)
        .exec("PRAGMA journal_mode = DELETE");
    qm::test::damage_table_page(db, "employees");
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(PROGRAM, QStringList());
    ASSERT_TRUE(process.waitForStarted());
    QString errors;
    const auto met = [this] {
        return file_bytes(data() + "/logs/quillmere.log")
            .contains("ERROR The start met a damaged database");
    };
    const QDeadlineTimer patience(30000);
    while ((!errors.contains("What SQLite found") || !met())
           && process.state() == QProcess::Running && !patience.hasExpired()) {
        process.waitForReadyRead(100);
        errors += QString::fromLocal8Bit(process.readAllStandardError());
    }
    EXPECT_EQ(process.state(), QProcess::Running);
    process.kill();
    process.waitForFinished();
    EXPECT_TRUE(errors.contains("Quillmere's database file is damaged")) << errors.toStdString();
    EXPECT_TRUE(met());
}

// A database that opens no more, its first page or its schema damaged or the file cut
// short: the start says so, with the newest good backup, where nobody could answer the
// question that a screen would ask, and ends, having written nothing to the file.
TEST_F(StartupTest, ADatabaseThatNoLongerOpensIsToldWithTheNewestGoodBackup)
{
    const QString db = data() + "/quillmere.db";
    const QString good = data() + "/backups/quillmere_2020-01-01_000000_auto.db";
    const QByteArray database = file_bytes(made_database());
    struct Case {
        const char* name;
        std::function<void()> damage;
        const char* found;  // what SQLite says, below the plain words
    };
    const auto replaced = [&](qsizetype from, const QByteArray& bytes) {
        write_file(db, QByteArray(database).replace(from, bytes.size(), bytes));
    };
    const std::vector<Case> cases = {
        {"zeroed header", [&] { replaced(0, QByteArray(100, '\0')); }, "file is not a database"},
        {"page 1 after its header", [&] { replaced(100, QByteArray(3000, '\xa5')); },
         "database disk image is malformed"},
        {"page size", [&] { replaced(16, QByteArray(1, '\x03')); }, "file is not a database"},
        {"schema row",
         [&] {
             write_file(db, database);
             qm::db::Connection conn(db, qm::db::Connection::Mode::ReadWrite);
             conn.exec("PRAGMA journal_mode = DELETE; PRAGMA writable_schema = ON;"
                       "UPDATE sqlite_master SET sql = 'CREATE TABLE audit_log (' "
                       "WHERE name = 'audit_log';");
         },
         "malformed database schema (audit_log)"},
        {"cut short by a page", [&] { write_file(db, database.chopped(4096)); },
         "database disk image is malformed"},
    };
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(data()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(data() + "/backups"));
        write_file(good, database);
        c.damage();
        const QByteArray damaged = file_bytes(db);
        const Outcome outcome = run({});
        EXPECT_EQ(outcome.status, 1);
        EXPECT_TRUE(outcome.errors.contains("Quillmere can't open its database, because the "
                                            "file is damaged:\n" + db))
            << outcome.errors.toStdString();
        EXPECT_TRUE(outcome.errors.contains("The newest backup that passes the check is:\n"
                                            + good))
            << outcome.errors.toStdString();
        EXPECT_TRUE(outcome.errors.contains(QStringLiteral("What SQLite found, for whoever "
                                                           "repairs the file:\n")
                                            + c.found))
            << outcome.errors.toStdString();
        EXPECT_EQ(file_bytes(db), damaged);  // nothing written
    }
}

TEST_F(StartupTest, DataFilesAreTheOwnersOnlyAfterAStartInAnOpenFolder)
{
    const QByteArray database = file_bytes(made_database());
    const QString backups = data() + "/backups";
    const QString old_backup = backups + "/quillmere_2020-01-01_000000.db";
    ASSERT_TRUE(QDir().mkpath(backups));
    for (const QString& folder : {data(), backups}) {
        ASSERT_TRUE(QFile::setPermissions(folder, qm::test::OPEN_FOLDER));
    }
    // The database read-only besides, as another program may leave it: the start gives its
    // owner the write back.
    const QFile::Permissions read_only = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
    for (const auto& [file, rights] : {std::pair{data() + "/quillmere.db", read_only},
                                       std::pair{old_backup, READABLE_FILE}}) {
        write_file(file, database);
        ASSERT_TRUE(QFile::setPermissions(file, rights));
    }

    // Started once the day's copy exists and the database has moved to its write-ahead log.
    const QString todays_copy =
        backups + "/quillmere_" + QDate::currentDate().toString(Qt::ISODate);
    ASSERT_TRUE(start_until([&] {
        const QStringList names = QDir(backups).entryList({"*_auto.db"});
        return !names.isEmpty() && (backups + '/' + names[0]).startsWith(todays_copy)
               && in_write_ahead_log(data() + "/quillmere.db")
               && QFileInfo::exists(data() + "/logs/quillmere.log");
    }));

    const QString todays = backups + '/' + QDir(backups).entryList({"*_auto.db"})[0];
    for (const QString& file : {data() + "/quillmere.db", data() + "/quillmere.db-wal",
                                data() + "/quillmere.db-shm", old_backup, todays,
                                data() + "/logs/quillmere.log"}) {
        if (QFileInfo::exists(file)) {
            EXPECT_EQ(qm::test::rights_of(file), OWNER_ONLY_FILE) << file.toStdString();
        }
    }
    EXPECT_EQ(qm::test::rights_of(data() + "/logs"), OWNER_ONLY_FOLDER);
}

TEST_F(StartupTest, TheStartRemovesContractCopiesThatAKilledCopyLeftBehind)
{
    // A contract opened from a copy of the program that was then killed.
    const QString left = dir.filePath("quillmere_k1lled_0");
    ASSERT_TRUE(QDir().mkpath(left));
    write_file(left + "/1_offer.pdf", "%PDF-1.4 the contract");
    // Swept behind the first window.
    EXPECT_TRUE(start_until([&] { return !QFileInfo::exists(left); }));
}

// A put-back of a backup that was killed part-way left its records beside the database,
// the size of a database: the next start removes them, and nothing else there.
TEST_F(StartupTest, TheStartRemovesWhatAKilledPutBackLeftBesideTheDatabase)
{
    const QByteArray database = file_bytes(made_database());
    ASSERT_TRUE(QDir().mkpath(data()));
    write_file(data() + "/quillmere.db", database);
    const QString left = data() + "/quillmere.db.a1B2c3.part";
    const QString others = data() + "/notes.db.a1B2c3.part";
    write_file(left, database);
    write_file(others, "another program's");
    EXPECT_TRUE(start_until([&] { return !QFileInfo::exists(left); }));
    EXPECT_TRUE(QFileInfo::exists(others));
}

}  // namespace
