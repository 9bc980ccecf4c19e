#include "core/backup.h"

#include "core/errors.h"
#include "core/local_time.h"
#include "core/paths.h"
#include "db/sqlite.h"

#include <QDir>
#include <QFileInfo>
#include <QThread>

#include <sqlite3.h>

#include <algorithm>
#include <filesystem>

namespace qm {
namespace {

constexpr int BUSY_PAUSE_MS = 50;
constexpr int BUSY_RETRIES = 200;  // about 10 s of waiting on another connection's lock

const QString NOT_A_BACKUP = QStringLiteral("That file is not a Quillmere backup.");

// Copies the source file's main database onto the destination's with SQLite's online
// backup, in one step over all pages, pausing briefly while either side is locked.
void copy_db(const QString& source_path, const QString& destination_path)
{
    db::Connection source(source_path, db::Connection::Mode::ReadOnly);
    db::Connection destination(destination_path);
    sqlite3_backup* backup =
        sqlite3_backup_init(destination.handle(), "main", source.handle(), "main");
    if (backup == nullptr) {
        destination.raise(sqlite3_errcode(destination.handle()));
    }
    int result = SQLITE_OK;
    for (int attempt = 0;; ++attempt) {
        result = sqlite3_backup_step(backup, -1);
        const bool busy = result == SQLITE_BUSY || result == SQLITE_LOCKED;
        if (!busy || attempt == BUSY_RETRIES) {
            break;
        }
        QThread::msleep(BUSY_PAUSE_MS);
    }
    sqlite3_backup_finish(backup);
    if (result != SQLITE_DONE) {
        throw db::DbError(result & 0xff, result, QString::fromUtf8(sqlite3_errstr(result)));
    }
    destination.close();
    source.close();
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

}  // namespace

QString backup_database(const QString& label)
{
    const QString stamp = local_now().toString(QStringLiteral("yyyy-MM-dd_HHmmss"));
    const QString suffix = label.isEmpty() ? QString() : u'_' + label;
    const QString path =
        join_path(backups_dir(), QStringLiteral("quillmere_") + stamp + suffix + QStringLiteral(".db"));
    copy_db(db_path(), path);
    return path;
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
    }
}

void check_backup_file(const QString& path)
{
    try {
        // Read-only: the check never creates a file and never writes to the one chosen.
        db::Connection conn(path, db::Connection::Mode::ReadOnly);
        for (const char* table : {"users", "employees", "clock_events"}) {
            conn.query_one(std::string("SELECT COUNT(*) FROM ") + table);
        }
        // The program makes no triggers or views; a file that has some could change
        // what later statements do, so it is not taken for one of ours.
        const qint64 extras =
            conn.query_one("SELECT COUNT(*) AS n FROM sqlite_master "
                           "WHERE type IN ('trigger', 'view')")
                ->integer("n");
        if (extras > 0) {
            throw ValueError(NOT_A_BACKUP);
        }
        conn.close();
    } catch (const db::DbError&) {
        throw ValueError(NOT_A_BACKUP);
    }
}

QString restore_database(const QString& path)
{
    check_backup_file(path);
    if (same_file(path, db_path())) {
        throw ValueError(
            QStringLiteral("That file is the database in use. Please choose a backup copy."));
    }
    const QString safety_copy = backup_database(QStringLiteral("before_restore"));
    copy_db(path, db_path());
    return safety_copy;
}

}  // namespace qm
