#include "platform/private_folder.h"

#include "core/errors.h"
#include "platform/secure_random.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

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
            return;
        }
        if (errno != EEXIST) {
            throw OsError(QStringLiteral("Could not create the folder %1: %2")
                              .arg(candidate, QString::fromLocal8Bit(std::strerror(errno))));
        }
    }
    throw OsError(QStringLiteral("Could not create a new folder in %1").arg(temp.path()));
}

PrivateFolder::~PrivateFolder()
{
    QDir(path_).removeRecursively();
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

}  // namespace qm::platform
