#pragma once
// The program's log: levelled records written through named loggers to the handler of
// the root logger.
//
// Every module writes through `logger()`, the logger "quillmere", which hands each record
// to the root. The root drops records below its level and passes the others to its
// handler; while it has none (before the start-up has set the log file up), records of
// WARNING and worse go to the standard error stream instead. Records may come from any
// thread.

#include "platform/shared_append_file.h"

#include <QDateTime>
#include <QString>

#include <exception>
#include <memory>
#include <mutex>

namespace qm {

enum class LogLevel { Debug = 10, Info = 20, Warning = 30, Error = 40, Critical = 50 };

// "DEBUG", "INFO", "WARNING", "ERROR" or "CRITICAL".
QString level_name(LogLevel level);

struct LogRecord {
    QDateTime time;   // local wall-clock time of the record
    LogLevel level = LogLevel::Info;
    QString message;
    QString report;   // the report of the error the record carries; empty when none
};

// "2026-11-04 07:58:03,042 WARNING message", then, when the record carries an error,
// a line end and the error's report. No line end at the end.
QString format_record(const LogRecord& record);

class LogHandler {
public:
    virtual ~LogHandler() = default;
    virtual void handle(const LogRecord& record) = 0;
};

// Appends formatted records, UTF-8, each ended by the system's line end, to a file (made
// readable by its owner only when this creates it) that rolls over by size: before a
// record would take a non-empty file to `max_bytes` or more, the file becomes "<path>.1"
// (the old ".1" becoming ".2" and so on, up to `backup_count` old files, at least 1; the
// oldest is deleted) and a new file is started. A record is
// never split, so a record longer than the limit is written whole. Records are written
// one at a time under the handler's lock.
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
    platform::SharedAppendFile file_;
};

// Sets the root logger's level and handler (none: records of WARNING and worse go to the
// standard error stream). Before this is first called the level is WARNING.
void set_root_logging(LogLevel level, std::shared_ptr<LogHandler> handler);

// A logger: it hands its records on to the root logger.
class Logger {
public:
    // A record of `level`; with `error`, the record goes on with that error's report.
    void log(LogLevel level, const QString& message,
             const std::exception_ptr& error = nullptr) const;
    void info(const QString& message, const std::exception_ptr& error = nullptr) const;
    void warning(const QString& message, const std::exception_ptr& error = nullptr) const;
    void error(const QString& message, const std::exception_ptr& error = nullptr) const;
    void critical(const QString& message, const std::exception_ptr& error = nullptr) const;
};

// The logger "quillmere", which the program's modules write through.
const Logger& logger();

}  // namespace qm
