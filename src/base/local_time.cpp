#include "base/local_time.h"

#include "base/errors.h"

namespace qm {
namespace {

bool digits_at(QStringView text, qsizetype from, qsizetype count)
{
    for (qsizetype i = from; i < from + count; ++i) {
        if (text[i] < u'0' || text[i] > u'9') {
            return false;
        }
    }
    return true;
}

}  // namespace

QDateTime local_now()
{
    const QDateTime now = QDateTime::currentDateTime();
    return wall_time(now.date(), now.time());
}

QDate local_today()
{
    return QDate::currentDate();
}

QDateTime wall_time(QDate date, QTime time)
{
    return QDateTime(date, time, Qt::UTC);
}

QDateTime as_wall_time(const QDateTime& when)
{
    return wall_time(when.date(), when.time());
}

QDateTime cut_to_second(const QDateTime& when)
{
    const QTime time = when.time();
    return wall_time(when.date(), QTime(time.hour(), time.minute(), time.second()));
}

QString stamp_text(const QDateTime& when)
{
    return when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

std::optional<QDateTime> parse_stamp(QStringView text)
{
    // "yyyy-MM-dd HH:mm:ss", every field zero-padded.
    const bool shaped = text.size() == 19 && digits_at(text, 0, 4) && text[4] == u'-'
                        && digits_at(text, 5, 2) && text[7] == u'-' && digits_at(text, 8, 2)
                        && text[10] == u' ' && digits_at(text, 11, 2) && text[13] == u':'
                        && digits_at(text, 14, 2) && text[16] == u':' && digits_at(text, 17, 2);
    if (!shaped) {
        return std::nullopt;
    }
    const QDate date(text.mid(0, 4).toInt(), text.mid(5, 2).toInt(), text.mid(8, 2).toInt());
    const QTime time(text.mid(11, 2).toInt(), text.mid(14, 2).toInt(), text.mid(17, 2).toInt());
    if (!date.isValid() || !time.isValid()) {
        return std::nullopt;
    }
    return wall_time(date, time);
}

QDateTime read_stamp(const QString& text)
{
    if (const std::optional<QDateTime> when = parse_stamp(text)) {
        return *when;
    }
    throw DataError(QStringLiteral("time data '%1' does not match format '%2'")
                        .arg(text, QString::fromLatin1(FORMAT)));
}

std::optional<QDate> read_iso_date(QStringView text)
{
    const QStringView trimmed = text.trimmed();
    if (trimmed.size() != 10 || !digits_at(trimmed, 0, 4) || trimmed[4] != u'-'
        || !digits_at(trimmed, 5, 2) || trimmed[7] != u'-' || !digits_at(trimmed, 8, 2)) {
        return std::nullopt;
    }
    const int year = trimmed.mid(0, 4).toInt();
    const QDate date(year, trimmed.mid(5, 2).toInt(), trimmed.mid(8, 2).toInt());
    if (year < 1 || !date.isValid()) {
        return std::nullopt;
    }
    return date;
}

QString iso_text(QDate date)
{
    return date.toString(Qt::ISODate);
}

QString hm_text(const QDateTime& when)
{
    return when.toString(QStringLiteral("HH:mm"));
}

qint64 msecs_between(const QDateTime& from, const QDateTime& to)
{
    return from.msecsTo(to);
}

}  // namespace qm
