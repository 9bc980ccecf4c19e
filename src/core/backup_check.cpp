#include "core/backup_check.h"

#include "db/database.h"

#include <string>

namespace qm {
namespace {

// 64 MB of cache.
constexpr int CHECK_CACHE_KIB = 64 * 1024;

}  // namespace

std::optional<QString> damage_in(db::Connection& conn)
{
    // The check reads every page at least once: through the file mapped into memory rather
    // than read page by page, and with room in the cache for the pages of the index being
    // compared.
    db::read_through_memory_map(conn);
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
