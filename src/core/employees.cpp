#include "core/employees.h"

#include "base/errors.h"
#include "base/log.h"
#include "core/employee_form.h"
#include "core/fingerprint.h"
#include "core/lookalike.h"
#include "core/money.h"
#include "core/stored_code.h"
#include "core/typed_text.h"
#include "db/database.h"
#include "db/secrets.h"

#include <QRegularExpression>
#include <QStringList>

#include <utility>

#include <cmath>

namespace qm {
namespace {

// The checked values of one save: the record's stored columns, the PIN as typed (empty
// when none was given), and whether the pay columns keep what is stored.
struct CheckedEmployee {
    EmployeeRecord record;
    QString pin;
    bool keeps_pay = false;
};

[[noreturn]] void refuse(const char* field, const QString& message)
{
    throw FieldError(QString::fromLatin1(field), message);
}

// The day of a date text, no date when it is empty; refused unless it is a real calendar
// date.
StoredDate checked_date(const QString& text, const char* field, const char* label)
{
    const StoredDate day = stored_date(text);
    if (!day.unread_text().isEmpty()) {
        refuse(field, QStringLiteral("The %1 must look like 2026-11-04.")
                          .arg(QString::fromLatin1(label)));
    }
    return day;
}

// Whether the stored number is the number typed, every digit of it.
bool keeps_every_digit(const QString& typed, double stored)
{
    // A typed number of more digits than any decimal holds keeps none.
    const std::optional<Decimal> typed_value = Decimal::read(typed);
    return typed_value && *typed_value == Decimal::from_double(stored);
}

// A rate that pay lines can price, and that is stored as typed ("42.50" is kept as 42.5;
// 0.12345678901234567 would become 0.12345678901234566).
void check_pay_rate_is_priceable(const EmployeePayForm& pay)
{
    const double rate = *pay.pay_rate;
    if (Decimal::from_double(rate) >= PAY_FIGURE_LIMIT) {
        refuse("pay_rate",
               QStringLiteral("The pay rate must be below %1.").arg(pay_figure_limit_text()));
    }
    if (!pay.typed_pay_rate.isEmpty() && !keeps_every_digit(pay.typed_pay_rate, rate)) {
        refuse("pay_rate",
               QStringLiteral("The pay rate has more digits than can be stored. Please round it."));
    }
}

bool is_valid_pin(const QString& pin)
{
    static const QRegularExpression rule(QString::fromLatin1(PIN_PATTERN));
    return rule.match(pin).hasMatch();
}

// The key of the first of the five figures that is not a number, or nothing.
const char* first_not_a_number(const EmployeeForm& form,
                               const std::optional<qint64>& medical_members)
{
    const std::pair<const char*, bool> read[] = {
        {"weekly_hours", form.weekly_hours.has_value()},
        {"work_days", form.work_days.has_value()},
        {"medical_members", medical_members.has_value()},
        {"opening_annual", form.opening_annual.has_value()},
        {"opening_sick_used", form.opening_sick_used.has_value()},
    };
    for (const auto& [field, is_number] : read) {
        if (!is_number) {
            return field;
        }
    }
    return nullptr;
}

// Which of the form's rules a check holds the values to. The rules for what is typed anew
// (no invisible characters, no line breaks or other control characters in a text) came
// after records that earlier versions stored without them, and which the program works
// with: such a record is held to them when it is next saved, never when it is read back.
enum class Rules { Typed, Stored };

// Checks the form, refusing the first value that fails; each refusal names the key of the
// value refused.
CheckedEmployee checked_employee(const EmployeeForm& form, bool adding, Rules rules)
{
    CheckedEmployee checked{.record = {}, .pin = form.pin, .keeps_pay = !form.pay};
    EmployeeRecord& record = checked.record;
    record.employee_no = form.employee_no;
    record.first_name = form.first_name;
    record.last_name = form.last_name;
    const auto one_line = [rules](const char* field, const QString& what, QStringView text) {
        if (rules == Rules::Typed) {
            check_one_line(field, what, text);
        }
    };
    // A number that shows nothing could never be typed at the terminal or told apart.
    if (shows_nothing(record.employee_no)) {
        refuse("employee_no", QStringLiteral("Employee number is required."));
    }
    // A zero-width space, a direction mark or a variation selector would make a second
    // number that reads as the first.
    if (rules == Rules::Typed && has_invisible_characters(record.employee_no)) {
        refuse("employee_no",
               QStringLiteral("The employee number can't contain invisible characters."));
    }
    one_line("employee_no", QStringLiteral("The employee number"), record.employee_no);
    if (record.first_name.isEmpty() || record.last_name.isEmpty()) {
        refuse(record.first_name.isEmpty() ? "first_name" : "last_name",
               QStringLiteral("First name and surname are required."));
    }
    const QString names = QStringLiteral("First name and surname");
    one_line("first_name", names, record.first_name);
    one_line("last_name", names, record.last_name);
    if (!form.pin.isEmpty() && !is_valid_pin(form.pin)) {
        refuse("pin", QStringLiteral("The PIN must be 4 to 6 digits."));
    }
    if (adding && form.pin.isEmpty()) {
        refuse("pin", QStringLiteral("Please give the employee a PIN."));
    }

    const std::optional<EmployeePayForm>& pay = form.pay;
    if (pay) {
        if (!pay->pay_rate) {
            refuse("pay_rate", QStringLiteral("The pay rate must be a number."));
        }
        if (*pay->pay_rate < 0) {
            refuse("pay_rate", QStringLiteral("The pay rate can't be negative."));
        }
        check_pay_rate_is_priceable(*pay);
        record.pay_rate = *pay->pay_rate;
        if (!pay->pay_type) {
            refuse("pay_type", QStringLiteral("Please choose whether the employee is paid by "
                                              "the hour or by the month."));
        }
        record.pay_type = *pay->pay_type;
    }

    record.start_date = checked_date(form.start_date, "start_date", "start date");
    record.date_of_birth = checked_date(form.date_of_birth, "date_of_birth", "date of birth");
    record.leave_balance_date =
        checked_date(form.leave_balance_date, "leave_balance_date", "leave balances date");

    // Pay fields kept as stored have nothing to check.
    const std::optional<qint64> medical_members = pay ? pay->medical_members : 0;
    if (const char* field = first_not_a_number(form, medical_members)) {
        refuse(field, QStringLiteral("Hours, days, medical members and leave balances must be "
                                     "numbers."));
    }
    if (*form.weekly_hours < 1 || *form.weekly_hours > 80) {
        refuse("weekly_hours", QStringLiteral("Weekly hours must be between 1 and 80."));
    }
    if (*form.work_days < 1 || *form.work_days > 7) {
        refuse("work_days", QStringLiteral("Work days a week must be from 1 to 7."));
    }
    if (*medical_members < 0) {
        refuse("medical_members", QStringLiteral("Medical scheme members can't be negative."));
    }
    if (*medical_members > MOST_MEDICAL_MEMBERS) {
        refuse("medical_members", QStringLiteral("Medical scheme members can't be more than %1.")
                                      .arg(MOST_MEDICAL_MEMBERS));
    }
    for (const auto& [field, days] : {std::pair("opening_annual", *form.opening_annual),
                                      std::pair("opening_sick_used", *form.opening_sick_used)}) {
        if (!is_leave_balance(days)) {
            refuse(field, QStringLiteral("Leave balances must be between %1 and %2 days.")
                              .arg(-MOST_LEAVE_BALANCE_DAYS)
                              .arg(MOST_LEAVE_BALANCE_DAYS));
        }
    }
    record.weekly_hours = *form.weekly_hours;
    record.work_days = *form.work_days;
    record.medical_members = *medical_members;
    record.opening_annual = *form.opening_annual;
    record.opening_sick_used = *form.opening_sick_used;

    if (pay) {
        if (!pay->pay_frequency) {
            refuse("pay_frequency",
                   QStringLiteral("Please choose how often the employee is paid."));
        }
        record.pay_frequency = pay->pay_frequency;
    }

    record.id_number = form.id_number;
    record.department = form.department;
    record.job_title = form.job_title;
    one_line("id_number", QStringLiteral("The ID number"), record.id_number);
    one_line("department", QStringLiteral("The department"), record.department);
    one_line("job_title", QStringLiteral("The occupation"), record.job_title);
    if (pay) {
        record.tax_number = pay->tax_number;
        one_line("tax_number", QStringLiteral("The income tax number"), record.tax_number);
        record.premium_exempt = pay->premium_exempt;
        record.uif_exempt = pay->uif_exempt;
    }
    record.is_active = form.is_active;
    record.works_sundays = form.works_sundays;
    return checked;
}

// The 22 stored columns of an employee, in the order of the statements below; the seven
// pay columns as NULL when they keep what is stored.
db::Params stored_values(const CheckedEmployee& checked)
{
    const EmployeeRecord& e = checked.record;
    const auto pay = [&checked](db::Param value) {
        return checked.keeps_pay ? db::Param(std::nullopt) : value;
    };
    return {e.employee_no,
            e.first_name,
            e.last_name,
            e.id_number,
            e.department,
            e.job_title,
            shown_date(e.start_date),
            pay(pay_type_text(e.pay_type)),
            pay(e.pay_rate),
            e.is_active,
            shown_date(e.date_of_birth),
            pay(e.tax_number),
            pay(frequency_text(*e.pay_frequency)),  // checked, or the record's default when kept
            e.weekly_hours,
            e.work_days,
            e.works_sundays,
            pay(e.premium_exempt),
            pay(e.uif_exempt),
            pay(e.medical_members),
            shown_date(e.leave_balance_date),
            e.opening_annual,
            e.opening_sick_used};
}

constexpr char INSERT_EMPLOYEE[] =
    "INSERT INTO employees (employee_no, first_name, last_name, id_number, department, "
    "job_title, start_date, pay_type, pay_rate, is_active, date_of_birth, tax_number, "
    "pay_frequency, weekly_hours, work_days, works_sundays, premium_exempt, uif_exempt, "
    "medical_members, leave_balance_date, opening_annual, opening_sick_used, pin_hash, "
    "pin_salt) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";

// The pay columns keep what is stored when given NULL, and the PIN's digest and salt when
// no new PIN was given.
constexpr char UPDATE_EMPLOYEE[] =
    "UPDATE employees SET employee_no = ?, first_name = ?, last_name = ?, id_number = ?, "
    "department = ?, job_title = ?, start_date = ?, pay_type = COALESCE(?, pay_type), "
    "pay_rate = COALESCE(?, pay_rate), is_active = ?, date_of_birth = ?, "
    "tax_number = COALESCE(?, tax_number), pay_frequency = COALESCE(?, pay_frequency), "
    "weekly_hours = ?, work_days = ?, works_sundays = ?, "
    "premium_exempt = COALESCE(?, premium_exempt), uif_exempt = COALESCE(?, uif_exempt), "
    "medical_members = COALESCE(?, medical_members), leave_balance_date = ?, "
    "opening_annual = ?, opening_sick_used = ?, pin_hash = COALESCE(?, pin_hash), "
    "pin_salt = COALESCE(?, pin_salt) WHERE id = ?";

// The number of another employee that is `number`, or failing that the first (by id) that
// a reader could not tell from it; nothing when no other employee's number is either.
std::optional<QString> number_like(db::Connection& conn, const QString& number,
                                   std::optional<qint64> employee_id)
{
    const LookalikeForms typed(number);
    std::optional<QString> like;
    // Row by row: the numbers are compared as they are read, never held all at once.
    db::Statement others(conn, "SELECT id, employee_no FROM employees ORDER BY id");
    while (others.step()) {
        const db::Row other = others.row();
        const QString other_number = other.text("employee_no");
        if (other.integer("id") == employee_id
            || !typed.looks_like(LookalikeForms(other_number))) {
            continue;
        }
        // Stored decomposed, as numbers were before they were stored composed, it is the
        // same number.
        if (other_number.normalized(QString::NormalizationForm_C) == number) {
            return other_number;
        }
        if (!like) {
            like = other_number;
        }
    }
    return like;
}

// Refuses a number that another employee has, or one that a reader could not tell from
// another employee's, saying which.
void check_number_is_free(db::Connection& conn, const QString& number,
                          std::optional<qint64> employee_id)
{
    const std::optional<QString> like = number_like(conn, number, employee_id);
    if (!like) {
        return;
    }
    if (like->normalized(QString::NormalizationForm_C) == number) {
        refuse("employee_no", QStringLiteral("That employee number is already in use."));
    }
    refuse("employee_no", QStringLiteral("That employee number looks like %1, which is already "
                                         "in use.")
                              .arg(*like));
}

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
    std::optional<QString> stored_number;
    if (employee_id) {
        const std::optional<db::Row> stored =
            conn.query_one("SELECT employee_no FROM employees WHERE id = ?", {*employee_id});
        if (!stored) {
            throw ValueError(QStringLiteral("That employee no longer exists."));
        }
        stored_number = stored->text("employee_no");
    }
    // A number kept as stored is the employee's own, even beside a look-alike stored before
    // look-alikes were refused.
    if (e.employee_no != stored_number) {
        check_number_is_free(conn, e.employee_no, employee_id);
    }

    db::Params values = stored_values(checked);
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
    db::log_action(conn, actor, action, e.employee_no + u' ' + full_name(e));
    transaction.commit();
    return id;
}

// The values that the employee dialog shows of a stored employee, and would save unchanged,
// with no new PIN.
EmployeeForm stored_form(const db::Row& row, const EmployeeRecord& e)
{
    return {.employee_no = normal_employee_no(e.employee_no),
            .first_name = e.first_name.trimmed(),
            .last_name = e.last_name.trimmed(),
            .pin = QString(),
            .id_number = e.id_number.trimmed(),
            .department = e.department.trimmed(),
            .job_title = e.job_title.trimmed(),
            .start_date = row.text("start_date"),
            .date_of_birth = row.text("date_of_birth"),
            .leave_balance_date = row.text("leave_balance_date"),
            .weekly_hours = e.weekly_hours,
            .work_days = e.work_days,
            .opening_annual = e.opening_annual,
            .opening_sick_used = e.opening_sick_used,
            .is_active = e.is_active,
            .works_sundays = e.works_sundays,
            .pay = EmployeePayForm{.tax_number = e.tax_number.trimmed(),
                                   .pay_type = e.pay_type,
                                   .pay_rate = e.pay_rate,
                                   .typed_pay_rate = QString(),
                                   .pay_frequency = e.pay_frequency,
                                   .medical_members = e.medical_members,
                                   .premium_exempt = e.premium_exempt,
                                   .uif_exempt = e.uif_exempt}};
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
    record.start_date = stored_date(row.text("start_date"));
    record.pay_type = stored_code(read_pay_type, row.text("pay_type"), "employees.pay_type");
    record.pay_rate = row.real("pay_rate");
    record.is_active = row.integer("is_active") != 0;
    record.created_at = stored_time(row.text("created_at"));
    record.date_of_birth = stored_date(row.text("date_of_birth"));
    record.tax_number = row.text("tax_number");
    record.pay_frequency = read_frequency(row.text("pay_frequency"));
    record.weekly_hours = row.real("weekly_hours");
    record.work_days = row.integer("work_days");
    record.works_sundays = row.integer("works_sundays") != 0;
    record.premium_exempt = row.integer("premium_exempt") != 0;
    record.uif_exempt = row.integer("uif_exempt") != 0;
    record.medical_members = row.integer("medical_members");
    record.leave_balance_date = stored_date(row.text("leave_balance_date"));
    record.opening_annual = row.real("opening_annual");
    record.opening_sick_used = row.real("opening_sick_used");
    record.fingerprint_consent_at = stored_time(row.text("fingerprint_consent_at"));
    record.fingerprint_consent_by = row.optional_text("fingerprint_consent_by");
    return record;
}

void check_employee_row(const db::Row& row)
{
    stored_code(read_frequency, row.text("pay_frequency"), "employees.pay_frequency");
    checked_date(row.text("start_date"), "start_date", "start date");
    checked_date(row.text("date_of_birth"), "date_of_birth", "date of birth");
    checked_date(row.text("leave_balance_date"), "leave_balance_date", "leave balances date");
    const auto refuse = [&row](const char* column, const char* what) {
        throw DataError(QStringLiteral("employees.%1 holds '%2', which is not %3.")
                            .arg(QString::fromLatin1(column), row.text(column),
                                 QString::fromLatin1(what)));
    };
    for (const char* column : {"pay_rate", "weekly_hours", "opening_annual", "opening_sick_used"}) {
        const db::Value& value = row[column];
        const double* real = std::get_if<double>(&value);
        if (!std::holds_alternative<qint64>(value) && !(real && std::isfinite(*real))) {
            refuse(column, "a number");
        }
    }
    for (const char* column : {"work_days", "medical_members"}) {
        if (!std::holds_alternative<qint64>(row[column])) {
            refuse(column, "a whole number");
        }
    }
    for (const char* column : {"is_active", "works_sundays", "premium_exempt", "uif_exempt"}) {
        check_flag(row, "employees", column);
    }
    const EmployeeRecord record = employee_from_row(row);
    if (!db::has_stored_form({row.text("pin_hash"), row.text("pin_salt")})) {
        throw DataError(QStringLiteral("The PIN digest and salt of employee %1 are not of the "
                                       "form the program stores.")
                            .arg(record.employee_no));
    }
    // What the employee dialog would refuse to save as it stands, but for the rules that
    // only what is typed anew is held to.
    checked_employee(stored_form(row, record), false, Rules::Stored);
}

bool is_leave_balance(double days)
{
    return days >= -MOST_LEAVE_BALANCE_DAYS && days <= MOST_LEAVE_BALANCE_DAYS;
}

QString normal_employee_no(const QString& typed)
{
    return typed.trimmed().toUpper().normalized(QString::NormalizationForm_C);
}

QString full_name(const EmployeeRecord& employee)
{
    return employee.first_name + u' ' + employee.last_name;
}

std::vector<EmployeeRecord> list_employees(db::Connection& conn, bool active_only)
{
    // The record's columns only: the PIN's digest and salt stay out of the listings.
    const std::string sql =
        std::string("SELECT id, employee_no, first_name, last_name, id_number, department, "
                    "job_title, start_date, pay_type, pay_rate, is_active, created_at, "
                    "date_of_birth, tax_number, pay_frequency, weekly_hours, work_days, "
                    "works_sundays, premium_exempt, uif_exempt, medical_members, "
                    "leave_balance_date, opening_annual, opening_sick_used, "
                    "fingerprint_consent_at, fingerprint_consent_by FROM employees")
        + (active_only ? " WHERE is_active = 1" : "") + " ORDER BY last_name, first_name";
    const std::vector<db::Row> rows = conn.query(sql);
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

qint64 count_active_employees()
{
    db::Connection conn = db::get_connection();
    return conn.query_one("SELECT COUNT(*) AS active FROM employees WHERE is_active = 1")
        ->integer("active");
}

void warn_of_lookalike_numbers()
{
    // Every start reads only the numbers; the names are read for the few that look alike,
    // from the same state of the records.
    db::Connection conn = db::get_connection();
    const db::Transaction reading(conn, db::Transaction::Mode::Deferred);
    std::vector<QString> numbers;
    for (const db::Row& row :
         conn.query("SELECT employee_no FROM employees ORDER BY last_name, first_name")) {
        numbers.push_back(row.text("employee_no"));
    }
    for (const std::vector<std::size_t>& group : lookalike_groups(numbers)) {
        QStringList named;
        for (const std::size_t at : group) {
            const std::optional<db::Row> names = conn.query_one(
                "SELECT first_name, last_name FROM employees WHERE employee_no = ?", {numbers[at]});
            named.append(QStringLiteral("%1 (%2 %3)")
                             .arg(numbers[at], names->text("first_name"),
                                  names->text("last_name")));
        }
        logger().warning(QStringLiteral("Employee numbers that look alike: %1. Please give all "
                                        "but one of these employees another number.")
                             .arg(named.join(QStringLiteral(", "))));
    }
}

qint64 save_employee(const QVariantMap& values, const std::optional<QString>& actor,
                     std::optional<qint64> employee_id)
{
    const bool adding = !employee_id.has_value();
    const CheckedEmployee checked =
        checked_employee(read_employee_form(values, adding), adding, Rules::Typed);
    const qint64 id = write_employee(checked, actor, employee_id);
    if (!checked.record.is_active) {
        delete_templates(id, actor);
    }
    return id;
}

}  // namespace qm

