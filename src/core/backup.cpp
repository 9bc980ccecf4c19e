#include "core/backup.h"

#include "base/errors.h"
#include "base/local_time.h"
#include "base/log.h"
#include "base/paths.h"
#include "core/backup_check.h"
#include "core/restore_check.h"
#include "core/unreadable_database.h"
#include "core/users.h"
#include "db/database.h"
#include "db/page_copy.h"
#include "db/sqlite.h"
#include "platform/pending_file.h"
#include "platform/write_fully.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>

#include <algorithm>
#include <string>
#include <utility>

namespace qm {
namespace {

// The private copies of a chosen file that a check and a restore work on.
const QString CHECKED_COPY = QStringLiteral("restore_check.db");
const QString RESTORED_COPY = QStringLiteral("restore.db");
// The copy of the live database, in the data folder, that a start checks once the day's
// backup is made; it is never kept.
const QString LIVE_CHECK_COPY = QStringLiteral("check.db");
// The label of a restore's copy of the records it replaces.
const QString SAFETY_COPY_LABEL = QStringLiteral("before_restore");

// The files this program writes in the backups folder, which may be shared with others.
bool is_own_file(const QString& name)
{
    return is_backup_name(name) || name == CHECKED_COPY || name == RESTORED_COPY;
}

void remove_own_leftovers()
{
    platform::remove_leftovers(backups_dir(), is_own_file);
}

// The live database, opened to be read whole. Opened for writing, so that a journal a
// crashed writer left behind is rolled back before the first page is read.
db::Connection open_live()
{
    db::Connection conn(db_path(), db::Connection::Mode::ReadWrite);
    db::fold_in_log(conn);
    return conn;
}

// The kinds of copy of the live database.
enum class CopyKind {
    // A backup: a damaged database gives none and the backup fails; a copy of the same
    // label made in the same second replaces the one before.
    Backup,
    // A restore's safety copy: the records as they were, damage and all, so that nothing is
    // thrown away, under a name that no file has yet.
    SafetyCopy,
    // A copy made only to be checked, as a backup is, and then thrown away.
    Check,
};

// How far a copy's pages have come, told as `step`; nothing when nobody is told, and the
// copy is then made in one step.
db::PagesCopied pages_told(const BackupProgress& progress, BackupStep step)
{
    if (!progress) {
        return {};
    }
    return [progress, step](qint64 done, qint64 total) { progress(step, done, total); };
}

void tell(const BackupProgress& progress, BackupStep step)
{
    if (progress) {
        progress(step, 0, 0);
    }
}

// Runs `work`, which writes a file of ours under a temporary name; a failure to write it is
// told as `told` and the system's words, not naming the temporary file.
template <typename Work>
void telling_write_failures(const QString& told, Work&& work)
{
    try {
        std::forward<Work>(work)();
    } catch (const db::DbError& error) {
        if (error.file_problem().isEmpty()) {
            throw;
        }
        throw OsError(told + QStringLiteral(": ") + error.file_problem());
    }
}

QString could_not_write(const QString& path)
{
    return QStringLiteral("Could not write the backup %1").arg(path);
}

// Makes a copy an ordinary SQLite file and closes it; a backup or a check of a damaged
// database is refused.
void finish_copy(db::Connection& copy, CopyKind kind, const BackupProgress& progress)
{
    use_rollback_journal(copy);
    if (kind != CopyKind::SafetyCopy) {
        tell(progress, BackupStep::Checking);
        if (const std::optional<QString> found = damage_in(copy)) {
            throw DamagedDatabase(*found);
        }
    }
    copy.close();
}

// Gives the copy in `file` its name, once it is whole and on disk.
void put_in_place(platform::PendingFile& file, CopyKind kind)
{
    file.put_in_place(kind == CopyKind::Backup ? platform::Existing::Replaced
                                               : platform::Existing::Kept);
}

// Copies the database of `source` into `file`, the temporary file of `final_path`, and
// checks the copy as its kind wants.
void write_pending_copy(db::Connection& source, platform::PendingFile& file,
                        const QString& final_path, CopyKind kind, const BackupProgress& progress)
{
    const BackupStep step = kind == CopyKind::SafetyCopy ? BackupStep::SavingSafetyCopy
                                                         : BackupStep::Copying;
    telling_write_failures(could_not_write(final_path), [&] {
        db::Connection copy(file.path(), db::Connection::Mode::ReadWrite);
        without_flushing(copy);
        db::copy_pages(source, copy, pages_told(progress, step));
        finish_copy(copy, kind, progress);
    });
}

// Copies the database of `source` to `final_path` through a temporary file that takes the
// final name only once the copy has passed its check and is on disk; a copy made to be
// checked never takes it.
void write_copy(db::Connection& source, const QString& final_path, CopyKind kind,
                const BackupProgress& progress = {})
{
    platform::PendingFile file(final_path);
    write_pending_copy(source, file, final_path, kind, progress);
    if (kind != CopyKind::Check) {
        put_in_place(file, kind);
    }
}

// "quillmere_<stamp>[_<label>].db" in the backups folder. A safety copy takes the first of
// that name, "..._2.db", "..._3.db" and so on that no file has: each sorts before the one
// it follows, as a later copy does, and is listed as a backup.
QString copy_path(const QString& label, CopyKind kind, const QDateTime& now = local_now())
{
    const QString stamp = now.toString(QStringLiteral("yyyy-MM-dd_HHmmss"));
    const QString suffix = label.isEmpty() ? QString() : u'_' + label;
    const QString stem = join_path(backups_dir(), QStringLiteral("quillmere_") + stamp + suffix);
    QString path = stem + QStringLiteral(".db");
    for (int n = 2; kind == CopyKind::SafetyCopy && QFileInfo::exists(path); ++n) {
        path = stem + u'_' + QString::number(n) + QStringLiteral(".db");
    }
    return path;
}

QString copy_live_database(const QString& label, CopyKind kind,
                           const BackupProgress& progress = {},
                           const QDateTime& now = local_now())
{
    const QString path = copy_path(label, kind, now);
    db::Connection source = open_live();
    write_copy(source, path, kind, progress);
    return path;
}

bool uses_write_ahead_log(db::Connection& conn)
{
    return conn.query_one("PRAGMA journal_mode")->text("journal_mode") == u"wal";
}

// The program's own temporary files beside the database: a restore's records and its mark
// that a restore is under way, both made for the database's own name, and the copy that
// a check of a database in rollback-journal mode reads.
bool is_own_file_beside_database(const QString& name)
{
    return name == QLatin1StringView(DB_NAME) || name == LIVE_CHECK_COPY;
}

// Checks the live database as a backup is checked, and keeps no copy of it; once `stop` is
// requested it stops, told as a db::DbError that is_interrupted. With the write-ahead log
// the check reads the live file itself, as it stood when the check began, and keeps no
// writer waiting. With a rollback journal its reading would keep writers out for as long,
// so a copy is checked instead and thrown away.
void check_live_database(const std::stop_token& stop)
{
    const QString folder = data_dir();
    platform::remove_leftovers(folder, [](const QString& name) { return name == LIVE_CHECK_COPY; });
    db::Connection source = open_live();
    if (!uses_write_ahead_log(source)) {
        write_copy(source, join_path(folder, LIVE_CHECK_COPY), CopyKind::Check);
        return;
    }
    const db::StopOnRequest stopping(source, stop);
    if (stop.stop_requested()) {
        return;
    }
    if (const std::optional<QString> found = damage_in(source)) {
        throw DamagedDatabase(*found);
    }
}

QStringList names_in(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::NoSort);
}

// Writes the bytes of the live database's file to `to`, read through the connection's own
// handle of it, which keeps every lock this process holds there.
void copy_live_file(db::Connection& live, QFile& to, const QString& written_to)
{
    const auto write = [&](const QByteArray& chunk) {
        platform::write_fully(to, chunk, written_to);
    };
    if (!db::read_main_file(live, write)) {
        throw OsError(QStringLiteral("Could not read %1").arg(db_path()));
    }
}

qint64 data_version(db::Connection& conn)
{
    return conn.query_one("PRAGMA data_version")->integer("data_version");
}

// A restore's safety copy of a database in write-ahead-log mode, read before the restore
// takes the write lock, as the live records stood when its reading began, and flushed to
// disk. It is complete when nothing has been committed since its reading began: asked
// while the write lock is held, when nothing more can be.
class SafetyCopyBeforeLock {
public:
    explicit SafetyCopyBeforeLock(const BackupProgress& progress)
        : path_(copy_path(SAFETY_COPY_LABEL, CopyKind::SafetyCopy)),
          file_(path_),
          reading_(open_live())
    {
        db::Transaction reading(reading_, db::Transaction::Mode::Deferred);
        version_ = data_version(reading_);  // and the state read from here to the commit
        write_pending_copy(reading_, file_, path_, CopyKind::SafetyCopy, progress);
        reading.commit();
        file_.flush();
    }

    bool complete() { return data_version(reading_) == version_; }

    // Gives the copy its name; gives that path.
    QString put_in_place()
    {
        qm::put_in_place(file_, CopyKind::SafetyCopy);
        return path_;
    }

private:
    QString path_;
    platform::PendingFile file_;
    db::Connection reading_;
    qint64 version_ = 0;
};

// The safety copy of the live database while a restore holds its write lock on `live`.
// With the write-ahead log, readers go on reading what was last committed. With a rollback
// journal the lock keeps readers out too, but then the file itself holds exactly what was
// last committed and nobody can change it, so it is copied as it is.
QString copy_locked_database(db::Connection& live, bool write_ahead_log)
{
    const QString& label = SAFETY_COPY_LABEL;
    if (write_ahead_log) {
        return copy_live_database(label, CopyKind::SafetyCopy);
    }
    const QString path = copy_path(label, CopyKind::SafetyCopy);
    platform::PendingFile file(path);
    {
        QFile to(file.path());
        if (!to.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
            throw OsError(could_not_write(path) + QStringLiteral(": ") + to.errorString());
        }
        copy_live_file(live, to, could_not_write(path));
    }
    telling_write_failures(could_not_write(path), [&] {
        db::Connection copy(file.path(), db::Connection::Mode::ReadWrite);
        without_flushing(copy);
        finish_copy(copy, CopyKind::SafetyCopy, {});
    });
    put_in_place(file, CopyKind::SafetyCopy);
    return path;
}

qint64 page_size(db::Connection& conn)
{
    return conn.query_one("PRAGMA page_size")->integer("page_size");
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

// What a start or the day's copy tells of damage found: the finding, whether the
// database still opens, and the newest backup that would put it right.
DatabaseDamage damage_found(const QString& finding, const std::exception_ptr& error)
{
    logger().error(QStringLiteral("The day's check found the database damaged"), error);
    DatabaseDamage damage{finding, std::nullopt, true};
    try {
        damage.opens = live_database_opens();
        damage.accounts_read = damage.opens && accounts_readable();
        damage.good_copy = newest_good_backup();
    } catch (...) {
        logger().error(QStringLiteral("The backups could not be checked"),
                       std::current_exception());
    }
    return damage;
}

// Removes the oldest automatic copies beyond KEEP_AUTO_BACKUPS; a copy that can't be
// removed ends the pruning.
void prune_automatic_copies(const QString& folder)
{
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
}

}  // namespace

DamagedDatabase::DamagedDatabase(const QString& finding)
    : DataError(QStringLiteral("The database is damaged, so its copy was not kept as a "
                               "backup: %1")
                    .arg(finding)),
      finding_(finding)
{
}

bool is_backup_name(const QString& name)
{
    static const QRegularExpression pattern(
        QStringLiteral("^quillmere_\\d{4}-\\d\\d-\\d\\d_\\d{6}(_[A-Za-z0-9_]+)?\\.db$"));
    return pattern.match(name).hasMatch();
}

QString backup_database(const QString& label, const BackupProgress& progress)
{
    remove_own_leftovers();
    return copy_live_database(label, CopyKind::Backup, progress);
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

std::optional<QString> newest_good_backup()
{
    for (const BackupEntry& entry : list_backups()) {
        if (!is_backup_name(QFileInfo(entry.path).fileName())) {
            continue;
        }
        try {
            check_backup_file(entry.path);
            return entry.path;
        } catch (const ValueError&) {
            // damaged, or not one the program can take back: the next older one
        }
    }
    return std::nullopt;
}

std::optional<DatabaseDamage> auto_backup(const QDateTime& now, const BackupProgress& progress,
                                          std::stop_token stop)
{
    try {
        const QString folder = backups_dir();
        if (!QFileInfo::exists(db_path())) {
            return std::nullopt;
        }
        const QString todays_prefix = QStringLiteral("quillmere_") + iso_text(now.date());
        const auto todays = [&todays_prefix](const QString& name) {
            return name.startsWith(todays_prefix) && name.endsWith(u"_auto.db");
        };
        const QStringList names = names_in(folder);
        if (std::any_of(names.begin(), names.end(), todays)
            || platform::pending_in_hand(folder, todays)) {
            // Made already, or being made by another copy of the program.
            tell(progress, BackupStep::Checking);
            check_live_database(stop);
            return std::nullopt;
        }
        // Only after a copy that passed its check: a damaged database makes none, so the
        // older copies, the good ones among them, all stay.
        remove_own_leftovers();
        copy_live_database(QStringLiteral("auto"), CopyKind::Backup, progress, now);
        prune_automatic_copies(folder);
    } catch (const DamagedDatabase& damaged) {
        return damage_found(damaged.finding(), std::current_exception());
    } catch (const db::DbError& error) {
        if (error.is_unreadable_database()) {
            return damage_found(QString::fromUtf8(error.what()), std::current_exception());
        }
        if (error.is_interrupted()) {
            return std::nullopt;  // the program is ending; the next start checks again
        }
        logger().error(QStringLiteral("The day's automatic backup could not be made"),
                       std::current_exception());
    } catch (...) {
        // A backup problem must never stop the program from opening.
        logger().error(QStringLiteral("The day's automatic backup could not be made"),
                       std::current_exception());
    }
    return std::nullopt;
}

void check_backup_file(const QString& path)
{
    platform::PendingFile staged(join_path(backups_dir(), CHECKED_COPY));
    stage_chosen_file(path, staged.path());
    telling_write_failures(could_not_copy(path, backups_dir()),
                           [&] { open_checked(staged.path()); });
}

QString restore_database(const QString& path, const std::function<void()>& before_replacing,
                         const BackupProgress& progress)
{
    refuse_live_database(path);
    tell(progress, BackupStep::Checking);
    remove_own_leftovers();
    platform::PendingFile staged(join_path(backups_dir(), RESTORED_COPY));
    stage_chosen_file(path, staged.path());
    const QString not_copied = could_not_copy(path, backups_dir());
    std::optional<db::Connection> chosen;
    telling_write_failures(not_copied, [&] {
        chosen.emplace(open_checked(staged.path()));
        // The chosen records go in at the current schema, so that a terminal running in
        // another copy of the program goes on punching at once.
        db::Transaction upgrade(*chosen);
        db::upgrade_schema(*chosen);
        upgrade.commit();
    });
    tell(progress, BackupStep::SavingSafetyCopy);
    // Held until the records are in place: every copy of the program sees the restore under
    // way, and its terminal's punches wait for the end instead of failing.
    const platform::PendingFile under_way(db_path());
    if (!live_database_opens()) {
        const QString safety_copy = copy_path(SAFETY_COPY_LABEL, CopyKind::SafetyCopy);
        replace_unreadable_database(*chosen, safety_copy, before_replacing);
        return safety_copy;
    }
    db::Connection live(db_path(), db::Connection::Mode::ReadWrite);
    telling_write_failures(not_copied, [&] { match_page_size(*chosen, live); });
    const bool write_ahead_log = uses_write_ahead_log(live);
    std::optional<SafetyCopyBeforeLock> early;
    if (write_ahead_log) {
        early.emplace(progress);
    }

    // Nothing else commits from the lock until the chosen records are in place. A change
    // committed before the safety copy's reading began is in that copy; one committed
    // after it and before the lock is found by the data version, and the copy is then made
    // again under the lock; one that comes under the lock waits and lands in the restored
    // records, or fails after its wait as any other would.
    QString safety_copy;
    {
        db::PageCopy replacement(*chosen, live);
        replacement.lock();
        safety_copy = early && early->complete() ? early->put_in_place()
                                                 : copy_locked_database(live, write_ahead_log);
        if (before_replacing) {
            before_replacing();
        }
        replacement.finish(pages_told(progress, BackupStep::Restoring));
    }
    db::fold_in_log(live);
    return safety_copy;
}

bool restore_under_way()
{
    return platform::pending_in_hand(data_dir(), [](const QString& name) {
        return name == QLatin1StringView(DB_NAME);
    });
}

void after_restores(const std::function<void()>& write, const std::function<void()>& waiting)
{
    constexpr unsigned long LOOK_EVERY_MS = 100;
    bool told = false;
    for (;;) {
        while (restore_under_way()) {
            if (!std::exchange(told, true)) {
                waiting();
            }
            QThread::msleep(LOOK_EVERY_MS);
        }
        try {
            write();
            return;
        } catch (const db::DbError& error) {
            // Locked past the wait by a restore that began after the look above.
            if (!error.is_busy() || !restore_under_way()) {
                throw;
            }
        }
    }
}

void remove_leftovers_beside_database()
{
    try {
        platform::remove_leftovers(data_dir(), is_own_file_beside_database);
    } catch (...) {
        logger().warning(QStringLiteral("Could not look for files a copy left beside the database"),
                         std::current_exception());
    }
}

}  // namespace qm
