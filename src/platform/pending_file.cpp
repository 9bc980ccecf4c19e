#include "platform/pending_file.h"

#include "platform/system_error.h"
#include "platform/temporary_name.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace qm::platform {
namespace {

// What SQLite may keep beside a database file while it writes it.
const char* const COMPANIONS[] = {"-journal", "-wal", "-shm"};

// The companions first, so that none is ever left without its file.
void remove_with_companions(const QString& path)
{
    for (const char* companion : COMPANIONS) {
        QFile::remove(path + QLatin1StringView(companion));
    }
    QFile::remove(path);
}

// Makes a rename in `folder` last through a power cut; a folder that cannot be flushed
// leaves the rename as the file system keeps it.
void flush_folder(const QString& folder)
{
    const int descriptor =
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor >= 0) {
        ::fsync(descriptor);
        ::close(descriptor);
    }
}

}  // namespace

PendingFile::PendingFile(const QString& final_path) : final_path_(final_path)
{
    QByteArray name =
        temporary_beside(QFile::encodeName(final_path), QByteArray(".XXXXXX") + PENDING_SUFFIX);
    descriptor_ =
        ::mkostemps(name.data(), static_cast<int>(std::strlen(PENDING_SUFFIX)), O_CLOEXEC);
    if (descriptor_ < 0) {
        raise_system_error(QStringLiteral("Could not create a file beside %1").arg(final_path),
                           errno);
    }
    path_ = QFile::decodeName(name);
    if (::flock(descriptor_, LOCK_EX) != 0) {
        const int error = errno;
        ::unlink(name.constData());
        ::close(descriptor_);
        raise_system_error(QStringLiteral("Could not lock %1").arg(path_), error);
    }
}

PendingFile::~PendingFile()
{
    if (!placed_) {
        remove_with_companions(path_);
    }
    ::close(descriptor_);  // also gives up the lock
}

void PendingFile::put_in_place()
{
    if (::fsync(descriptor_) != 0) {
        raise_system_error(QStringLiteral("Could not write %1 to disk").arg(path_), errno);
    }
    if (::rename(QFile::encodeName(path_).constData(), QFile::encodeName(final_path_).constData())
        != 0) {
        raise_system_error(QStringLiteral("Could not rename %1 to %2").arg(path_, final_path_),
                           errno);
    }
    placed_ = true;
    flush_folder(QFileInfo(final_path_).absolutePath());
}

void remove_leftovers(const QString& folder)
{
    const QStringList names =
        QDir(folder).entryList({QStringLiteral("*") + QLatin1StringView(PENDING_SUFFIX)},
                               QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    for (const QString& name : names) {
        const QString path = QDir(folder).filePath(name);
        const int descriptor =
            ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (descriptor < 0) {
            continue;
        }
        // A file whose lock is free belongs to no living writer.
        if (::flock(descriptor, LOCK_EX | LOCK_NB) == 0) {
            remove_with_companions(path);
        }
        ::close(descriptor);
    }
}

}  // namespace qm::platform
