#pragma once
// Creating a file whole and at once: the content goes to a private temporary file beside
// the target (mode 0600), is flushed to disk, and is then linked into place. A link never
// replaces a file, so a reader never sees a half-written file, and of two processes that
// race to make the same file the first wins and the second learns of it.

#include <QByteArray>
#include <QString>

namespace qm::platform {

// Gives true when the file was made, false when a file of that name already existed
// (it is left as it was). Any other failure raises OsError with the system's message.
bool create_new_file(const QString& path, const QByteArray& content);

}  // namespace qm::platform
