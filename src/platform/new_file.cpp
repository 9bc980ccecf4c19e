#include "platform/new_file.h"

#include "core/errors.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace qm::platform {
namespace {

[[noreturn]] void raise_system_error(const QString& what, int error)
{
    throw OsError(what + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(error)));
}

}  // namespace

bool create_new_file(const QString& path, const QByteArray& content)
{
    const QByteArray target = QFile::encodeName(path);
    QByteArray temporary = target + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());  // mode 0600
    if (fd < 0) {
        raise_system_error(QStringLiteral("Could not create %1").arg(path), errno);
    }
    const bool written =
        ::write(fd, content.constData(), static_cast<size_t>(content.size())) == content.size()
        && ::fsync(fd) == 0;
    const int write_error = errno;
    ::close(fd);
    if (!written) {
        ::unlink(temporary.constData());
        raise_system_error(QStringLiteral("Could not write %1").arg(path), write_error);
    }
    const bool linked = ::link(temporary.constData(), target.constData()) == 0;
    const int link_error = errno;
    ::unlink(temporary.constData());
    if (!linked && link_error != EEXIST) {
        raise_system_error(QStringLiteral("Could not store %1").arg(path), link_error);
    }
    return linked;
}

}  // namespace qm::platform
