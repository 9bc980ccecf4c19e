#pragma once
// Dates and exact decimals written in tests as text: day("2026-11-02"), dec("12.50").

#include "core/decimal.h"

#include <QDate>
#include <QString>

namespace qm::test {

// The date written as the ISO text `iso`.
inline QDate day(const char* iso)
{
    return QDate::fromString(QString::fromLatin1(iso), Qt::ISODate);
}

// The exact decimal written as `text`.
inline Decimal dec(const char* text)
{
    return Decimal::parse(QString::fromLatin1(text));
}

}  // namespace qm::test
