#include "platform/pending_file.h"

#include "base/system_error.h"
#include "platform/temporary_name.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <optional>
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

// How mkostemps makes a temporary name unique: six letters or digits in place of "XXXXXX".
constexpr int UNIQUE_LENGTH = 6;

// The name of the file that the temporary file `name` was made for ("copy.db" of
// "copy.db.a1B2c3.part"), or nothing when `name` is no temporary name.
std::optional<QString> pending_target(const QString& name)
{
    const QString ending = QLatin1StringView(PENDING_SUFFIX);
    const qsizetype target_length = name.size() - ending.size() - 1 - UNIQUE_LENGTH;
    if (target_length <= 0 || !name.endsWith(ending) || name[target_length] != u'.') {
        return std::nullopt;
    }
    for (qsizetype i = target_length + 1; i < target_length + 1 + UNIQUE_LENGTH; ++i) {
        const char16_t c = name[i].unicode();
        const bool letter_or_digit = (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z')
                                     || (c >= u'A' && c <= u'Z');
        if (!letter_or_digit) {
            return std::nullopt;
        }
    }
    return name.left(target_length);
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
        raise_system_error(QStringLiteral("Could not create a file in %1")
                               .arg(QFileInfo(final_path).absolutePath()),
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

void PendingFile::put_in_place(Existing existing)
{
    if (::fsync(descriptor_) != 0) {
        raise_system_error(QStringLiteral("Could not write %1 to disk").arg(final_path_), errno);
    }
    const QByteArray from = QFile::encodeName(path_);
    const QByteArray to = QFile::encodeName(final_path_);
    // A link, unlike a rename, never takes the place of a file.
    const bool placed = existing == Existing::Replaced
                            ? ::rename(from.constData(), to.constData()) == 0
                            : ::link(from.constData(), to.constData()) == 0;
    if (!placed) {
        raise_system_error(QStringLiteral("Could not save %1").arg(final_path_), errno);
    }
    if (existing == Existing::Kept) {
        ::unlink(from.constData());
    }
    placed_ = true;
    flush_folder(QFileInfo(final_path_).absolutePath());
}

void remove_leftovers(const QString& folder, const std::function<bool(const QString&)>& ours)
{
    const QStringList names =
        QDir(folder).entryList({QStringLiteral("*") + QLatin1StringView(PENDING_SUFFIX)},
                               QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    for (const QString& name : names) {
        const std::optional<QString> target = pending_target(name);
        if (!target || !ours(*target)) {
            continue;
        }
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
