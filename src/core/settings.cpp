/*
 * Reads, checks and stores the settings, which are kept as text and turned into numbers only when
 * asked for. KNOWN_SETTINGS drives this: an entry gives a setting's key, fallback, kind and range.
 * get_all lays the stored rows over the fallbacks, so its result has a text for each known
 * setting, and save_settings checks the numbers before it writes the texts in one transaction.
 */
#include "core/settings.h"

#include "base/errors.h"
#include "core/code_texts.h"
#include "core/numbers.h"
#include "db/database.h"

#include <type_traits>

namespace qm {
namespace {

std::size_t index_of(Setting setting)
{
    // The enum's value is the position in both KNOWN_SETTINGS and texts_, so the enum and the
    // table must keep the same order.
    return static_cast<std::size_t>(setting);
}

void check_number(const SettingEntry& entry, const QString& text)
{
    const QString rule = QString::fromLatin1(entry.rule);
    const DecimalReading reading = read_decimal_text(text);
    if (reading.kind == DecimalReading::Kind::NotANumber) {
        throw ValueError(rule + QStringLiteral(" must be a number."));
    }
    // Both ends are allowed: with a range of 0 to 24, 24 passes and 24.5 is refused.
    if (reading.kind == DecimalReading::Kind::NotFinite || reading.value < entry.low
        || reading.value > entry.high) {
        throw ValueError(QStringLiteral("%1 must be between %2 and %3.")
                             .arg(rule)
                             .arg(entry.low)
                             .arg(entry.high));
    }
    // The pay rules price with the digits as stored, which a decimal holds only up to its
    // precision (leading zeros are not counted).
    if (!Decimal::read(text)) {
        throw ValueError(
            QStringLiteral("%1 must have at most %2 digits.").arg(rule).arg(Decimal::PRECISION));
    }
}

}  // namespace

const SettingEntry& entry_of(Setting setting)
{
    return KNOWN_SETTINGS.at(index_of(setting));
}

QString setting_key(Setting setting)
{
    return QString::fromLatin1(entry_of(setting).key);
}

std::optional<Setting> read_setting_key(QStringView key)
{
    return code_with_text<Setting>(KNOWN_SETTINGS, key, &SettingEntry::key);
}

Settings Settings::defaults()
{
    Settings settings;
    for (const SettingEntry& entry : KNOWN_SETTINGS) {
        settings.set(entry.setting, QString::fromLatin1(entry.fallback));
    }
    return settings;
}

const QString& Settings::text(Setting setting) const
{
    return texts_.at(index_of(setting));
}

void Settings::set(Setting setting, const QString& text)
{
    texts_.at(index_of(setting)) = text;
}

SettingTexts Settings::texts() const
{
    SettingTexts all;
    for (const SettingEntry& entry : KNOWN_SETTINGS) {
        all.emplace(entry.setting, text(entry.setting));
    }
    return all;
}

bool Settings::is_on(Setting setting) const
{
    // Only the exact text 1 is on; 0, 01 or an empty text is off.
    return text(setting) == u"1";
}

template <typename Number>
Number Settings::number(Setting setting, SettingReader reader) const
{
    // The reader is chosen at compile time by the number type asked for; either one gives nothing
    // when the text does not read.
    const auto read = [](const QString& text) {
        if constexpr (std::is_same_v<Number, Decimal>) {
            return Decimal::read(text);
        } else {
            return read_decimal(text);
        }
    };
    if (const std::optional<Number> value = read(text(setting))) {
        return *value;
    }
    // Clocking carries on with the fallback when the stored text does not read; the other readers
    // get a DataError rather than a figure nobody stored.
    if (reader == SettingReader::Clocking) {
        return read(QString::fromLatin1(entry_of(setting).fallback)).value();
    }
    throw DataError(QStringLiteral("The %1 setting %2 holds '%3', which is not a number.")
                        .arg(reader == SettingReader::Hours ? u"hours" : u"pay",
                             setting_key(setting), text(setting)));
}

// The template's body is in this source file, so a further number type needs its own line here
// before other files can link to it.
template double Settings::number<double>(Setting, SettingReader) const;
template Decimal Settings::number<Decimal>(Setting, SettingReader) const;

Settings get_all()
{
    db::Connection conn = db::get_connection();
    return get_all(conn);
}

Settings get_all(db::Connection& conn)
{
    Settings result = Settings::defaults();
    for (const db::Row& row : conn.query("SELECT key, value FROM settings")) {
        const std::optional<Setting> setting = read_setting_key(row.text("key"));
        // A row with an unknown key or a NULL value is passed over, which leaves the fallback in
        // place.
        if (setting && !row.is_null("value")) {
            result.set(*setting, row.text("value"));
        }
    }
    return result;
}

void check_setting(const QString& key, const QString& value)
{
    const std::optional<Setting> setting = read_setting_key(key);
    // An unknown key passes, since get_all ignores such a row too.
    if (!setting) {
        return;
    }
    const SettingEntry& entry = entry_of(*setting);
    if (entry.kind == SettingKind::Number) {
        check_number(entry, value);
    }
    if (entry.kind == SettingKind::YesNo && value != u"1" && value != u"0") {
        throw ValueError(QStringLiteral("The setting %1 must be 1 or 0.").arg(key));
    }
}

void save_settings(const SettingTexts& values)
{
    // The map holds its settings in the order of the enum, which is the order of the checks.
    for (const auto& [setting, text] : values) {
        // This loop ends before the database is opened, so one refused number means that nothing
        // is written.
        if (entry_of(setting).kind == SettingKind::Number) {
            check_number(entry_of(setting), text);
        }
    }
    db::Connection conn = db::get_connection();
    db::Transaction transaction(conn);
    for (const auto& [setting, text] : values) {
        // A key that is already stored has its value replaced, so saving the same setting twice
        // leaves one row.
        conn.execute(
            "INSERT INTO settings (key, value) VALUES (?, ?) "
            "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
            {setting_key(setting), text.trimmed()});
    }
    transaction.commit();
}

}  // namespace qm
