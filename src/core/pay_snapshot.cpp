/*
 * Turns a priced and listed pay line into one JSON record and reads such a record back into an
 * equal line. Tables of keys paired with member pointers drive both directions: the writer builds
 * JSON text from the innermost values outwards, and the reader parses the whole text first and
 * then picks members by key. The type of each member selects the conversion to and from its
 * string. Reading is strict: a missing key, a wrong JSON kind or a text that would be written
 * differently ends in a DataError, so no half-filled line is returned.
 */
#include "core/pay_snapshot.h"

#include "base/errors.h"
#include "base/local_time.h"
#include "core/json_text.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>

#include <tuple>
#include <type_traits>

namespace qm {
namespace {

// The fields that a snapshot holds as strings, each with its key, in the record's order.
// The writer and the reader both go by these lists, so a snapshot is read back field by
// field in the order in which it was written.
template <typename Record, typename Value>
struct Field {
    // The type of the member decides which written and read_back overloads serve the field. Adding
    // an entry to a table changes both directions at once, and snapshots stored without that key
    // then fail to read.
    QStringView key;
    Value Record::*member;
};
// The guide that C++20 gives an aggregate by itself, spelled out for Clang before 17.
template <typename Record, typename Value>
Field(QStringView, Value Record::*) -> Field<Record, Value>;

// The employee's texts, after its id.
constexpr std::tuple EMPLOYEE_TEXTS{
    Field{u"employee_no", &LineEmployee::employee_no}, Field{u"first_name", &LineEmployee::first_name},
    Field{u"last_name", &LineEmployee::last_name},     Field{u"job_title", &LineEmployee::job_title},
    Field{u"department", &LineEmployee::department},   Field{u"id_number", &LineEmployee::id_number},
    Field{u"tax_number", &LineEmployee::tax_number},   Field{u"pay_type", &LineEmployee::pay_type},
    Field{u"start_date", &LineEmployee::start_date},
};
constexpr std::tuple PERIOD_TEXTS{
    Field{u"start", &LinePeriod::start},
    Field{u"end", &LinePeriod::end},
    Field{u"pay_date", &LinePeriod::pay_date},
    Field{u"frequency", &LinePeriod::frequency},
};
constexpr std::tuple HOURS_TEXTS{
    Field{u"ordinary", &LineHours::ordinary},
    Field{u"overtime", &LineHours::overtime},
    Field{u"sunday", &LineHours::sunday},
    Field{u"holiday", &LineHours::holiday},
};
// A missing quantity or rate still has its key, with the empty text as its value; the reader
// requires all four keys in every row.
constexpr std::tuple EARNINGS_TEXTS{
    Field{u"label", &EarningsItem::label},
    Field{u"quantity", &EarningsItem::quantity},
    Field{u"rate", &EarningsItem::rate},
    Field{u"amount", &EarningsItem::amount},
};
constexpr std::tuple DEDUCTION_TEXTS{
    Field{u"label", &DeductionItem::label},
    Field{u"amount", &DeductionItem::amount},
};
// The line's rates, between its hours and its earnings.
constexpr std::tuple RATE_TEXTS{
    Field{u"hourly_rate", &PayLine::hourly_rate},
    Field{u"overtime_rate", &PayLine::overtime_rate},
};
// The line's totals, between its deductions and the leave taken.
constexpr std::tuple TOTAL_TEXTS{
    Field{u"gross", &PayLine::gross},
    Field{u"total_deductions", &PayLine::total_deductions},
    Field{u"net", &PayLine::net},
    Field{u"paye", &PayLine::paye},
    Field{u"uif_employee", &PayLine::uif_employee},
    Field{u"uif_employer", &PayLine::uif_employer},
    Field{u"sdl", &PayLine::sdl},
    Field{u"employer_cost", &PayLine::employer_cost},
};
// The stored adjustments, after the line's id.
constexpr std::tuple ADJUSTMENT_TEXTS{
    Field{u"allowance", &ListedLine::allowance},
    Field{u"bonus", &ListedLine::bonus},
    Field{u"other_deductions", &ListedLine::other_deductions},
    Field{u"deduction_note", &ListedLine::deduction_note},
};
// The leave left, as fractional numbers.
constexpr Field<LeaveLeft, double> LEAVE_LEFT[] = {
    {u"ANNUAL", &LeaveLeft::annual},
    {u"SICK", &LeaveLeft::sick},
    {u"FAMILY", &LeaveLeft::family},
};

// The string of each kind of field, and the value that a string gives back. An amount and
// an hour count are their decimal texts, a date its ISO text, a missing quantity or unit
// rate the empty text.
QString written(const QString& text)
{
    return text;
}

QString written(const Decimal& value)
{
    // The digits are kept as they stand: the UIF of an exempt employee gives "0" while a computed
    // zero in cents gives "0.00", though the two compare equal as values.
    return value.text();
}

QString written(QDate day)
{
    return iso_text(day);
}

QString written(PayFrequency frequency)
{
    return frequency_text(frequency);
}

QString written(const std::optional<Decimal>& value)
{
    // Only an absent rate becomes the empty text; a rate of zero still has digits, so the two stay
    // distinct.
    return value ? value->text() : QString();
}

QString written(const std::optional<Quantity>& quantity)
{
    return quantity ? quantity_text(*quantity) : QString();
}

// Overloads cannot differ by return type alone, so the otherwise unused type_identity argument
// names the type wanted. An empty result means that the text does not read; a plain string takes
// any text, the empty one included.
std::optional<QString> read_back(const QString& text, std::type_identity<QString>)
{
    return text;
}

std::optional<Decimal> read_back(const QString& text, std::type_identity<Decimal>)
{
    return Decimal::read(text);
}

std::optional<QDate> read_back(const QString& text, std::type_identity<QDate>)
{
    return read_iso_date(text);
}

std::optional<PayFrequency> read_back(const QString& text, std::type_identity<PayFrequency>)
{
    return read_frequency(text);
}

std::optional<Quantity> read_back(const QString& text, std::type_identity<Quantity>)
{
    return read_quantity(text);
}

// An empty text is no value; any other must read as one.
template <typename Value>
std::optional<std::optional<Value>> read_back(const QString& text,
                                              std::type_identity<std::optional<Value>>)
{
    // The outer optional says whether the text was readable and the inner one whether there is a
    // value. The empty text must therefore give a filled outer optional around an empty inner one,
    // or field_of would refuse every row without a quantity or rate.
    if (text.isEmpty()) {
        return std::optional<Value>();
    }
    // The overloads for the inner types have to be declared above this template, because they sit
    // in an unnamed namespace and would not be found from here if they came later.
    const std::optional<Value> value = read_back(text, std::type_identity<Value>());
    return value ? std::optional(value) : std::nullopt;
}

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
    // The value is already finished JSON text, quoted or nested by the caller, whereas the key is
    // handed over as plain text.
    return {key.toString(), std::move(value)};
}

template <typename Record, typename Fields>
void add_texts(std::vector<json::Member>& members, const Record& record, const Fields& fields)
{
    // The fold over the comma operator runs from left to right, so members are appended in table
    // order after whatever the list already holds. That lets the caller mix tables with nested
    // records in one object.
    std::apply(
        [&](const auto&... field) {
            (members.push_back(member(field.key, json::string(written(record.*field.member)))),
             ...);
        },
        fields);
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
    // The id goes in by itself, ahead of the table, because it is a JSON number and the table
    // holds only strings.
    std::vector<json::Member> members = {member(EMPLOYEE_ID, json::whole(employee.id))};
    add_texts(members, employee, EMPLOYEE_TEXTS);
    return json::object(members);
}

QString leave_taken_object(const LeaveDays& taken)
{
    std::vector<json::Member> members;
    for (const auto& [type, days] : taken) {
        members.push_back(member(leave_code(type), json::real(days)));
    }
    return json::object(members);
}

QString leave_left_object(const std::optional<LeaveLeft>& left)
{
    // An employee without balances gets an explicit null under the key; the key itself is never
    // left out, and leave_left_of relies on that.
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
    // Names the key and the kind expected but not the content found. It must not return: field_of
    // goes on to dereference its optional and value_of to hand out its value on the strength of
    // that.
    throw DataError(QStringLiteral("A pay line snapshot has no %1 '%2'.")
                        .arg(QString::fromLatin1(expected), key.toString()));
}

QJsonValue value_of(const QJsonObject& object, QStringView key, bool (QJsonValue::*is_kind)() const,
                    const char* kind)
{
    // A key that is absent yields an undefined value, which is of none of the kinds asked for, so
    // absence and a wrong kind are refused by the same test.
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

// The value of a string field, which must be the very text that the value is written as:
// a snapshot reads back only into what writes it out again byte for byte.
template <typename Value>
Value field_of(const QJsonObject& object, QStringView key)
{
    const QString text = text_of(object, key);
    const std::optional<Value> value = read_back(text, std::type_identity<Value>());
    // The texts are compared, not the values, since 0 and 0.00 are equal as values. The comparison
    // also refuses a non-empty text that an optional field took as no value, because that would be
    // written as the empty text.
    if (!value || written(*value) != text) {
        unreadable(key, "readable text");
    }
    return *value;
}

double real_of(const QJsonObject& object, QStringView key)
{
    return value_of(object, key, &QJsonValue::isDouble, "number").toDouble();
}

qint64 whole_of(const QJsonObject& object, QStringView key)
{
    const QJsonValue value = value_of(object, key, &QJsonValue::isDouble, "whole number");
    const qint64 whole = value.toInteger();
    // toInteger gives 0 for a number with a fraction, so 2.5 becomes 0, differs from 2.5 and is
    // refused, while 7 comes back as 7 and passes.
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
    // Assigns in table order and stops at the first field that throws. The member expression has a
    // reference type, so remove_cvref_t is needed to get the plain type that field_of is to read.
    std::apply(
        [&](const auto&... field) {
            ((record.*field.member
              = field_of<std::remove_cvref_t<decltype(record.*field.member)>>(object, field.key)),
             ...);
        },
        fields);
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
            // The error names the list's key; a bad field inside an element is reported under the
            // field's own key instead.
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
    // Every leave type in the order must be present as a number, so a missing one is an error and
    // not taken as zero days.
    for (const LeaveType type : LEAVE_TYPE_ORDER) {
        taken.add(type, real_of(object, leave_code(type)));
    }
    return taken;
}

std::optional<LeaveLeft> leave_left_of(const QJsonObject& line)
{
    // Only a JSON null means no balances. If the key is absent the value is undefined, not null,
    // and object_of below throws.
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
    // Rates, totals and adjustments are members of the outer record itself, not of nested ones, so
    // their keys must not clash with each other or with the keys of the nested members.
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
    // Valid JSON is not enough: a list at the top level is refused as well, since all that follows
    // looks members up by key.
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
    // The totals are taken as stored. Nothing here adds up the rows again, so a line reads back as
    // it was priced even if the pricing rules have changed since.
    read_texts(object, line, TOTAL_TEXTS);
    line.leave_taken = leave_taken_of(object_of(object, LEAVE_TAKEN));
    line.leave_balance = leave_left_of(object);
    line.warnings = strings_of(object, WARNINGS);
    line.line_id = whole_of(object, LINE_ID);
    read_texts(object, line, ADJUSTMENT_TEXTS);
    return line;
}

}  // namespace qm
