#pragma once
// South African public holidays of any year, from built-in rules: the ten fixed-date
// holidays, Good Friday and Family Day around Easter, and the Monday after a fixed-date
// holiday that falls on a Sunday.

#include <QDate>
#include <QString>

#include <map>
#include <optional>

namespace qm {

// The name of the public holiday on that date, or nothing.
std::optional<QString> holiday_name(QDate when);

// Every public holiday of the year with its name, in date order. Years before 1 have none.
std::map<QDate, QString> holidays_for_year(int year);

}  // namespace qm
