#include "core/age.h"

#include "core/tax.h"

namespace qm {
namespace {

constexpr int ID_NUMBER_LENGTH = 13;
constexpr int LAST_WEEK = 53;
constexpr int DAYS_A_WEEK = 7;

bool is_ascii_digit(QChar c) { return c >= u'0' && c <= u'9'; }

// Whether the text has the shape of the pattern, where 'd' stands for any ASCII digit and
// every other character for itself.
bool has_shape(QStringView text, QStringView pattern)
{
    if (text.size() != pattern.size()) {
        return false;
    }
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (pattern[i] == u'd' ? !is_ascii_digit(text[i]) : text[i] != pattern[i]) {
            return false;
        }
    }
    return true;
}

int number_at(QStringView text, qsizetype from, qsizetype length)
{
    return text.mid(from, length).toInt();
}

std::optional<QDate> calendar_date(int year, int month, int day)
{
    if (year < 1 || !QDate::isValid(year, month, day)) {
        return std::nullopt;
    }
    return QDate(year, month, day);
}

// The day of an ISO week: week 1 holds the year's first Thursday, and day 1 is Monday.
std::optional<QDate> week_date(int year, int week, int weekday)
{
    if (year < 1 || week < 1 || week > LAST_WEEK || weekday < 1 || weekday > DAYS_A_WEEK) {
        return std::nullopt;
    }
    // 28 December always lies in the year's last week.
    if (week == LAST_WEEK && QDate(year, 12, 28).weekNumber() != LAST_WEEK) {
        return std::nullopt;
    }
    const QDate fourth_of_january(year, 1, 4);
    const QDate first_monday = fourth_of_january.addDays(1 - fourth_of_january.dayOfWeek());
    return first_monday.addDays((week - 1) * DAYS_A_WEEK + weekday - 1);
}

std::optional<QDate> read_iso8601_date(const QString& text)
{
    if (has_shape(text, u"dddd-dd-dd") || has_shape(text, u"dddddddd")) {
        const QString digits = QString(text).remove(u'-');
        return calendar_date(number_at(digits, 0, 4), number_at(digits, 4, 2),
                             number_at(digits, 6, 2));
    }
    if (has_shape(text, u"dddd-Wdd-d") || has_shape(text, u"ddddWddd")) {
        const QString compact = QString(text).remove(u'-');
        return week_date(number_at(compact, 0, 4), number_at(compact, 5, 2),
                         number_at(compact, 7, 1));
    }
    if (has_shape(text, u"dddd-Wdd") || has_shape(text, u"ddddWdd")) {
        const QString compact = QString(text).remove(u'-');
        return week_date(number_at(compact, 0, 4), number_at(compact, 5, 2), 1);
    }
    return std::nullopt;
}

// The date of birth that a South African ID number begins with: YYMMDD.
std::optional<QDate> id_number_birth_date(const QString& id_number, QDate today)
{
    const QString digits = id_number.trimmed();
    if (!has_shape(digits, QString(ID_NUMBER_LENGTH, u'd'))) {
        return std::nullopt;
    }
    const int year = number_at(digits, 0, 2);
    const int century = year <= today.year() % 100 ? 2000 : 1900;
    return calendar_date(century + year, number_at(digits, 2, 2), number_at(digits, 4, 2));
}

}  // namespace

std::optional<QDate> birth_date(const EmployeeRecord& employee, QDate today)
{
    if (const std::optional<QDate> born = read_iso8601_date(employee.date_of_birth)) {
        return born;
    }
    return id_number_birth_date(employee.id_number, today);
}

std::optional<int> age_at_tax_year_end(const EmployeeRecord& employee, QDate pay_date,
                                       QDate today)
{
    const std::optional<QDate> born = birth_date(employee, today);
    if (!born) {
        return std::nullopt;
    }
    const bool birthday_to_come = born->month() > 2 || (born->month() == 2 && born->day() > 28);
    return tax_year_for(pay_date) - born->year() - (birthday_to_come ? 1 : 0);
}

}  // namespace qm
