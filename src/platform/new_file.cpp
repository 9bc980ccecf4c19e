#include "platform/new_file.h"

#include "base/errors.h"
#include "base/system_error.h"
#include "platform/pending_file.h"

#include <QFile>

#include <cerrno>
#include <sys/stat.h>

namespace qm::platform {

bool create_new_file(const QString& path, const QByteArray& content)
{
    PendingFile file(path, Rights::OwnerOnly, Telling::ByFile);
    file.write(content);
    return file.put_in_place_if_free();
}

void replace_file(const QString& path, const QByteArray& content)
{
    // Only a file or a link is replaced: a folder, a pipe or a device at the path is refused
    // before anything is written.
    struct stat existing {};
    const bool exists = ::lstat(QFile::encodeName(path).constData(), &existing) == 0;
    if (exists && S_ISDIR(existing.st_mode)) {
        raise_system_error(QStringLiteral("Could not store %1").arg(path), EISDIR);
    }
    if (exists && !S_ISREG(existing.st_mode) && !S_ISLNK(existing.st_mode)) {
        throw OsError(QStringLiteral("Could not store %1: it is not a regular file").arg(path));
    }
    PendingFile file(path, Rights::OfNewFile, Telling::ByFile);
    if (exists && S_ISREG(existing.st_mode)) {
        file.set_mode(existing.st_mode);
    }
    file.write(content);
    file.put_in_place();
}

}  // namespace qm::platform
