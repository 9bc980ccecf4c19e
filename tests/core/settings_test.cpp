/*
 * Checks how settings are read from and saved to the settings table, and which texts are refused.
 * get_all starts from the defaults and lays the stored rows over them; number then turns a text
 * into a value, and its reader decides what happens when the text does not read. save_settings
 * checks what it is given before it stores anything, and check_setting applies the same rules to
 * one stored row by its key. Refusals are compared word for word through test::refusal_of, which
 * gives "<accepted>" when nothing was refused.
 */
#include "base/errors.h"
#include "core/settings.h"
#include "db/database.h"

#include "support/data_folder.h"
#include "support/decimal_printer.h"
#include "support/refusal.h"

#include <string>
#include <tuple>

namespace qm {
namespace {

// Looks into the table directly, so a test sees what was stored and not what get_all makes of it.
class SettingsTest : public test::DataFolderTest {
protected:
    static QString stored(const char* key)
    {
        db::Connection conn = db::get_connection();
        const auto row = conn.query_one("SELECT value FROM settings WHERE key = ?", {key});
        return row ? row->text("value") : QStringLiteral("<none>");
    }

    static int row_count()
    {
        db::Connection conn = db::get_connection();
        // COUNT(*) gives one row even for an empty table, so the result is used without a check.
        return static_cast<int>(conn.query_one("SELECT COUNT(*) AS n FROM settings")->integer("n"));
    }
};

TEST_F(SettingsTest, FreshDatabaseReadsTheDefaults)
{
    // Must follow the order of KNOWN_SETTINGS, because the loop below pairs the two by index. A
    // new setting needs its line at the same place here.
    const std::pair<Setting, const char*> defaults[] = {
        {Setting::CompanyName, ""},
        {Setting::CompanyAddress, ""},
        {Setting::WeeklyOrdinaryHours, "45"},
        {Setting::DailyOrdinaryHours, "9"},
        {Setting::MaxShiftHours, "16"},
        {Setting::AutoBreakMinutes, "0"},
        {Setting::AutoBreakAfterHours, "5"},
        {Setting::PublicHolidaysOn, "1"},
        {Setting::LunchPaid, "0"},
        {Setting::TeaPaid, "1"},
        {Setting::CompanyPayeRef, ""},
        {Setting::CompanyUifRef, ""},
        {Setting::OvertimeRate, "1.5"},
        {Setting::SundayRate, "2"},
        {Setting::SundayUsualRate, "1.5"},
        {Setting::HolidayRate, "2"},
        {Setting::SdlLiable, "1"},
        {Setting::BceaThreshold, "269600.90"},
    };
    // Stops the test on a mismatch, since the loop runs to the size of KNOWN_SETTINGS and would
    // otherwise read past the end of a shorter defaults.
    ASSERT_EQ(KNOWN_SETTINGS.size(), std::size(defaults));
    const Settings all = get_all();
    EXPECT_EQ(all, Settings::defaults());
    for (std::size_t i = 0; i < KNOWN_SETTINGS.size(); ++i) {
        const auto& [setting, text] = defaults[i];
        EXPECT_EQ(KNOWN_SETTINGS[i].setting, setting) << KNOWN_SETTINGS[i].key;
        EXPECT_EQ(all.text(setting), QString::fromLatin1(text)) << KNOWN_SETTINGS[i].key;
        EXPECT_EQ(read_setting_key(setting_key(setting)), setting) << KNOWN_SETTINGS[i].key;
    }
    EXPECT_EQ(setting_key(Setting::CompanyName), u"company_name");
    EXPECT_EQ(setting_key(Setting::BceaThreshold), u"bcea_threshold");
    // Keys match exactly: another case, a leading space or an empty key names no setting.
    for (const char16_t* key : {u"colour", u"Company_name", u" tea_paid", u""}) {
        EXPECT_EQ(read_setting_key(key), std::nullopt) << QString::fromUtf16(key).toStdString();
    }
    EXPECT_EQ(get_all().number<double>(Setting::MaxShiftHours, SettingReader::Clocking), 16.0);
}

TEST_F(SettingsTest, StoredTextsOverrideButStrangeRowsAreIgnored)
{
    {
        // Plain SQL puts in rows that save_settings would refuse, such as 'abc' for a number.
        db::Connection conn = db::get_connection();
        conn.execute("INSERT INTO settings VALUES ('max_shift_hours', 'abc')");
        conn.execute("INSERT INTO settings VALUES ('tea_paid', NULL)");
        conn.execute("INSERT INTO settings VALUES ('colour', 'green')");
    }
    // The text 'abc' does override, because get_all does not judge numbers. The NULL leaves
    // tea_paid at its default "1", and colour is dropped as it is no setting.
    Settings expected = Settings::defaults();
    expected.set(Setting::MaxShiftHours, QStringLiteral("abc"));
    const Settings all = get_all();
    EXPECT_EQ(all, expected);
    EXPECT_EQ(all.text(Setting::MaxShiftHours), u"abc");
    EXPECT_TRUE(all.is_on(Setting::TeaPaid));
}

// A number reads as its reader needs it; a text that does not read, which only another
// program can store, is the clocking's default and the hours' and the pay's fault.
TEST_F(SettingsTest, EachReaderTakesANumberAsItsRulesSay)
{
    // set takes a text unchecked and number copes with the spaces. As a Decimal the value keeps
    // its written zero, "1.50"; as a double it is 1.5.
    Settings settings = Settings::defaults();
    settings.set(Setting::OvertimeRate, QStringLiteral(" 1.50 "));
    EXPECT_EQ(settings.number<Decimal>(Setting::OvertimeRate, SettingReader::Pay).text(), "1.50");
    EXPECT_EQ(settings.number<double>(Setting::OvertimeRate, SettingReader::Hours), 1.5);
    settings.set(Setting::BceaThreshold, QStringLiteral("2.7e5"));  // no typed number
    // Reading is wider than saving: 2.7e5 reads as 270000 here, while save_settings refuses "1e1"
    // as not a number.
    EXPECT_EQ(settings.number<Decimal>(Setting::BceaThreshold, SettingReader::Pay), 270000);

    // "inf" counts as unreadable here, although saving it is refused for its range.
    for (const char* unreadable : {"abc", "", "1,5", "inf"}) {
        SCOPED_TRACE(unreadable);
        settings.set(Setting::MaxShiftHours, QString::fromLatin1(unreadable));
        EXPECT_EQ(settings.number<double>(Setting::MaxShiftHours, SettingReader::Clocking), 16.0);
        EXPECT_EQ(settings.number<Decimal>(Setting::MaxShiftHours, SettingReader::Clocking), 16);
        // Both refusals quote the key and the held text and differ only in the words before them.
        // An empty text shows as ''.
        const std::string held =
            "max_shift_hours holds '" + std::string(unreadable) + "', which is not a number.";
        EXPECT_EQ(test::refusal_of<DataError>([&] {
                      settings.number<double>(Setting::MaxShiftHours, SettingReader::Hours);
                  }),
                  "The hours setting " + held);
        EXPECT_EQ(test::refusal_of<DataError>([&] {
                      settings.number<Decimal>(Setting::MaxShiftHours, SettingReader::Pay);
                  }),
                  "The pay setting " + held);
    }
}

// Texts saved in one call, with the refusal expected for the whole call.
struct RefusalCase {
    SettingTexts values;
    const char* message;
};

TEST_F(SettingsTest, RefusalsNameTheEarliestRuleAndStoreNothing)
{
    // In the first case both values are wrong and the weekly hours are reported though given
    // second, so the order of the rules decides, not that of the input. "nan" and "inf" get the
    // range message, not the one for a text that is no number. The two long values lie within
    // their bounds, so only the limit on digits can refuse them.
    const RefusalCase cases[] = {
        {{{Setting::DailyOrdinaryHours, "x"}, {Setting::WeeklyOrdinaryHours, "0"}},
         "Weekly ordinary hours must be between 1 and 80."},
        {{{Setting::WeeklyOrdinaryHours, "80.01"}},
         "Weekly ordinary hours must be between 1 and 80."},
        {{{Setting::MaxShiftHours, "3.99"}}, "Longest shift must be between 4 and 36."},
        {{{Setting::AutoBreakMinutes, "181"}}, "Automatic break must be between 0 and 180."},
        {{{Setting::BceaThreshold, "-1"}},
         "BCEA earnings threshold must be between 0 and 100000000."},
        {{{Setting::WeeklyOrdinaryHours, ""}}, "Weekly ordinary hours must be a number."},
        {{{Setting::OvertimeRate, "1,5"}}, "Overtime rate must be a number."},
        {{{Setting::SundayRate, "nan"}}, "Sunday rate must be between 1 and 5."},
        {{{Setting::HolidayRate, "inf"}}, "Public holiday rate must be between 1 and 5."},
        {{{Setting::CompanyName, "Acme"}, {Setting::SundayUsualRate, "1e1"}},
         "Usual Sunday rate must be a number."},
        // More digits than a pay line prices with (28).
        {{{Setting::OvertimeRate, "1.00000000000000000000000000001"}},
         "Overtime rate must have at most 28 digits."},
        {{{Setting::BceaThreshold, "269600.90000000000000000000001"}},
         "BCEA earnings threshold must have at most 28 digits."},
    };
    for (const RefusalCase& c : cases) {
        EXPECT_EQ(test::refusal_of([&] { save_settings(c.values); }), c.message);
        // A refused call must store nothing, not even the valid company name beside the bad Sunday
        // rate. The cases share one database, so a row left by one would fail the later ones too.
        EXPECT_EQ(row_count(), 0) << c.message;
    }
}

// Each number's own bounds pass and a hundredth beyond either is refused in its own words.
TEST_F(SettingsTest, EveryNumberHasItsOwnNameAndBounds)
{
    const std::tuple<Setting, const char*, const char*, const char*> rules[] = {
        {Setting::WeeklyOrdinaryHours, "1", "80", "Weekly ordinary hours must be between 1 and 80."},
        {Setting::DailyOrdinaryHours, "1", "24", "Daily ordinary hours must be between 1 and 24."},
        {Setting::MaxShiftHours, "4", "36", "Longest shift must be between 4 and 36."},
        {Setting::AutoBreakMinutes, "0", "180", "Automatic break must be between 0 and 180."},
        {Setting::AutoBreakAfterHours, "0", "24", "Break applies after must be between 0 and 24."},
        {Setting::OvertimeRate, "1", "5", "Overtime rate must be between 1 and 5."},
        {Setting::SundayRate, "1", "5", "Sunday rate must be between 1 and 5."},
        {Setting::SundayUsualRate, "1", "5", "Usual Sunday rate must be between 1 and 5."},
        {Setting::HolidayRate, "1", "5", "Public holiday rate must be between 1 and 5."},
        {Setting::BceaThreshold, "0", "100000000",
         "BCEA earnings threshold must be between 0 and 100000000."},
    };
    for (const auto& [setting, low, high, refusal] : rules) {
        // The setting is copied into a capture of its own because C++17 does not let a lambda
        // capture a structured binding by name.
        const auto saving = [setting = setting](const QString& text) {
            return test::refusal_of([&] { save_settings({{setting, text}}); });
        };
        SCOPED_TRACE(setting_key(setting).toStdString());
        // Both bounds are really saved, one over the other. That does not disturb the later steps,
        // which look only at the refusal.
        EXPECT_EQ(saving(low), "<accepted>");
        EXPECT_EQ(saving(high), "<accepted>");
        // Two fixed decimals keep the rounding of doubles out of the text: 80 + 0.01 becomes
        // "80.01" and 0 - 0.01 becomes "-0.01".
        EXPECT_EQ(saving(QString::number(std::stod(low) - 0.01, 'f', 2)), refusal);
        EXPECT_EQ(saving(QString::number(std::stod(high) + 0.01, 'f', 2)), refusal);
        // Takes the name from the range message, up to " must", so "Longest shift" is expected to
        // give "Longest shift must be a number."
        const std::string name = std::string(refusal).substr(0, std::string(refusal).find(" must"));
        EXPECT_EQ(saving("many"), name + " must be a number.");
    }
}

TEST_F(SettingsTest, BoundsAreInclusiveAndValuesAreStoredTrimmedAsTyped)
{
    // Spaces at the ends go, but the number is kept as written: "45.50" does not become "45.5".
    // The empty address is stored as a row too, which makes seven.
    save_settings({{Setting::WeeklyOrdinaryHours, " 45 "},
                   {Setting::MaxShiftHours, "36"},
                   {Setting::AutoBreakMinutes, "0"},
                   {Setting::OvertimeRate, "1.75"},
                   {Setting::BceaThreshold, "45.50"},
                   {Setting::CompanyName, "  Acme Bakery  "},
                   {Setting::CompanyAddress, ""}});
    EXPECT_EQ(stored("weekly_ordinary_hours"), u"45");
    EXPECT_EQ(stored("max_shift_hours"), u"36");
    EXPECT_EQ(stored("overtime_rate"), u"1.75");
    EXPECT_EQ(stored("bcea_threshold"), u"45.50");
    EXPECT_EQ(stored("company_name"), u"Acme Bakery");
    EXPECT_EQ(stored("company_address"), u"");
    EXPECT_EQ(row_count(), 7);

    // Saving again replaces the rows of these two keys, so the count stays at seven.
    save_settings({{Setting::WeeklyOrdinaryHours, "80"}, {Setting::MaxShiftHours, "4"}});
    EXPECT_EQ(stored("weekly_ordinary_hours"), u"80");
    EXPECT_EQ(get_all().number<double>(Setting::MaxShiftHours, SettingReader::Clocking), 4.0);
    EXPECT_EQ(row_count(), 7);
}

TEST_F(SettingsTest, AbsentNumericKeysKeepTheirStoredValue)
{
    save_settings({{Setting::MaxShiftHours, "20"}});
    // This call names no number. The missing ones are neither refused as empty nor put back to
    // their defaults.
    save_settings({{Setting::CompanyName, "Acme"}});
    EXPECT_EQ(stored("max_shift_hours"), u"20");
}

// A stored row is readable when the settings page could have saved it; a key that is no
// setting is not read, so any text passes.
TEST_F(SettingsTest, StoredRowsAreCheckedAsThePageWouldSaveThem)
{
    // Each row is a key, its stored text and the expected answer. Switches take just 1 or 0, so
    // "yes" is refused for tea_paid but passes as a company name. The threshold of 100000001 is
    // one above its upper bound.
    const std::tuple<const char*, const char*, const char*> rows[] = {
        {"max_shift_hours", "20", "<accepted>"},
        {"max_shift_hours", "abc", "Longest shift must be a number."},
        {"bcea_threshold", "100000001", "BCEA earnings threshold must be between 0 and 100000000."},
        {"holiday_rate", "2.000000000000000000000000001", "<accepted>"},  // 28 digits
        {"holiday_rate", "2.0000000000000000000000000001",
         "Public holiday rate must have at most 28 digits."},
        {"tea_paid", "0", "<accepted>"},
        {"tea_paid", "yes", "The setting tea_paid must be 1 or 0."},
        {"company_name", "yes", "<accepted>"},
        {"colour", "abc", "<accepted>"},
    };
    for (const auto& [key, value, refusal] : rows) {
        EXPECT_EQ(test::refusal_of([key = key, value = value] { check_setting(key, value); }), refusal) << key << " " << value;
    }
}

}  // namespace
}  // namespace qm
