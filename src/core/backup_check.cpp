#include "core/backup_check.h"

namespace qm {

std::optional<QString> damage_in(db::Connection& conn)
{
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
