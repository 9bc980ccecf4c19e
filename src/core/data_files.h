#pragma once
// The rights of the program's data files: the database, its journal files, the program's
// own backups and the logs, which hold PIN and password hashes, are kept from everyone
// but their owner.

namespace qm {

// Each never raises: a file that cannot be changed is logged and left.

// Gives the database and its journal files read and write for their owner only (0600).
void restrict_database_files();

// Makes the program's own backups in the backups folder, and the logs folder with every
// file in it, readable by their owner only where others can read them; other files in the
// backups folder are left as they are.
void restrict_kept_files();

}  // namespace qm
