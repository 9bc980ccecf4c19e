#include "base/private_files.h"

#include <QFile>
#include <QFileInfo>

namespace qm {

bool create_private_file(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::NewOnly, PRIVATE_FILE);
}

bool restrict_to_owner(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists()) {
        return true;
    }
    const QFileDevice::Permissions rights = info.permissions();
    if ((rights & OTHERS_RIGHTS) == QFileDevice::Permissions()) {
        return true;
    }
    // Only the owner's rights are kept: Qt's rights of the current user say what this process
    // may do, which for an administrator is everything.
    return QFile::setPermissions(path, rights & OWNER_RIGHTS);
}

}  // namespace qm
