/*
 * Tests pay runs from creation through adjustment to finalising or deletion, working on stored
 * records. The fixture's helpers save employees, clock their hours and create runs; the tests then
 * read the outcome back through run_lines, get_run, the audit log or the tables. A draft is priced
 * anew from employees, clock records, leave and settings at each run_lines call, while
 * finalise_run stores a snapshot per line that later reads use instead. So the order of steps
 * matters: employees come before the run, line ids come from run_lines, and whatever changes after
 * finalising must not show.
 */
#include "core/payroll.h"

#include "base/errors.h"
#include "base/local_time.h"
#include "base/paths.h"
#include "core/access.h"
#include "core/clock_records.h"
#include "core/employees.h"
#include "core/leave.h"
#include "core/pay_snapshot.h"
#include "core/settings.h"
#include "db/database.h"

#include "support/data_folder.h"
#include "support/file_size_limit.h"
#include "support/from_text.h"
#include "support/listed_line_printer.h"
#include "support/refusal.h"
#include "support/seed.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <latch>
#include <map>
#include <thread>

namespace qm {
namespace {

using test::day;
using test::refusal_of;

const QDate APRIL_START = day("2026-04-01");
const QDate APRIL_END = day("2026-04-30");
const QDate APRIL_PAY = day("2026-04-24");

// GoogleTest builds a new fixture object for each test, so saved_ starts empty and the employee
// numbers start again at E1.
class PayrollTest : public test::DataFolderTest {
protected:
    // Saves a new employee: by default Ann Bee, paid 50 an hour monthly since 2020, with a
    // birth date and a tax number; `fields` replace any of that. Gives the employee's id.
    qint64 hire(const QVariantMap& fields = {})
    {
        // Numbers follow the count of employees saved so far: E1, then E2. The test of a line that
        // can't be priced finds its employee by E2, so the order of its hires matters.
        QVariantMap values{{"employee_no", QStringLiteral("E%1").arg(saved_.size() + 1)},
                           {"first_name", "Ann"},
                           {"last_name", "Bee"},
                           {"pin", "1234"},
                           {"pay_type", "HOURLY"},
                           {"pay_rate", "50"},
                           {"pay_frequency", "MONTHLY"},
                           {"start_date", "2020-01-06"},
                           {"date_of_birth", "1986-06-15"},
                           {"tax_number", "0123456789"}};
        // Inserting a whole map overwrites the keys already there, which is how a caller's field
        // beats the default.
        values.insert(fields);
        const qint64 id = save_employee(values);
        // The remembered fields leave the PIN out, so a later change() saves the employee without
        // sending one.
        values.remove("pin");
        saved_[id] = values;
        return id;
    }

    // Saves the employee again with some of their fields changed.
    void change(qint64 id, const QVariantMap& fields)
    {
        // Changes add up: the fields stay merged in saved_ and the whole record is sent each time,
        // so a second change() keeps what the first one set. The id must come from hire(), as an
        // unknown one would start from an empty map.
        saved_[id].insert(fields);
        save_employee(saved_[id], std::nullopt, id);
    }

    // Records one shift as an IN and an OUT on the hour, without a break, so 8 to 17 counts as 9
    // hours. Both events take the same date, so to_hour has to be later than from_hour and at most
    // 23.
    static void work(qint64 employee_id, const char* date, int from_hour, int to_hour)
    {
        add_manual_event(employee_id, wall_time(day(date), QTime(from_hour, 0)), "IN", "Test",
                         std::nullopt);
        add_manual_event(employee_id, wall_time(day(date), QTime(to_hour, 0)), "OUT", "Test",
                         std::nullopt);
    }

    static qint64 april_run(const std::optional<QString>& actor = std::nullopt)
    {
        return create_run(PayFrequency::Monthly, APRIL_START, APRIL_END, APRIL_PAY, actor);
    }

    // The payroll's audit lines, oldest first, as "user | action | detail".
    static QStringList pay_audit()
    {
        db::Connection conn = db::get_connection();
        QStringList lines;
        // Picks out the payroll's own actions, so that lines logged for other work, such as hiring
        // or clocking, can't disturb the exact comparisons.
        for (const db::Row& row :
             conn.query("SELECT username, action, detail FROM audit_log WHERE action IN "
                        "('Pay run created', 'Pay line adjusted', 'Draft pay run deleted', "
                        "'Pay run finalised') ORDER BY id")) {
            // A change made with no actor and nobody signed in has a null username; the marker
            // keeps it apart from an empty name.
            lines << row.optional_text("username").value_or("<nobody>") + " | " + row.text("action")
                         + " | " + row.text("detail");
        }
        return lines;
    }

    // A line's stored columns: the three amounts, the note and whether it has a snapshot.
    static QStringList stored(qint64 line_id)
    {
        db::Connection conn = db::get_connection();
        // Reads the row itself and not a ListedLine, to show the text as stored. The line must
        // exist, because the result is dereferenced at once. Callers rely on the order of the
        // entries: one test reads the snapshot mark as entry 4.
        const db::Row row = *conn.query_one("SELECT * FROM pay_lines WHERE id = ?", {line_id});
        return {row.text("allowance"), row.text("bonus"), row.text("other_deductions"),
                row.optional_text("deduction_note").value_or("<null>"),
                row.is_null("snapshot") ? "no snapshot" : "snapshot"};
    }

    static QStringList names(const std::vector<ListedLine>& lines)
    {
        QStringList result;
        for (const ListedLine& line : lines) {
            result << line.employee.first_name + u' ' + line.employee.last_name;
        }
        return result;
    }

    static QStringList earnings(const ListedLine& line)
    {
        QStringList rows;
        for (const EarningsItem& item : line.earnings) {
            rows << item.label + " " + item.amount.text();
        }
        return rows;
    }

    // The line's stored adjustments as it writes them.
    static QStringList adjustments(const ListedLine& line)
    {
        return {line.allowance.text(), line.bonus.text(), line.other_deductions.text(),
                line.deduction_note};
    }

    // The lines as their snapshots write them, every text as it would be frozen.
    static QStringList written(const std::vector<ListedLine>& lines)
    {
        QStringList texts;
        for (const ListedLine& line : lines) {
            texts << snapshot_text(line);
        }
        return texts;
    }

private:
    std::map<qint64, QVariantMap> saved_;
};

TEST_F(PayrollTest, DraftFollowsTheRecordsUntilFinalisedAndThenStaysFrozen)
{
    const qint64 zoe = hire({{"first_name", "Zoë"}, {"last_name", "Müller"}});
    work(zoe, "2026-04-07", 8, 17);
    const qint64 run = april_run("clerk");

    std::vector<ListedLine> lines = run_lines(run);
    ASSERT_EQ(lines.size(), 1u);
    const qint64 line_id = lines[0].line_id;
    // Never adjusted: the amounts as the table's defaults hold them.
    EXPECT_EQ(adjustments(lines[0]), (QStringList{"0", "0", "0", ""}));
    // Nine hours at 50 give 450. The holidays of 3, 6 and 27 April 2026 fall on weekdays, and each
    // pays a normal day of 9 hours: 3 x 9 x 50 = 1350.
    EXPECT_EQ(earnings(lines[0]), (QStringList{"Ordinary hours 450.00",
                                               "Public holiday (not worked) 1350.00"}));

    // The empty bonus counts as zero and the note is trimmed. The call writes all three amounts in
    // cents, so the bonus reads 0.00 afterwards where the table's default read 0.
    adjust_line(line_id, "100", "", "25.5", "  Uniform ", "clerk");
    work(zoe, "2026-04-08", 8, 12);  // a correction reaches the draft
    lines = run_lines(run);
    // 9 + 4 hours at 50 make 650. No call to recalculate is needed, because a draft is priced when
    // it is read.
    EXPECT_EQ(earnings(lines[0]), (QStringList{"Ordinary hours 650.00",
                                               "Public holiday (not worked) 1350.00",
                                               "Allowance 100.00"}));
    EXPECT_EQ(lines[0].deductions.back().label, "Uniform");
    EXPECT_EQ(lines[0].deductions.back().amount.text(), "25.50");
    EXPECT_EQ(adjustments(lines[0]), (QStringList{"100.00", "0.00", "25.50", "Uniform"}));

    finalise_run(run, "boss");
    const std::vector<ListedLine> frozen = run_lines(run);
    // The objects and their text are compared separately: the text is what gets stored, so it also
    // has to match in how each figure is written.
    EXPECT_EQ(frozen, lines);
    EXPECT_EQ(written(frozen), written(lines));
    EXPECT_EQ(get_run(run)->status, RunStatus::Final);
    EXPECT_EQ(get_run(run)->finalised_by, "boss");
    // The moment comes from the clock, so only its form can be checked: date, a space, time to the
    // second, and no zone.
    EXPECT_TRUE(QRegularExpression("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$")
                    .match(get_run(run)->finalised_at.value_or(""))
                    .hasMatch());
    {
        db::Connection conn = db::get_connection();
        const QString snapshot = conn.query_one("SELECT snapshot FROM pay_lines WHERE id = ?",
                                                {line_id})
                                     ->text("snapshot");
        EXPECT_EQ(snapshot, snapshot_text(lines[0]));
        // Letters outside ASCII are stored as JSON escapes, so ë takes six plain characters in the
        // column. Reading turns it back, as the last checks of this test show.
        EXPECT_TRUE(snapshot.contains(u"\"first_name\": \"Zo\\u00eb\""));
    }

    // Later changes to the rate, the settings and the clock records leave the run as it was.
    change(zoe, {{"pay_rate", "80"}, {"last_name", "Smith"}});
    // The current texts are read first and one is replaced, so the other settings are saved as
    // they were. With holidays off and a rate of 80, a line priced again would lose its 1350 and
    // change its hourly pay.
    SettingTexts settings = get_all().texts();
    settings[Setting::PublicHolidaysOn] = "0";
    save_settings(settings);
    work(zoe, "2026-04-09", 8, 17);
    EXPECT_EQ(written(run_lines(run)), written(frozen));
    EXPECT_EQ(frozen[0].employee.first_name, "Zoë");
    EXPECT_EQ(frozen[0].employee.last_name, "Müller");
}

TEST_F(PayrollTest, ADraftNamesLeaveOnADayWithClockedHours)
{
    // Both work on the 14th, but only Sipho's leave falls on that day. Thandi's is on the 15th, so
    // a warning for any mix of leave and hours within one run would fail the test.
    const qint64 sipho = hire({{"first_name", "Sipho"}, {"last_name", "Dlamini"}});
    const qint64 thandi = hire({{"first_name", "Thandi"}, {"last_name", "Zulu"}});
    for (const qint64 id : {sipho, thandi}) {
        work(id, "2026-04-14", 8, 17);
    }
    add_leave(test::stored_employee(sipho), "ANNUAL", day("2026-04-14"), day("2026-04-14"));
    add_leave(test::stored_employee(thandi), "ANNUAL", day("2026-04-15"), day("2026-04-15"));

    const std::vector<ListedLine> lines = run_lines(april_run());
    ASSERT_EQ(names(lines), QStringList({"Sipho Dlamini", "Thandi Zulu"}));
    EXPECT_EQ(lines[0].warnings,
              std::vector<QString>({"Leave on a day with clocked hours: 2026-04-14"}));
    // The warning does not hold back the leave: one day of 9 hours at 50 is paid beside the
    // clocked hours.
    EXPECT_TRUE(earnings(lines[0]).contains("Annual leave 450.00"));
    EXPECT_TRUE(lines[1].warnings.empty());
}

// A lunch the clock-out ended, as the terminal records it, is named on the draft's line
// until the clerk corrects it, and is paid as recorded meanwhile.
TEST_F(PayrollTest, ADraftNamesALunchTheClockOutEndedUntilItIsCorrected)
{
    const qint64 sipho = hire({{"first_name", "Sipho"}, {"last_name", "Dlamini"}});
    test::seed_clock(sipho, "2026-04-14 07:00:00", "IN");
    test::seed_break(sipho, "LUNCH", "2026-04-14 12:01:00", "2026-04-14 15:59:00");
    test::seed_clock(sipho, "2026-04-14 15:59:00", "OUT");
    const qint64 run = april_run();
    const std::vector<ListedLine> forgotten = run_lines(run);
    EXPECT_EQ(forgotten[0].warnings,
              std::vector<QString>({"1 clock record(s) to check",
                                    "Lunch not ended before clocking out: 2026-04-14"}));
    // 07:00 to 15:59 is 539 minutes. The recorded lunch, 12:01 to 15:59, takes off 238, which
    // leaves 301 minutes or 5.02 hours. With the 30-minute lunch below it is 509 minutes, or 8.48
    // hours.
    EXPECT_EQ(forgotten[0].hours.ordinary.text(), "5.02");

    // Exactly one break is stored at this point, so the query needs no condition. It has to run
    // before the corrected break is added.
    const qint64 lunch
        = db::get_connection().query_one("SELECT id FROM break_events")->integer("id");
    // A correction takes two steps: the recorded lunch is voided so that its 238 minutes no longer
    // come off, and the real one is added in its place.
    void_break(lunch, "Lunch was 30 minutes", "clerk");
    add_manual_break(sipho, "LUNCH", wall_time(day("2026-04-14"), QTime(12, 1)),
                     wall_time(day("2026-04-14"), QTime(12, 31)), "Lunch was 30 minutes", "clerk");
    const std::vector<ListedLine> corrected = run_lines(run);
    EXPECT_TRUE(corrected[0].warnings.empty());
    EXPECT_EQ(corrected[0].hours.ordinary.text(), "8.48");
}

TEST_F(PayrollTest, NegativeNetPayBlocksFinalisingAndChangesNothing)
{
    // A rate of zero gives no pay even for the public holidays, so the 10 deducted below takes the
    // net straight to -10.
    const qint64 unpaid = hire({{"pay_rate", "0"}});
    const qint64 run = april_run();
    const qint64 line_id = run_lines(run)[0].line_id;
    adjust_line(line_id, "", "", "10", "Loan", "clerk");
    ASSERT_EQ(run_lines(run)[0].net.text(), "-10.00");
    // Taken after the adjustment, so that an audit line left by the refused finalising would make
    // the later comparison fail.
    const QStringList audit = pay_audit();

    EXPECT_EQ(refusal_of<PayrollError>([&] { finalise_run(run, "boss"); }),
              "An employee's deductions are more than their pay. Please fix that first.");
    EXPECT_EQ(get_run(run)->status, RunStatus::Draft);
    EXPECT_EQ(get_run(run)->finalised_at, std::nullopt);
    // A refused finalising may not leave a line frozen, or a draft would hold a line that no
    // longer follows the records.
    EXPECT_EQ(stored(line_id), (QStringList{"0.00", "0.00", "10.00", "Loan", "no snapshot"}));
    EXPECT_EQ(pay_audit(), audit);

    // Warnings alone ("No pay rate set") don't stop finalising.
    change(unpaid, {{"pay_rate", "20"}});
    // Nine hours at 20 bring 180, enough to cover the 10 deducted, so the same run can now be
    // finalised.
    work(unpaid, "2026-04-07", 8, 17);
    EXPECT_EQ(refusal_of<PayrollError>([&] { finalise_run(run, "boss"); }), "<accepted>");
}

TEST_F(PayrollTest, RunsOfOneFrequencyMayNotShareADay)
{
    // One employee for each frequency used below. Without them the runs that should be accepted
    // would be refused for having nobody to pay.
    hire();
    hire({{"pay_frequency", "WEEKLY"}});
    const qint64 march = create_run(PayFrequency::Monthly, day("2026-03-01"), day("2026-03-31"),
                                    day("2026-03-25"));
    // Both ends of a period belong to it, so two periods clash when each starts no later than the
    // other ends. Against 1 to 31 March, a run ending on 1 March shares that day, while one ending
    // on 28 February or starting on 1 April shares none.
    const struct {
        PayFrequency frequency;
        const char* start;
        const char* end;
        bool clashes;
    } cases[] = {
        {PayFrequency::Monthly, "2026-03-31", "2026-04-30", true},  // touching the last day
        {PayFrequency::Monthly, "2026-02-01", "2026-03-01", true},  // touching the first day
        {PayFrequency::Monthly, "2026-03-10", "2026-03-12", true},  // inside
        {PayFrequency::Monthly, "2026-02-01", "2026-04-30", true},  // all around
        {PayFrequency::Monthly, "2026-04-01", "2026-04-30", false},
        {PayFrequency::Monthly, "2026-02-28", "2026-02-28", false},  // a single day
        {PayFrequency::Weekly, "2026-03-02", "2026-03-08", false},  // another frequency
    };
    // A draft blocks as a final run does.
    for (const bool final : {false, true}) {
        if (final) {
            finalise_run(march);
        }
        for (const auto& c : cases) {
            std::optional<qint64> made;
            const std::string refusal = refusal_of<PayrollError>([&] {
                made = create_run(c.frequency, day(c.start), day(c.end), day("2026-03-25"));
            });
            EXPECT_EQ(refusal, c.clashes ? "There is already a pay run covering some of those "
                                           "dates."
                                         : "<accepted>")
                << frequency_text(c.frequency).toStdString() << ' ' << c.start << " to " << c.end
                << (final ? " (final)" : "");
            // The same dates come again in the second pass, where a run left over from the first
            // would clash with them. made stays empty when create_run throws.
            if (made) {
                delete_draft(*made);
            }
        }
    }
}

TEST_F(PayrollTest, CreationRefusalsComeInOrderAndStoreNothing)
{
    // The existing run is created while its employee is still active, and only then is the
    // employee switched off. From then on the frequency has a period to clash with but nobody to
    // pay.
    const qint64 fortnightly = hire({{"pay_frequency", "FORTNIGHTLY"}});
    create_run(PayFrequency::Fortnightly, day("2026-04-06"), day("2026-04-19"), APRIL_PAY);
    change(fortnightly, {{"is_active", false}});
    const qint64 runs = test::count_rows("pay_runs");
    const qint64 lines = test::count_rows("pay_lines");

    const std::string no_table =
        "Quillmere has no SARS tax table for the 2028 tax year yet. Please update the program "
        "before running this payroll.";
    // The cases follow the order of the checks: frequency, order of the dates, tax table, overlap,
    // employees. A case may break later rules too: 6 to 19 April paid on 2027-03-01 has no tax
    // table and also clashes with the existing run, but only the table is named.
    const struct {
        QString frequency;
        const char* start;
        const char* end;
        const char* pay_date;
        std::string refusal;
    } cases[] = {
        {QString(), "2026-04-30", "2026-04-01", "2027-03-01", "Please choose a pay frequency."},
        {"monthly", "2026-04-01", "2026-04-30", "2026-04-24", "Please choose a pay frequency."},
        {"FORTNIGHTLY", "2026-04-30", "2026-04-01", "2027-03-01",
         "The period's first day is after its last day."},
        {"FORTNIGHTLY", "2026-04-06", "2026-04-19", "2027-03-01", no_table},
        {"FORTNIGHTLY", "2026-04-19", "2026-05-02", "2026-04-24",
         "There is already a pay run covering some of those dates."},
        {"FORTNIGHTLY", "2026-04-20", "2026-05-03", "2026-04-24",
         "No active employees are paid on that frequency."},
    };
    for (const auto& c : cases) {
        // chosen_frequency is called inside the lambda, so a refusal counts whether it comes from
        // reading the choice or from creating the run. Lower-case "monthly" is not taken as a
        // frequency.
        EXPECT_EQ(refusal_of<PayrollError>([&] {
                      create_run(chosen_frequency(c.frequency), day(c.start), day(c.end),
                                 day(c.pay_date));
                  }),
                  c.refusal)
            << c.frequency.toStdString() << ' ' << c.start;
    }
    EXPECT_EQ(test::count_rows("pay_runs"), runs);
    EXPECT_EQ(test::count_rows("pay_lines"), lines);
}

TEST_F(PayrollTest, ARunHoldsTheActiveEmployeesOfItsFrequencyWhoHaveStartedByItsLastDay)
{
    // Starting on the run's last day is early enough, a day later is not, and an empty start date
    // does not keep an employee out.
    hire({{"first_name", "Last"}, {"last_name", "Day"}, {"start_date", "2026-04-30"}});
    hire({{"first_name", "Day"}, {"last_name", "After"}, {"start_date", "2026-05-01"}});
    const qint64 undated = hire({{"first_name", "No"}, {"last_name", "Date"}, {"start_date", ""}});
    const qint64 leaver = hire({{"first_name", "Leaves"}, {"last_name", "Later"}});
    hire({{"first_name", "Gone"}, {"last_name", "Before"}, {"is_active", false}});
    hire({{"first_name", "Paid"}, {"last_name", "Weekly"}, {"pay_frequency", "WEEKLY"}});

    const qint64 run = april_run();
    EXPECT_EQ(names(run_lines(run)), (QStringList{"No Date", "Last Day", "Leaves Later"}));

    // Lines stay with the run whatever happens to their employees afterwards.
    change(leaver, {{"is_active", false}});
    change(undated, {{"pay_frequency", "WEEKLY"}});
    const std::vector<ListedLine> lines = run_lines(run);
    EXPECT_EQ(names(lines), (QStringList{"No Date", "Last Day", "Leaves Later"}));
    // The first line is No Date, who is weekly by now; the line's period still carries the
    // frequency of the run.
    EXPECT_EQ(lines[0].period.frequency, PayFrequency::Monthly);
    finalise_run(run);
    EXPECT_EQ(names(run_lines(run)), (QStringList{"No Date", "Last Day", "Leaves Later"}));
    // Overlap is checked within one frequency, so a weekly run inside the final April run is
    // accepted. It picks up No Date through the new frequency and leaves out the monthly Last Day.
    EXPECT_EQ(names(run_lines(create_run(PayFrequency::Weekly, APRIL_START, day("2026-04-07"), APRIL_PAY))),
              (QStringList{"No Date", "Paid Weekly"}));
}

// A leaver made inactive before the run of their last week is created: their hours and
// leave would be in no run, so the run takes them, priced like anyone else's and named.
TEST_F(PayrollTest, ANewRunPaysInactiveEmployeesForTheirHoursOrLeaveInItsPeriod)
{
    // 40 hours a week make a normal day of 8 hours, worth 256 at this rate. The leave amounts
    // below rest on that.
    const QVariantMap weekly{
        {"pay_frequency", "WEEKLY"}, {"pay_rate", "32"}, {"weekly_hours", "40"}};
    const auto weekly_hire = [&](const char* first, const char* last) {
        QVariantMap fields = weekly;
        fields.insert({{"first_name", first}, {"last_name", last}});
        return hire(fields);
    };
    const qint64 leaver = weekly_hire("Lerato", "Mokoena");
    work(leaver, "2026-12-07", 8, 16);
    work(leaver, "2026-12-08", 8, 16);
    work(leaver, "2026-12-09", 8, 12);
    add_leave(test::stored_employee(leaver), "ANNUAL", day("2026-12-09"), day("2026-12-09"), 0.5);
    const qint64 on_leave = weekly_hire("Sick", "Only");
    add_leave(test::stored_employee(on_leave), "SICK", day("2026-12-10"), day("2026-12-11"));
    const qint64 gone = weekly_hire("Long", "Gone");
    work(gone, "2026-12-04", 8, 16);  // before the period
    const qint64 stays = weekly_hire("Still", "Here");
    work(stays, "2026-12-07", 8, 16);
    for (const qint64 id : {leaver, on_leave, gone}) {
        change(id, {{"is_active", false}});
    }

    const qint64 run = create_run(PayFrequency::Weekly, day("2026-12-07"), day("2026-12-13"),
                                  day("2026-12-18"));
    const std::vector<ListedLine> lines = run_lines(run);
    // Long Gone is inactive and has hours only on 4 December, before the period, so the run leaves
    // them out. The order is by last name: Here, Mokoena, Only.
    ASSERT_EQ(names(lines), (QStringList{"Still Here", "Lerato Mokoena", "Sick Only"}));
    const QString inactive = "Inactive employee: included for hours and leave in this period";
    // 8 + 8 + 4 hours at 32 make 640, and half a day of leave is 4 hours, or 128.
    EXPECT_EQ(earnings(lines[1]), (QStringList{"Ordinary hours 640.00", "Annual leave 128.00"}));
    EXPECT_EQ(lines[1].gross.text(), "768.00");
    EXPECT_EQ(lines[1].warnings, std::vector<QString>({inactive, "Leave on a day with clocked "
                                                                 "hours: 2026-12-09"}));
    // Two sick days of 8 hours at 32. Leave without any clocked hours is enough to bring an
    // inactive employee into the run.
    EXPECT_EQ(earnings(lines[2]), (QStringList{"Sick leave 512.00"}));
    EXPECT_EQ(lines[2].warnings, std::vector<QString>({inactive}));
    EXPECT_TRUE(lines[0].warnings.empty());

    finalise_run(run);
    EXPECT_EQ(written(run_lines(run)), written(lines));

    // Hours before the period are paid by the run of their own week.
    const qint64 week_before = create_run(PayFrequency::Weekly, day("2026-11-30"),
                                          day("2026-12-06"), day("2026-12-11"));
    // Lerato and Sick have nothing recorded in this week and are left out. Still Here has no hours
    // in it either, but is listed because an active employee needs none.
    EXPECT_EQ(names(run_lines(week_before)), (QStringList{"Long Gone", "Still Here"}));
}

// Salaried leavers are paid up to their last day with hours or leave, read from their
// records: leave that crosses the period's end counts its days inside it.
TEST_F(PayrollTest, ARunPaysSalariedLeaversUpToTheirLastDayWithHoursOrLeave)
{
    const auto salaried = [&](const char* first, const char* last) {
        return hire({{"first_name", first},
                     {"last_name", last},
                     {"pay_type", "MONTHLY"},
                     {"pay_rate", "20000"}});
    };
    const qint64 worker = salaried("Worked", "Twodays");
    work(worker, "2026-11-02", 8, 17);
    work(worker, "2026-11-03", 8, 17);
    const qint64 on_leave = salaried("Annual", "Leave");
    // This leave spans two runs: 30 November counts in the first, 1 and 2 December in the second.
    add_leave(test::stored_employee(on_leave), "ANNUAL", day("2026-11-30"), day("2026-12-02"));
    const qint64 unpaid = salaried("Unpaid", "Day");
    // Unpaid leave counts as a record too: it brings the employee into the December run and sets
    // the day up to which the salary is paid.
    add_leave(test::stored_employee(unpaid), "UNPAID", day("2026-12-04"), day("2026-12-04"));
    const qint64 stays = salaried("Still", "Here");
    work(stays, "2026-11-02", 8, 17);
    for (const qint64 id : {worker, on_leave, unpaid}) {
        change(id, {{"is_active", false}});
    }
    const QString inactive = "Inactive employee: included for hours and leave in this period";
    const QString paid_to = "Salary paid up to the last day with hours or leave: ";

    const std::vector<ListedLine> november = run_lines(
        create_run(PayFrequency::Monthly, day("2026-11-01"), day("2026-11-30"), day("2026-11-25")));
    // Unpaid Day has nothing recorded in November and is left out, as Worked Twodays is in
    // December. A leaver is looked for in each run's own period.
    ASSERT_EQ(names(november), (QStringList{"Still Here", "Annual Leave", "Worked Twodays"}));
    EXPECT_EQ(earnings(november[0]), QStringList{"Salary 20000.00"});
    EXPECT_TRUE(november[0].warnings.empty());
    // 30 November is the month's last working day: the whole salary.
    EXPECT_EQ(earnings(november[1]), QStringList{"Salary 20000.00"});
    EXPECT_EQ(november[1].warnings, std::vector<QString>({inactive, paid_to + "2026-11-30"}));
    // 2 of November's 21 working days.
    EXPECT_EQ(earnings(november[2]), QStringList{"Salary 1904.76"});
    EXPECT_EQ(november[2].paye.text(), "0.00");
    // 1% of 1904.76, rounded to the cent. No income tax is due on this amount, so the net is
    // 1904.76 - 19.05 = 1885.71.
    EXPECT_EQ(november[2].uif_employee.text(), "19.05");
    EXPECT_EQ(november[2].net.text(), "1885.71");
    EXPECT_EQ(november[2].warnings, std::vector<QString>({inactive, paid_to + "2026-11-03"}));

    // December has 21 working days too (16 and 25 December are public holidays).
    const std::vector<ListedLine> december = run_lines(
        create_run(PayFrequency::Monthly, day("2026-12-01"), day("2026-12-31"), day("2026-12-24")));
    ASSERT_EQ(names(december), (QStringList{"Unpaid Day", "Still Here", "Annual Leave"}));
    // Four working days, 1 to 4 December, give 4/21 of 20000 = 3809.52. The unpaid day is among
    // them and comes off on a line of its own, at 923.79 and not the 952.38 that 1/21 would be, so
    // the two figures use different divisors. The gross is what remains: 2885.73.
    EXPECT_EQ(earnings(december[0]), (QStringList{"Salary 3809.52", "Unpaid leave -923.79"}));
    EXPECT_EQ(december[0].gross.text(), "2885.73");
    EXPECT_EQ(december[0].warnings, std::vector<QString>({inactive, paid_to + "2026-12-04"}));
    // Two of December's 21 working days, 1 and 2 December. 30 November belongs to the other run
    // and is not counted again in the leave taken.
    EXPECT_EQ(earnings(december[2]), QStringList{"Salary 1904.76"});
    EXPECT_EQ(december[2].leave_taken.at(LeaveType::Annual), 2.0);
    EXPECT_EQ(december[2].warnings, std::vector<QString>({inactive, paid_to + "2026-12-02"}));
}

TEST_F(PayrollTest, LinesAreSortedByNameCodePointByCodePoint)
{
    for (const auto& [first, last] : std::vector<std::pair<QString, QString>>{
             {"Ann", "de Villiers"}, {"Bob", "Smith"}, {"Ann", "Ábel"}, {"Ann", "Smithers"},
             {"Ann", "Smith"}, {"Cal", "Zulu"}, {"ann", "Smith"}}) {
        hire({{"first_name", first}, {"last_name", last}});
    }
    // Code points put capitals before small letters and accented letters after both: Z is 0x5A, d
    // is 0x64 and Á is 0xC1, so de Villiers follows Zulu and Ábel comes last. Equal last names go
    // by first name in the same way, which puts ann after Bob.
    const QStringList expected{"Ann Smith", "Bob Smith", "ann Smith", "Ann Smithers", "Cal Zulu",
                               "Ann de Villiers", "Ann Ábel"};
    const qint64 run = april_run();
    EXPECT_EQ(names(run_lines(run)), expected);
    finalise_run(run);
    // The order must be the same whether the names come from the employees or from the snapshots.
    EXPECT_EQ(names(run_lines(run)), expected);
}

TEST_F(PayrollTest, AdjustmentsAreCheckedThenStoredInCents)
{
    hire();
    const qint64 line_id = run_lines(april_run())[0].line_id;
    const auto adjust = [&](const char* allowance, const char* bonus, const char* other,
                            const char* note) {
        return refusal_of<PayrollError>(
            [&] { adjust_line(line_id, allowance, bonus, other, note, "clerk"); });
    };
    // An empty amount is zero and an exponent is allowed, so 1e2 is 100.00. Half a cent is rounded
    // up, 0.005 to 0.01. The note is trimmed, and kept even when there is no other deduction to
    // explain. Each case replaces what the one before it stored on the same line.
    const struct {
        const char* allowance;
        const char* bonus;
        const char* other;
        const char* note;
        QStringList stored;  // the amounts, the note, whether there is a snapshot
    } accepted[] = {
        {"", "", "", "", {"0.00", "0.00", "0.00", "", "no snapshot"}},
        {"1e2", "0.005", "0", "  kept anyway \t",
         {"100.00", "0.01", "0.00", "kept anyway", "no snapshot"}},
        {"", "", "50", "Loan", {"0.00", "0.00", "50.00", "Loan", "no snapshot"}},
        // A negative amount that rounds to zero passes, and so do other deductions that round
        // to zero without a note.
        {"-0.004", " 12.5 ", "0.004", "", {"-0.00", "12.50", "0.00", "", "no snapshot"}},
    };
    for (const auto& c : accepted) {
        EXPECT_EQ(adjust(c.allowance, c.bonus, c.other, c.note), "<accepted>") << c.allowance;
        EXPECT_EQ(stored(line_id), c.stored) << c.allowance;
    }

    const char* numbers = "Amounts must be numbers.";
    const char* negative = "Amounts can't be negative.";
    const char* note = "Please say what the other deduction is for. It shows on the payslip.";
    const char* too_large = "Amounts must be below R 1 000 000 000 000.";
    // Every amount has to be a number before any sign is looked at: -5 beside "five" is refused as
    // not a number. Spaces alone are no number, unlike an empty text, and neither is an amount
    // with a thousands comma or a currency letter. -0.01 is refused where -0.004 passed, because a
    // whole cent is left after rounding.
    const struct {
        const char* allowance;
        const char* bonus;
        const char* other;
        const char* note;
        const char* refusal;
    } refused[] = {
        {"   ", "", "", "", numbers},          {"many", "", "", "", numbers},
        {"", "1,000", "", "", numbers},        {"", "", "R100", "x", numbers},
        {"NaN", "", "", "", numbers},          {"", "Infinity", "", "", numbers},
        {"-5", "five", "", "", numbers},       {"-0.01", "", "", "", negative},
        {"", "", "-3", "Loan", negative},      {"", "", "50", "  ", note},
        {"", "", "50", "", note},
        {"1000000000000", "", "", "", too_large},
        {"", "99999999999999999999999999", "", "", too_large},  // 26 digits
        {"", "", "1e12", "Loan", too_large},
        {"", "999999999999999999999999999", "", "", numbers},  // 27 digits
    };
    for (const auto& c : refused) {
        EXPECT_EQ(adjust(c.allowance, c.bonus, c.other, c.note), c.refusal)
            << c.allowance << '|' << c.bonus << '|' << c.other << '|' << c.note;
    }
    // Each refusal left the last adjustment as it was.
    EXPECT_EQ(stored(line_id), accepted[std::size(accepted) - 1].stored);
}

TEST_F(PayrollTest, TheLargestFiguresAcceptedStillListAndFinalise)
{
    // One cent below the limit for an adjustment, used here for the pay rates as well.
    const char* largest = "999999999999.99";
    // The two employees are paid on different frequencies, so each run below has a single line.
    const qint64 hourly = hire({{"pay_rate", largest}, {"pay_frequency", "WEEKLY"}});
    hire({{"pay_type", "MONTHLY"}, {"pay_rate", largest}});
    work(hourly, "2026-04-12", 6, 20);  // a Sunday with overtime
    const qint64 runs[] = {
        create_run(PayFrequency::Weekly, day("2026-04-06"), day("2026-04-12"), APRIL_PAY),
        april_run()};
    for (const qint64 run : runs) {
        const std::vector<ListedLine> lines = run_lines(run);
        ASSERT_EQ(lines.size(), 1u);
        // With the pay, the allowance and bonus outweigh the deduction of the same size, so the
        // rule against negative net pay doesn't stop the finalising.
        adjust_line(lines[0].line_id, largest, largest, largest, "Loan");
        EXPECT_EQ(run_lines(run).at(0).bonus.text(), largest);
        EXPECT_EQ(refusal_of<PayrollError>([&] { finalise_run(run); }), "<accepted>");
        EXPECT_EQ(run_lines(run).at(0).other_deductions.text(), largest);
    }
}

TEST_F(PayrollTest, ALineThatCannotBePricedOrReadNamesItsEmployee)
{
    hire();
    hire({{"first_name", "Bob"}, {"last_name", "Cele"}});
    const qint64 draft = april_run();
    const qint64 final
        = create_run(PayFrequency::Monthly, day("2026-03-01"), day("2026-03-31"), day("2026-03-25"));
    // Finalised before the figures are spoilt, so the bad rate reaches only the draft. The final
    // run fails for another reason, its cut-off snapshot.
    finalise_run(final);
    db::Connection conn = db::get_connection();
    // Figures stored before amounts and rates were checked for it.
    conn.execute("UPDATE employees SET pay_rate = 1e30 WHERE employee_no = 'E2'");
    conn.execute("UPDATE pay_lines SET snapshot = '{\"employee\": ' WHERE run_id = ? AND employee_id = "
                 "(SELECT id FROM employees WHERE employee_no = 'E2')",
                 {final});
    // Gives the message, or a marker when the call succeeds, so that one comparison covers both
    // outcomes. An exception of another type goes on up and fails the test.
    const auto failure = [](const auto& call) -> std::string {
        try {
            call();
        } catch (const DataError& error) {
            return error.what();
        }
        return "<no error>";
    };
    // One bad line fails the whole list, although the line of Ann Bee could be priced. The name
    // and number in the message tell the user which employee to correct.
    const std::string unpriced = failure([&] { run_lines(draft); });
    EXPECT_TRUE(unpriced.starts_with("The pay line of Bob Cele (E2) can't be priced: ")) << unpriced;
    // Finalising stops at the same message as listing, and the last check shows that the run is
    // still a draft.
    EXPECT_EQ(failure([&] { finalise_run(draft); }), unpriced);
    const std::string unread = failure([&] { run_lines(final); });
    EXPECT_TRUE(unread.starts_with("The pay line of Bob Cele (E2) does not read: A pay line snapshot is no "
                                   "JSON record"))
        << unread;
    EXPECT_TRUE(get_run(draft)->is_draft());
}

TEST_F(PayrollTest, ARunWhoseStoredDateIsNotAsWrittenDoesNotRead)
{
    hire();
    const qint64 run = april_run();
    // Printed as stored, a run's dates must read back as the very text they are written as.
    for (const char* date : {"2026-04-31", " 2026-04-01", "2026-4-1"}) {
        db::Connection conn = db::get_connection();
        // The first date does not exist, the second has a leading space and the third lacks its
        // zeros. A lenient parser could accept the last two, and the run would then be printed
        // with another text than the one stored.
        conn.execute("UPDATE pay_runs SET start_date = ? WHERE id = ?", {QString(date), run});
        try {
            get_run(run);
            ADD_FAILURE() << date;
        } catch (const DataError& error) {
            EXPECT_EQ(error.what(), QStringLiteral("Pay run %1 has the date '%2', which does not read.")
                                        .arg(run)
                                        .arg(date)
                                        .toStdString());
        }
    }
}

TEST_F(PayrollTest, FinalRunsAndIdsThatNameNothingAreRefused)
{
    hire();
    const qint64 run = april_run();
    const qint64 line_id = run_lines(run)[0].line_id;
    finalise_run(run);
    // Larger than both ids, and these are the only run and line, so it names neither: with ids 1
    // and 1 it would be 102.
    const qint64 nothing = run + line_id + 100;

    EXPECT_TRUE(run_lines(nothing).empty());
    EXPECT_EQ(get_run(nothing), std::nullopt);
    // An id that names no run gets the same refusal as a final run, so a caller can't tell the two
    // apart by the message. Lines behave the same way below.
    for (const qint64 id : {run, nothing}) {
        EXPECT_EQ(refusal_of<PayrollError>([&] { finalise_run(id); }),
                  "That pay run has already been finalised.");
        EXPECT_EQ(refusal_of<PayrollError>([&] { delete_draft(id); }),
                  "Only a draft pay run can be deleted.");
    }
    for (const qint64 id : {line_id, nothing}) {
        EXPECT_EQ(refusal_of<PayrollError>([&] { adjust_line(id, "1", "", "", ""); }),
                  "A finalised pay run can't be changed.");
    }
    EXPECT_EQ(stored(line_id)[4], "snapshot");
    EXPECT_EQ(pay_audit().size(), 2);  // created and finalised
}

// Employees are never deleted, but a restored file may hold a line whose employee is gone.
TEST_F(PayrollTest, AFinalRunListsALineWhoseEmployeeRowIsGone)
{
    hire();
    const qint64 run = april_run();
    finalise_run(run);
    const QStringList frozen = written(run_lines(run));
    {
        db::Connection conn = db::get_connection();
        // SQLite applies this setting to one connection, so it affects the delete below and not
        // the connections opened later. With it on, a foreign key from the pay lines to their
        // employees would be enforced.
        conn.exec("PRAGMA foreign_keys = OFF");
        conn.execute("DELETE FROM employees");
    }
    EXPECT_EQ(written(run_lines(run)), frozen);
}

TEST_F(PayrollTest, EachChangeLeavesOneAuditLineInTheActorsName)
{
    hire();
    const qint64 april = april_run("clerk");
    const qint64 line_id = run_lines(april)[0].line_id;
    // The name is given with a capital, yet the audit lines expected below say mary: it is logged
    // in lower case.
    set_current_user(QStringLiteral("Mary"), QStringLiteral("manager"));
    adjust_line(line_id, "5", "", "", "");        // the signed-in user
    adjust_line(line_id, "6", "", "", "", "");    // an empty actor counts as none
    adjust_line(line_id, "7", "", "", "", "sam");
    // Nobody is signed in from here on, so calls without an actor leave a null username, and the
    // run's finalised_by has no value either.
    set_current_user(std::nullopt, std::nullopt);
    adjust_line(line_id, "8", "", "", "");
    finalise_run(april);
    const qint64 may = create_run(PayFrequency::Monthly, day("2026-05-01"), day("2026-05-31"),
                                  day("2026-05-25"));
    delete_draft(may, "clerk");

    EXPECT_EQ(pay_audit(),
              (QStringList{"clerk | Pay run created | MONTHLY 2026-04-01 to 2026-04-30",
                           "mary | Pay line adjusted | Line " + QString::number(line_id),
                           "mary | Pay line adjusted | Line " + QString::number(line_id),
                           "sam | Pay line adjusted | Line " + QString::number(line_id),
                           "<nobody> | Pay line adjusted | Line " + QString::number(line_id),
                           "<nobody> | Pay run finalised | Run " + QString::number(april)
                               + ", 1 employee(s)",
                           "<nobody> | Pay run created | MONTHLY 2026-05-01 to 2026-05-31",
                           "clerk | Draft pay run deleted | Run " + QString::number(may)}));
    const PayRun run = *get_run(april);
    EXPECT_EQ(run.created_by, "clerk");
    EXPECT_EQ(run.finalised_by, std::nullopt);
    EXPECT_EQ(get_run(may), std::nullopt);
    EXPECT_EQ(test::count_rows("pay_lines"), 1);  // the deleted draft's line went with it
}

TEST_F(PayrollTest, AFinaliseOnAFullDiskNamesTheDatabaseAndKeepsTheDraft)
{
    work(hire(), "2026-04-07", 8, 17);
    const qint64 run = april_run();
    {
        db::Connection conn = db::get_connection();
        // Moves the content of the write-ahead log into the database file and cuts the log to zero
        // bytes, so the finalising below starts from an empty log.
        conn.exec("PRAGMA wal_checkpoint(TRUNCATE)");
    }
    {
        // The limit is meant for this block alone. A write beyond it fails with the system's error
        // EFBIG, whose text is "File too large", and the message puts the database's path in front
        // of that.
        const test::FileSizeLimit full_disk(4096);  // not a page more
        EXPECT_EQ(refusal_of<db::DbError>([&] { finalise_run(run); }),
                  "Could not write " + db_path().toStdString() + ": File too large");
    }
    EXPECT_TRUE(get_run(run)->is_draft());
}

TEST_F(PayrollTest, RunsAreListedLatestPeriodFirstThenLatestCreated)
{
    hire();
    hire({{"pay_frequency", "WEEKLY"}});
    const qint64 march
        = create_run(PayFrequency::Monthly, day("2026-03-01"), day("2026-03-31"), APRIL_PAY);
    const qint64 april = april_run("clerk");
    const qint64 week = create_run(PayFrequency::Weekly, APRIL_START, day("2026-04-07"), APRIL_PAY);
    const qint64 earlier_week =
        create_run(PayFrequency::Weekly, day("2026-03-25"), day("2026-03-31"), APRIL_PAY);

    const std::vector<PayRun> runs = list_runs();
    std::vector<qint64> ids;
    for (const PayRun& run : runs) {
        ids.push_back(run.id);
    }
    // The start date decides, not the end: week and april both start on 1 April, and week comes
    // first because it was created later, although april ends on the 30th. earlier_week was
    // created last of all and still comes third, since it starts on 25 March.
    EXPECT_EQ(ids, (std::vector<qint64>{week, april, earlier_week, march}));
    const PayRun& listed = runs[1];
    EXPECT_EQ((QStringList{frequency_text(listed.frequency), iso_text(listed.start_date),
                           iso_text(listed.end_date), iso_text(listed.pay_date),
                           run_status_text(listed.status), listed.created_by.value_or("")}),
              (QStringList{"MONTHLY", "2026-04-01", "2026-04-30", "2026-04-24", "DRAFT", "clerk"}));
    EXPECT_EQ(listed, *get_run(april));
}

TEST_F(PayrollTest, TwoFinalisingsOfOneRunAtOnceFinaliseItOnce)
{
    hire();
    hire({{"first_name", "Bob"}});
    const qint64 run = april_run();
    // Holds each thread until the other has arrived, so that the two calls start as close together
    // as possible.
    std::latch start(2);
    std::string outcomes[2];
    const auto finalise = [&](int which, const char* actor) {
        start.arrive_and_wait();
        // Each thread writes its own element, and the main thread reads them only after both
        // joins, so no lock is needed.
        outcomes[which] = refusal_of<PayrollError>([&] { finalise_run(run, actor); });
    };
    std::thread first(finalise, 0, "first");
    std::thread second(finalise, 1, "second");
    first.join();
    second.join();

    const QStringList finalised = pay_audit().filter("Pay run finalised");
    ASSERT_EQ(finalised.size(), 1);
    // Either thread may win. If neither was accepted this picks the second, and the next check
    // fails.
    const int winner = outcomes[0] == "<accepted>" ? 0 : 1;
    EXPECT_EQ(outcomes[winner], "<accepted>");
    EXPECT_EQ(outcomes[1 - winner], "That pay run has already been finalised.");
    const QString actor = winner == 0 ? "first" : "second";
    EXPECT_EQ(finalised[0], actor + " | Pay run finalised | Run " + QString::number(run)
                                + ", 2 employee(s)");
    // The run has to carry the same name as its one audit line; the refused call must not
    // overwrite it.
    EXPECT_EQ(get_run(run)->finalised_by, actor);
}

}  // namespace
}  // namespace qm
