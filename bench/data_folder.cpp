/*
 * Directs the whole process to a temporary database through an environment variable.
 */
#include "data_folder.h"

#include "db/database.h"

#include <cstdio>

namespace qm::bench {

bool use_data_folder(const QTemporaryDir& folder)
{
    if (!folder.isValid()) {
        std::fprintf(stderr, "Could not make a temporary data folder.\n");
        return false;
    }
    // Must come before initialize_database, which is given no path; child processes started later
    // inherit it.
    qputenv("QUILLMERE_DATA_DIR", folder.path().toUtf8());
    db::initialize_database();
    return true;
}

}  // namespace qm::bench
