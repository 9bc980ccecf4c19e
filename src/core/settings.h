#pragma once
// Company details, hours rules and pay rates, kept as key/value texts in the settings
// table. Each known setting has one entry in one table: the key it is stored under, its
// default, its label on the settings page and, for a number, the bounds that a save checks.
// A setting reads as its default until it is first saved. Values are read afresh on every
// call.

#include "core/decimal.h"
#include "db/sqlite.h"

#include <QString>
#include <QStringView>

#include <array>
#include <cstddef>
#include <map>
#include <optional>

namespace qm {

// The known settings, in the order of their table.
enum class Setting {
    CompanyName,
    CompanyAddress,
    WeeklyOrdinaryHours,
    DailyOrdinaryHours,
    MaxShiftHours,
    AutoBreakMinutes,
    AutoBreakAfterHours,
    PublicHolidaysOn,
    LunchPaid,
    TeaPaid,
    CompanyPayeRef,
    CompanyUifRef,
    OvertimeRate,
    SundayRate,
    SundayUsualRate,
    HolidayRate,
    SdlLiable,
    BceaThreshold,
};

// What a setting holds: any text, a number within bounds, or "1" for yes and "0" for no.
enum class SettingKind { Text, Number, YesNo };

struct SettingEntry {
    Setting setting;
    const char* key;       // as stored in settings.key
    const char* fallback;  // the default text
    SettingKind kind;
    const char* label;     // the settings page's label, or the text of its check box
    // A number's name in the refusals of a save, and its inclusive bounds.
    const char* rule = nullptr;
    int low = 0;
    int high = 0;
};

// The known settings in the order of the enum. The numbers' order is the order in which a
// save checks them.
inline constexpr std::array<SettingEntry, 18> KNOWN_SETTINGS = {{
    {Setting::CompanyName, "company_name", "", SettingKind::Text, "Company name:"},
    {Setting::CompanyAddress, "company_address", "", SettingKind::Text, "Address:"},
    {Setting::WeeklyOrdinaryHours, "weekly_ordinary_hours", "45", SettingKind::Number,
     "Ordinary hours a week:", "Weekly ordinary hours", 1, 80},
    {Setting::DailyOrdinaryHours, "daily_ordinary_hours", "9", SettingKind::Number,
     "Ordinary hours a day:", "Daily ordinary hours", 1, 24},
    {Setting::MaxShiftHours, "max_shift_hours", "16", SettingKind::Number,
     "Longest possible shift (hours):", "Longest shift", 4, 36},
    {Setting::AutoBreakMinutes, "auto_break_minutes", "0", SettingKind::Number,
     "Unpaid break to deduct (minutes, 0 = off):", "Automatic break", 0, 180},
    {Setting::AutoBreakAfterHours, "auto_break_after_hours", "5", SettingKind::Number,
     "Deduct the break after (hours worked):", "Break applies after", 0, 24},
    {Setting::PublicHolidaysOn, "public_holidays_on", "1", SettingKind::YesNo,
     "Count South African public holidays separately"},
    {Setting::LunchPaid, "lunch_paid", "0", SettingKind::YesNo, "Lunch breaks are paid"},
    {Setting::TeaPaid, "tea_paid", "1", SettingKind::YesNo, "Tea breaks are paid"},
    {Setting::CompanyPayeRef, "company_paye_ref", "", SettingKind::Text,
     "Employer income tax (PAYE) number:"},
    {Setting::CompanyUifRef, "company_uif_ref", "", SettingKind::Text, "UIF number:"},
    {Setting::OvertimeRate, "overtime_rate", "1.5", SettingKind::Number,
     "Overtime rate (x normal pay):", "Overtime rate", 1, 5},
    {Setting::SundayRate, "sunday_rate", "2", SettingKind::Number,
     "Sunday rate, occasional (x normal pay):", "Sunday rate", 1, 5},
    {Setting::SundayUsualRate, "sunday_usual_rate", "1.5", SettingKind::Number,
     "Sunday rate, normally works Sundays:", "Usual Sunday rate", 1, 5},
    {Setting::HolidayRate, "holiday_rate", "2", SettingKind::Number,
     "Public holiday rate when worked:", "Public holiday rate", 1, 5},
    {Setting::SdlLiable, "sdl_liable", "1", SettingKind::YesNo,
     "Employer pays the Skills Development Levy (SDL)"},
    {Setting::BceaThreshold, "bcea_threshold", "269600.90", SettingKind::Number,
     "BCEA earnings threshold (R a year):", "BCEA earnings threshold", 0, 100000000},
}};

// The entry of a setting in KNOWN_SETTINGS.
const SettingEntry& entry_of(Setting setting);

// The key a setting is stored under, such as "company_name".
QString setting_key(Setting setting);

// The setting stored under exactly that key, or nothing.
std::optional<Setting> read_setting_key(QStringView key);

// Settings as typed, some or all of them, to be saved.
using SettingTexts = std::map<Setting, QString>;

// Who reads a number setting, which decides what a stored text that is no number (which
// only another program can write) gives.
enum class SettingReader {
    Clocking,  // the punches and who is in: the setting's default
    Hours,     // the worked hours: a DataError that names the setting as an hours setting
    Pay,       // the pricing of a pay line: a DataError that names it as a pay setting
};

// Every setting's text, read once: as stored, or its default while none is stored.
class Settings {
public:
    // Every setting at its default.
    static Settings defaults();

    const QString& text(Setting setting) const;
    void set(Setting setting, const QString& text);
    // Every setting's text, as save_settings takes them.
    SettingTexts texts() const;

    // Whether a yes/no setting says yes: its text is exactly "1", and anything else is no.
    bool is_on(Setting setting) const;

    // A number setting's value as a `double`, as the reader of typed numbers takes the text
    // (the settings page saves nothing else), or as an exact `Decimal` with the digits as
    // stored ("1.50" keeps its places), as Decimal::parse reads it. A text that does not
    // read gives what `reader` takes instead: the default, or a DataError such as "The hours
    // setting max_shift_hours holds 'abc', which is not a number.".
    template <typename Number>
    Number number(Setting setting, SettingReader reader) const;

    bool operator==(const Settings&) const = default;

private:
    Settings() = default;

    std::array<QString, KNOWN_SETTINGS.size()> texts_;
};

// Every setting with its current text.
Settings get_all();
// The same on the caller's connection, for an operation that reads more besides.
Settings get_all(db::Connection& conn);

// Refuses (ValueError) a value stored under `key` that the settings page would not save: for
// a numeric setting a text that save_settings refuses, with its sentence; for a yes/no
// setting, which the page saves from a switch, any text but "1" and "0". Other settings, and
// keys that are no setting, take any text.
void check_setting(const QString& key, const QString& value);

// Checks every number of `values` against its bounds, in the order of KNOWN_SETTINGS, then
// stores every value (trimmed) at once. A refusal (ValueError) stores nothing; settings
// that `values` leaves out keep what they hold.
void save_settings(const SettingTexts& values);

}  // namespace qm
