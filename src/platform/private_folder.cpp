#include "platform/private_folder.h"

#include "base/errors.h"
#include "base/system_error.h"
#include "platform/secure_random.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qm::platform {
namespace {

constexpr char ALPHABET[] = "abcdefghijklmnopqrstuvwxyz0123456789_";
constexpr int ALPHABET_SIZE = sizeof(ALPHABET) - 1;
constexpr int RANDOM_CHARACTERS = 8;
// Names are drawn afresh when one is taken already, but not for ever.
constexpr int ATTEMPTS = 100;

// `count` characters of the alphabet, each equally likely: bytes of the largest multiple
// of the alphabet's size and above are left out.
QString random_characters(int count)
{
    constexpr int usable = 256 / ALPHABET_SIZE * ALPHABET_SIZE;
    QString characters;
    while (characters.size() < count) {
        for (const char byte : random_bytes(count)) {
            const int value = static_cast<unsigned char>(byte);
            if (value < usable && characters.size() < count) {
                characters += QLatin1Char(ALPHABET[value % ALPHABET_SIZE]);
            }
        }
    }
    return characters;
}

// The folder itself, opened without following a link, to be locked.
int open_folder(const QString& path)
{
    return ::open(QFile::encodeName(path).constData(),
                  O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// A name that PrivateFolder could have given with this prefix.
bool is_folder_name(const QString& name, const QString& prefix)
{
    if (name.size() != prefix.size() + RANDOM_CHARACTERS || !name.startsWith(prefix)) {
        return false;
    }
    return std::all_of(name.cbegin() + prefix.size(), name.cend(), [](QChar c) {
        return c.unicode() < 128 && std::strchr(ALPHABET, c.toLatin1()) != nullptr;
    });
}

}  // namespace

PrivateFolder::PrivateFolder(const QString& prefix)
{
    // Qt gives no path, rather than a missing one, when the temporary folder is not there;
    // the current folder must not stand in for it.
    const QString temp_path = QDir::tempPath();
    if (temp_path.isEmpty()) {
        throw OsError(QStringLiteral("The system's temporary folder is missing."));
    }
    const QDir temp(temp_path);
    for (int attempt = 0; attempt < ATTEMPTS; ++attempt) {
        const QString candidate = temp.filePath(prefix + random_characters(RANDOM_CHARACTERS));
        if (::mkdir(QFile::encodeName(candidate).constData(), S_IRWXU) == 0) {
            path_ = candidate;
            descriptor_ = open_folder(path_);
            if (descriptor_ < 0 || ::flock(descriptor_, LOCK_EX) != 0) {
                const int error = errno;
                QDir(path_).removeRecursively();
                if (descriptor_ >= 0) {
                    ::close(descriptor_);
                }
                raise_system_error(QStringLiteral("Could not lock the folder %1").arg(path_),
                                   error);
            }
            // Another copy of the program starting up between our mkdir and our lock may
            // have taken the new folder for an abandoned one and removed it.
            struct stat info {};
            if (::fstat(descriptor_, &info) == 0 && info.st_nlink > 0) {
                return;
            }
            ::close(descriptor_);
            descriptor_ = -1;
            continue;
        }
        if (errno != EEXIST) {
            raise_system_error(QStringLiteral("Could not create the folder %1").arg(candidate),
                               errno);
        }
    }
    throw OsError(QStringLiteral("Could not create a new folder in %1").arg(temp.path()));
}

PrivateFolder::~PrivateFolder()
{
    QDir(path_).removeRecursively();
    ::close(descriptor_);  // also gives up the lock
}

std::optional<QString> PrivateFolder::file_path(const QString& name) const
{
    const QFileInfo file(QDir::cleanPath(QDir(path_).filePath(name)));
    if (name.isEmpty() || file.fileName() != name
        || file.absolutePath() != QFileInfo(path_).absoluteFilePath()) {
        return std::nullopt;
    }
    return file.filePath();
}

void remove_abandoned_folders(const QString& prefix)
{
    const QString temp_path = QDir::tempPath();
    if (temp_path.isEmpty()) {
        return;
    }
    const QDir temp(temp_path);
    const QStringList names =
        temp.entryList({prefix + u'*'}, QDir::Dirs | QDir::Hidden | QDir::NoSymLinks);
    for (const QString& name : names) {
        if (!is_folder_name(name, prefix)) {
            continue;
        }
        const QString path = temp.filePath(name);
        const int descriptor = open_folder(path);
        if (descriptor < 0) {
            continue;
        }
        struct stat info {};
        // Only the user's own, and only one whose lock is free: its program has ended.
        if (::fstat(descriptor, &info) == 0 && info.st_uid == ::geteuid()
            && ::flock(descriptor, LOCK_EX | LOCK_NB) == 0) {
            QDir(path).removeRecursively();
        }
        ::close(descriptor);
    }
}

}  // namespace qm::platform
