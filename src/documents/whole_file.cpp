/*
 * Collects the callback's output in memory before the target is touched, so an exception from the
 * callback leaves the file alone.
 */
#include "documents/whole_file.h"

#include "base/errors.h"
#include "platform/new_file.h"

#include <QBuffer>

namespace qm::documents {

void write_whole_file(const QString& path, const std::function<void(QIODevice&)>& write)
{
    QByteArray content;
    {
        // Scoped so that the buffer is gone before the bytes it points to are used.
        QBuffer buffer(&content);
        buffer.open(QIODevice::WriteOnly);
        write(buffer);
    }
    platform::replace_file(path, content);
}

}  // namespace qm::documents
