/*
 * Overloads of PrintTo that GoogleTest finds through the argument's namespace when it prints a
 * value. They stand outside any namespace because Qt usually declares these types there.
 */
#pragma once
// Readable test failure messages for Qt values.

#include <QDate>
#include <QDateTime>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <ostream>

inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QStringList& texts, std::ostream* out)
{
    *out << '[';
    // Each text has its own quotes, so a list holding one empty text prints as [""] and an empty
    // list as [].
    for (qsizetype i = 0; i < texts.size(); ++i) {
        *out << (i == 0 ? "" : ", ") << '"' << texts[i].toStdString() << '"';
    }
    *out << ']';
}

inline void PrintTo(const QDate& date, std::ostream* out)
{
    *out << date.toString(Qt::ISODate).toStdString();
}

// Milliseconds are printed so that times differing only there don't look equal.
inline void PrintTo(const QDateTime& when, std::ostream* out)
{
    *out << when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toStdString();
}

inline void PrintTo(const QSize& size, std::ostream* out)
{
    *out << size.width() << 'x' << size.height();
}

// A rectangle 40 wide and 20 high at (5, -3) prints as 40x20+5+-3.
inline void PrintTo(const QRect& rect, std::ostream* out)
{
    *out << rect.width() << 'x' << rect.height() << '+' << rect.x() << '+' << rect.y();
}
