#include "core/unreadable_database.h"

#include "base/errors.h"
#include "base/paths.h"
#include "core/backup_check.h"
#include "db/page_copy.h"
#include "platform/pending_file.h"
#include "platform/write_fully.h"

#include <QFile>
#include <QFileInfo>

#include <optional>

namespace qm {
namespace {

const char* const LOG_SUFFIX = "-wal";
// What SQLite keeps beside a database file; it belongs to that file alone.
const char* const COMPANIONS[] = {"-wal", "-journal", "-shm"};

// Copies the file at `from` byte for byte into the pending file `to`.
void copy_file(const QString& from, platform::PendingFile& to, const QString& told)
{
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly)) {
        throw OsError(QStringLiteral("Could not read %1: %2").arg(from, source.errorString()));
    }
    QFile target(to.path());
    if (!target.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
        throw OsError(told + QStringLiteral(": ") + target.errorString());
    }
    platform::copy_fully(source, target, told);
}

void copy_live_file(const QString& safety_copy)
{
    const QString told = QStringLiteral("Could not write the backup %1").arg(safety_copy);
    const QString log = db_path() + QLatin1StringView(LOG_SUFFIX);
    std::optional<platform::PendingFile> log_copy;
    if (QFileInfo::exists(log)) {
        log_copy.emplace(safety_copy + QLatin1StringView(LOG_SUFFIX));
        copy_file(log, *log_copy, told);
    }
    platform::PendingFile file(safety_copy);
    copy_file(db_path(), file, told);
    // The log first: a database file is never left without the log it needs.
    if (log_copy) {
        log_copy->put_in_place(platform::Existing::Kept);
    }
    file.put_in_place(platform::Existing::Kept);
}

}  // namespace

std::optional<QString> unreadable_database_finding(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const db::DbError& failure) {
        if (failure.is_unreadable_database()) {
            return QString::fromUtf8(failure.what());
        }
    } catch (...) {
    }
    return std::nullopt;
}

bool live_database_opens()
{
    try {
        db::Connection live(db_path(), db::Connection::Mode::ReadWrite);
        live.query_one("PRAGMA journal_mode");
        live.query_one("SELECT COUNT(*) FROM sqlite_master");
        return true;
    } catch (const db::DbError& error) {
        if (error.is_unreadable_database()) {
            return false;
        }
        throw;
    }
}

void replace_unreadable_database(db::Connection& chosen, const QString& safety_copy,
                                 const std::function<void()>& before_replacing)
{
    // Made beside the database, so that it takes the database's name in one step; what a
    // replacement that stopped part-way left there goes first.
    platform::remove_leftovers(data_dir(), [](const QString& name) {
        return name == QLatin1StringView(DB_NAME);
    });
    platform::PendingFile replacement(db_path());
    try {
        db::Connection copy(replacement.path(), db::Connection::Mode::ReadWrite);
        without_flushing(copy);
        db::copy_pages(chosen, copy);
        use_rollback_journal(copy);
        copy.close();
    } catch (const db::DbError& error) {
        if (error.file_problem().isEmpty()) {
            throw;
        }
        throw OsError(QStringLiteral("Could not write %1: %2").arg(db_path(), error.file_problem()));
    }
    copy_live_file(safety_copy);
    if (before_replacing) {
        before_replacing();
    }
    // SQLite would take a log or journal left beside the name for the new file's own.
    for (const char* companion : COMPANIONS) {
        QFile::remove(db_path() + QLatin1StringView(companion));
    }
    replacement.put_in_place(platform::Existing::Replaced);
}

}  // namespace qm
