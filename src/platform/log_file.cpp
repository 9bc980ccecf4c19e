#include "platform/log_file.h"

#include "base/errors.h"

#include <QFile>

namespace qm::platform {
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

}  // namespace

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
    QFile::remove(old_file(backup_count_));
    for (int number = backup_count_ - 1; number >= 1; --number) {
        QFile::rename(old_file(number), old_file(number + 1));
    }
    QFile::rename(path_, old_file(1));
}

}  // namespace qm::platform
