#include "platform/write_fully.h"

#include "base/errors.h"

namespace qm::platform {

void write_fully(QIODevice& device, const QByteArray& bytes, const QString& told)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const qint64 written = device.write(bytes.constData() + done, bytes.size() - done);
        if (written <= 0) {
            throw OsError(told.isEmpty() ? device.errorString()
                                         : told + QStringLiteral(": ") + device.errorString());
        }
        done += static_cast<qsizetype>(written);
    }
}

}  // namespace qm::platform
