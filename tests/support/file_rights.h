#pragma once
// The rights of a file's owner, group and others, as a mode of the file system gives them
// (without Qt's own flags for the current user).

#include <QFileInfo>

namespace qm::test {

inline QFileDevice::Permissions rights_of(const QString& path)
{
    constexpr QFileDevice::Permissions MODE_BITS =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
        | QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
        | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    return QFileInfo(path).permissions() & MODE_BITS;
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
