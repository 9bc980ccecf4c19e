#include "documents/whole_file.h"

#include "core/errors.h"
#include "platform/new_file.h"

#include <QBuffer>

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
    platform::replace_file(path, content);
}

}  // namespace qm::documents
