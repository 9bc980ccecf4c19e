#pragma once
// Local wall-clock times and the text forms in which they are stored and shown.
//
// Clock, break and payroll times are local wall-clock times, stored as text in the
// form "%Y-%m-%d %H:%M:%S" so that text order is time order. In memory they are
// QDateTime values that carry no zone of their own (they are kept as UTC values
// and never converted), so that differences are plain wall-clock differences.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringView>

#include <optional>

namespace qm {

// The stored form of every clock and break time, in strftime notation.
inline constexpr char FORMAT[] = "%Y-%m-%d %H:%M:%S";

// The computer's local date and time now, to the millisecond.
QDateTime local_now();

// Today's local date.
QDate local_today();

// A wall-clock date and time.
QDateTime wall_time(QDate date, QTime time);

// The date and time of day that `when` shows, as a wall-clock value, whatever zone it is
// tagged with: a time in the computer's zone (as a date-time box gives it) compares with
// stored times and with local_now() as it reads, not as the instant it stands for.
QDateTime as_wall_time(const QDateTime& when);

// The wall-clock time with the fraction of a second cut off (not rounded).
QDateTime cut_to_second(const QDateTime& when);

// The stored text of a time: "2026-11-04 07:58:03".
QString stamp_text(const QDateTime& when);

// The time of a stored time text, or nothing when the text is not in the stored form.
std::optional<QDateTime> parse_stamp(QStringView text);

// Reads a stored time text; a text that is not in the stored form is a DataError.
QDateTime read_stamp(const QString& text);

// Reads a date typed as a four-digit year, a two-digit month and a two-digit day joined
// by hyphens ("2026-11-04"), and only real calendar dates; blanks around it are allowed.
std::optional<QDate> read_iso_date(QStringView text);

// "2026-11-04".
QString iso_text(QDate date);

// Hours and minutes of the 24-hour clock: "07:58".
QString hm_text(const QDateTime& when);

// The wall-clock length from `from` to `to`, in milliseconds (negative when `to` is earlier).
qint64 msecs_between(const QDateTime& from, const QDateTime& to);

}  // namespace qm
