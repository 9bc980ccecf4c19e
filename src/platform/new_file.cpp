#include "platform/new_file.h"

#include "base/errors.h"
#include "base/system_error.h"
#include "platform/secure_random.h"
#include "platform/temporary_name.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qm::platform {
namespace {

// Writes all of `content` to the open file and flushes it to disk; gives 0 or the errno.
int write_to_disk(int fd, const QByteArray& content)
{
    const char* next = content.constData();
    qint64 left = content.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, next, static_cast<size_t>(left));
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return written < 0 ? errno : EIO;
        }
        next += written;
        left -= written;
    }
    return ::fsync(fd) == 0 ? 0 : errno;
}

// Fills the temporary file and closes it; on failure removes it and raises.
void fill_temporary(int fd, const QByteArray& temporary, const QByteArray& content,
                    const QString& path)
{
    int error = write_to_disk(fd, content);
    if (::close(fd) != 0 && error == 0) {
        error = errno;
    }
    if (error != 0) {
        ::unlink(temporary.constData());
        raise_system_error(QStringLiteral("Could not write %1").arg(path), error);
    }
}

}  // namespace

bool create_new_file(const QString& path, const QByteArray& content)
{
    const QByteArray target = QFile::encodeName(path);
    QByteArray temporary = temporary_beside(target, ".XXXXXX");
    const int fd = ::mkstemp(temporary.data());  // mode 0600
    if (fd < 0) {
        raise_system_error(QStringLiteral("Could not create %1").arg(path), errno);
    }
    fill_temporary(fd, temporary, content, path);
    const bool linked = ::link(temporary.constData(), target.constData()) == 0;
    const int link_error = errno;
    ::unlink(temporary.constData());
    if (!linked && link_error != EEXIST) {
        raise_system_error(QStringLiteral("Could not store %1").arg(path), link_error);
    }
    return linked;
}

void replace_file(const QString& path, const QByteArray& content)
{
    const QByteArray target = QFile::encodeName(path);
    // Only a file or a link is replaced: a folder, a pipe or a device at the path is refused
    // before anything is written.
    struct stat existing {};
    const bool exists = ::lstat(target.constData(), &existing) == 0;
    if (exists && S_ISDIR(existing.st_mode)) {
        raise_system_error(QStringLiteral("Could not store %1").arg(path), EISDIR);
    }
    if (exists && !S_ISREG(existing.st_mode) && !S_ISLNK(existing.st_mode)) {
        throw OsError(QStringLiteral("Could not store %1: it is not a regular file").arg(path));
    }
    const QByteArray temporary =
        temporary_beside(target, '.' + random_bytes(6).toHex() + ".part");
    // Mode 0666 less the process's umask, as for any new file.
    const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        raise_system_error(QStringLiteral("Could not create %1").arg(path), errno);
    }
    if (exists && S_ISREG(existing.st_mode)) {
        ::fchmod(fd, existing.st_mode & 07777);  // at worst the new file has the usual mode
    }
    fill_temporary(fd, temporary, content, path);
    if (::rename(temporary.constData(), target.constData()) != 0) {
        const int error = errno;
        ::unlink(temporary.constData());
        raise_system_error(QStringLiteral("Could not store %1").arg(path), error);
    }
}

}  // namespace qm::platform
