/*
 * Both loops throw OsError on failure and undo nothing, so bytes already written stay in the
 * target. copy_fully reads pieces of at most 1 MiB (1 << 20 = 1048576 bytes) and hands each to
 * write_fully.
 */
#include "platform/write_fully.h"

#include "base/errors.h"

namespace qm::platform {
namespace {

constexpr qint64 COPY_CHUNK_BYTES = 1 << 20;

}  // namespace

void write_fully(QIODevice& device, const QByteArray& bytes, const QString& told)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const qint64 written = device.write(bytes.constData() + done, bytes.size() - done);
        // Zero must count as failure too: `done` would not advance and the loop would never end.
        if (written <= 0) {
            throw OsError(told.isEmpty() ? device.errorString()
                                         : told + QStringLiteral(": ") + device.errorString());
        }
        done += static_cast<qsizetype>(written);
    }
}

void copy_fully(QFile& from, QIODevice& to, const QString& told)
{
    while (!from.atEnd()) {
        const QByteArray chunk = from.read(COPY_CHUNK_BYTES);
        // An empty read alone is no proof of failure, so the file's error state decides.
        if (chunk.isEmpty() && from.error() != QFileDevice::NoError) {
            throw OsError(QStringLiteral("Could not read %1: %2")
                              .arg(from.fileName(), from.errorString()));
        }
        write_fully(to, chunk, told);
    }
}

}  // namespace qm::platform
