/*
 * Turns log calls into text and delivers it to the installed handler or, without one, to standard
 * error. The level methods all go through log(), which checks the shared root under its lock and
 * calls the handler after releasing it. The rotating handler renders the bytes first, then holds
 * its own mutex and the file's lock while it measures, rolls over and appends. An OsError there
 * ends at standard error instead of reaching the code that logged.
 */
#include "core/log.h"

#include "core/error_report.h"
#include "core/errors.h"
#include "core/local_time.h"

#include <QFile>

#include <cstdio>

namespace qm {
namespace {

// The text of one record as it goes into a file, every line ended by the system's line end.
QByteArray file_bytes(const LogRecord& record)
{
    QString text = format_record(record) + u'\n';
#ifdef Q_OS_WIN
    text.replace(u'\n', QStringLiteral("\r\n"));
#endif
    return text.toUtf8();
}

void write_to_stderr(const QString& text)
{
    // Text and line end are separate writes, so without the lock two threads could mix their
    // lines.
    static std::mutex stderr_mutex;
    const std::lock_guard lock(stderr_mutex);
    std::fputs(text.toLocal8Bit().constData(), stderr);
    std::fputs("\n", stderr);
    std::fflush(stderr);
}

struct Root {
    std::mutex mutex;
    LogLevel level = LogLevel::Warning;
    std::shared_ptr<LogHandler> handler;
};

Root& root()
{
    static Root instance;
    return instance;
}

}  // namespace

QString level_name(LogLevel level)
{
    switch (level) {
    case LogLevel::Debug: return QStringLiteral("DEBUG");
    case LogLevel::Info: return QStringLiteral("INFO");
    case LogLevel::Warning: return QStringLiteral("WARNING");
    case LogLevel::Error: return QStringLiteral("ERROR");
    case LogLevel::Critical: return QStringLiteral("CRITICAL");
    }
    // Reached only by a value outside the enumerators: 25 gives "LEVEL 25".
    return QStringLiteral("LEVEL %1").arg(static_cast<int>(level));
}

QString format_record(const LogRecord& record)
{
    QString text = record.time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss,zzz")) + u' '
                   + level_name(record.level) + u' ' + record.message;
    if (!record.report.isEmpty()) {
        text += u'\n' + record.report;
    }
    return text;
}

RotatingFileHandler::RotatingFileHandler(const QString& path, qint64 max_bytes, int backup_count)
    : path_(path), max_bytes_(max_bytes), backup_count_(backup_count), file_(path)
{
    Q_ASSERT(backup_count >= 1);
}

void RotatingFileHandler::handle(const LogRecord& record)
{
    const QByteArray bytes = file_bytes(record);
    const std::lock_guard lock(mutex_);  // the threads of this process
    try {
        const std::lock_guard turn(file_);  // every copy of the program that writes the file
        const qint64 size = file_.size();
        // With a limit of 1000 and a file of 900 bytes, a 99-byte record is appended, while one of
        // 100 rolls the file over first.
        if (size > 0 && size + bytes.size() >= max_bytes_) {
            file_.start_anew([this] { move_old_files(); });
        }
        file_.append(bytes);
    } catch (const OsError& error) {
        write_to_stderr(error.message() + u'\n' + format_record(record));
    }
}

QString RotatingFileHandler::old_file(int number) const
{
    return path_ + u'.' + QString::number(number);
}

void RotatingFileHandler::move_old_files()
{
    // The highest number goes first so that each target name is free, because QFile::rename does
    // not overwrite. With three backups, .3 is deleted, .2 becomes .3, .1 becomes .2 and the file
    // becomes .1.
    QFile::remove(old_file(backup_count_));
    for (int number = backup_count_ - 1; number >= 1; --number) {
        QFile::rename(old_file(number), old_file(number + 1));
    }
    QFile::rename(path_, old_file(1));
}

void set_root_logging(LogLevel level, std::shared_ptr<LogHandler> handler)
{
    Root& r = root();
    const std::lock_guard lock(r.mutex);
    r.level = level;
    r.handler = std::move(handler);
}

void Logger::log(LogLevel level, const QString& message, const std::exception_ptr& error) const
{
    std::shared_ptr<LogHandler> handler;
    {
        Root& r = root();
        const std::lock_guard lock(r.mutex);
        if (level < r.level) {
            return;
        }
        // This copy keeps the handler alive if set_root_logging replaces it before the record is
        // written.
        handler = r.handler;
    }
    // Built after the level check, so a dropped record costs no error report.
    const LogRecord record{local_now(), level, message, error ? error_report(error) : QString()};
    if (handler) {
        handler->handle(record);
    } else if (level >= LogLevel::Warning) {
        write_to_stderr(record.report.isEmpty() ? message : message + u'\n' + record.report);
    }
}

void Logger::info(const QString& message, const std::exception_ptr& error) const
{
    log(LogLevel::Info, message, error);
}

void Logger::warning(const QString& message, const std::exception_ptr& error) const
{
    log(LogLevel::Warning, message, error);
}

void Logger::error(const QString& message, const std::exception_ptr& error) const
{
    log(LogLevel::Error, message, error);
}

void Logger::critical(const QString& message, const std::exception_ptr& error) const
{
    log(LogLevel::Critical, message, error);
}

const Logger& logger()
{
    static const Logger quillmere;
    return quillmere;
}

}  // namespace qm
