#pragma once
// Files made whole at once: the content goes to a temporary file beside the target
// (platform/pending_file.h), is flushed to disk, and only then takes the target's name, the
// folder flushed after it, so a reader never sees a half-written file, a failure leaves
// nothing behind and a power cut does not take the new name away.

#include <QByteArray>
#include <QString>

namespace qm::platform {

// Creates the file only when no file of that name exists yet. The temporary file is
// private (mode 0600) and is linked into place; a link never replaces a file, so of two
// processes that race to make the same file the first wins and the second learns of it.
// Gives true when the file was made, false when a file of that name already existed (it
// is left as it was). Any other failure raises OsError with the system's message.
bool create_new_file(const QString& path, const QByteArray& content);

// Writes the whole file, replacing any file of that name: the temporary file is renamed
// over the target, so the target is the old file or the new one, never a mixture. A file
// that is replaced keeps its permissions; a new one gets those of any new file. A
// symbolic link at the path is replaced, never written through; a folder, a pipe, a
// device or anything else that is not a file is refused before anything is written. Any
// failure raises OsError with the system's message and leaves the target as it was.
void replace_file(const QString& path, const QByteArray& content);

}  // namespace qm::platform
