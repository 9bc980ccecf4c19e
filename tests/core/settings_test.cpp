#include "core/errors.h"
#include "core/settings.h"
#include "db/database.h"

#include "support/data_folder.h"
#include "support/refusal.h"

namespace qm {
namespace {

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
        return static_cast<int>(conn.query_one("SELECT COUNT(*) AS n FROM settings")->integer("n"));
    }
};

TEST_F(SettingsTest, FreshDatabaseReadsTheDefaults)
{
    EXPECT_EQ(get_all(), DEFAULTS);
    EXPECT_EQ(DEFAULTS.size(), 18u);
    EXPECT_EQ(DEFAULTS.keys().front(), u"company_name");
    EXPECT_EQ(DEFAULTS.keys().back(), u"bcea_threshold");
    EXPECT_EQ(get_float(QStringLiteral("max_shift_hours")), 16.0);
    EXPECT_THROW(get_float(QStringLiteral("no_such_key")), std::out_of_range);
}

TEST_F(SettingsTest, StoredTextsOverrideButStrangeRowsAreIgnored)
{
    {
        db::Connection conn = db::get_connection();
        conn.execute("INSERT INTO settings VALUES ('max_shift_hours', 'abc')");
        conn.execute("INSERT INTO settings VALUES ('tea_paid', NULL)");
        conn.execute("INSERT INTO settings VALUES ('colour', 'green')");
    }
    const TextMap all = get_all();
    EXPECT_EQ(all.at(u"max_shift_hours"), u"abc");
    EXPECT_EQ(all.at(u"tea_paid"), u"1");
    EXPECT_FALSE(all.contains(u"colour"));
    EXPECT_EQ(get_float(QStringLiteral("max_shift_hours")), 16.0);
}

struct RefusalCase {
    TextMap values;
    const char* message;
};

TEST_F(SettingsTest, RefusalsNameTheEarliestRuleAndStoreNothing)
{
    const RefusalCase cases[] = {
        {{{"daily_ordinary_hours", "x"}, {"weekly_ordinary_hours", "0"}},
         "Weekly ordinary hours must be between 1 and 80."},
        {{{"weekly_ordinary_hours", "80.01"}}, "Weekly ordinary hours must be between 1 and 80."},
        {{{"max_shift_hours", "3.99"}}, "Longest shift must be between 4 and 36."},
        {{{"auto_break_minutes", "181"}}, "Automatic break must be between 0 and 180."},
        {{{"bcea_threshold", "-1"}}, "BCEA earnings threshold must be between 0 and 100000000."},
        {{{"weekly_ordinary_hours", ""}}, "Weekly ordinary hours must be a number."},
        {{{"overtime_rate", "1,5"}}, "Overtime rate must be a number."},
        {{{"sunday_rate", "nan"}}, "Sunday rate must be between 1 and 5."},
        {{{"holiday_rate", "inf"}}, "Public holiday rate must be between 1 and 5."},
        {{{"company_name", "Acme"}, {"sunday_usual_rate", "1e1"}},
         "Usual Sunday rate must be a number."},
    };
    for (const RefusalCase& c : cases) {
        EXPECT_EQ(test::refusal_of([&] { save_settings(c.values); }), c.message);
        EXPECT_EQ(row_count(), 0) << c.message;
    }
}

TEST_F(SettingsTest, BoundsAreInclusiveAndValuesAreStoredTrimmedAsTyped)
{
    save_settings({{"weekly_ordinary_hours", " 45 "},
                   {"max_shift_hours", "36"},
                   {"auto_break_minutes", "0"},
                   {"overtime_rate", "1.75"},
                   {"bcea_threshold", "45.50"},
                   {"company_name", "  Acme Bakery  "},
                   {"company_address", ""},
                   {"not_a_setting", "x"}});
    EXPECT_EQ(stored("weekly_ordinary_hours"), u"45");
    EXPECT_EQ(stored("max_shift_hours"), u"36");
    EXPECT_EQ(stored("overtime_rate"), u"1.75");
    EXPECT_EQ(stored("bcea_threshold"), u"45.50");
    EXPECT_EQ(stored("company_name"), u"Acme Bakery");
    EXPECT_EQ(stored("company_address"), u"");
    EXPECT_EQ(stored("not_a_setting"), u"<none>");
    EXPECT_EQ(row_count(), 7);

    save_settings({{"weekly_ordinary_hours", "80"}, {"max_shift_hours", "4"}});
    EXPECT_EQ(stored("weekly_ordinary_hours"), u"80");
    EXPECT_EQ(get_float(QStringLiteral("max_shift_hours")), 4.0);
    EXPECT_EQ(row_count(), 7);
}

TEST_F(SettingsTest, AbsentNumericKeysKeepTheirStoredValue)
{
    save_settings({{"max_shift_hours", "20"}});
    save_settings({{"company_name", "Acme"}});
    EXPECT_EQ(stored("max_shift_hours"), u"20");
}

}  // namespace
}  // namespace qm
