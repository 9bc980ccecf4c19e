#include "core/stored_value.h"

#include "base/local_time.h"

namespace qm {

StoredDate stored_date(const QString& text)
{
    return StoredDate::read(text, read_iso_date);
}

StoredTime stored_time(const QString& text)
{
    return StoredTime::read(text, parse_stamp);
}

QString shown_date(const StoredDate& day)
{
    return day.shown(iso_text);
}

QDateTime time_of(const StoredTime& time)
{
    // A text that did not read raises read_stamp's own error.
    return time.value() ? *time.value() : read_stamp(time.unread_text());
}

QString shown_time(const StoredTime& time)
{
    return time.shown(stamp_text);
}

}  // namespace qm
