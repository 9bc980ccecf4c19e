#include "db/page_copy.h"

#include <QDeadlineTimer>
#include <QThread>

#include <sqlite3.h>

#include <algorithm>

namespace qm::db {
namespace {

constexpr int BUSY_PAUSE_MS = 50;
constexpr qint64 READ_CHUNK_BYTES = 1 << 20;

}  // namespace

PageCopy::PageCopy(Connection& source, Connection& destination)
    : destination_(destination),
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
    step(0, SQLITE_OK);
}

void PageCopy::finish()
{
    step(-1, SQLITE_DONE);
}

void PageCopy::step(int pages, int wanted)
{
    const QDeadlineTimer deadline(BUSY_TIMEOUT_MS);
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
        destination_.raise(result);
    }
}

void copy_pages(Connection& source, Connection& destination)
{
    PageCopy(source, destination).finish();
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
