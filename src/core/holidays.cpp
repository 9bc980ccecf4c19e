#include "core/holidays.h"

#include <array>

namespace qm {
namespace {

struct FixedHoliday {
    int month;
    int day;
    const char* name;
};

// In this order: where two fall on one date, the later one's name wins.
constexpr std::array<FixedHoliday, 10> FIXED = {{
    {1, 1, "New Year's Day"},
    {3, 21, "Human Rights Day"},
    {4, 27, "Freedom Day"},
    {5, 1, "Workers' Day"},
    {6, 16, "Youth Day"},
    {8, 9, "National Women's Day"},
    {9, 24, "Heritage Day"},
    {12, 16, "Day of Reconciliation"},
    {12, 25, "Christmas Day"},
    {12, 26, "Day of Goodwill"},
}};

// Easter Sunday on the Gregorian calendar (the anonymous Gregorian algorithm of
// Meeus, Jones and Butcher), for years from 1 on.
QDate easter(int year)
{
    const int a = year % 19;
    const int b = year / 100;
    const int c = year % 100;
    const int d = b / 4;
    const int e = b % 4;
    const int f = (b + 8) / 25;
    const int g = (b - f + 1) / 3;
    const int h = (19 * a + b - d - g + 15) % 30;
    const int i = c / 4;
    const int k = c % 4;
    const int l = (32 + 2 * e + 2 * i - h - k) % 7;
    const int m = (a + 11 * h + 22 * l) / 451;
    const int n = h + l - 7 * m + 114;
    return QDate(year, n / 31, n % 31 + 1);
}

}  // namespace

std::map<QDate, QString> holidays_for_year(int year)
{
    std::map<QDate, QString> holidays;
    if (year < 1) {
        return holidays;
    }
    for (const FixedHoliday& fixed : FIXED) {
        const QDate date(year, fixed.month, fixed.day);
        const QString name = QString::fromUtf8(fixed.name);
        holidays[date] = name;
        if (date.dayOfWeek() == Qt::Sunday) {
            holidays[date.addDays(1)] = name + QStringLiteral(" (observed)");
        }
    }
    const QDate sunday = easter(year);
    holidays[sunday.addDays(-2)] = QStringLiteral("Good Friday");
    holidays[sunday.addDays(1)] = QStringLiteral("Family Day");
    return holidays;
}

std::optional<QString> holiday_name(QDate when)
{
    // The rules give the same holidays every time, and callers walk ranges of dates one day
    // at a time: the holidays of the year last asked about are kept for the next call.
    thread_local std::optional<int> cached_year;
    thread_local std::map<QDate, QString> holidays;
    if (cached_year != when.year()) {
        holidays = holidays_for_year(when.year());
        cached_year = when.year();
    }
    const auto it = holidays.find(when);
    if (it == holidays.end()) {
        return std::nullopt;
    }
    return it->second;
}

}  // namespace qm
