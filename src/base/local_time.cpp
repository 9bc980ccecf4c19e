/*
 * Makes, reads, writes and compares wall-clock times. The values made here pass through
 * wall_time(), which tags them as UTC, so no daylight-saving rule shifts them or changes a
 * difference. The readers check the shape of a text first, then its digits, then whether the date
 * and time exist.
 */
#include "base/local_time.h"

#include "base/errors.h"

#include <algorithm>

namespace qm {
namespace {

// The number that the `count` characters from `from` on write in ASCII digits, or -1 when
// one of them is no such digit. Read digit by digit: every clock row's times come through
// here.
int number_at(QStringView text, qsizetype from, qsizetype count)
{
    // The caller has checked that the range lies inside the text. With at most four digits asked
    // for here, the number cannot overflow.
    int number = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        const char16_t digit = text[i].unicode();
        if (digit < u'0' || digit > u'9') {
            return -1;
        }
        number = number * 10 + (digit - u'0');
    }
    return number;
}

}  // namespace

QDateTime local_now()
{
    // Date and time come from one reading of the clock; two readings could fall on either side of
    // midnight.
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
    // The three-part QTime has zero milliseconds: 07:58:03.999 becomes 07:58:03.
    return wall_time(when.date(), QTime(time.hour(), time.minute(), time.second()));
}

QString stamp_text(const QDateTime& when)
{
    return when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

std::optional<QDateTime> parse_stamp(QStringView text)
{
    // "yyyy-MM-dd HH:mm:ss", every field zero-padded.
    if (text.size() != 19 || text[4] != u'-' || text[7] != u'-' || text[10] != u' '
        || text[13] != u':' || text[16] != u':') {
        return std::nullopt;
    }
    // The length and separators are known to be right by now, so these fixed positions exist.
    const int year = number_at(text, 0, 4);
    const int month = number_at(text, 5, 2);
    const int day = number_at(text, 8, 2);
    const int hour = number_at(text, 11, 2);
    const int minute = number_at(text, 14, 2);
    const int second = number_at(text, 17, 2);
    // One field of -1 is enough to refuse the text. The test is needed before QDate sees the year,
    // since QDate accepts negative years.
    if (std::min({year, month, day, hour, minute, second}) < 0) {
        return std::nullopt;
    }
    const QDate date(year, month, day);
    const QTime time(hour, minute, second);
    // Refuses digits that name no real time, such as 30 February or 24:00:00.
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
    // Both values go into one arg() call, so a "%2" inside the faulty text is not taken for a
    // place marker.
    throw DataError(QStringLiteral("time data '%1' does not match format '%2'")
                        .arg(text, QString::fromLatin1(FORMAT)));
}

std::optional<QDate> read_iso_date(QStringView text)
{
    const QStringView trimmed = text.trimmed();
    if (trimmed.size() != 10 || trimmed[4] != u'-' || trimmed[7] != u'-') {
        return std::nullopt;
    }
    const int year = number_at(trimmed, 0, 4);
    const int month = number_at(trimmed, 5, 2);
    const int day = number_at(trimmed, 8, 2);
    if (std::min({year, month, day}) < 0) {
        return std::nullopt;
    }
    const QDate date(year, month, day);
    if (year < 1 || !date.isValid()) {
        return std::nullopt;
    }
    return date;
}

QString iso_text(QDate date)
{
    // As QDate writes the ISO form, but digit by digit: the reading of every employee's
    // records asks for it twice.
    int year = 0;
    int month = 0;
    int day = 0;
    date.getDate(&year, &month, &day);
    // The year must fit the four digits written below; other dates give an empty text.
    if (!date.isValid() || year < 0 || year > 9999) {
        return QString();
    }
    // Starts as ten hyphens; positions 4 and 7 are never overwritten and remain the separators.
    QString text(10, u'-');
    const auto put = [&text](qsizetype at, int number, int digits) {
        // Fills from the last digit back, which yields the leading zeros: month 3 at position 5
        // puts '3' at 6, then '0' at 5.
        for (qsizetype i = at + digits - 1; i >= at; --i, number /= 10) {
            text[i] = QChar(u'0' + number % 10);
        }
    };
    put(0, year, 4);
    put(5, month, 2);
    put(8, day, 2);
    return text;
}

QString hm_text(const QDateTime& when)
{
    return when.toString(QStringLiteral("HH:mm"));
}

qint64 msecs_between(const QDateTime& from, const QDateTime& to)
{
    // Both times should be wall-clock values, as msecsTo() compares instants and would count a
    // difference in zones. It gives 0 when either time is invalid.
    return from.msecsTo(to);
}

}  // namespace qm
