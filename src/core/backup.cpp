#include "core/backup.h"

#include "core/errors.h"
#include "core/local_time.h"
#include "core/log.h"
#include "core/paths.h"
#include "core/pay_codes.h"
#include "core/payroll.h"
#include "core/private_files.h"
#include "db/database.h"
#include "db/schema_shape.h"
#include "db/sqlite.h"
#include "platform/pending_file.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <string>

namespace qm {
namespace {

constexpr int BUSY_PAUSE_MS = 50;
// The longest a copy waits for another connection's lock, like every other operation.
constexpr int LOCK_WAIT_MS = 5000;
constexpr qint64 COPY_CHUNK_BYTES = 1 << 20;

const QString NOT_A_BACKUP = QStringLiteral("That file is not a Quillmere backup.");
const QString DAMAGED = QStringLiteral("That file is damaged and cannot be restored.");
const QString IN_USE =
    QStringLiteral("That file is the database in use. Please choose a backup copy.");

// The tables whose rows a backup must let us count.
const char* const COUNTED_TABLES[] = {"users", "employees", "clock_events"};
// What SQLite may keep beside a database that holds records not yet in the file itself.
const char* const UNFINISHED_WRITES[] = {"-wal", "-journal"};

// Moves what the write-ahead log holds into the file as far as no reader still needs it,
// without waiting for anyone. A log that cannot be folded in now is folded in later.
void fold_in_log(db::Connection& conn)
{
    sqlite3_wal_checkpoint_v2(conn.handle(), nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
}

// The live database, opened to be read whole. Opened for writing, so that a journal a
// crashed writer left behind is rolled back before the first page is read.
db::Connection open_live()
{
    db::Connection conn(db_path(), db::Connection::Mode::ReadWrite);
    fold_in_log(conn);
    return conn;
}

[[noreturn]] void raise_result(int result)
{
    throw db::DbError(result & 0xff, result, QString::fromUtf8(sqlite3_errstr(result)));
}

// SQLite's online backup of the source's main database onto the destination's. From its
// first step until it is finished or dropped it holds the destination's write lock, so that
// nothing else commits there meanwhile; dropped unfinished, it leaves the destination as it
// was. While either side is locked a step pauses briefly and tries again, for at most
// LOCK_WAIT_MS.
class PageCopy {
public:
    PageCopy(db::Connection& source, db::Connection& destination)
        : backup_(sqlite3_backup_init(destination.handle(), "main", source.handle(), "main"))
    {
        if (backup_ == nullptr) {
            destination.raise(sqlite3_errcode(destination.handle()));
        }
    }
    PageCopy(const PageCopy&) = delete;
    PageCopy& operator=(const PageCopy&) = delete;
    ~PageCopy() { sqlite3_backup_finish(backup_); }

    // Takes the destination's write lock, copying nothing yet: a step of no pages.
    void lock() { step(0, SQLITE_OK); }

    // Copies every page in one step, so that the copy is one consistent state of the
    // source, and commits it.
    void finish() { step(-1, SQLITE_DONE); }

private:
    void step(int pages, int wanted)
    {
        const QDeadlineTimer deadline(LOCK_WAIT_MS);
        int result = SQLITE_OK;
        for (;;) {
            result = sqlite3_backup_step(backup_, pages);
            const bool busy = result == SQLITE_BUSY || result == SQLITE_LOCKED;
            if (!busy || deadline.hasExpired()) {
                break;
            }
            QThread::msleep(BUSY_PAUSE_MS);
        }
        if (result != wanted) {
            raise_result(result);
        }
    }

    sqlite3_backup* backup_;
};

void copy_pages(db::Connection& source, db::Connection& destination)
{
    PageCopy(source, destination).finish();
}

// The first line of SQLite's quick check: "ok" for a file without damage.
QString quick_check(db::Connection& conn)
{
    return conn.query_one("PRAGMA quick_check")->text("quick_check");
}

// A copy of a database in write-ahead-log mode starts out in that mode too: this makes it a
// file with a rollback journal, which any SQLite opens without leaving files beside it.
void use_rollback_journal(db::Connection& conn)
{
    conn.query_one("PRAGMA journal_mode = DELETE");
}

// For a file of our own under a temporary name: one that a crash leaves half-written is
// thrown away, and a finished copy is flushed to disk whole before it takes its name.
void without_flushing(db::Connection& conn)
{
    conn.exec("PRAGMA synchronous = OFF");
}

// Refuses a copy that does not pass its check, once it is an ordinary SQLite file.
void check_copy(db::Connection& copy)
{
    use_rollback_journal(copy);
    const QString verdict = quick_check(copy);
    if (verdict != u"ok") {
        throw DataError(QStringLiteral("The copy did not pass its check: %1").arg(verdict));
    }
    copy.close();
}

// Copies the database of `source` to `final_path` through a temporary file that takes the
// final name only once the copy has passed its check and is on disk.
void write_copy(db::Connection& source, const QString& final_path)
{
    platform::PendingFile file(final_path);
    {
        db::Connection copy(file.path(), db::Connection::Mode::ReadWrite);
        without_flushing(copy);
        copy_pages(source, copy);
        check_copy(copy);
    }
    file.put_in_place();
}

QString backup_path(const QString& label)
{
    const QString stamp = local_now().toString(QStringLiteral("yyyy-MM-dd_HHmmss"));
    const QString suffix = label.isEmpty() ? QString() : u'_' + label;
    return join_path(backups_dir(),
                     QStringLiteral("quillmere_") + stamp + suffix + QStringLiteral(".db"));
}

QString copy_live_database(const QString& label)
{
    const QString path = backup_path(label);
    db::Connection source = open_live();
    write_copy(source, path);
    return path;
}

QStringList names_in(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::NoSort);
}

bool same_file(const QString& a, const QString& b)
{
    std::error_code error;
    return std::filesystem::equivalent(std::filesystem::path(a.toStdU16String()),
                                       std::filesystem::path(b.toStdU16String()), error);
}

// `to` is open unbuffered, so that every write that fails says so at once, the last one
// included, rather than in a flush that nobody checks.
void copy_bytes(QFile& from, QFile& to)
{
    while (!from.atEnd()) {
        const QByteArray chunk = from.read(COPY_CHUNK_BYTES);
        if (chunk.isEmpty() && from.error() != QFileDevice::NoError) {
            throw OsError(QStringLiteral("Could not read %1: %2")
                              .arg(from.fileName(), from.errorString()));
        }
        if (to.write(chunk) != chunk.size()) {
            throw OsError(
                QStringLiteral("Could not write %1: %2").arg(to.fileName(), to.errorString()));
        }
    }
}

// Writes the bytes of the live database's file to `to`, read through the connection's own
// file: opening and closing a file of our own on it would give up every lock this process
// holds there.
void copy_live_file(db::Connection& live, QFile& to)
{
    sqlite3_file* file = nullptr;
    sqlite3_file_control(live.handle(), "main", SQLITE_FCNTL_FILE_POINTER, &file);
    if (file == nullptr || file->pMethods == nullptr) {
        throw OsError(QStringLiteral("Could not read %1").arg(db_path()));
    }
    sqlite3_int64 size = 0;
    int result = file->pMethods->xFileSize(file, &size);
    QByteArray chunk;
    for (sqlite3_int64 offset = 0; result == SQLITE_OK && offset < size; offset += chunk.size()) {
        chunk.resize(
            static_cast<qsizetype>(std::min<sqlite3_int64>(COPY_CHUNK_BYTES, size - offset)));
        result = file->pMethods->xRead(file, chunk.data(), static_cast<int>(chunk.size()), offset);
        if (result == SQLITE_OK && to.write(chunk) != chunk.size()) {
            throw OsError(
                QStringLiteral("Could not write %1: %2").arg(to.fileName(), to.errorString()));
        }
    }
    if (result != SQLITE_OK) {
        raise_result(result);
    }
}

// A copy of the live database while a restore holds its write lock on `live`. With the
// write-ahead log, readers go on reading what was last committed. With a rollback journal
// the lock keeps readers out too, but then the file itself holds exactly what was last
// committed and nobody can change it, so it is copied as it is.
QString copy_locked_database(db::Connection& live, bool write_ahead_log, const QString& label)
{
    if (write_ahead_log) {
        return copy_live_database(label);
    }
    const QString path = backup_path(label);
    platform::PendingFile file(path);
    {
        QFile to(file.path());
        if (!to.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
            throw OsError(
                QStringLiteral("Could not write %1: %2").arg(to.fileName(), to.errorString()));
        }
        copy_live_file(live, to);
    }
    {
        db::Connection copy(file.path(), db::Connection::Mode::ReadWrite);
        without_flushing(copy);
        check_copy(copy);
    }
    file.put_in_place();
    return path;
}

// Puts the bytes of the chosen file, and of a log or journal that SQLite left beside it,
// into the private file `staged` and beside it, so that opening `staged` finds what opening
// the chosen file would, while the chosen file and its folder stay untouched.
void stage_chosen_file(const QString& chosen, const QString& staged)
{
    QFile from(chosen);
    if (!QFileInfo(chosen).isFile() || !from.open(QIODevice::ReadOnly)) {
        throw ValueError(NOT_A_BACKUP);
    }
    QFile to(staged);
    if (!to.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
        throw OsError(QStringLiteral("Could not write %1: %2").arg(staged, to.errorString()));
    }
    copy_bytes(from, to);
    for (const char* suffix : UNFINISHED_WRITES) {
        QFile companion(chosen + QLatin1StringView(suffix));
        if (!companion.exists() || !companion.open(QIODevice::ReadOnly)) {
            continue;
        }
        QFile copy(staged + QLatin1StringView(suffix));
        if (!copy.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered,
                       PRIVATE_FILE)) {
            throw OsError(QStringLiteral("Could not write %1: %2")
                              .arg(copy.fileName(), copy.errorString()));
        }
        copy_bytes(companion, copy);
    }
}

QString lacking(const db::TableColumn& missing)
{
    return QStringLiteral("That file is not a Quillmere backup: its %1 table has no %2 column.")
        .arg(missing.table, missing.column);
}

QString unlike(const db::TableDifference& difference)
{
    return (difference.foreign
                ? QStringLiteral("That file is not a Quillmere backup: it has a %1 table, which "
                                 "Quillmere does not make.")
                : QStringLiteral("That file is not a Quillmere backup: its %1 table is not made "
                                 "the way Quillmere makes it."))
        .arg(difference.table);
}

// Every run as the payroll page lists it, and a final run's lines, which are read from
// their snapshots: one that does not read back would leave a run that can't be listed.
bool pay_runs_read_back(db::Connection& conn)
{
    try {
        for (const PayRun& run : list_runs(conn)) {
            if (!run.is_draft()) {
                run_lines(conn, run.id);
            }
        }
    } catch (const DataError&) {
        return false;
    }
    return true;
}

// Refuses, after the next start's upgrade, a database whose tables are not the program's
// own, or that holds a pay run that does not read back.
void check_upgraded(db::Connection& conn)
{
    if (const std::optional<db::TableColumn> missing = db::missing_column(conn)) {
        throw ValueError(lacking(*missing));
    }
    if (const std::optional<db::TableDifference> difference = db::table_difference(conn)) {
        throw ValueError(unlike(*difference));
    }
    if (!pay_runs_read_back(conn)) {
        throw ValueError(QStringLiteral(
            "That file is not a Quillmere backup: a pay run in it can't be read."));
    }
}

// Opens the staged copy of a chosen file as an ordinary database and refuses it unless it
// can serve as the program's database once the next start has upgraded it.
db::Connection open_checked(const QString& staged)
{
    try {
        db::Connection conn(staged, db::Connection::Mode::ReadWrite);
        without_flushing(conn);
        use_rollback_journal(conn);
        if (quick_check(conn) != u"ok") {
            throw ValueError(DAMAGED);
        }
        for (const char* table : COUNTED_TABLES) {
            conn.query_one(std::string("SELECT COUNT(*) FROM ") + table);
        }
        // The program makes no triggers or views; a file that has some could change what
        // later statements do, so it is not taken for one of ours.
        const qint64 extras = conn.query_one("SELECT COUNT(*) AS n FROM sqlite_master "
                                             "WHERE type IN ('trigger', 'view')")
                                  ->integer("n");
        if (extras > 0) {
            throw ValueError(NOT_A_BACKUP);
        }
        {
            // Tried on the copy and rolled back: the upgrade itself is the next start's.
            db::Transaction trial(conn);
            db::upgrade_schema(conn);
            check_upgraded(conn);
        }
        return conn;
    } catch (const db::DbError& error) {
        throw ValueError(error.code() == SQLITE_CORRUPT ? DAMAGED : NOT_A_BACKUP);
    }
}

qint64 page_size(db::Connection& conn)
{
    return conn.query_one("PRAGMA page_size")->integer("page_size");
}

bool uses_write_ahead_log(db::Connection& conn)
{
    return conn.query_one("PRAGMA journal_mode")->text("journal_mode") == u"wal";
}

// A database in write-ahead-log mode takes pages of its own size only.
void match_page_size(db::Connection& chosen, db::Connection& live)
{
    const qint64 wanted = page_size(live);
    if (page_size(chosen) != wanted) {
        chosen.exec("PRAGMA page_size = " + std::to_string(wanted));
        chosen.exec("VACUUM");
    }
}

}  // namespace

QString backup_database(const QString& label)
{
    platform::remove_leftovers(backups_dir());
    return copy_live_database(label);
}

std::vector<BackupEntry> list_backups()
{
    const QString folder = backups_dir();
    QStringList names;
    for (const QString& name : names_in(folder)) {
        if (name.toLower().endsWith(u".db")) {
            names << name;
        }
    }
    std::sort(names.begin(), names.end(), std::greater<>());
    std::vector<BackupEntry> entries;
    for (const QString& name : names) {
        const QString path = join_path(folder, name);
        const QFileInfo info(path);
        if (!info.exists()) {
            continue;  // removed while the folder was being read
        }
        entries.push_back({path, std::max<qint64>(1, info.size() / 1024),
                           info.lastModified().toString(QStringLiteral("yyyy-MM-dd HH:mm"))});
    }
    return entries;
}

void auto_backup()
{
    try {
        const QString today = iso_text(local_today());
        const QString folder = backups_dir();
        if (!QFileInfo::exists(db_path())) {
            return;
        }
        const QString todays_prefix = QStringLiteral("quillmere_") + today;
        for (const QString& name : names_in(folder)) {
            if (name.startsWith(todays_prefix) && name.endsWith(u"_auto.db")) {
                return;
            }
        }
        backup_database(QStringLiteral("auto"));
        QStringList automatic;
        for (const QString& name : names_in(folder)) {
            if (name.endsWith(u"_auto.db")) {
                automatic << name;
            }
        }
        std::sort(automatic.begin(), automatic.end());
        for (qsizetype i = 0; i + KEEP_AUTO_BACKUPS < automatic.size(); ++i) {
            if (!QFile::remove(join_path(folder, automatic[i]))) {
                return;
            }
        }
    } catch (...) {
        // A backup problem must never stop the program from opening.
        logger().error(QStringLiteral("The day's automatic backup could not be made"),
                       std::current_exception());
    }
}

void check_backup_file(const QString& path)
{
    platform::PendingFile staged(join_path(backups_dir(), QStringLiteral("restore_check.db")));
    stage_chosen_file(path, staged.path());
    open_checked(staged.path());
}

QString restore_database(const QString& path, const std::function<void()>& before_replacing)
{
    if (same_file(path, db_path())) {
        throw ValueError(IN_USE);
    }
    platform::remove_leftovers(backups_dir());
    platform::PendingFile staged(join_path(backups_dir(), QStringLiteral("restore.db")));
    stage_chosen_file(path, staged.path());
    db::Connection chosen = open_checked(staged.path());
    db::Connection live(db_path(), db::Connection::Mode::ReadWrite);
    match_page_size(chosen, live);
    const bool write_ahead_log = uses_write_ahead_log(live);

    // Nothing else commits from before the safety copy until the chosen records are in
    // place: a change stored before is in the safety copy, and one that comes meanwhile
    // waits and lands in the restored records, or fails after its wait as any other would.
    QString safety_copy;
    {
        PageCopy replacement(chosen, live);
        replacement.lock();
        safety_copy =
            copy_locked_database(live, write_ahead_log, QStringLiteral("before_restore"));
        if (before_replacing) {
            before_replacing();
        }
        replacement.finish();
    }
    fold_in_log(live);
    return safety_copy;
}

}  // namespace qm
