#pragma once
// Writing the whole of a buffer, or of a file, to a device.

#include <QByteArray>
#include <QFile>
#include <QIODevice>
#include <QString>

namespace qm::platform {

// Writes all of `bytes` to `device`, going on after a short write, so that a disk that
// fills up part-way is told in the system's own words ("No space left on device") rather
// than as "Unknown error". A device that takes nothing more raises OsError with the
// device's message, after `told` and ": " when that is given.
void write_fully(QIODevice& device, const QByteArray& bytes, const QString& told = QString());

// Writes what is left of `from` to `to` in chunks, each with write_fully. `to` is best open
// unbuffered, so that every write that fails says so at once, the last one included, rather
// than in a flush that nobody checks. A read that fails is an OsError naming `from`.
void copy_fully(QFile& from, QIODevice& to, const QString& told = QString());

}  // namespace qm::platform
