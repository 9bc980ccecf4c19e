#include "core/backup_check.h"

#include <string>

namespace qm {
namespace {

// As much of the file as SQLite maps (it keeps to its own largest), and 64 MB of cache.
constexpr qint64 CHECK_MAPPED_BYTES = qint64{1} << 40;
constexpr int CHECK_CACHE_KIB = 64 * 1024;

}  // namespace

std::optional<QString> damage_in(db::Connection& conn)
{
    // The check reads every page at least once: through the file mapped into memory rather
    // than read page by page, and with room in the cache for the pages of the index being
    // compared. Only the copies of our own are checked, which nobody else writes.
    conn.query_one("PRAGMA mmap_size = " + std::to_string(CHECK_MAPPED_BYTES));
    conn.exec("PRAGMA cache_size = -" + std::to_string(CHECK_CACHE_KIB));
    try {
        const QString found =
            conn.query_one("PRAGMA integrity_check(1)")->text("integrity_check");
        if (found == u"ok") {
            return std::nullopt;
        }
        return found;
    } catch (const db::DbError& error) {
        // Damage that keeps the check itself from reading on.
        if (error.is_corrupt()) {
            return QString::fromUtf8(error.what());
        }
        throw;
    }
}

void use_rollback_journal(db::Connection& conn)
{
    conn.query_one("PRAGMA journal_mode = DELETE");
}

void without_flushing(db::Connection& conn)
{
    conn.exec("PRAGMA synchronous = OFF");
}

}  // namespace qm
