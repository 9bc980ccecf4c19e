#pragma once
// Files that only their owner may read. The database, its journal files, the backups and
// the logs hold PIN and password hashes, so they are made owner-only whatever the rights of
// the folder around them.

#include <QFileDevice>
#include <QString>

namespace qm {

inline constexpr QFileDevice::Permissions PRIVATE_FILE =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner;
inline constexpr QFileDevice::Permissions PRIVATE_FOLDER =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

// Creates an empty file readable and writable by its owner only, unless something of that
// name exists already (then nothing changes). Gives whether it made the file.
bool create_private_file(const QString& path);

// Takes every right of the group and of others away from an existing file; a file that
// does not exist is skipped. Gives false when the rights could not be changed.
bool restrict_to_owner(const QString& path);

// Gives the database and its journal files read and write for their owner only (0600),
// and makes the program's own backups in the backups folder, and the logs folder with every
// file in it, readable by their owner only where others can read them; other files in the
// backups folder are left as they are. Never raises: a file that cannot be changed is
// logged and left.
void restrict_data_files();

}  // namespace qm
