#include "core/employees.h"

#include "core/errors.h"
#include "core/fingerprint.h"
#include "core/local_time.h"
#include "core/numbers.h"
#include "core/pay_codes.h"
#include "core/pay_line.h"
#include "core/typed_text.h"
#include "db/database.h"
#include "db/secrets.h"

#include <QMetaType>
#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace qm {
namespace {

// The checked values of one save: the record's stored columns, and the PIN as typed
// (empty when none was given).
struct CheckedEmployee {
    EmployeeRecord record;
    QString pin;
};

QVariant value_of(const QVariantMap& values, const char* key)
{
    return values.value(QString::fromLatin1(key));
}

bool is_text(const QVariant& value)
{
    return value.metaType().id() == QMetaType::QString;
}

bool is_number(const QVariant& value)
{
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
    return value.isNull() || (is_text(value) && value.toString().isEmpty());
}

QString stripped_text(const QVariantMap& values, const char* key)
{
    return value_of(values, key).toString().trimmed();
}

// The text as given, or `fallback` when blank.
QString code_text(const QVariantMap& values, const char* key, const QString& fallback)
{
    const QVariant value = value_of(values, key);
    return is_blank(value) ? fallback : value.toString();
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
        const double number = std::trunc(value.toDouble());
        constexpr double limit = 9223372036854775808.0;  // 2 to the 63rd
        if (!std::isfinite(number) || number < -limit || number >= limit) {
            return std::nullopt;
        }
        return static_cast<qint64>(number);
    }
    if (value.metaType().id() == QMetaType::ULongLong
        || value.metaType().id() == QMetaType::ULong) {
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
        return !value.toString().isEmpty();
    }
    if (is_number(value)) {
        return value.toDouble() != 0.0;
    }
    return true;
}

// The stripped date text, empty when not given; refused unless it is a real calendar date.
QString date_text(const QVariantMap& values, const char* key, const char* label)
{
    const QString text = stripped_text(values, key);
    if (!text.isEmpty() && !read_iso_date(text)) {
        throw ValueError(QStringLiteral("The %1 must look like 2026-11-04.")
                             .arg(QString::fromLatin1(label)));
    }
    return text;
}

// Whether the stored number is the number typed, every digit of it.
bool keeps_every_digit(const QString& typed, double stored)
{
    try {
        return Decimal::parse(typed) == Decimal::from_double(stored);
    } catch (const DecimalError&) {
        return false;  // more digits than any decimal holds
    }
}

// A rate that pay lines can price, and that is stored as typed ("42.50" is kept as 42.5;
// 0.12345678901234567 would become 0.12345678901234566).
void check_pay_rate_is_priceable(const QVariant& given, double rate)
{
    if (Decimal::from_double(rate) >= PAY_FIGURE_LIMIT) {
        throw ValueError(
            QStringLiteral("The pay rate must be below %1.").arg(pay_figure_limit_text()));
    }
    if (is_text(given) && !is_blank(given) && !keeps_every_digit(given.toString(), rate)) {
        throw ValueError(
            QStringLiteral("The pay rate has more digits than can be stored. Please round it."));
    }
}

bool is_valid_pin(const QString& pin)
{
    static const QRegularExpression rule(QString::fromLatin1(PIN_PATTERN));
    return rule.match(pin).hasMatch();
}

// Reads and checks the dialog's values, refusing the first one that fails.
CheckedEmployee read_fields(const QVariantMap& values, bool adding)
{
    CheckedEmployee fields;
    EmployeeRecord& record = fields.record;
    record.employee_no = stripped_text(values, "employee_no").toUpper();
    record.first_name = stripped_text(values, "first_name");
    record.last_name = stripped_text(values, "last_name");
    fields.pin = stripped_text(values, "pin");
    // A number that shows nothing could never be typed at the terminal or told apart.
    if (shows_nothing(record.employee_no)) {
        throw ValueError(QStringLiteral("Employee number is required."));
    }
    check_one_line(QStringLiteral("The employee number"), {record.employee_no});
    if (record.first_name.isEmpty() || record.last_name.isEmpty()) {
        throw ValueError(QStringLiteral("First name and surname are required."));
    }
    check_one_line(QStringLiteral("First name and surname"), {record.first_name, record.last_name});
    if (!fields.pin.isEmpty() && !is_valid_pin(fields.pin)) {
        throw ValueError(QStringLiteral("The PIN must be 4 to 6 digits."));
    }
    if (adding && fields.pin.isEmpty()) {
        throw ValueError(QStringLiteral("Please give the employee a PIN."));
    }

    const std::optional<double> pay_rate = decimal_value(values, "pay_rate", 0.0);
    if (!pay_rate) {
        throw ValueError(QStringLiteral("The pay rate must be a number."));
    }
    if (*pay_rate < 0) {
        throw ValueError(QStringLiteral("The pay rate can't be negative."));
    }
    check_pay_rate_is_priceable(value_of(values, "pay_rate"), *pay_rate);
    record.pay_rate = *pay_rate;
    record.pay_type = code_text(values, "pay_type", pay_type_text(PayType::Hourly));
    if (!read_pay_type(record.pay_type)) {
        throw ValueError(QStringLiteral("Please choose whether the employee is paid by the hour "
                                        "or by the month."));
    }

    record.start_date = date_text(values, "start_date", "start date");
    record.date_of_birth = date_text(values, "date_of_birth", "date of birth");
    record.leave_balance_date = date_text(values, "leave_balance_date", "leave balances date");

    const std::optional<double> weekly_hours = decimal_value(values, "weekly_hours", 45.0);
    const std::optional<qint64> work_days = whole_value(values, "work_days", 5);
    const std::optional<qint64> medical_members = whole_value(values, "medical_members", 0);
    const std::optional<double> opening_annual = decimal_value(values, "opening_annual", 0.0);
    const std::optional<double> opening_sick_used = decimal_value(values, "opening_sick_used", 0.0);
    if (!weekly_hours || !work_days || !medical_members || !opening_annual || !opening_sick_used) {
        throw ValueError(QStringLiteral(
            "Hours, days, medical members and leave balances must be numbers."));
    }
    if (*weekly_hours < 1 || *weekly_hours > 80) {
        throw ValueError(QStringLiteral("Weekly hours must be between 1 and 80."));
    }
    if (*work_days < 1 || *work_days > 7) {
        throw ValueError(QStringLiteral("Work days a week must be from 1 to 7."));
    }
    if (*medical_members < 0) {
        throw ValueError(QStringLiteral("Medical scheme members can't be negative."));
    }
    record.weekly_hours = *weekly_hours;
    record.work_days = *work_days;
    record.medical_members = *medical_members;
    record.opening_annual = *opening_annual;
    record.opening_sick_used = *opening_sick_used;

    record.pay_frequency =
        code_text(values, "pay_frequency", frequency_text(PayFrequency::Monthly));
    if (!read_frequency(record.pay_frequency)) {
        throw ValueError(QStringLiteral("Please choose how often the employee is paid."));
    }

    record.id_number = stripped_text(values, "id_number");
    record.department = stripped_text(values, "department");
    record.job_title = stripped_text(values, "job_title");
    record.tax_number = stripped_text(values, "tax_number");
    check_one_line(QStringLiteral("The ID number"), {record.id_number});
    check_one_line(QStringLiteral("The department"), {record.department});
    check_one_line(QStringLiteral("The occupation"), {record.job_title});
    check_one_line(QStringLiteral("The income tax number"), {record.tax_number});
    const QString active_key = QStringLiteral("is_active");
    record.is_active = !values.contains(active_key) || yes_value(values.value(active_key));
    record.works_sundays = yes_value(value_of(values, "works_sundays"));
    record.premium_exempt = yes_value(value_of(values, "premium_exempt"));
    record.uif_exempt = yes_value(value_of(values, "uif_exempt"));
    return fields;
}

// The 22 stored columns of an employee, in the order of the statements below.
db::Params stored_values(const EmployeeRecord& e)
{
    return {e.employee_no,   e.first_name,      e.last_name,      e.id_number,
            e.department,    e.job_title,       e.start_date,     e.pay_type,
            e.pay_rate,      e.is_active,       e.date_of_birth,  e.tax_number,
            e.pay_frequency, e.weekly_hours,    e.work_days,      e.works_sundays,
            e.premium_exempt, e.uif_exempt,     e.medical_members, e.leave_balance_date,
            e.opening_annual, e.opening_sick_used};
}

constexpr char INSERT_EMPLOYEE[] =
    "INSERT INTO employees (employee_no, first_name, last_name, id_number, department, "
    "job_title, start_date, pay_type, pay_rate, is_active, date_of_birth, tax_number, "
    "pay_frequency, weekly_hours, work_days, works_sundays, premium_exempt, uif_exempt, "
    "medical_members, leave_balance_date, opening_annual, opening_sick_used, pin_hash, "
    "pin_salt) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";

// The PIN's digest and salt are changed only when a new PIN was given.
constexpr char UPDATE_EMPLOYEE[] =
    "UPDATE employees SET employee_no = ?, first_name = ?, last_name = ?, id_number = ?, "
    "department = ?, job_title = ?, start_date = ?, pay_type = ?, pay_rate = ?, "
    "is_active = ?, date_of_birth = ?, tax_number = ?, pay_frequency = ?, "
    "weekly_hours = ?, work_days = ?, works_sundays = ?, premium_exempt = ?, "
    "uif_exempt = ?, medical_members = ?, leave_balance_date = ?, opening_annual = ?, "
    "opening_sick_used = ?, pin_hash = COALESCE(?, pin_hash), "
    "pin_salt = COALESCE(?, pin_salt) WHERE id = ?";

// Stores the checked values with their audit line in one transaction and gives the id.
qint64 write_employee(const CheckedEmployee& checked, const std::optional<QString>& actor,
                      std::optional<qint64> employee_id)
{
    const EmployeeRecord& e = checked.record;
    std::optional<QString> pin_hash;
    std::optional<QString> pin_salt;
    if (!checked.pin.isEmpty()) {
        const db::SecretHash hash = db::hash_secret(checked.pin, QString(), db::PIN_ROUNDS);
        pin_hash = hash.digest;
        pin_salt = hash.salt;
    }

    db::Connection conn = db::get_connection();
    db::Transaction transaction(conn);
    if (employee_id && !conn.query_one("SELECT 1 FROM employees WHERE id = ?", {*employee_id})) {
        throw ValueError(QStringLiteral("That employee no longer exists."));
    }
    if (conn.query_one("SELECT 1 FROM employees WHERE employee_no = ? AND id IS NOT ?",
                       {e.employee_no, employee_id})) {
        throw ValueError(QStringLiteral("That employee number is already in use."));
    }

    db::Params values = stored_values(e);
    values.insert(values.end(), {pin_hash, pin_salt});
    qint64 id = 0;
    QString action;
    if (employee_id) {
        values.push_back(*employee_id);
        conn.execute(UPDATE_EMPLOYEE, values);
        id = *employee_id;
        action = QStringLiteral("Employee changed");
    } else {
        conn.execute(INSERT_EMPLOYEE, values);
        id = conn.last_insert_id();
        action = QStringLiteral("Employee added");
    }
    db::log_action(conn, actor, action, e.employee_no + u' ' + e.first_name + u' ' + e.last_name);
    transaction.commit();
    return id;
}

}  // namespace

EmployeeRecord employee_from_row(const db::Row& row)
{
    EmployeeRecord record;
    record.id = row.integer("id");
    record.employee_no = row.text("employee_no");
    record.first_name = row.text("first_name");
    record.last_name = row.text("last_name");
    record.id_number = row.text("id_number");
    record.department = row.text("department");
    record.job_title = row.text("job_title");
    record.start_date = row.text("start_date");
    record.pay_type = row.text("pay_type");
    record.pay_rate = row.real("pay_rate");
    record.pin_hash = row.text("pin_hash");
    record.pin_salt = row.text("pin_salt");
    record.is_active = row.integer("is_active");
    record.created_at = row.text("created_at");
    record.date_of_birth = row.text("date_of_birth");
    record.tax_number = row.text("tax_number");
    record.pay_frequency = row.text("pay_frequency");
    record.weekly_hours = row.real("weekly_hours");
    record.work_days = row.integer("work_days");
    record.works_sundays = row.integer("works_sundays");
    record.premium_exempt = row.integer("premium_exempt");
    record.uif_exempt = row.integer("uif_exempt");
    record.medical_members = row.integer("medical_members");
    record.leave_balance_date = row.text("leave_balance_date");
    record.opening_annual = row.real("opening_annual");
    record.opening_sick_used = row.real("opening_sick_used");
    record.fingerprint_consent_at = row.optional_text("fingerprint_consent_at");
    record.fingerprint_consent_by = row.optional_text("fingerprint_consent_by");
    return record;
}

std::vector<EmployeeRecord> list_employees(db::Connection& conn, bool active_only)
{
    const std::vector<db::Row> rows =
        conn.query(active_only ? "SELECT * FROM employees WHERE is_active = 1 "
                                 "ORDER BY last_name, first_name"
                               : "SELECT * FROM employees ORDER BY last_name, first_name");
    std::vector<EmployeeRecord> records;
    records.reserve(rows.size());
    for (const db::Row& row : rows) {
        records.push_back(employee_from_row(row));
    }
    return records;
}

std::vector<EmployeeRecord> list_employees(bool active_only)
{
    db::Connection conn = db::get_connection();
    return list_employees(conn, active_only);
}

qint64 save_employee(const QVariantMap& values, const std::optional<QString>& actor,
                     std::optional<qint64> employee_id)
{
    const CheckedEmployee checked = read_fields(values, !employee_id.has_value());
    const qint64 id = write_employee(checked, actor, employee_id);
    if (checked.record.is_active == 0) {
        delete_templates(id, actor);
    }
    return id;
}

}  // namespace qm
