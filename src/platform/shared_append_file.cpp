#include "platform/shared_append_file.h"

#include "base/system_error.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qm::platform {
namespace {

int open_for_appending(const QByteArray& name)
{
    return ::open(name.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, S_IRUSR | S_IWUSR);
}

bool same_file(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether the open file is the one that the path names now.
bool is_at(int descriptor, const QByteArray& name)
{
    struct stat open_file {};
    struct stat named {};
    return ::fstat(descriptor, &open_file) == 0 && ::stat(name.constData(), &named) == 0
           && same_file(open_file, named);
}

// flock's lock belongs to the open file, so that two writers of one process exclude
// each other as two processes do.
int lock_file(int descriptor, int operation)
{
    int result = 0;
    do {
        result = ::flock(descriptor, operation);
    } while (result != 0 && errno == EINTR);
    return result;
}

}  // namespace

SharedAppendFile::SharedAppendFile(const QString& path)
    : path_(path), name_(QFile::encodeName(path)), descriptor_(open_for_appending(name_))
{
    if (descriptor_ < 0) {
        raise_system_error(QStringLiteral("Could not open %1").arg(path_), errno);
    }
}

SharedAppendFile::~SharedAppendFile()
{
    if (descriptor_ >= 0) {
        ::close(descriptor_);
    }
}

void SharedAppendFile::lock()
{
    for (;;) {
        if (descriptor_ < 0) {
            descriptor_ = open_for_appending(name_);
            if (descriptor_ < 0) {
                raise_system_error(QStringLiteral("Could not open %1").arg(path_), errno);
            }
        }
        if (lock_file(descriptor_, LOCK_EX) != 0) {
            raise_system_error(QStringLiteral("Could not lock %1").arg(path_), errno);
        }
        if (is_at(descriptor_, name_)) {
            return;
        }
        // Another writer moved this file aside since it was opened: the turn is taken at
        // the file that stands at the path now.
        ::close(descriptor_);  // also gives up the lock
        descriptor_ = -1;
    }
}

void SharedAppendFile::unlock()
{
    lock_file(descriptor_, LOCK_UN);
}

qint64 SharedAppendFile::size() const
{
    struct stat status {};
    return ::fstat(descriptor_, &status) == 0 ? qint64(status.st_size) : 0;
}

void SharedAppendFile::append(const QByteArray& bytes)
{
    const char* next = bytes.constData();
    qint64 left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(descriptor_, next, std::size_t(left));
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            raise_system_error(QStringLiteral("Could not write %1").arg(path_), errno);
        }
        next += written;
        left -= written;
    }
}

bool SharedAppendFile::start_anew(const std::function<void()>& move_aside)
{
    move_aside();
    const int fresh = open_for_appending(name_);
    if (fresh < 0) {
        raise_system_error(QStringLiteral("Could not create %1").arg(path_), errno);
    }
    struct stat old_file {};
    struct stat new_file {};
    if (::fstat(descriptor_, &old_file) == 0 && ::fstat(fresh, &new_file) == 0
        && same_file(old_file, new_file)) {
        ::close(fresh);
        return false;
    }
    // A writer that has just opened the new file may be having its turn at it; the old
    // file's lock is given up only once the new one's is held, so that the turn goes on.
    if (lock_file(fresh, LOCK_EX) != 0) {
        const int error = errno;
        ::close(fresh);
        raise_system_error(QStringLiteral("Could not lock %1").arg(path_), error);
    }
    ::close(descriptor_);
    descriptor_ = fresh;
    if (!is_at(descriptor_, name_)) {
        // That writer moved it aside in its turn: the turn goes on at the file there now.
        unlock();
        lock();
    }
    return true;
}

}  // namespace qm::platform
