#pragma once
// The program's log: levelled records written through named loggers to the handler of
// the root logger.
//
// Every module writes through `logger()`, the logger "quillmere", which hands each record
// to the root. The root drops records below its level and passes the others to its
// handler; while it has none (before the start-up has set the log file up), records of
// WARNING and worse go to the standard error stream instead. Records may come from any
// thread.

#include <QDateTime>
#include <QString>

#include <exception>
#include <memory>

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

// Writes the text and a line end to the standard error stream at once, so that lines of
// several threads never mix.
void write_to_stderr(const QString& text);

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
