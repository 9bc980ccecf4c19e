#include "platform/pending_file.h"

#include "base/system_error.h"
#include "platform/secure_random.h"
#include "platform/temporary_name.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <optional>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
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

// Six letters or digits make a temporary name unique: new names draw hexadecimal digits,
// and a leftover may hold any letter, as mkostemps gave them. A name that is taken is drawn
// afresh, but not for ever.
constexpr int UNIQUE_LENGTH = 6;
constexpr int ATTEMPTS = 100;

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

PendingFile::PendingFile(const QString& final_path, Rights rights, Telling telling)
    : final_path_(final_path), telling_(telling)
{
    const QByteArray target = QFile::encodeName(final_path);
    const mode_t mode = rights == Rights::OwnerOnly ? 0600 : 0666;
    QByteArray name;
    for (int attempt = 0; attempt < ATTEMPTS; ++attempt) {
        name = temporary_beside(target, '.' + random_bytes(UNIQUE_LENGTH / 2).toHex()
                                            + PENDING_SUFFIX);
        descriptor_ = ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (descriptor_ >= 0 || errno != EEXIST) {
            break;
        }
    }
    if (descriptor_ < 0) {
        const int error = errno;
        raise_system_error(told(Step::Create), error);
    }
    path_ = QFile::decodeName(name);
    if (::flock(descriptor_, LOCK_EX) != 0) {
        const int error = errno;
        ::unlink(name.constData());
        ::close(descriptor_);
        raise_system_error(told(Step::Lock), error);
    }
}

PendingFile::~PendingFile()
{
    if (!placed_) {
        remove_with_companions(path_);
    }
    ::close(descriptor_);  // also gives up the lock
}

QString PendingFile::told(Step step) const
{
    const bool by_folder = telling_ == Telling::ByFolder;
    switch (step) {
    case Step::Create:
        // A file that is there already is not the one that could not be made: the new one
        // beside it is, in its folder.
        return by_folder || QFileInfo::exists(final_path_)
                   ? QStringLiteral("Could not create a file in %1")
                         .arg(QFileInfo(final_path_).absolutePath())
                   : QStringLiteral("Could not create %1").arg(final_path_);
    case Step::Lock:
        return by_folder ? QStringLiteral("Could not lock %1").arg(path_) : told(Step::Create);
    case Step::Write:
        return (by_folder ? QStringLiteral("Could not write %1 to disk")
                          : QStringLiteral("Could not write %1"))
            .arg(final_path_);
    case Step::Place:
        return (by_folder ? QStringLiteral("Could not save %1")
                          : QStringLiteral("Could not store %1"))
            .arg(final_path_);
    }
    return QString();
}

void PendingFile::set_mode(unsigned mode)
{
    ::fchmod(descriptor_, static_cast<mode_t>(mode & 07777));
}

void PendingFile::write(const QByteArray& content)
{
    const char* next = content.constData();
    qint64 left = content.size();
    while (left > 0) {
        const ssize_t written = ::write(descriptor_, next, static_cast<size_t>(left));
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            const int error = written < 0 ? errno : EIO;
            raise_system_error(told(Step::Write), error);
        }
        next += written;
        left -= written;
    }
}

void PendingFile::flush()
{
    if (::fsync(descriptor_) != 0) {
        const int error = errno;
        raise_system_error(told(Step::Write), error);
    }
}

bool PendingFile::placed(Existing existing)
{
    flush();
    const QByteArray from = QFile::encodeName(path_);
    const QByteArray to = QFile::encodeName(final_path_);
    // A link, unlike a rename, never takes the place of a file.
    const bool placed = existing == Existing::Replaced
                            ? ::rename(from.constData(), to.constData()) == 0
                            : ::link(from.constData(), to.constData()) == 0;
    if (!placed) {
        return false;
    }
    if (existing == Existing::Kept) {
        ::unlink(from.constData());
    }
    placed_ = true;
    flush_folder(QFileInfo(final_path_).absolutePath());
    return true;
}

void PendingFile::put_in_place(Existing existing)
{
    if (!placed(existing)) {
        const int error = errno;
        raise_system_error(told(Step::Place), error);
    }
}

bool PendingFile::put_in_place_if_free()
{
    if (placed(Existing::Kept)) {
        return true;
    }
    const int error = errno;
    if (error != EEXIST) {
        raise_system_error(told(Step::Place), error);
    }
    return false;
}

namespace {

// Calls `take` with the path of each temporary file in `folder` made for a name that `ours`
// takes, and whether a living writer still holds it, until `take` gives false.
void for_each_pending(const QString& folder, const std::function<bool(const QString&)>& ours,
                      const std::function<bool(const QString& path, bool held)>& take)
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
        const bool held = ::flock(descriptor, LOCK_EX | LOCK_NB) != 0;
        const bool more = take(path, held);
        ::close(descriptor);
        if (!more) {
            return;
        }
    }
}

}  // namespace

void remove_leftovers(const QString& folder, const std::function<bool(const QString&)>& ours)
{
    for_each_pending(folder, ours, [](const QString& path, bool held) {
        if (!held) {
            remove_with_companions(path);
        }
        return true;
    });
}

bool pending_in_hand(const QString& folder, const std::function<bool(const QString&)>& ours)
{
    bool found = false;
    for_each_pending(folder, ours, [&found](const QString&, bool held) {
        found = held;
        return !held;
    });
    return found;
}

}  // namespace qm::platform
