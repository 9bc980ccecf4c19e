#include "core/pay_snapshot.h"

#include "core/errors.h"
#include "core/json_text.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>

namespace qm {
namespace {

// The text fields of a record with their keys, in the record's order. The writer and the
// reader both go by these lists, so a snapshot is read back field by field in the order in
// which it was written.
template <typename Record>
struct TextField {
    QStringView key;
    QString Record::*member;
};

template <typename Record>
struct RealField {
    QStringView key;
    double Record::*member;
};

// The employee's texts, after its id.
const TextField<LineEmployee> EMPLOYEE_TEXTS[] = {
    {u"employee_no", &LineEmployee::employee_no}, {u"first_name", &LineEmployee::first_name},
    {u"last_name", &LineEmployee::last_name},     {u"job_title", &LineEmployee::job_title},
    {u"department", &LineEmployee::department},   {u"id_number", &LineEmployee::id_number},
    {u"tax_number", &LineEmployee::tax_number},   {u"pay_type", &LineEmployee::pay_type},
    {u"start_date", &LineEmployee::start_date},
};
const TextField<LinePeriod> PERIOD_TEXTS[] = {
    {u"start", &LinePeriod::start},
    {u"end", &LinePeriod::end},
    {u"pay_date", &LinePeriod::pay_date},
    {u"frequency", &LinePeriod::frequency},
};
const TextField<LineHours> HOURS_TEXTS[] = {
    {u"ordinary", &LineHours::ordinary},
    {u"overtime", &LineHours::overtime},
    {u"sunday", &LineHours::sunday},
    {u"holiday", &LineHours::holiday},
};
const TextField<EarningsItem> EARNINGS_TEXTS[] = {
    {u"label", &EarningsItem::label},
    {u"quantity", &EarningsItem::quantity},
    {u"rate", &EarningsItem::rate},
    {u"amount", &EarningsItem::amount},
};
const TextField<DeductionItem> DEDUCTION_TEXTS[] = {
    {u"label", &DeductionItem::label},
    {u"amount", &DeductionItem::amount},
};
// The line's rates, between its hours and its earnings.
const TextField<PayLine> RATE_TEXTS[] = {
    {u"hourly_rate", &PayLine::hourly_rate},
    {u"overtime_rate", &PayLine::overtime_rate},
};
// The line's totals, between its deductions and the leave taken.
const TextField<PayLine> TOTAL_TEXTS[] = {
    {u"gross", &PayLine::gross},
    {u"total_deductions", &PayLine::total_deductions},
    {u"net", &PayLine::net},
    {u"paye", &PayLine::paye},
    {u"uif_employee", &PayLine::uif_employee},
    {u"uif_employer", &PayLine::uif_employer},
    {u"sdl", &PayLine::sdl},
    {u"employer_cost", &PayLine::employer_cost},
};
// The stored adjustments, after the line's id.
const TextField<ListedLine> ADJUSTMENT_TEXTS[] = {
    {u"allowance", &ListedLine::allowance},
    {u"bonus", &ListedLine::bonus},
    {u"other_deductions", &ListedLine::other_deductions},
    {u"deduction_note", &ListedLine::deduction_note},
};
const RealField<LeaveLeft> LEAVE_LEFT[] = {
    {u"ANNUAL", &LeaveLeft::annual},
    {u"SICK", &LeaveLeft::sick},
    {u"FAMILY", &LeaveLeft::family},
};

// The keys of the members that are not texts.
constexpr QStringView EMPLOYEE = u"employee";
constexpr QStringView EMPLOYEE_ID = u"id";
constexpr QStringView PERIOD = u"period";
constexpr QStringView HOURS = u"hours";
constexpr QStringView EARNINGS = u"earnings";
constexpr QStringView DEDUCTIONS = u"deductions";
constexpr QStringView LEAVE_TAKEN = u"leave_taken";
constexpr QStringView LEAVE_BALANCE = u"leave_balance";
constexpr QStringView WARNINGS = u"warnings";
constexpr QStringView LINE_ID = u"line_id";

// ---- writing ----

json::Member member(QStringView key, QString value)
{
    return {key.toString(), std::move(value)};
}

template <typename Record, typename Fields>
void add_texts(std::vector<json::Member>& members, const Record& record, const Fields& fields)
{
    for (const auto& field : fields) {
        members.push_back(member(field.key, json::string(record.*field.member)));
    }
}

template <typename Record, typename Fields>
QString texts_object(const Record& record, const Fields& fields)
{
    std::vector<json::Member> members;
    add_texts(members, record, fields);
    return json::object(members);
}

template <typename Item, typename Fields>
QString items_array(const std::vector<Item>& items, const Fields& fields)
{
    std::vector<QString> elements;
    for (const Item& item : items) {
        elements.push_back(texts_object(item, fields));
    }
    return json::array(elements);
}

QString employee_object(const LineEmployee& employee)
{
    std::vector<json::Member> members = {member(EMPLOYEE_ID, json::whole(employee.id))};
    add_texts(members, employee, EMPLOYEE_TEXTS);
    return json::object(members);
}

QString leave_taken_object(const LeaveDays& taken)
{
    std::vector<json::Member> members;
    for (const auto& [code, days] : taken) {
        members.push_back(member(code, json::real(days)));
    }
    return json::object(members);
}

QString leave_left_object(const std::optional<LeaveLeft>& left)
{
    if (!left) {
        return json::null();
    }
    std::vector<json::Member> members;
    for (const auto& field : LEAVE_LEFT) {
        members.push_back(member(field.key, json::real((*left).*field.member)));
    }
    return json::object(members);
}

QString strings_array(const std::vector<QString>& texts)
{
    std::vector<QString> elements;
    for (const QString& text : texts) {
        elements.push_back(json::string(text));
    }
    return json::array(elements);
}

// ---- reading ----

[[noreturn]] void unreadable(QStringView key, const char* expected)
{
    throw DataError(QStringLiteral("A pay line snapshot has no %1 '%2'.")
                        .arg(QString::fromLatin1(expected), key.toString()));
}

QJsonValue value_of(const QJsonObject& object, QStringView key, bool (QJsonValue::*is_kind)() const,
                    const char* kind)
{
    const QJsonValue value = object.value(key);
    if (!(value.*is_kind)()) {
        unreadable(key, kind);
    }
    return value;
}

QString text_of(const QJsonObject& object, QStringView key)
{
    return value_of(object, key, &QJsonValue::isString, "text").toString();
}

double real_of(const QJsonObject& object, QStringView key)
{
    return value_of(object, key, &QJsonValue::isDouble, "number").toDouble();
}

qint64 whole_of(const QJsonObject& object, QStringView key)
{
    const QJsonValue value = value_of(object, key, &QJsonValue::isDouble, "whole number");
    const qint64 whole = value.toInteger();
    if (static_cast<double>(whole) != value.toDouble()) {
        unreadable(key, "whole number");
    }
    return whole;
}

QJsonObject object_of(const QJsonObject& object, QStringView key)
{
    return value_of(object, key, &QJsonValue::isObject, "record").toObject();
}

QJsonArray array_of(const QJsonObject& object, QStringView key)
{
    return value_of(object, key, &QJsonValue::isArray, "list").toArray();
}

template <typename Record, typename Fields>
void read_texts(const QJsonObject& object, Record& record, const Fields& fields)
{
    for (const auto& field : fields) {
        record.*field.member = text_of(object, field.key);
    }
}

template <typename Record, typename Fields>
Record texts_record(const QJsonObject& object, const Fields& fields)
{
    Record record;
    read_texts(object, record, fields);
    return record;
}

template <typename Item, typename Fields>
std::vector<Item> items_of(const QJsonObject& object, QStringView key, const Fields& fields)
{
    std::vector<Item> items;
    for (const QJsonValue& element : array_of(object, key)) {
        if (!element.isObject()) {
            unreadable(key, "list of records");
        }
        items.push_back(texts_record<Item>(element.toObject(), fields));
    }
    return items;
}

LineEmployee employee_of(const QJsonObject& object)
{
    LineEmployee employee;
    employee.id = whole_of(object, EMPLOYEE_ID);
    read_texts(object, employee, EMPLOYEE_TEXTS);
    return employee;
}

LeaveDays leave_taken_of(const QJsonObject& object)
{
    LeaveDays taken;
    for (const QString& code : LEAVE_TYPES.keys()) {
        taken.add(code, real_of(object, code));
    }
    return taken;
}

std::optional<LeaveLeft> leave_left_of(const QJsonObject& line)
{
    if (line.value(LEAVE_BALANCE).isNull()) {
        return std::nullopt;
    }
    const QJsonObject object = object_of(line, LEAVE_BALANCE);
    LeaveLeft left;
    for (const auto& field : LEAVE_LEFT) {
        left.*field.member = real_of(object, field.key);
    }
    return left;
}

std::vector<QString> strings_of(const QJsonObject& object, QStringView key)
{
    std::vector<QString> texts;
    for (const QJsonValue& element : array_of(object, key)) {
        if (!element.isString()) {
            unreadable(key, "list of texts");
        }
        texts.push_back(element.toString());
    }
    return texts;
}

}  // namespace

QString snapshot_text(const ListedLine& line)
{
    std::vector<json::Member> members = {
        member(EMPLOYEE, employee_object(line.employee)),
        member(PERIOD, texts_object(line.period, PERIOD_TEXTS)),
        member(HOURS, texts_object(line.hours, HOURS_TEXTS)),
    };
    add_texts(members, line, RATE_TEXTS);
    members.push_back(member(EARNINGS, items_array(line.earnings, EARNINGS_TEXTS)));
    members.push_back(member(DEDUCTIONS, items_array(line.deductions, DEDUCTION_TEXTS)));
    add_texts(members, line, TOTAL_TEXTS);
    members.push_back(member(LEAVE_TAKEN, leave_taken_object(line.leave_taken)));
    members.push_back(member(LEAVE_BALANCE, leave_left_object(line.leave_balance)));
    members.push_back(member(WARNINGS, strings_array(line.warnings)));
    members.push_back(member(LINE_ID, json::whole(line.line_id)));
    add_texts(members, line, ADJUSTMENT_TEXTS);
    return json::object(members);
}

ListedLine read_snapshot(const QString& text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        throw DataError(
            QStringLiteral("A pay line snapshot is no JSON record: %1").arg(error.errorString()));
    }
    const QJsonObject object = document.object();
    ListedLine line;
    line.employee = employee_of(object_of(object, EMPLOYEE));
    line.period = texts_record<LinePeriod>(object_of(object, PERIOD), PERIOD_TEXTS);
    line.hours = texts_record<LineHours>(object_of(object, HOURS), HOURS_TEXTS);
    read_texts(object, line, RATE_TEXTS);
    line.earnings = items_of<EarningsItem>(object, EARNINGS, EARNINGS_TEXTS);
    line.deductions = items_of<DeductionItem>(object, DEDUCTIONS, DEDUCTION_TEXTS);
    read_texts(object, line, TOTAL_TEXTS);
    line.leave_taken = leave_taken_of(object_of(object, LEAVE_TAKEN));
    line.leave_balance = leave_left_of(object);
    line.warnings = strings_of(object, WARNINGS);
    line.line_id = whole_of(object, LINE_ID);
    read_texts(object, line, ADJUSTMENT_TEXTS);
    return line;
}

}  // namespace qm
