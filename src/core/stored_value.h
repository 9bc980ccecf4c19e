#pragma once
// Values that a row keeps as text, read once where the row is read. A text that does not
// read, which only another program stores, is kept as it stands: the screens and documents
// show it in the value's place, and each rule that needs the value decides what it means
// (the hours refuse a clock time that does not read; the leave balances take a start date
// that does not read as no date).

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringView>

#include <optional>
#include <utility>

namespace qm {

template <typename Value>
class StoredValue {
public:
    StoredValue() = default;
    StoredValue(Value value) : value_(std::move(value)) {}

    // What `read` makes of a stored text (NULL read as empty), keeping the text when it
    // makes nothing of it.
    static StoredValue read(const QString& text, std::optional<Value> (*read)(QStringView))
    {
        StoredValue stored;
        stored.value_ = read(text);
        if (!stored.value_) {
            stored.unread_ = text;
        }
        return stored;
    }

    // The value, or nothing when the text was empty or did not read.
    const std::optional<Value>& value() const { return value_; }

    // The text that did not read, as stored; empty when there is a value.
    const QString& unread_text() const { return unread_; }

    // The value's text as `text_of` makes it, or the text that did not read as it stands.
    template <typename TextOf>
    QString shown(TextOf text_of) const
    {
        return value_ ? text_of(*value_) : unread_;
    }

    bool operator==(const StoredValue&) const = default;

private:
    std::optional<Value> value_;
    QString unread_;
};

// A day stored as "2026-11-04"; no date when the column is NULL or empty.
using StoredDate = StoredValue<QDate>;

// A wall-clock time stored as "2026-11-04 07:58:03".
using StoredTime = StoredValue<QDateTime>;

// The day of a stored date text, as read_iso_date reads it.
StoredDate stored_date(const QString& text);

// The time of a stored time text, as parse_stamp reads it.
StoredTime stored_time(const QString& text);

// "2026-11-04", empty for no date, or the text that did not read as it stands.
QString shown_date(const StoredDate& day);

// The time; the DataError of read_stamp, naming the text, when it did not read.
QDateTime time_of(const StoredTime& time);

// "2026-11-04 07:58:03", or the text that did not read as it stands.
QString shown_time(const StoredTime& time);

}  // namespace qm
