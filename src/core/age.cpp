#include "core/age.h"

#include "core/numbers.h"
#include "core/tax.h"

namespace qm {
namespace {

constexpr int ID_NUMBER_LENGTH = 13;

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

// The date of birth that a South African ID number begins with: YYMMDD.
std::optional<QDate> id_number_birth_date(const QString& id_number, QDate today)
{
    const QString digits = id_number.trimmed();
    if (!has_shape(digits, QString(ID_NUMBER_LENGTH, u'd'))) {
        return std::nullopt;
    }
    const int year = number_at(digits, 0, 2);
    const int century = year <= today.year() % 100 ? 2000 : 1900;
    const QDate born(century + year, number_at(digits, 2, 2), number_at(digits, 4, 2));
    return born.isValid() ? std::optional(born) : std::nullopt;
}

}  // namespace

std::optional<QDate> birth_date(const EmployeeRecord& employee, QDate today)
{
    const std::optional<QDate>& born = employee.date_of_birth.value();
    return born ? born : id_number_birth_date(employee.id_number, today);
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
