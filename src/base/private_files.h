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

// The rights of a file's owner, and those of its group and of everyone else.
inline constexpr QFileDevice::Permissions OWNER_RIGHTS = PRIVATE_FOLDER;
inline constexpr QFileDevice::Permissions OTHERS_RIGHTS =
    QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
    | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;

// Creates an empty file readable and writable by its owner only, unless something of that
// name exists already (then nothing changes). Gives whether it made the file.
bool create_private_file(const QString& path);

// Takes every right of the group and of others away from an existing file; a file that
// does not exist is skipped. Gives false when the rights could not be changed.
bool restrict_to_owner(const QString& path);

}  // namespace qm
