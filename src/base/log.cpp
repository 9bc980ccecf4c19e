/*
 * Carries log records from the Logger methods to the root handler, or to the standard error stream
 * while there is none. The short methods all go through Logger::log(), which reads the shared root
 * settings under a lock and delivers the record after releasing it.
 */
#include "base/log.h"

#include "base/error_report.h"
#include "base/local_time.h"

#include <cstdio>
#include <mutex>

namespace qm {
namespace {

// The mutex guards both level and handler.
struct Root {
    std::mutex mutex;
    LogLevel level = LogLevel::Warning;
    std::shared_ptr<LogHandler> handler;
};

Root& root()
{
    // Built on first use, so logging also works during the start-up of other static objects; C++
    // makes this initialisation thread-safe.
    static Root instance;
    return instance;
}

}  // namespace

void write_to_stderr(const QString& text)
{
    static std::mutex stderr_mutex;
    // Held over text, line end and flush, so that no other caller's line comes between them.
    const std::lock_guard lock(stderr_mutex);
    std::fputs(text.toLocal8Bit().constData(), stderr);
    std::fputs("\n", stderr);
    std::fflush(stderr);
}

QString level_name(LogLevel level)
{
    switch (level) {
    case LogLevel::Debug: return QStringLiteral("DEBUG");
    case LogLevel::Info: return QStringLiteral("INFO");
    case LogLevel::Warning: return QStringLiteral("WARNING");
    case LogLevel::Error: return QStringLiteral("ERROR");
    case LogLevel::Critical: return QStringLiteral("CRITICAL");
    }
    // Reached by a number cast to LogLevel that has no name: 25 gives "LEVEL 25".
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

void set_root_logging(LogLevel level, std::shared_ptr<LogHandler> handler)
{
    Root& r = root();
    // Level and handler change under one lock, so a thread that is logging sees the old pair or
    // the new one, never a mixture.
    const std::lock_guard lock(r.mutex);
    r.level = level;
    r.handler = std::move(handler);
}

void Logger::log(LogLevel level, const QString& message, const std::exception_ptr& error) const
{
    // This copy keeps the handler alive if another thread replaces it meanwhile. As handle() runs
    // outside the lock, several threads may be in it at once.
    std::shared_ptr<LogHandler> handler;
    {
        Root& r = root();
        const std::lock_guard lock(r.mutex);
        // Dropped records leave here, before the clock is read or a report is built.
        if (level < r.level) {
            return;
        }
        handler = r.handler;
    }
    // A null error must not reach error_report(), which would rethrow it.
    const LogRecord record{local_now(), level, message, error ? error_report(error) : QString()};
    if (handler) {
        // Needed even after the root's level test: with the level at Info and no handler, an Info
        // record is written nowhere.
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
