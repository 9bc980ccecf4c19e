#pragma once
// Files the program writes for people to keep (exports), made whole or not at all.

#include "platform/write_fully.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <functional>

namespace qm::documents {

// Writes the file at `path`, replacing any file of that name, with what `write` puts on
// the device it is given. The content is gathered first and then goes to a temporary file
// beside the target, which takes the target's place only once it is complete and on disk.
// When the file cannot be made or written, OsError carries the system's message, and
// neither a partial file nor a temporary one is left; an existing file keeps its old
// content. Whatever `write` raises passes on the same way, with nothing written.
void write_whole_file(const QString& path, const std::function<void(QIODevice&)>& write);

// Writes all of `bytes` to a device (platform/write_fully.h).
using platform::write_fully;

}  // namespace qm::documents
