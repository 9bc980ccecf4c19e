/*
 * Reads the end of the audit log, ordered by id and not by logged_at, so a changed clock can't
 * reorder the lines.
 */
#include "core/audit_log.h"

#include "db/database.h"

namespace qm {

std::vector<AuditLine> newest_audit_lines(int count)
{
    db::Connection conn = db::get_connection();
    std::vector<AuditLine> lines;
    // SQLite takes a negative LIMIT as none, so a negative count reads the whole log.
    for (const db::Row& line : conn.query("SELECT logged_at, username, action, detail FROM audit_log"
                                          " ORDER BY id DESC LIMIT ?",
                                          {count})) {
        lines.push_back({line.text("logged_at"), line.text("username"), line.text("action"),
                         line.text("detail")});
    }
    return lines;
}

}  // namespace qm
