#include "documents/whole_file.h"

#include "core/errors.h"

#include <QBuffer>
#include <QSaveFile>

namespace qm::documents {

void write_fully(QIODevice& device, const QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const qint64 written = device.write(bytes.constData() + done, bytes.size() - done);
        if (written <= 0) {
            throw OsError(device.errorString());
        }
        done += static_cast<qsizetype>(written);
    }
}

void write_whole_file(const QString& path, const std::function<void(QIODevice&)>& write)
{
    QByteArray content;
    {
        QBuffer buffer(&content);
        buffer.open(QIODevice::WriteOnly);
        write(buffer);
    }
    // Unbuffered, so that each write reaches the system and a refusal comes back with the
    // system's own message; an uncommitted QSaveFile removes its temporary file.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        throw OsError(QStringLiteral("Could not create %1: %2").arg(path, file.errorString()));
    }
    try {
        write_fully(file, content);
    } catch (const OsError& error) {
        throw OsError(QStringLiteral("Could not write %1: %2").arg(path, error.message()));
    }
    if (!file.commit()) {
        throw OsError(QStringLiteral("Could not write %1: %2").arg(path, file.errorString()));
    }
}

}  // namespace qm::documents
