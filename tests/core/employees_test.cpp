/*
 * Drives save_employee through adding, changing and refusing, and checks what reaches the
 * employees, audit_log and fingerprint_templates tables. Values go in as a map: person() supplies
 * a minimal accepted set and with() lays the changes of a case over it. An id as third argument
 * changes that row; without one a row is added. Results are mostly read back by SQL, so the tests
 * see the stored form, and refusals are proved by comparing the whole table before and after.
 * Listing and the warning about look-alike numbers are covered too.
 */
#include "base/errors.h"
#include "base/local_time.h"
#include "core/employees.h"
#include "db/database.h"
#include "db/secrets.h"

#include "support/data_folder.h"
#include "support/log_capture.h"
#include "support/refusal.h"

#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace qm {
namespace {

using Snapshot = std::vector<std::vector<db::Value>>;

// The helpers are static and open a connection of their own at each call, so they read what has
// been saved and share nothing between calls.
class EmployeesTest : public test::DataFolderTest {
protected:
    // Number, both names and a PIN are the values that can't be blank when adding. Everything left
    // out takes its default, so a test names only what it is about.
    static QVariantMap person(const char* number)
    {
        return {{"employee_no", number}, {"first_name", "Ann"}, {"last_name", "Bee"},
                {"pin", "1234"}};
    }

    // The map is taken by value, so the caller's stays as it was, and a key in both takes the
    // value from changes. This can blank a key but not remove it, which matters where a missing
    // key and an empty one mean different things.
    static QVariantMap with(QVariantMap values, const QVariantMap& changes)
    {
        values.insert(changes);
        return values;
    }

    // The row must exist: the result is dereferenced without a check.
    static db::Row stored(qint64 id)
    {
        db::Connection conn = db::get_connection();
        return *conn.query_one("SELECT * FROM employees WHERE id = ?", {id});
    }

    // A table name can't be bound to a placeholder, so it is joined into the statement. Pass fixed
    // names only.
    static qint64 count(const char* table)
    {
        db::Connection conn = db::get_connection();
        return conn.query_one(std::string("SELECT COUNT(*) AS n FROM ") + table)->integer("n");
    }

    // The last audit line as "user|action|detail".
    static QString last_audit()
    {
        db::Connection conn = db::get_connection();
        const auto row = conn.query_one(
            "SELECT username, action, detail FROM audit_log ORDER BY id DESC LIMIT 1");
        // An empty log gives an empty string. A save without a user name shows as nothing before
        // the first bar, as in "|Employee added|E2 Bo Cele".
        return row ? row->text("username") + u'|' + row->text("action") + u'|' + row->text("detail")
                   : QString();
    }

    // Takes every column, the PIN hash and salt included, so even a PIN hashed again with the same
    // digits makes two snapshots differ. The order by id lets them be compared row by row.
    static Snapshot employees_table()
    {
        db::Connection conn = db::get_connection();
        Snapshot rows;
        for (const db::Row& row : conn.query("SELECT * FROM employees ORDER BY id")) {
            std::vector<db::Value> values;
            for (int i = 0; i < row.size(); ++i) {
                values.push_back(row.at(i));
            }
            rows.push_back(values);
        }
        return rows;
    }

    // A single zero byte will do as the template, since the tests count these rows and don't match
    // fingers.
    static void add_template(qint64 employee_id, const char* finger)
    {
        db::Connection conn = db::get_connection();
        conn.execute("INSERT INTO fingerprint_templates (employee_id, finger, template) "
                     "VALUES (?, ?, x'00')",
                     {employee_id, finger});
    }
};

// Checks the form first, 64 lowercase hex digits for the hash and 32 for the salt, and then that
// the PIN really produces that hash. The rounds must be the ones used when storing, or the right
// PIN would fail too.
bool is_pin_hash(const db::Row& row, const QString& pin)
{
    static const QRegularExpression digest(QStringLiteral("^[0-9a-f]{64}$"));
    static const QRegularExpression salt(QStringLiteral("^[0-9a-f]{32}$"));
    return digest.match(row.text("pin_hash")).hasMatch() && salt.match(row.text("pin_salt")).hasMatch()
           && db::check_secret(pin, row.text("pin_hash"), row.text("pin_salt"), db::PIN_ROUNDS);
}

// Add passes no id, Change passes the id of the stored E1, and Missing passes an id 100 above it,
// which no row has.
enum class Target { Add, Change, Missing };

// The changes are laid over a valid person numbered E2, and the message must match exactly.
struct RefusalCase {
    Target target;
    QVariantMap changes;
    const char* message;
};

// Many cases carry two faults, and the message shows which check comes first. A PIN of "123" with
// a pay rate of "x" is refused for the PIN, and a pay rate of "x" with a bad start date for the
// rate. Moving a check in save_employee changes these answers even when each check still works.
TEST_F(EmployeesTest, RefusalsFollowTheCheckOrderAndStoreNothing)
{
    const qint64 existing = save_employee(person("E1"), QStringLiteral("amy"));
    // Taken after E1 is stored, so a refused change to that row would show as well as a row added
    // by mistake.
    const Snapshot before = employees_table();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();

    const char* number_required = "Employee number is required.";
    const char* names_required = "First name and surname are required.";
    const char* bad_pin = "The PIN must be 4 to 6 digits.";
    const char* no_pin = "Please give the employee a PIN.";
    const char* rate_not_number = "The pay rate must be a number.";
    const char* bad_start = "The start date must look like 2026-11-04.";
    const char* bad_birth = "The date of birth must look like 2026-11-04.";
    const char* bad_balance_date = "The leave balances date must look like 2026-11-04.";
    const char* not_numbers = "Hours, days, medical members and leave balances must be numbers.";
    const char* bad_hours = "Weekly hours must be between 1 and 80.";
    const char* bad_days = "Work days a week must be from 1 to 7.";
    const char* bad_frequency = "Please choose how often the employee is paid.";
    const char* bad_pay_type = "Please choose whether the employee is paid by the hour or by the month.";
    const char* control_number = "The employee number can't contain control characters.";
    const char* control_name = "First name and surname can't contain control characters.";
    const char* control_id = "The ID number can't contain control characters.";
    const char* control_department = "The department can't contain control characters.";
    const char* control_occupation = "The occupation can't contain control characters.";
    const char* control_tax = "The income tax number can't contain control characters.";
    const char* too_many_members = "Medical scheme members can't be more than 99.";
    const char* bad_balance = "Leave balances must be between -10000 and 10000 days.";
    // Built from a QChar so that the zero character is really part of the text. Inside a plain C
    // string it would end the text there, and "A" would be left of "A", zero, "B".
    const QString nul(QChar(u'\0'));

    // Some rules that the rows fix: all numbers are read before any range is checked, so weekly
    // hours of 0 with "two" medical members is "must be numbers". A zero-width space alone counts
    // as a blank number, but a zero character alone is a control character. Work days given as the
    // text "5.0" are refused, and 1e300 is no usable number of days. Pay types and frequencies
    // must match exactly, capitals and spaces included. " e1 " is trimmed and put in capitals
    // before it clashes with E1.
    const RefusalCase cases[] = {
        {Target::Add, {{"employee_no", ""}, {"first_name", ""}, {"last_name", ""}}, number_required},
        {Target::Add, {{"employee_no", "   "}, {"pin", "1"}}, number_required},
        {Target::Change, {{"employee_no", QVariant()}}, number_required},
        {Target::Add, {{"employee_no", nul}}, control_number},
        {Target::Add, {{"employee_no", "A" + nul + "B"}, {"first_name", ""}}, control_number},
        {Target::Add, {{"employee_no", "E\t2"}}, control_number},
        {Target::Change, {{"employee_no", "E\n1"}}, control_number},
        {Target::Add, {{"last_name", " "}, {"pin", ""}}, names_required},
        {Target::Add, {{"first_name", QVariant()}}, names_required},
        {Target::Add, {{"first_name", "A" + nul + "nn"}, {"pin", "1"}}, control_name},
        {Target::Add, {{"last_name", "Bee\x7f"}}, control_name},
        {Target::Add, {{"employee_no", QStringLiteral("\u200b")}}, number_required},
        {Target::Change, {{"employee_no", QStringLiteral(" \u200b\ufeff ")}}, number_required},
        {Target::Add, {{"id_number", "800101\t5009087"}}, control_id},
        {Target::Add, {{"department", "Sales" + nul}}, control_department},
        {Target::Change, {{"job_title", "Clerk\nManager"}}, control_occupation},
        {Target::Add, {{"tax_number", nul + "0123"}}, control_tax},
        {Target::Add, {{"pin", "123"}}, bad_pin},
        {Target::Add, {{"pin", "1234567"}}, bad_pin},
        {Target::Add, {{"pin", "12a4"}}, bad_pin},
        {Target::Change, {{"pin", "123"}}, bad_pin},
        {Target::Change, {{"pin", "12 34"}}, bad_pin},
        {Target::Add, {{"pin", "123"}, {"pay_rate", "x"}}, bad_pin},
        {Target::Add, {{"pin", ""}, {"pay_rate", "x"}}, no_pin},
        {Target::Add, {{"pin", "  "}}, no_pin},
        {Target::Add, {{"pay_rate", " "}}, rate_not_number},
        {Target::Add, {{"pay_rate", "nan"}}, rate_not_number},
        {Target::Add, {{"pay_rate", "inf"}}, rate_not_number},
        {Target::Add, {{"pay_rate", nan}}, rate_not_number},
        {Target::Add, {{"pay_rate", inf}}, rate_not_number},
        {Target::Add, {{"pay_rate", "1e3"}}, rate_not_number},
        {Target::Add, {{"pay_rate", "-0.01"}}, "The pay rate can't be negative."},
        {Target::Add, {{"pay_rate", "x"}, {"start_date", "bad"}}, rate_not_number},
        {Target::Add, {{"pay_type", "WEEKLY"}, {"start_date", "bad"}}, bad_pay_type},
        {Target::Add, {{"pay_type", "hourly"}}, bad_pay_type},
        {Target::Change, {{"pay_type", " HOURLY"}}, bad_pay_type},
        {Target::Add, {{"start_date", "2026-02-30"}}, bad_start},
        {Target::Add, {{"start_date", "20261104"}}, bad_start},
        {Target::Add, {{"start_date", "bad"}, {"weekly_hours", "x"}}, bad_start},
        {Target::Add, {{"date_of_birth", "2026-13-01"}, {"leave_balance_date", "x"}}, bad_birth},
        {Target::Add, {{"leave_balance_date", "2026-1-04"}}, bad_balance_date},
        {Target::Add, {{"weekly_hours", "x"}, {"work_days", 9}}, not_numbers},
        {Target::Add, {{"work_days", "5.0"}}, not_numbers},
        {Target::Add, {{"weekly_hours", 0}, {"medical_members", "two"}}, not_numbers},
        {Target::Add, {{"weekly_hours", "inf"}}, not_numbers},
        {Target::Add, {{"opening_annual", "nan"}}, not_numbers},
        {Target::Add, {{"opening_sick_used", inf}}, not_numbers},
        {Target::Add, {{"work_days", 1e300}}, not_numbers},
        {Target::Add, {{"weekly_hours", "80.5"}}, bad_hours},
        {Target::Add, {{"weekly_hours", "0.5"}, {"work_days", 8}}, bad_hours},
        {Target::Add, {{"work_days", 8}, {"medical_members", -1}}, bad_days},
        {Target::Add, {{"work_days", "0"}}, bad_days},
        {Target::Add, {{"medical_members", -1}, {"pay_frequency", "x"}},
         "Medical scheme members can't be negative."},
        {Target::Add, {{"medical_members", 100}, {"opening_annual", "-20000"}}, too_many_members},
        {Target::Add, {{"medical_members", "9223372036854775807"}}, too_many_members},
        {Target::Change, {{"medical_members", std::numeric_limits<qint64>::max()}}, too_many_members},
        {Target::Add, {{"opening_annual", "-9200000000000000000"}, {"pay_frequency", "x"}},
         bad_balance},
        {Target::Add, {{"opening_annual", "10000.5"}}, bad_balance},
        {Target::Change, {{"opening_sick_used", -10000.5}}, bad_balance},
        {Target::Add, {{"pay_frequency", "monthly"}}, bad_frequency},
        {Target::Add, {{"pay_frequency", " WEEKLY"}}, bad_frequency},
        {Target::Add, {{"employee_no", " e1 "}}, "That employee number is already in use."},
        {Target::Missing, {}, "That employee no longer exists."},
    };
    for (const RefusalCase& c : cases) {
        const QVariantMap values = with(person("E2"), c.changes);
        // Stays empty for Target::Add, which makes save_employee add a row.
        std::optional<qint64> id;
        if (c.target == Target::Change) {
            id = existing;
        } else if (c.target == Target::Missing) {
            id = existing + 100;
        }
        // Only ValueError is caught. Any other exception ends the test as a failure, so a refusal
        // of the wrong kind doesn't pass for a right one.
        try {
            save_employee(values, QStringLiteral("amy"), id);
            ADD_FAILURE() << "accepted: " << c.message;
        } catch (const ValueError& error) {
            EXPECT_STREQ(error.what(), c.message);
        }
        // Checked inside the loop, so a case that stores something is reported under its own
        // message. The one audit line is the one from adding E1.
        EXPECT_EQ(employees_table(), before) << c.message;
        EXPECT_EQ(count("audit_log"), 1) << c.message;
    }
}

// The rate is kept as a double, so a typed amount is accepted only if the double gives the same
// digits back. Seventeen digits are often too many: 0.12345678901234567 would return ending in 66.
// Such a rate is refused, not quietly altered.
TEST_F(EmployeesTest, APayRateIsStoredOnlyWhenPayLinesCanPriceItAndItKeepsEveryDigit)
{
    const char* too_large = "The pay rate must be below R 1 000 000 000 000.";
    const char* too_many_digits = "The pay rate has more digits than can be stored. Please round it.";
    // Numbers at or above the limit get the size message even when they also have too many digits,
    // as 99999999999999999999 does.
    const std::pair<QVariant, const char*> refused[] = {
        {"1000000000000", too_large},
        {"99999999999999999999", too_large},  // would be stored as 1e20
        {"1" + QString(308, u'0'), too_large},
        {1e20, too_large},
        {"0.12345678901234567", too_many_digits},  // would be stored as 0.12345678901234566
        {"12345678901.234567", too_many_digits},
        {"1." + QString(40, u'1'), too_many_digits},
    };
    for (const auto& [rate, message] : refused) {
        // A name from a structured binding can't portably be captured as it is, hence the copy
        // made in the capture. The message is used outside the lambda and needs none.
        EXPECT_EQ(test::refusal_of<ValueError>(
                      [rate = rate] { save_employee(with(person("E1"), {{"pay_rate", rate}})); }),
                  message)
            << rate.toString().left(30).toStdString();
    }
    EXPECT_EQ(count("employees"), 0);

    // 999999999999.99 is just under the limit and still comes back exactly. 1e11 passes because it
    // is given as a number; in the refusals above, the text "1e3" isn't accepted as a rate.
    const std::pair<QVariant, double> accepted[] = {
        {"42.50", 42.5}, {" 999999999999.99 ", 999999999999.99}, {"0.1", 0.1}, {1e11, 1e11}};
    int number = 0;
    for (const auto& [rate, kept] : accepted) {
        // Each accepted rate gets an employee number of its own, "1" to "4", or the second save
        // would fail as a duplicate.
        const QVariantMap values = with(person(QByteArray::number(++number).constData()), {{"pay_rate", rate}});
        EXPECT_EQ(stored(save_employee(values)).real("pay_rate"), kept);
    }
}

TEST_F(EmployeesTest, BlankValuesTakeTheirDefaults)
{
    // Empty text, spaces, a null value and a key left out altogether are mixed here on purpose:
    // for these fields they all end in the same defaults. Spaces and tabs at the ends are trimmed,
    // and the number is put in capitals.
    const qint64 id = save_employee({{"employee_no", " e12 "},
                                     {"first_name", " Ann "},
                                     {"last_name", "Bee\t"},
                                     {"pin", " 1234 "},
                                     {"pay_rate", ""},
                                     {"pay_type", QVariant()},
                                     {"pay_frequency", ""},
                                     {"start_date", "  "},
                                     {"department", "   "},
                                     {"weekly_hours", QVariant()}},
                                    QStringLiteral("amy"));
    const db::Row row = stored(id);
    EXPECT_EQ(row.text("employee_no"), u"E12");
    EXPECT_EQ(row.text("first_name"), u"Ann");
    EXPECT_EQ(row.text("last_name"), u"Bee");
    // Text fields without a value are stored as empty text, not as null, so both are checked:
    // text() alone might not tell them apart.
    for (const char* column : {"id_number", "department", "job_title", "start_date",
                               "date_of_birth", "tax_number", "leave_balance_date"}) {
        EXPECT_FALSE(row.is_null(column)) << column;
        EXPECT_EQ(row.text(column), u"") << column;
    }
    EXPECT_EQ(row.text("pay_type"), u"HOURLY");
    EXPECT_EQ(row.text("pay_frequency"), u"MONTHLY");
    EXPECT_EQ(row["pay_rate"], db::Value(0.0));
    EXPECT_EQ(row["weekly_hours"], db::Value(45.0));
    EXPECT_EQ(row.integer("work_days"), 5);
    EXPECT_EQ(row.integer("is_active"), 1);
    for (const char* column : {"works_sundays", "premium_exempt", "uif_exempt", "medical_members"}) {
        EXPECT_EQ(row.integer(column), 0) << column;
    }
    EXPECT_EQ(row.real("opening_annual"), 0.0);
    // Consent is the exception: it stays null until it is given.
    EXPECT_TRUE(row.is_null("fingerprint_consent_at"));
    EXPECT_TRUE(is_pin_hash(row, QStringLiteral("1234")));
    // The audit line carries the number and names as stored, trimmed and in capitals, not as
    // typed.
    EXPECT_EQ(last_audit(), u"amy|Employee added|E12 Ann Bee");
    EXPECT_EQ(count("audit_log"), 1);
}

TEST_F(EmployeesTest, GivenValuesAreStoredAndReadBackAsARecord)
{
    // The values mix texts and numbers, because both are accepted for the numeric fields. Work
    // days of 6.9 are cut to 6, not rounded to 7. The flags go by truth, so "yes" and 1 count as
    // much as true.
    save_employee({{"employee_no", "E2"},
                   {"first_name", "Bo"},
                   {"last_name", "Cele"},
                   {"pin", "123456"},
                   {"id_number", " 9001015009087 "},
                   {"department", "Bakery"},
                   {"job_title", " Baker "},
                   {"tax_number", "0123456789"},
                   {"pay_rate", " 12.5 "},
                   {"pay_type", "MONTHLY"},
                   {"start_date", " 2026-11-04 "},
                   {"date_of_birth", "1990-02-28"},
                   {"leave_balance_date", "2026-03-01"},
                   {"weekly_hours", 40},
                   {"work_days", 6.9},
                   {"medical_members", "2"},
                   {"opening_annual", "-2.5"},
                   {"opening_sick_used", 1.5},
                   {"pay_frequency", "WEEKLY"},
                   {"works_sundays", true},
                   {"premium_exempt", "yes"},
                   {"uif_exempt", 1},
                   {"is_active", true}});
    const std::vector<EmployeeRecord> all = list_employees();
    ASSERT_EQ(all.size(), 1u);
    const EmployeeRecord& e = all.front();
    EXPECT_GT(e.id, 0);
    EXPECT_EQ(e.employee_no, u"E2");
    EXPECT_EQ(e.id_number, u"9001015009087");
    EXPECT_EQ(e.department, u"Bakery");
    EXPECT_EQ(e.job_title, u"Baker");
    EXPECT_EQ(e.tax_number, u"0123456789");
    EXPECT_EQ(e.pay_rate, 12.5);
    EXPECT_EQ(e.pay_type, PayType::Monthly);
    EXPECT_EQ(e.start_date.value(), QDate(2026, 11, 4));
    EXPECT_EQ(e.date_of_birth.value(), QDate(1990, 2, 28));
    EXPECT_EQ(e.leave_balance_date.value(), QDate(2026, 3, 1));
    EXPECT_EQ(e.weekly_hours, 40.0);
    EXPECT_EQ(e.work_days, 6);
    EXPECT_EQ(e.medical_members, 2);
    EXPECT_EQ(e.opening_annual, -2.5);
    EXPECT_EQ(e.opening_sick_used, 1.5);
    EXPECT_EQ(e.pay_frequency, PayFrequency::Weekly);
    EXPECT_TRUE(e.works_sundays);
    EXPECT_TRUE(e.premium_exempt);
    EXPECT_TRUE(e.uif_exempt);
    EXPECT_TRUE(e.is_active);
    // Not among the given values: the time of adding is filled in by the save itself.
    EXPECT_TRUE(e.created_at.value());
    // A consent that was never given reads back as an empty StoredTime, and its user as no value.
    EXPECT_EQ(e.fingerprint_consent_at, StoredTime());
    EXPECT_FALSE(e.fingerprint_consent_by.has_value());
    EXPECT_TRUE(is_pin_hash(stored(e.id), QStringLiteral("123456")));
    EXPECT_EQ(last_audit(), u"|Employee added|E2 Bo Cele");
}

// The bounds themselves are allowed: 99 members, and 10000 days either way. The refusal table
// holds the other side, with 100 members and 10000.5 days.
TEST_F(EmployeesTest, MedicalMembersAndLeaveBalancesAreStoredUpToTheirBounds)
{
    const qint64 id = save_employee(with(person("E1"), {{"medical_members", "99"},
                                                        {"opening_annual", "10000"},
                                                        {"opening_sick_used", "-10000"}}));
    const db::Row row = stored(id);
    EXPECT_EQ(row.integer("medical_members"), MOST_MEDICAL_MEMBERS);
    EXPECT_EQ(row.real("opening_annual"), 10000.0);
    EXPECT_EQ(row.real("opening_sick_used"), -10000.0);
    EXPECT_TRUE(is_leave_balance(-0.5));
    // NaN compares false with both bounds, so a check asking "too low or too high" would let it
    // through. It has to ask whether the value lies inside.
    EXPECT_FALSE(is_leave_balance(std::nan("")));
}

TEST_F(EmployeesTest, AChangeRewritesEveryFieldAndReplacesThePinOnlyWhenGiven)
{
    // works_sundays is switched on here so that the next save, which leaves the key out, can show
    // it being switched off.
    const qint64 id = save_employee(with(person("E1"), {{"works_sundays", true}}));
    const db::Row first = stored(id);

    EXPECT_EQ(save_employee(with(person("E1"), {{"pin", " "}, {"last_name", "Dube"}}),
                            QStringLiteral("amy"), id),
              id);
    const db::Row unchanged_pin = stored(id);
    // A blank PIN on a change means "keep it", where the same blank on an add is refused. Hash and
    // salt must stay together, since the one can't be checked without the other.
    EXPECT_EQ(unchanged_pin.text("pin_hash"), first.text("pin_hash"));
    EXPECT_EQ(unchanged_pin.text("pin_salt"), first.text("pin_salt"));
    // A change writes the whole record. A key that is left out goes back to its default and
    // doesn't keep the stored value, so callers must pass every field they want kept. The pay
    // fields have a rule of their own, tested next.
    EXPECT_EQ(unchanged_pin.integer("works_sundays"), 0);
    EXPECT_EQ(unchanged_pin.text("created_at"), first.text("created_at"));
    EXPECT_EQ(last_audit(), u"amy|Employee changed|E1 Ann Dube");

    save_employee(person("E1"), QStringLiteral("amy"), id);  // the same PIN again
    const db::Row same_pin = stored(id);
    // Giving a PIN draws a new salt even if the digits are the same, so the hash changes too and
    // the table doesn't show that the PIN was reused.
    EXPECT_NE(same_pin.text("pin_salt"), first.text("pin_salt"));
    EXPECT_NE(same_pin.text("pin_hash"), first.text("pin_hash"));
    EXPECT_TRUE(is_pin_hash(same_pin, QStringLiteral("1234")));

    save_employee(with(person("E1"), {{"pin", "98765"}}), QStringLiteral("amy"), id);
    const db::Row new_pin = stored(id);
    EXPECT_NE(new_pin.text("pin_salt"), same_pin.text("pin_salt"));
    EXPECT_TRUE(is_pin_hash(new_pin, QStringLiteral("98765")));
    // One line for the add and one for each of the three changes.
    EXPECT_EQ(count("audit_log"), 4);
}

// The employee dialog leaves the pay fields out for a user who may not see them.
TEST_F(EmployeesTest, AChangeWithoutAnyPayKeyKeepsTheStoredPayFields)
{
    // These seven keys form the group that is kept or rewritten as a whole. Each has a value
    // unlike its default, so a reset of any one would show.
    const QVariantMap pay{{"tax_number", "0123456789"}, {"pay_type", "MONTHLY"},
                          {"pay_rate", "15000.10"},     {"pay_frequency", "FORTNIGHTLY"},
                          {"medical_members", 3},       {"premium_exempt", true},
                          {"uif_exempt", true}};
    const QStringList pay_columns = {"tax_number", "pay_type", "pay_rate", "pay_frequency",
                                     "medical_members", "premium_exempt", "uif_exempt"};
    // Reads the columns as text so that numbers, flags and words fit one list. The rate 15000.10
    // therefore appears as 15000.1 and true as 1.
    const auto pay_of = [&](qint64 id) {
        const db::Row row = stored(id);
        QStringList texts;
        for (const QString& column : pay_columns) {
            texts << row.text(column.toStdString());
        }
        return texts;
    };
    const qint64 id = save_employee(with(person("E1"), pay));
    const QStringList kept = pay_of(id);
    ASSERT_EQ(kept, QStringList({"0123456789", "MONTHLY", "15000.1", "FORTNIGHTLY", "3", "1", "1"}));
    {
        db::Connection conn = db::get_connection();
        // Written past save_employee, which would refuse this word. It shows that the kept pay
        // fields aren't read, checked and written back in a cleaned form.
        conn.execute("UPDATE employees SET pay_frequency = 'DAILY' WHERE id = ?", {id});
    }

    save_employee(with(person("E1"), {{"pin", ""}, {"last_name", "Dube"}}), QStringLiteral("amy"), id);
    EXPECT_EQ(stored(id).text("last_name"), u"Dube");
    QStringList expected = kept;
    // Index 3 is pay_frequency in pay_columns; the two lists must stay in the same order.
    expected[3] = QStringLiteral("DAILY");  // kept as stored, though no frequency of ours
    EXPECT_EQ(pay_of(id), expected);
    EXPECT_EQ(last_audit(), u"amy|Employee changed|E1 Ann Dube");

    // One pay key is enough for the others to take their blank values.
    save_employee(with(person("E1"), {{"pin", ""}, {"uif_exempt", true}}), std::nullopt, id);
    // With uif_exempt alone in the map the other six fall back: the monthly 15000.1 becomes an
    // hourly 0. A caller that sends one pay field must send all of them.
    EXPECT_EQ(pay_of(id), QStringList({"", "HOURLY", "0", "MONTHLY", "0", "0", "1"}));

    // A new employee has no stored pay to keep, so leaving the keys out gives the defaults.
    const qint64 added = save_employee(person("E2"));
    EXPECT_EQ(pay_of(added), QStringList({"", "HOURLY", "0", "MONTHLY", "0", "0", "0"}));
}

TEST_F(EmployeesTest, EmployeeNumbersAreUnique)
{
    // Stored as E12, so "e12" and "E12" below are the same number in spite of the spaces and small
    // letter.
    save_employee(person(" e12 "));
    const qint64 other = save_employee(person("E13"));
    const Snapshot before = employees_table();

    // The clash is caught on an add and, in the next step, on a change of another employee's row
    // to the taken number.
    EXPECT_THROW(save_employee(person("e12")), ValueError);
    try {
        save_employee(person("E12"), QStringLiteral("amy"), other);
        ADD_FAILURE() << "a taken number was accepted";
    } catch (const ValueError& error) {
        EXPECT_STREQ(error.what(), "That employee number is already in use.");
    }
    EXPECT_EQ(employees_table(), before);
    EXPECT_EQ(count("audit_log"), 2);

    // Keeping one's own number is no clash.
    EXPECT_EQ(save_employee(with(person("e13"), {{"pin", ""}}), std::nullopt, other), other);
}

// The numbers that a reader takes for another employee's, each written another way, and
// numbers with characters in them that show nothing.
TEST_F(EmployeesTest, ANumberThatLooksLikeAnotherEmployeesIsInUse)
{
    // E001 and the accented number stand side by side, since an accent that makes a letter of its
    // own makes a different number. The others offer a digit in the places where a letter I, l or
    // O can pass for one.
    for (const char* number : {"E001", "\u00c9001", "E1", "100", "C0", "E002"}) {  // É as one character
        save_employee(person(number));
    }
    // A row with an unrelated number, used to try each case as a change as well as an add.
    const qint64 other = save_employee(person("X9"));
    const Snapshot before = employees_table();
    const QString in_use = "That employee number is already in use.";
    // The message names the stored number that is resembled, not the one typed, which may look
    // just the same on the screen.
    const auto like = [](const char* number) {
        return QString::fromUtf8("That employee number looks like %1, which is already in use.")
            .arg(QString::fromUtf8(number));
    };
    const QString invisible = "The employee number can't contain invisible characters.";
    const QString required = "Employee number is required.";

    // There are four answers. A number that equals a stored one after being composed and put in
    // capitals is "in use". One that merely looks like it is named along with the number it
    // resembles. A character that shows nothing is refused for itself, even where the rest would
    // clash. If nothing at all shows, the number counts as missing. Fullwidth letters aren't
    // turned into plain ones, so they give the second answer and not the first.
    const std::pair<QString, QString> cases[] = {
        {"e001", in_use},                     // in small letters
        {"\u00e9001", in_use},                // é, put in capitals
        {"e\u0301001", in_use},               // É as E and a combining accent
        {"\u0415001", like("E001")},          // Cyrillic Е
        {"\u0435001", like("E001")},          // Cyrillic е, put in capitals
        {"\u0395001", like("E001")},          // Greek Ε
        {"\u03b5001", like("E001")},          // Greek ε
        {"\uff25001", like("E001")},          // fullwidth Ｅ
        {"\uff45001", like("E001")},          // fullwidth ｅ
        {"\uff45\uff10\uff10\uff11", like("E001")},  // fullwidth ｅ００１
        {"\uff25\uff10\uff10\uff11", like("E001")},  // fullwidth Ｅ００１
        {"E\uff10\uff10\uff11", like("E001")},      // fullwidth digits alone
        {"E0O1", like("E001")},                // a letter O for a zero
        // Cyrillic Е with the accent, which makes no letter of its own: as E001 where the
        // font draws no accent on it, as É001 where it does.
        {"\u0415\u0301001", like("E001")},
        // Combining marks that make no letter of their own: an accent on a digit, which the
        // lists' font draws nowhere above it, or as a speck or a line below it; a stroke
        // through a zero, which makes it a slashed zero; a mark in front of everything, a
        // second accent on a letter, a circle around a digit; in any case and width.
        {"E001\u0301", like("E001")},
        {"E001\u0300", like("E001")},
        {"E002\u0323", like("E002")},
        {"E002\u0332", like("E002")},
        {"E0\u033802", like("E002")},
        {"E0\u033502", like("E002")},
        {"\u0301E001", like("E001")},
        {"\u00c9\u0301001", like("\u00c9001")},
        {"C0\u20dd", like("C0")},
        {"e1\u0323", like("E1")},
        {"\uff25\uff10\uff10\uff11\u0301", like("E001")},
        {"E001\u0e34", like("E001")},  // a Thai vowel sign on a Latin digit
        {"EI", like("E1")},
        {"El", like("E1")},
        {"1OO", like("100")},
        {"CO", like("C0")},
        {"\uff43\uff10", like("C0")},          // fullwidth ｃ０
        {"E\u200b001", invisible},            // a zero-width space
        {"E0\u200f01", invisible},            // a right-to-left mark
        {"\u200eE001", invisible},            // a left-to-right mark in front
        {"E00\u2060" "1", invisible},          // a word joiner
        {"E001\ufe0f", invisible},            // a variation selector
        {"E001\U000e0100", invisible},        // a variation selector beyond the first plane
        {"E001\u3164", invisible},            // a Hangul filler
        {"E\u115f001", invisible},            // a Hangul choseong filler
        {"E001\uffa0", invisible},            // a halfwidth Hangul filler
        {"E001\u034f", invisible},            // a combining grapheme joiner
        {"E001\u2800", invisible},            // a braille blank
        {"E001\U000e0001", invisible},        // a language tag
        {"E001" + QString(QChar(0xd800)), invisible},  // half of a surrogate pair
        {QString(QChar(0xdc00)) + "001", invisible},
        {"\u3164", required},                 // nothing that shows
        {" \ufe0f\u2800 ", required},
    };
    for (const auto& [typed, message] : cases) {
        const QVariantMap values = with(person("X"), {{"employee_no", typed}});
        // Tried as an add and then as a change of X9. Both must give the same answer, so neither
        // way around the check is open.
        EXPECT_EQ(test::refusal_of([&] { save_employee(values); }), message.toStdString())
            << typed.toStdString();
        EXPECT_EQ(test::refusal_of([&] { save_employee(values, std::nullopt, other); }),
                  message.toStdString())
            << typed.toStdString();
    }
    EXPECT_EQ(employees_table(), before);

    // Numbers that read differently are free, and are stored composed: an accent on a letter
    // that is a letter of its own, as É001 beside E001.
    const qint64 accented = save_employee(person("e\u0301002"));
    // E002 is taken, but the letter with its accent is another letter. The small e and the
    // separate accent are stored as one capital character.
    EXPECT_EQ(stored(accented).text("employee_no"), QString::fromUtf8("\u00c9002"));
    const qint64 grave = save_employee(person("E\u0300001"));
    EXPECT_EQ(stored(grave).text("employee_no"), QString::fromUtf8("\u00c8001"));
    // A Thai letter with its vowel sign is another letter than the bare one.
    save_employee(person("\u0e01001"));
    // This pair has no composed form, and yet the mark counts, because it belongs to a Thai
    // letter. The same mark on a Latin digit was refused above.
    EXPECT_NE(save_employee(person("\u0e01\u0e34001")), 0);
    EXPECT_NE(save_employee(person("E003")), 0);
    // Fullwidth characters are no fault in themselves; this number is free because no stored
    // number looks like it.
    EXPECT_NE(save_employee(person("\uff25\uff10\uff10\uff14")), 0);  // Ｅ００４
}

TEST_F(EmployeesTest, LookAlikesStoredBeforeStayAsTheyAreAndAreNamedInTheLog)
{
    // The rows are first saved under harmless numbers and then rewritten by SQL, since
    // save_employee would refuse the look-alikes. The first names differ so that the log lines can
    // tell the people apart.
    const qint64 latin = save_employee(person("E001"));
    const qint64 cyrillic = save_employee(person("X001"));
    const qint64 decomposed = save_employee(person("X002"));
    const qint64 fullwidth = save_employee(with(person("X003"), {{"first_name", "Di"}}));
    save_employee(with(person("E002"), {{"first_name", "Fay"}}));
    const qint64 marked = save_employee(with(person("X004"), {{"first_name", "Gus"}}));
    {
        // After this block three numbers look like E001: the plain one, one with a Cyrillic first
        // letter and one in fullwidth. A fourth holds an accent as a separate character and looks
        // like neither group, and the last is E002 with a dot below.
        db::Connection conn = db::get_connection();
        conn.execute("UPDATE employees SET employee_no = ? WHERE id = ?",
                     {QString::fromUtf8("\u0415001"), cyrillic});
        conn.execute("UPDATE employees SET employee_no = ? WHERE id = ?",
                     {QString::fromUtf8("E\u0301001"), decomposed});
        conn.execute("UPDATE employees SET employee_no = ? WHERE id = ?",
                     {QString::fromUtf8("\uff25\uff10\uff10\uff11"), fullwidth});
        conn.execute("UPDATE employees SET employee_no = ? WHERE id = ?",
                     {QString::fromUtf8("E002\u0323"), marked});
    }

    // A change that keeps the stored number goes through, and the number stays as stored.
    const QVariantMap renamed = with(person("\u0415001"), {{"pin", ""}, {"first_name", "Cy"}});
    // The row resembles E001, but its number isn't being changed, so no clash is raised. Otherwise
    // nobody could correct such an employee's name without first giving a new number.
    EXPECT_EQ(save_employee(renamed, std::nullopt, cyrillic), cyrillic);
    EXPECT_EQ(stored(cyrillic).text("employee_no"), QString::fromUtf8("\u0415001"));
    // Saved again, the decomposed number is stored composed: no other number looks like it.
    EXPECT_EQ(save_employee(with(person("E\u0301001"), {{"pin", ""}}), std::nullopt, decomposed),
              decomposed);
    EXPECT_EQ(stored(decomposed).text("employee_no"), QString::fromUtf8("\u00c9001"));

    // Capturing starts after the saves, so the records counted below come from the warning alone.
    test::LogCapture log;
    warn_of_lookalike_numbers();
    const std::vector<LogRecord> records = log.records();
    // One record for each group of look-alikes, not one for each pair or employee. The accented
    // number is in neither group.
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].level, LogLevel::Warning);
    EXPECT_EQ(records[0].message,
              QString::fromUtf8("Employee numbers that look alike: E001 (Ann Bee), \u0415001 (Cy Bee), "
                                "\uff25\uff10\uff10\uff11 (Di Bee). "
                                "Please give all but one of these employees another number."));
    EXPECT_EQ(records[1].message,
              QString::fromUtf8("Employee numbers that look alike: E002 (Fay Bee), E002\u0323 (Gus Bee). "
                                "Please give all but one of these employees another number."));
    EXPECT_EQ(stored(latin).text("employee_no"), u"E001");
}

// Pairs a value for is_active with the 1 or 0 expected in the column.
struct ActiveCase {
    QVariant value;  // an invalid QVariant here means the key is left out
    qint64 stored;
};

TEST_F(EmployeesTest, SavingInactiveRemovesTheFingerprintTemplatesEveryTime)
{
    const qint64 id = save_employee(person("E1"));
    const qint64 other = save_employee(person("E2"));
    add_template(id, "Right index");
    add_template(id, "Left index");
    add_template(other, "Right index");

    // Both templates of E1 go with this save, and the one of E2 must stay, which is the single row
    // counted below.
    save_employee(with(person("E1"), {{"pin", ""}, {"is_active", false}}), QStringLiteral("amy"), id);
    EXPECT_EQ(stored(id).integer("is_active"), 0);
    // The removal is the last line written and tells how many templates went, here 2.
    EXPECT_EQ(last_audit(), QStringLiteral("amy|Fingerprint removed|Employee %1: 2 finger(s)").arg(id));
    EXPECT_EQ(count("fingerprint_templates"), 1);

    // E1 is already inactive when this template appears. Saving it inactive again must still clear
    // it, so the removal can't depend on the flag having just changed.
    add_template(id, "Right thumb");
    save_employee(with(person("E1"), {{"pin", ""}, {"is_active", false}}), QStringLiteral("amy"), id);
    EXPECT_EQ(count("fingerprint_templates"), 1);

    // The row is inactive when the loop begins, and the first case leaves the key out and expects
    // 1. A missing key therefore means active; it doesn't keep the stored state. Callers that
    // change an inactive employee must pass the flag.
    const ActiveCase cases[] = {
        {QVariant(), 1},  {QVariant(true), 1}, {QVariant(1), 1},
        {QVariant(false), 0}, {QVariant(0), 0},    {QVariant(QString()), 0},
    };
    for (const ActiveCase& c : cases) {
        QVariantMap values = with(person("E1"), {{"pin", ""}});
        // An invalid QVariant would still be a key with a null value, which means something else,
        // so it isn't inserted at all.
        if (c.value.isValid()) {
            values.insert(QStringLiteral("is_active"), c.value);
        }
        save_employee(values, std::nullopt, id);
        EXPECT_EQ(stored(id).integer("is_active"), c.stored) << c.value.toString().toStdString();
    }
    QVariantMap null_active = with(person("E1"), {{"pin", ""}});
    // Present but null counts as false, unlike a missing key, which counts as true.
    null_active.insert(QStringLiteral("is_active"), QVariant());
    save_employee(null_active, std::nullopt, id);
    EXPECT_EQ(stored(id).integer("is_active"), 0);

    const qint64 added = save_employee(with(person("E3"), {{"is_active", false}}));
    EXPECT_EQ(stored(added).integer("is_active"), 0);
    EXPECT_EQ(count("fingerprint_templates"), 1);
}

TEST_F(EmployeesTest, ListingIsBySurnameThenFirstNameInByteOrder)
{
    // The surnames differ in case to show byte order, in which capitals come before small letters:
    // Adams, Baker, adams. The two called Adams are then put in order by first name, Al before
    // Zed, giving E4, E1, E3, E2.
    save_employee({{"employee_no", "E1"}, {"first_name", "Zed"}, {"last_name", "Adams"}, {"pin", "1111"}});
    save_employee({{"employee_no", "E2"}, {"first_name", "Amy"}, {"last_name", "adams"}, {"pin", "2222"}});
    save_employee({{"employee_no", "E3"}, {"first_name", "Bob"}, {"last_name", "Baker"}, {"pin", "3333"},
                   {"is_active", false}});
    save_employee({{"employee_no", "E4"}, {"first_name", "Al"}, {"last_name", "Adams"}, {"pin", "4444"}});

    const auto numbers = [](const std::vector<EmployeeRecord>& records) {
        QStringList result;
        for (const EmployeeRecord& record : records) {
            result << record.employee_no;
        }
        return result;
    };
    EXPECT_EQ(numbers(list_employees()), QStringList({"E4", "E1", "E3", "E2"}));
    // With true, inactive employees are left out, here E3, and the order of the rest doesn't
    // change.
    EXPECT_EQ(numbers(list_employees(true)), QStringList({"E4", "E1", "E2"}));
}

TEST_F(EmployeesTest, RowsFromBeforeTheLaterColumnsReadNullsAsEmpty)
{
    {
        db::Connection conn = db::get_connection();
        // Names five columns and leaves the others to whatever the table gives them, as in a row
        // that save_employee didn't write.
        conn.execute("INSERT INTO employees (employee_no, first_name, last_name, pin_hash, pin_salt) "
                     "VALUES ('E9', 'Old', 'Row', 'h', 's')");
        // There is no WHERE because this is the only row.
        conn.execute("UPDATE employees SET fingerprint_consent_at = '2026-01-05 08:00:00', "
                     "fingerprint_consent_by = 'amy'");
    }
    const EmployeeRecord e = list_employees().at(0);
    // A date that was never stored reads as an empty StoredDate, and a missing text as an empty
    // string, so callers needn't deal with nulls.
    EXPECT_EQ(e.date_of_birth, StoredDate());
    EXPECT_EQ(e.tax_number, u"");
    EXPECT_EQ(e.leave_balance_date, StoredDate());
    EXPECT_EQ(e.id_number, u"");
    EXPECT_EQ(e.weekly_hours, 45.0);
    // The stored text is read as local wall-clock time, without a shift from another time zone.
    EXPECT_EQ(e.fingerprint_consent_at.value(), wall_time(QDate(2026, 1, 5), QTime(8, 0)));
    EXPECT_EQ(e.fingerprint_consent_by, u"amy");
}

}  // namespace
}  // namespace qm
