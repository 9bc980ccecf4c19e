#include "core/settings.h"

#include "core/errors.h"
#include "core/numbers.h"
#include "db/database.h"

#include <array>

namespace qm {
namespace {

struct NumberRule {
    const char* key;
    const char* label;
    int low;
    int high;
};

// The numeric keys in the order in which a save checks them.
constexpr std::array<NumberRule, 10> NUMBER_RULES = {{
    {"weekly_ordinary_hours", "Weekly ordinary hours", 1, 80},
    {"daily_ordinary_hours", "Daily ordinary hours", 1, 24},
    {"max_shift_hours", "Longest shift", 4, 36},
    {"auto_break_minutes", "Automatic break", 0, 180},
    {"auto_break_after_hours", "Break applies after", 0, 24},
    {"overtime_rate", "Overtime rate", 1, 5},
    {"sunday_rate", "Sunday rate", 1, 5},
    {"sunday_usual_rate", "Usual Sunday rate", 1, 5},
    {"holiday_rate", "Public holiday rate", 1, 5},
    {"bcea_threshold", "BCEA earnings threshold", 0, 100000000},
}};

// The yes/no keys, which the settings page's switches save as "1" or "0".
constexpr std::array<const char*, 4> YES_NO_KEYS = {
    "public_holidays_on", "lunch_paid", "tea_paid", "sdl_liable"};

void check_number(const NumberRule& rule, const QString& text)
{
    const QString label = QString::fromLatin1(rule.label);
    const DecimalReading reading = read_decimal_text(text);
    if (reading.kind == DecimalReading::Kind::NotANumber) {
        throw ValueError(label + QStringLiteral(" must be a number."));
    }
    if (reading.kind == DecimalReading::Kind::NotFinite || reading.value < rule.low
        || reading.value > rule.high) {
        throw ValueError(QStringLiteral("%1 must be between %2 and %3.")
                             .arg(label)
                             .arg(rule.low)
                             .arg(rule.high));
    }
}

}  // namespace

const TextMap DEFAULTS = {
    {QStringLiteral("company_name"), QString()},
    {QStringLiteral("company_address"), QString()},
    {QStringLiteral("weekly_ordinary_hours"), QStringLiteral("45")},
    {QStringLiteral("daily_ordinary_hours"), QStringLiteral("9")},
    {QStringLiteral("max_shift_hours"), QStringLiteral("16")},
    {QStringLiteral("auto_break_minutes"), QStringLiteral("0")},
    {QStringLiteral("auto_break_after_hours"), QStringLiteral("5")},
    {QStringLiteral("public_holidays_on"), QStringLiteral("1")},
    {QStringLiteral("lunch_paid"), QStringLiteral("0")},
    {QStringLiteral("tea_paid"), QStringLiteral("1")},
    {QStringLiteral("company_paye_ref"), QString()},
    {QStringLiteral("company_uif_ref"), QString()},
    {QStringLiteral("overtime_rate"), QStringLiteral("1.5")},
    {QStringLiteral("sunday_rate"), QStringLiteral("2")},
    {QStringLiteral("sunday_usual_rate"), QStringLiteral("1.5")},
    {QStringLiteral("holiday_rate"), QStringLiteral("2")},
    {QStringLiteral("sdl_liable"), QStringLiteral("1")},
    {QStringLiteral("bcea_threshold"), QStringLiteral("269600.90")},
};

TextMap get_all()
{
    db::Connection conn = db::get_connection();
    return get_all(conn);
}

TextMap get_all(db::Connection& conn)
{
    TextMap result = DEFAULTS;
    for (const db::Row& row : conn.query("SELECT key, value FROM settings")) {
        const QString key = row.text("key");
        if (DEFAULTS.contains(key) && !row.is_null("value")) {
            result.set(key, row.text("value"));
        }
    }
    return result;
}

double get_float(const QString& key)
{
    db::Connection conn = db::get_connection();
    return get_float(conn, key);
}

double get_float(db::Connection& conn, const QString& key)
{
    const QString& fallback = DEFAULTS.at(key);
    if (const std::optional<double> value = read_decimal(get_all(conn).at(key))) {
        return *value;
    }
    return read_decimal(fallback).value_or(0.0);
}

void check_setting(const QString& key, const QString& value)
{
    for (const NumberRule& rule : NUMBER_RULES) {
        if (key == QLatin1StringView(rule.key)) {
            check_number(rule, value);
        }
    }
    for (const char* yes_no : YES_NO_KEYS) {
        if (key == QLatin1StringView(yes_no) && value != u"1" && value != u"0") {
            throw ValueError(QStringLiteral("The setting %1 must be 1 or 0.").arg(key));
        }
    }
}

void save_settings(const TextMap& values)
{
    for (const NumberRule& rule : NUMBER_RULES) {
        const QString key = QString::fromLatin1(rule.key);
        if (values.contains(key)) {
            check_number(rule, values.at(key));
        }
    }
    db::Connection conn = db::get_connection();
    db::Transaction transaction(conn);
    for (const auto& [key, value] : values) {
        if (DEFAULTS.contains(key)) {
            conn.execute(
                "INSERT INTO settings (key, value) VALUES (?, ?) "
                "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                {key, value.trimmed()});
        }
    }
    transaction.commit();
}

}  // namespace qm
