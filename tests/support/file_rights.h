#pragma once
// The rights of a file's owner, group and others, as a mode of the file system gives them
// (without Qt's own flags for the current user).

#include "base/private_files.h"

#include <QFileInfo>

namespace qm::test {

inline QFileDevice::Permissions rights_of(const QString& path)
{
    return QFileInfo(path).permissions() & (OWNER_RIGHTS | OTHERS_RIGHTS);
}

// A file that its owner may write and everyone may read (0644).
inline constexpr QFileDevice::Permissions READABLE_FILE =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
    | QFileDevice::ReadOther;

inline constexpr QFileDevice::Permissions OPEN_FOLDER =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
    | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
    | QFileDevice::ExeOther;

}  // namespace qm::test
