#include "db/page_copy.h"

#include <QDeadlineTimer>
#include <QThread>

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <optional>

namespace qm::db {
namespace {

constexpr int BUSY_PAUSE_MS = 50;
// About 16 MB of pages of 4 KB a step when a copy tells how far it has come.
constexpr int PAGES_A_STEP = 4096;
constexpr qint64 READ_CHUNK_BYTES = 1 << 20;

}  // namespace

PageCopy::PageCopy(Connection& source, Connection& destination)
    : source_(source),
      destination_(destination),
      backup_(sqlite3_backup_init(destination.handle(), "main", source.handle(), "main"))
{
    if (backup_ == nullptr) {
        destination.raise(sqlite3_errcode(destination.handle()));
    }
}

PageCopy::~PageCopy()
{
    sqlite3_backup_finish(backup_);
}

void PageCopy::lock()
{
    check(step(0), SQLITE_OK);
}

void PageCopy::finish(const PagesCopied& copied)
{
    if (!copied) {
        check(step(-1), SQLITE_DONE);
        return;
    }
    // Every step reads the same state of the source: with a write-ahead log, what another
    // connection commits meanwhile is not seen, and no step has to start the copy again.
    // A failed step is told before this read ends, while what the system said is its own.
    std::optional<Transaction> reading;
    if (sqlite3_get_autocommit(source_.handle()) != 0) {
        reading.emplace(source_, Transaction::Mode::Deferred);
        source_.query_one("SELECT 1 FROM sqlite_master LIMIT 1");
    }
    int result = SQLITE_OK;
    while (result == SQLITE_OK) {
        result = step(PAGES_A_STEP);
        if (result != SQLITE_OK && result != SQLITE_DONE) {
            check(result, SQLITE_DONE);
        }
        copied(sqlite3_backup_pagecount(backup_) - sqlite3_backup_remaining(backup_),
               sqlite3_backup_pagecount(backup_));
    }
    if (reading) {
        reading->commit();
    }
}

int PageCopy::step(int pages)
{
    const QDeadlineTimer deadline(BUSY_TIMEOUT_MS);
    for (;;) {
        errno = 0;  // what the system says during this step alone tells a failure
        const int result = sqlite3_backup_step(backup_, pages);
        const bool busy = result == SQLITE_BUSY || result == SQLITE_LOCKED;
        if (!busy || deadline.hasExpired()) {
            return result;
        }
        QThread::msleep(BUSY_PAUSE_MS);
    }
}

void PageCopy::check(int result, int wanted)
{
    if (result != wanted) {
        destination_.raise(result);
    }
}

void copy_pages(Connection& source, Connection& destination, const PagesCopied& copied)
{
    PageCopy(source, destination).finish(copied);
}

void fold_in_log(Connection& conn)
{
    sqlite3_wal_checkpoint_v2(conn.handle(), nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
}

bool read_main_file(Connection& conn, const std::function<void(const QByteArray&)>& take)
{
    sqlite3_file* file = nullptr;
    sqlite3_file_control(conn.handle(), "main", SQLITE_FCNTL_FILE_POINTER, &file);
    if (file == nullptr || file->pMethods == nullptr) {
        return false;
    }
    sqlite3_int64 size = 0;
    errno = 0;
    int result = file->pMethods->xFileSize(file, &size);
    QByteArray chunk;
    for (sqlite3_int64 offset = 0; result == SQLITE_OK && offset < size; offset += chunk.size()) {
        chunk.resize(
            static_cast<qsizetype>(std::min<sqlite3_int64>(READ_CHUNK_BYTES, size - offset)));
        result = file->pMethods->xRead(file, chunk.data(), static_cast<int>(chunk.size()), offset);
        if (result == SQLITE_OK) {
            take(chunk);
        }
    }
    if (result != SQLITE_OK) {
        conn.raise(result);
    }
    return true;
}

}  // namespace qm::db
