#pragma once
// The log file: the log's records written to a file that rolls over by size and that
// several copies of the program append to at once.

#include "base/log.h"
#include "platform/shared_append_file.h"

#include <QString>

#include <mutex>

namespace qm::platform {

// Appends formatted records, UTF-8, each ended by the system's line end, to a file (made
// readable by its owner only when this creates it) that rolls over by size: before a
// record would take a non-empty file to `max_bytes` or more, the file becomes "<path>.1"
// (the old ".1" becoming ".2" and so on, up to `backup_count` old files, at least 1; the
// oldest is deleted) and a new file is started. A record is never split, so a record
// longer than the limit is written whole. Records are written one at a time under the
// handler's lock.
//
// Handlers of the same file in other copies of the program (a terminal beside a dashboard)
// take turns with this one: each record, with the rollover before it, is written in a turn
// of its own at the file the path names then, so no copy's records are lost or split when
// another rolls the file over.
class RotatingFileHandler final : public LogHandler {
public:
    // Opens the file for appending, creating it when missing; OsError when it cannot.
    RotatingFileHandler(const QString& path, qint64 max_bytes, int backup_count);

    void handle(const LogRecord& record) override;

private:
    QString old_file(int number) const;
    // Moves the file and its old copies on by one, deleting the oldest.
    void move_old_files();

    const QString path_;
    const qint64 max_bytes_;
    const int backup_count_;
    std::mutex mutex_;
    SharedAppendFile file_;
};

}  // namespace qm::platform
