/*
 * Turns a map of loosely typed values into one EmployeeForm, trimming text and converting numbers,
 * codes and yes/no answers key by key. A number or code that can't be read becomes an empty
 * optional in the form, while a blank one takes the default of a fresh EmployeeRecord. The pay
 * fields are read as a group, when adding or when the map holds at least one of them.
 */
#include "core/employee_form.h"

#include "core/employees.h"
#include "core/numbers.h"

#include <QMetaType>

#include <cmath>
#include <initializer_list>
#include <limits>

namespace qm {
namespace {

// The keys of the seven pay fields.
constexpr std::initializer_list<const char*> PAY_KEYS = {
    "tax_number", "pay_type", "pay_rate", "pay_frequency", "medical_members",
    "premium_exempt", "uif_exempt"};

QVariant value_of(const QVariantMap& values, const char* key)
{
    // A missing key comes back as an invalid QVariant, which is also null, so is_blank and
    // yes_value treat absent and null alike.
    return values.value(QString::fromLatin1(key));
}

bool is_text(const QVariant& value)
{
    return value.metaType().id() == QMetaType::QString;
}

bool is_number(const QVariant& value)
{
    // Bool is not in the list, so true given for a number field is refused instead of being read
    // as 1.
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

bool is_floating(const QVariant& value)
{
    const int type = value.metaType().id();
    return type == QMetaType::Double || type == QMetaType::Float;
}

// Missing, null or empty text. White space alone is not blank here: for a number key it
// is refused as not a number.
bool is_blank(const QVariant& value)
{
    // A QVariant that holds an empty QString is not null itself, so text needs its own test.
    return value.isNull() || (is_text(value) && value.toString().isEmpty());
}

QString stripped_text(const QVariantMap& values, const char* key)
{
    return value_of(values, key).toString().trimmed();
}

// The code of the text as given, `fallback` when blank, nothing when it is no code.
template <typename Code>
std::optional<Code> code_value(const QVariantMap& values, const char* key,
                               std::optional<Code> (*read)(QStringView), Code fallback)
{
    const QVariant value = value_of(values, key);
    return is_blank(value) ? fallback : read(value.toString());
}

// A decimal number, `fallback` when blank, nothing when it is not a finite number.
std::optional<double> decimal_value(const QVariantMap& values, const char* key, double fallback)
{
    const QVariant value = value_of(values, key);
    if (is_blank(value)) {
        return fallback;
    }
    if (is_number(value)) {
        const double number = value.toDouble();
        // A double can carry infinity or not-a-number, and both are refused here.
        return std::isfinite(number) ? std::optional<double>(number) : std::nullopt;
    }
    return is_text(value) ? read_decimal(value.toString()) : std::nullopt;
}

// A whole number, `fallback` when blank, nothing when it is not a whole number. A value
// that is already a number is cut to a whole number.
std::optional<qint64> whole_value(const QVariantMap& values, const char* key, qint64 fallback)
{
    const QVariant value = value_of(values, key);
    if (is_blank(value)) {
        return fallback;
    }
    if (is_floating(value)) {
        // Cut towards zero: 5.9 gives 5 and -5.9 gives -5. The lower bound is allowed and the
        // upper one is not, because qint64 holds minus 2 to the 63rd but ends one below 2 to the
        // 63rd, and casting a double outside that range is undefined.
        const double number = std::trunc(value.toDouble());
        constexpr double limit = 9223372036854775808.0;  // 2 to the 63rd
        if (!std::isfinite(number) || number < -limit || number >= limit) {
            return std::nullopt;
        }
        return static_cast<qint64>(number);
    }
    if (value.metaType().id() == QMetaType::ULongLong
        || value.metaType().id() == QMetaType::ULong) {
        // An unsigned value above the qint64 maximum would turn negative in the cast, so it is
        // refused first.
        const qulonglong number = value.toULongLong();
        if (number > static_cast<qulonglong>(std::numeric_limits<qint64>::max())) {
            return std::nullopt;
        }
        return static_cast<qint64>(number);
    }
    if (is_number(value)) {
        return value.toLongLong();
    }
    return is_text(value) ? read_whole(value.toString()) : std::nullopt;
}

// Yes unless null, empty text, false or a number that is zero.
bool yes_value(const QVariant& value)
{
    if (value.isNull()) {
        return false;
    }
    if (value.metaType().id() == QMetaType::Bool) {
        return value.toBool();
    }
    if (is_text(value)) {
        // Any character counts, so the text "0" is a yes where the number 0 is a no.
        return !value.toString().isEmpty();
    }
    if (is_number(value)) {
        return value.toDouble() != 0.0;
    }
    return true;
}

bool has_pay_fields(const QVariantMap& values)
{
    for (const char* key : PAY_KEYS) {
        // The key's presence decides, not its value: a pay key holding null still counts.
        if (values.contains(QString::fromLatin1(key))) {
            return true;
        }
    }
    return false;
}

EmployeePayForm read_pay_form(const QVariantMap& values, const EmployeeRecord& blank)
{
    // The rate's text is kept as typed, untrimmed, beside the parsed number; a rate given as a
    // number leaves typed_pay_rate empty.
    const QVariant rate = value_of(values, "pay_rate");
    return {
        .tax_number = stripped_text(values, "tax_number"),
        .pay_type = code_value(values, "pay_type", read_pay_type, blank.pay_type),
        .pay_rate = decimal_value(values, "pay_rate", blank.pay_rate),
        .typed_pay_rate = is_text(rate) ? rate.toString() : QString(),
        .pay_frequency =
            code_value(values, "pay_frequency", read_frequency, *blank.pay_frequency),
        .medical_members = whole_value(values, "medical_members", blank.medical_members),
        .premium_exempt = yes_value(value_of(values, "premium_exempt")),
        .uif_exempt = yes_value(value_of(values, "uif_exempt")),
    };
}

}  // namespace

EmployeeForm read_employee_form(const QVariantMap& values, bool adding)
{
    // read_pay_form dereferences this record's pay_frequency, so a default EmployeeRecord has to
    // hold one.
    const EmployeeRecord blank;
    // Unlike the other yes/no keys, a missing is_active means yes; present with null or empty
    // text, it means no.
    const QString active_key = QStringLiteral("is_active");
    EmployeeForm form{
        .employee_no = normal_employee_no(value_of(values, "employee_no").toString()),
        .first_name = stripped_text(values, "first_name"),
        .last_name = stripped_text(values, "last_name"),
        .pin = stripped_text(values, "pin"),
        .id_number = stripped_text(values, "id_number"),
        .department = stripped_text(values, "department"),
        .job_title = stripped_text(values, "job_title"),
        .start_date = stripped_text(values, "start_date"),
        .date_of_birth = stripped_text(values, "date_of_birth"),
        .leave_balance_date = stripped_text(values, "leave_balance_date"),
        .weekly_hours = decimal_value(values, "weekly_hours", blank.weekly_hours),
        .work_days = whole_value(values, "work_days", blank.work_days),
        .opening_annual = decimal_value(values, "opening_annual", blank.opening_annual),
        .opening_sick_used = decimal_value(values, "opening_sick_used", blank.opening_sick_used),
        .is_active = !values.contains(active_key) || yes_value(values.value(active_key)),
        .works_sundays = yes_value(value_of(values, "works_sundays")),
        .pay = std::nullopt,
    };
    // An edit without pay keys leaves pay as nullopt. One key is enough to read all seven: a map
    // with only pay_rate also yields premium_exempt false and the default pay_type.
    if (adding || has_pay_fields(values)) {
        form.pay = read_pay_form(values, blank);
    }
    return form;
}

}  // namespace qm
