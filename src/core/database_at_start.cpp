/*
 * Decides from the file's existence and its schema what a start has to do, and hands creating or
 * upgrading to db::initialize_database.
 */
#include "core/database_at_start.h"

#include "base/paths.h"
#include "core/users.h"
#include "db/database.h"

#include <QFileInfo>

namespace qm {

DatabaseAtStart::Change DatabaseAtStart::change_needed()
{
    close();
    if (!QFileInfo::exists(db_path())) {
        // Returned before any connection is opened, so conn_ stays empty here.
        return Change::Create;
    }
    conn_.emplace(db::get_connection());
    return db::schema_is_current(*conn_) ? Change::None : Change::Upgrade;
}

void DatabaseAtStart::make_current()
{
    close();
    db::initialize_database();
}

bool DatabaseAtStart::has_users()
{
    if (!conn_) {
        conn_.emplace(db::get_connection());
    }
    return qm::has_users(*conn_);
}

}  // namespace qm
