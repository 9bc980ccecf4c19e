/*
 * Tests leave from capture to balance. add_leave() checks and stores a record, cancel_leave()
 * voids it without deleting it, and the listing, period and balance functions then work from the
 * records that remain. Date helpers for months and working days are tested first because the rest
 * builds on them. Balances also draw on clock-ins and on the employee's start date, opening
 * figures and days worked a week, which is why some fixtures punch the clock.
 */
#include "core/leave.h"

#include "base/local_time.h"
#include "core/clock_records.h"
#include "core/clocking.h"
#include "core/numbers.h"
#include "db/database.h"

#include "support/data_folder.h"
#include "support/from_text.h"
#include "support/refusal.h"
#include "support/seed.h"

#include <limits>

namespace qm {
namespace {

using test::day;
using test::refusal_of;

// The balances as "ANNUAL SICK FAMILY sick_cycle_end", or "none".
QString balances_text(const EmployeeRecord& employee, const char* as_of)
{
    // There is no result when the start date is absent, unreadable or later than the day asked
    // about.
    const std::optional<LeaveBalances> found = balances(employee, day(as_of));
    if (!found) {
        return QStringLiteral("none");
    }
    return QStringList({short_text(found->annual), short_text(found->sick),
                        short_text(found->family), iso_text(found->sick_cycle_end)})
        .join(u' ');
}

class LeaveTest : public test::DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        // Ann has no start date. Capturing, listing and cancelling leave work without one;
        // balances do not.
        ann = add_employee({{"employee_no", "E007"}});
    }

    // Saves an employee named Ann Bee with the given fields and gives the stored record.
    static EmployeeRecord add_employee(const QVariantMap& fields)
    {
        QVariantMap values{{"first_name", "Ann"}, {"last_name", "Bee"}, {"pin", "1234"}};
        // Inserted after the defaults, so a given field replaces the default of the same name.
        values.insert(fields);
        return test::stored_employee(save_employee(values));
    }

    // Changes the copy alone, not the stored employee. The leave functions take the working week
    // from the record they are handed, so this is enough to vary it.
    static EmployeeRecord with_work_days(EmployeeRecord record, qint64 work_days)
    {
        record.work_days = work_days;
        return record;
    }

    // Each record as "TYPE first..last days".
    QStringList leave_of(std::optional<QDate> start = std::nullopt,
                         std::optional<QDate> end = std::nullopt) const
    {
        QStringList lines;
        // Cancelled records are not listed, and the rest come in order of first day rather than of
        // capture.
        for (const LeaveRecord& record : list_leave(ann.id, start, end)) {
            lines << QStringLiteral("%1 %2..%3 %4")
                         .arg(leave_code(record.leave_type), shown_date(record.start_date),
                              shown_date(record.end_date), short_text(record.days));
        }
        return lines;
    }

    static QStringList audit_lines()
    {
        db::Connection conn = db::get_connection();
        QStringList lines;
        for (const db::Row& row : conn.query(
                 "SELECT * FROM audit_log WHERE action LIKE 'Leave %' ORDER BY id")) {
            lines << row.text("username") + u'|' + row.text("action") + u'|' + row.text("detail");
        }
        return lines;
    }

    // Without a number of days the record takes all working days in its dates: Monday 2 to Friday
    // 6 March 2026 gives 5.
    qint64 add(const char* type, const char* start, const char* end,
               std::optional<double> days = std::nullopt)
    {
        return add_leave(ann, QString::fromLatin1(type), day(start), day(end), days);
    }

    EmployeeRecord ann;
};

TEST(LeaveTypes, CodesOfTheValuesAreThoseOfTheList)
{
    const LeaveType types[] = {LeaveType::Annual, LeaveType::Sick, LeaveType::Family,
                               LeaveType::Unpaid};
    // Checked with ASSERT because the loop indexes the list by position.
    ASSERT_EQ(LEAVE_TYPES.size(), std::size(types));
    LeaveDays days;
    for (std::size_t i = 0; i < std::size(types); ++i) {
        EXPECT_EQ(leave_code(types[i]), LEAVE_TYPES.keys()[i]);
        EXPECT_EQ(LEAVE_TYPE_ORDER[i], types[i]);
        // Each type gets a different amount, so an amount booked under the wrong type would show.
        days.add(types[i], static_cast<double>(i + 1));
        EXPECT_EQ(days.at(types[i]), static_cast<double>(i + 1));
    }
}

TEST(LeaveDates, AddMonthsKeepsTheDayOrTakesTheMonthsLast)
{
    // A day missing from the target month becomes its last day, which depends on leap years: 31
    // January plus one month is 28 February in 2026 and 29 February in 2024. Going back 13 months
    // from January 2026 crosses two year ends.
    const struct {
        const char* from;
        int months;
        const char* expected;
    } cases[] = {
        {"2026-01-31", 1, "2026-02-28"},  {"2024-01-31", 1, "2024-02-29"},
        {"2026-03-31", -1, "2026-02-28"}, {"2026-12-15", 1, "2027-01-15"},
        {"2026-01-15", -13, "2024-12-15"}, {"2024-02-29", 12, "2025-02-28"},
        {"2026-01-28", -1, "2025-12-28"}, {"2026-01-05", 36, "2029-01-05"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(add_months(day(c.from), c.months), day(c.expected)) << c.from << " " << c.months;
    }
}

TEST(LeaveDates, WholeMonthsCountsCompletedMonths)
{
    // A month that is too short completes on its last day, in line with add_months(): 31 January
    // to 28 February is one month, to 27 February none. From 5 January 2026, 36 months are
    // complete on 5 January 2029, so the day before gives 35.
    const struct {
        const char* start;
        const char* end;
        int months;
    } cases[] = {
        {"2026-01-31", "2026-01-31", 0}, {"2026-01-31", "2026-02-28", 1},
        {"2026-01-31", "2026-02-27", 0}, {"2026-03-15", "2026-09-14", 5},
        {"2026-03-15", "2026-09-15", 6}, {"2026-01-05", "2029-01-04", 35},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(whole_months(day(c.start), day(c.end)), c.months) << c.start << " " << c.end;
    }
}

TEST(LeaveDates, WorkingDaysCountTheFirstDaysOfTheWeekWithoutHolidays)
{
    EmployeeRecord employee;
    // Working days are counted from Monday, so 6 adds Saturday and 7 adds Sunday. A holiday is
    // taken off even for someone who works all seven days: from Friday 25 to Sunday 27 December
    // 2026, only the 27th is left.
    const struct {
        qint64 work_days;
        const char* start;
        const char* end;
        int expected;
    } cases[] = {
        {5, "2026-11-07", "2026-11-08", 0},  // Saturday and Sunday
        {6, "2026-11-07", "2026-11-08", 1},
        {7, "2026-11-07", "2026-11-08", 2},
        {0, "2026-11-02", "2026-11-08", 5},  // not set counts as five
        {1, "2026-11-02", "2026-11-08", 1},
        {4, "2026-11-02", "2026-11-08", 4},
        {7, "2026-12-16", "2026-12-16", 0},  // Day of Reconciliation, a Wednesday
        {5, "2026-12-14", "2026-12-20", 4},
        {7, "2026-12-25", "2026-12-27", 1},  // Christmas, Day of Goodwill and a Sunday
        {5, "2026-11-02", "2026-11-02", 1},
        {5, "2026-11-03", "2026-11-02", 0},  // first day after the last
    };
    for (const auto& c : cases) {
        employee.work_days = c.work_days;
        EXPECT_EQ(working_days(employee, day(c.start), day(c.end)), c.expected)
            << c.work_days << " " << c.start << " " << c.end;
    }
}

TEST_F(LeaveTest, CaptureRefusalsComeInOrderAndStoreNothing)
{
    // The first row has both a wrong type and reversed dates, and the type is reported; codes are
    // case-sensitive. NaN needs its own row because each ordered comparison with it is false, so a
    // test for "too small or too large" alone would let it pass.
    const struct {
        const char* type;
        const char* start;
        const char* end;
        std::optional<double> days;
        const char* message;
    } cases[] = {
        {"annual", "2026-11-04", "2026-11-03", 1, "Please choose a type of leave."},
        {"ANNUAL", "2026-11-04", "2026-11-03", 1, "The first day is after the last day."},
        {"SICK", "2026-11-07", "2026-11-08", std::nullopt,
         "Those dates have no working days (weekends and public holidays don't count)."},
        {"SICK", "2026-12-25", "2026-12-27", 1,
         "Those dates have no working days (weekends and public holidays don't count)."},
        {"FAMILY", "2026-11-02", "2026-11-02", 1.5,
         "Days must be more than 0 and no more than 1 for those dates."},
        {"FAMILY", "2026-11-02", "2026-11-02", 0,
         "Days must be more than 0 and no more than 1 for those dates."},
        {"UNPAID", "2026-11-02", "2026-11-06", -1,
         "Days must be more than 0 and no more than 5 for those dates."},
        {"UNPAID", "2026-11-02", "2026-11-06", std::numeric_limits<double>::quiet_NaN(),
         "Days must be more than 0 and no more than 5 for those dates."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(refusal_of([&] { add(c.type, c.start, c.end, c.days); }), c.message) << c.type;
    }
    // A refusal must come before anything is written, the audit line included.
    EXPECT_EQ(test::count_rows("leave_records"), 0);
    EXPECT_TRUE(audit_lines().isEmpty());
}

TEST_F(LeaveTest, CaptureStoresTheRecordWithItsAuditLine)
{
    // No days are given, so the five working days are stored, and the note is trimmed of its outer
    // blanks.
    const qint64 week = add_leave(ann, QStringLiteral("ANNUAL"), day("2026-02-02"), day("2026-02-06"),
                                  std::nullopt, true, QStringLiteral("  Family trip  "),
                                  QStringLiteral("boss"));
    add_leave(ann, QStringLiteral("SICK"), day("2026-02-09"), day("2026-02-09"), 0.5);
    add_leave(ann, QStringLiteral("FAMILY"), day("2026-02-10"), day("2026-02-10"), 1);

    const std::vector<LeaveRecord> records = list_leave(ann.id);
    ASSERT_EQ(records.size(), 3u);
    const LeaveRecord& first = records[0];
    EXPECT_EQ(first.id, week);
    EXPECT_EQ(first.employee_id, ann.id);
    EXPECT_EQ(first.days, 5.0);
    EXPECT_TRUE(first.certificate_seen);
    EXPECT_EQ(first.note, u"Family trip");
    EXPECT_EQ(first.created_by, u"boss");
    EXPECT_TRUE(first.created_at.value());
    EXPECT_FALSE(first.voided);
    EXPECT_EQ(records[1].days, 0.5);
    // A note left out is stored as empty text, while a user left out stays without a value and
    // shows as an empty first part of the audit line.
    EXPECT_EQ(records[1].note, u"");
    EXPECT_FALSE(records[1].certificate_seen);
    EXPECT_EQ(records[1].created_by, std::nullopt);
    EXPECT_EQ(audit_lines(),
              QStringList({"boss|Leave captured|E007: Annual 2026-02-02 to 2026-02-06, 5 day(s)",
                           "|Leave captured|E007: Sick 2026-02-09 to 2026-02-09, 0.5 day(s)",
                           "|Leave captured|E007: Family responsibility 2026-02-10 to "
                           "2026-02-10, 1 day(s)"}));
}

TEST_F(LeaveTest, LeaveMayNotShareADayUntilTheOtherIsCancelled)
{
    const qint64 week = add("ANNUAL", "2026-11-02", "2026-11-07");  // Monday to Saturday
    // Overlap goes by calendar date, not by working day. Saturday 7 November is no working day for
    // Ann, yet the earlier leave holds it.
    EXPECT_EQ(refusal_of([&] { add("SICK", "2026-11-07", "2026-11-09"); }),
              "This employee already has leave on some of those dates.");
    EXPECT_EQ(refusal_of([&] { add("UNPAID", "2026-10-30", "2026-11-02"); }),
              "This employee already has leave on some of those dates.");
    // Starting on the day after the other leave ends is allowed.
    add("SICK", "2026-11-08", "2026-11-09");

    // The reason is trimmed before it is checked, so blanks alone count as none.
    EXPECT_EQ(refusal_of([&] { cancel_leave(week, QStringLiteral("   "), QStringLiteral("boss")); }),
              "Please give a reason for cancelling the leave.");
    cancel_leave(week, QStringLiteral("  Captured twice "), QStringLiteral("boss"));
    EXPECT_EQ(refusal_of([&] { cancel_leave(week, QStringLiteral("Again"), QStringLiteral("boss")); }),
              "That leave has already been cancelled.");
    // An id that was never used gets the same answer as leave cancelled before.
    EXPECT_EQ(refusal_of([&] { cancel_leave(9999, QStringLiteral("None"), QStringLiteral("boss")); }),
              "That leave has already been cancelled.");
    // These dates lie within the cancelled week, which no longer blocks them.
    add("UNPAID", "2026-11-03", "2026-11-04", 1.5);

    db::Connection conn = db::get_connection();
    // Cancelling keeps the row and marks it, so that who did it and why can still be read.
    const db::Row cancelled = *conn.query_one("SELECT * FROM leave_records WHERE id = ?", {week});
    EXPECT_EQ(cancelled.integer("voided"), 1);
    EXPECT_EQ(cancelled.text("voided_by"), u"boss");
    EXPECT_EQ(cancelled.text("void_reason"), u"Captured twice");
    EXPECT_EQ(leave_of(), QStringList({"UNPAID 2026-11-03..2026-11-04 1.5",
                                       "SICK 2026-11-08..2026-11-09 1"}));
    EXPECT_EQ(audit_lines().filter(QStringLiteral("cancelled")),
              QStringList(QStringLiteral("boss|Leave cancelled|Employee %1: 2026-11-02 to "
                                         "2026-11-07. Reason: Captured twice").arg(ann.id)));
}

TEST_F(LeaveTest, ListingKeepsRecordsThatTouchTheRange)
{
    // Captured out of date order, so that the expected lists also test the sorting.
    add("ANNUAL", "2026-03-02", "2026-03-06");
    add("SICK", "2026-01-05", "2026-01-06");
    add("UNPAID", "2027-06-01", "2027-06-30", 10);
    // With no end the range stays open, and leave that ends on the first day of the range still
    // belongs to it.
    EXPECT_EQ(leave_of(day("2026-03-06")), QStringList({"ANNUAL 2026-03-02..2026-03-06 5",
                                                        "UNPAID 2027-06-01..2027-06-30 10"}));
    EXPECT_EQ(leave_of(std::nullopt, day("2026-03-02")),
              QStringList({"SICK 2026-01-05..2026-01-06 2", "ANNUAL 2026-03-02..2026-03-06 5"}));
    // The range fills the gap between two records exactly, one day clear of each.
    EXPECT_EQ(leave_of(day("2026-03-07"), day("2027-05-31")), QStringList());
}

TEST_F(LeaveTest, CertificateAfterTwoDaysOrTwoSickRecordsInEightWeeks)
{
    const QDate start = day("2026-11-30");  // 56 days after Monday 5 October
    const auto can_ask = [&](double days) {
        return certificate_can_be_requested(ann, start, start.addDays(4), days);
    };
    // More than two days is enough without any earlier sick leave.
    EXPECT_TRUE(can_ask(3));
    EXPECT_FALSE(can_ask(2));
    add("SICK", "2026-10-02", "2026-10-04");  // ends 57 days before
    add("SICK", "2026-10-05", "2026-10-05");  // ends 56 days before
    add("FAMILY", "2026-11-02", "2026-11-02");
    cancel_leave(add("SICK", "2026-11-10", "2026-11-10"), QStringLiteral("Wrong"), std::nullopt);
    // One earlier record counts here, that of 5 October. The one before it ended a day too early,
    // family leave is not sick leave, and the cancelled record is ignored.
    EXPECT_FALSE(can_ask(2));
    add("SICK", "2026-11-27", "2026-11-27");
    // The second sick record within the 56 days makes even a single day enough.
    EXPECT_TRUE(can_ask(1));
}

TEST_F(LeaveTest, DaysInPeriodShareRecordsByTheirWorkingDays)
{
    // The share is the record's days times its working days inside the period, divided by all its
    // working days. Thursday 29 January to Wednesday 4 February has five, two of them in January,
    // so 4.5 days give 1.8 for January and 2.7 for February.
    const struct {
        const char* start;
        const char* end;
        double days;
        const char* period_start;
        const char* period_end;
        double expected;
    } cases[] = {
        {"2026-01-29", "2026-02-04", 5, "2026-01-01", "2026-01-31", 2},
        {"2026-01-29", "2026-02-04", 5, "2026-02-01", "2026-02-28", 3},
        {"2026-01-29", "2026-02-04", 4.5, "2026-01-01", "2026-01-31", 1.8},
        {"2026-01-29", "2026-02-04", 4.5, "2026-02-01", "2026-02-28", 2.7},
        {"2026-11-02", "2026-11-06", 2.5, "2026-10-01", "2026-11-04", 1.5},
        {"2026-11-04", "2026-11-04", 0.5, "2026-11-04", "2026-11-04", 0.5},
        {"2026-11-06", "2026-11-09", 2, "2026-11-07", "2026-11-08", 0},  // weekend only
    };
    for (const auto& c : cases) {
        const qint64 id = add("SICK", c.start, c.end, c.days);
        const LeaveDays taken = days_in_period(ann, day(c.period_start), day(c.period_end));
        EXPECT_DOUBLE_EQ(taken.at(LeaveType::Sick), c.expected) << c.start << " " << c.period_start;
        // Several rows use the same dates, and leave may not overlap, so each record has to go
        // before the next is added.
        cancel_leave(id, QStringLiteral("Next case"), std::nullopt);
    }

    add("ANNUAL", "2026-11-02", "2026-11-03");
    add("UNPAID", "2026-11-09", "2026-11-09");
    cancel_leave(add("FAMILY", "2026-11-04", "2026-11-04"), QStringLiteral("No"), std::nullopt);
    const LeaveDays week = days_in_period(ann, day("2026-11-02"), day("2026-11-08"));
    QStringList entries;
    // Going through the result gives all four types in their fixed order, those with nothing taken
    // included.
    for (const auto& [type, days] : week) {
        entries << leave_code(type) + u' ' + short_text(days);
    }
    EXPECT_EQ(entries, QStringList({"ANNUAL 2", "SICK 0", "FAMILY 0", "UNPAID 0"}));
}

// December 2026: Wednesday 16 is Day of Reconciliation, 25 and 26 are Christmas Day and
// the Day of Goodwill.
TEST_F(LeaveTest, LeaveDatesAreTheWorkingDaysOfEveryRecordInThePeriod)
{
    add("SICK", "2026-11-30", "2026-12-01");                // crosses the period's first day
    add("ANNUAL", "2026-12-11", "2026-12-17", 3.5);          // over a weekend and a holiday
    add("UNPAID", "2026-12-24", "2026-12-24", 0.5);          // half a day counts
    cancel_leave(add("FAMILY", "2026-12-21", "2026-12-21"), QStringLiteral("No"), std::nullopt);
    add("ANNUAL", "2026-12-31", "2027-01-04");               // crosses its last day

    db::Connection conn = db::get_connection();
    QStringList dates;
    for (const QDate& covered : leave_dates(conn, ann, day("2026-12-01"), day("2026-12-31"))) {
        dates << iso_text(covered);
    }
    // Left out are the weekend of 12 and 13 December, the holiday on the 16th, the cancelled 21st
    // and the dates outside the month. The days recorded do not matter: 3.5 days over four working
    // days still give four dates.
    EXPECT_EQ(dates, QStringList({"2026-12-01", "2026-12-11", "2026-12-14", "2026-12-15",
                                  "2026-12-17", "2026-12-24", "2026-12-31"}));
    EXPECT_TRUE(leave_dates(conn, ann, day("2026-12-19"), day("2026-12-20")).empty());
}

TEST_F(LeaveTest, RecordWithoutWorkingDaysAnyMoreAddsNothing)
{
    // The weekend can be captured because this copy works seven days. Read with Ann's five-day
    // week, the same record has no working days, and sharing it out would mean dividing by zero.
    const EmployeeRecord every_day = with_work_days(ann, 7);
    add_leave(every_day, QStringLiteral("UNPAID"), day("2026-11-07"), day("2026-11-08"));
    EXPECT_EQ(days_in_period(every_day, day("2026-11-01"), day("2026-11-30")).at(LeaveType::Unpaid), 2);
    EXPECT_EQ(days_in_period(ann, day("2026-11-01"), day("2026-11-30")).at(LeaveType::Unpaid), 0);
}

// The employee of the worked example, who started on Monday 5 January 2026, works five days
// a week, and clocked in on the 104 days from then to 18 April 2026.
class BalancesTest : public LeaveTest {
protected:
    void SetUp() override
    {
        LeaveTest::SetUp();
        worker = add_employee({{"employee_no", "E100"}, {"start_date", "2026-01-05"}});
        // Clocking in on 104 days earns 104 / 26 = 4 sick days, the figure reached by May in the
        // worked example.
        for (int offset = 0; offset < 104; ++offset) {
            punch_employee(worker.id, wall_time(day("2026-01-05").addDays(offset), QTime(8, 0)));
        }
    }

    EmployeeRecord worker;
};

TEST_F(BalancesTest, TheWorkedExample)
{
    // Annual leave grows by 15 days over 365.25 days, counted from the start date: 29 days give
    // 1.19 on 3 February. Sick leave is one day per 26 clocked until six months are complete on 5
    // July, then 30 for a cycle of 36 months. Family leave is 3 days once four months are complete
    // on 5 May.
    const struct {
        const char* as_of;
        const char* expected;  // ANNUAL SICK FAMILY sick_cycle_end
    } cases[] = {
        {"2026-02-03", "1.19 1.15 0 2029-01-04"},  // 30 days clocked so far
        {"2026-05-04", "4.89 4 0 2029-01-04"},
        {"2026-05-05", "4.93 4 3 2029-01-04"},
        {"2026-07-04", "7.39 4 3 2029-01-04"},
        {"2026-07-05", "7.43 30 3 2029-01-04"},
        {"2027-01-05", "14.99 30 3 2029-01-04"},
        {"2029-01-04", "44.97 30 3 2029-01-04"},
        {"2029-01-05", "45.01 30 3 2032-01-04"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(balances_text(worker, c.as_of), QString::fromLatin1(c.expected)) << c.as_of;
    }
}

TEST_F(BalancesTest, LeaveTakenCountsInItsCycleAndYearOfService)
{
    add_leave(worker, QStringLiteral("SICK"), day("2028-06-05"), day("2028-06-06"));
    add_leave(worker, QStringLiteral("FAMILY"), day("2027-02-01"), day("2027-02-01"));
    add_leave(worker, QStringLiteral("ANNUAL"), day("2026-08-03"), day("2026-08-07"), 4.5);
    add_leave(worker, QStringLiteral("FAMILY"), day("2026-09-01"), day("2026-09-04"));
    // On 31 December 2026 annual leave is 360 x 15 / 365.25 - 4.5 = 10.28, and four family days
    // against three give -1. The sick leave of June 2028 does not lower the earlier rows of its
    // cycle, and the cycle starting in January 2029 is back at 30.
    const struct {
        const char* as_of;
        const char* expected;
    } cases[] = {
        {"2026-12-31", "10.28 30 -1 2029-01-04"},  // more family leave than the year gives
        {"2027-03-01", "12.75 30 2 2029-01-04"},
        {"2028-01-05", "25.48 30 3 2029-01-04"},
        {"2029-01-04", "40.47 28 3 2029-01-04"},
        {"2029-01-05", "40.51 30 3 2032-01-04"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(balances_text(worker, c.as_of), QString::fromLatin1(c.expected)) << c.as_of;
    }
}

TEST_F(LeaveTest, DaysClockedCountDistinctDatesWithAClockIn)
{
    const EmployeeRecord starter =
        add_employee({{"employee_no", "E200"}, {"start_date", "2026-11-02"}});
    // Nothing has accrued on the first day itself; annual leave starts to grow the day after.
    EXPECT_EQ(balances_text(starter, "2026-11-02"), "0 0 0 2029-11-01");
    punch_employee(starter.id, wall_time(day("2026-11-02"), QTime(8, 0)));
    punch_employee(starter.id, wall_time(day("2026-11-02"), QTime(13, 0)));
    punch_employee(starter.id, wall_time(day("2026-11-02"), QTime(14, 0)));  // a second IN
    punch_employee(starter.id, wall_time(day("2026-11-03"), QTime(9, 0)));
    // The voided punch was the only one on 3 November, so that date stops counting.
    void_event(list_events(starter.id, day("2026-11-03"), day("2026-11-03"))[0].id,
               QStringLiteral("Wrong person"), std::nullopt);
    punch_employee(starter.id, wall_time(day("2026-11-04"), QTime(23, 59, 59)));
    // Midnight belongs to the day it begins. Together with the punch a second before midnight on
    // the 4th, this tests both ends of a date.
    add_manual_event(starter.id, wall_time(day("2026-11-05"), QTime(0, 0)), QStringLiteral("IN"),
                     QStringLiteral("Late entry"), std::nullopt);
    // The later clock-ins are already stored, but those after the day asked about are not counted.
    EXPECT_EQ(balances_text(starter, "2026-11-02"), "0 0.04 0 2029-11-01");
    EXPECT_EQ(balances_text(starter, "2026-11-04"), "0.08 0.08 0 2029-11-01");  // 2 days of 26
    EXPECT_EQ(balances_text(starter, "2026-11-05"), "0.12 0.12 0 2029-11-01");  // 3 days
}

TEST_F(LeaveTest, BalancesFollowTheEmployeesDatesAndOpeningBalances)
{
    add("ANNUAL", "2026-03-02", "2026-03-03");
    // Yearly annual leave is three days for each day of the working week, and a sick cycle gives
    // six: a six-day week has 18 and 36, a three-day week 9 and 18, and no family leave. With a
    // balance date of 6 January 2026, 175 days give 7.19, less the two days taken in March: 5.19.
    // With a balance date of 5 January before a later start, 1 + 4.89 - 2 = 3.89.
    const struct {
        const char* start_date;
        const char* leave_balance_date;
        qint64 work_days;
        double opening_annual;
        double opening_sick_used;
        const char* as_of;
        const char* expected;
    } cases[] = {
        {"", "", 5, 0, 0, "2026-06-30", "none"},
        {"2026-13-01", "", 5, 0, 0, "2026-06-30", "none"},
        {"05/01/2026", "", 5, 0, 0, "2026-06-30", "none"},
        {"2026-07-01", "", 5, 0, 0, "2026-06-30", "none"},
        {"2025-01-06", "", 6, 0, 0, "2026-01-06", "17.99 36 3 2028-01-05"},
        {"2025-01-06", "", 3, 0, 0, "2026-01-06", "8.99 18 0 2028-01-05"},
        // 77 months of service: the cycle runs from 6 January 2026 to 5 January 2029, and
        // opening sick days count only with a balance date inside it.
        {"2020-01-06", "2026-01-06", 5, 0, 2, "2026-06-30", "5.19 28 3 2029-01-05"},
        {"2020-01-06", "2026-01-05", 5, 0, 2, "2026-06-30", "5.23 30 3 2029-01-05"},
        // A balance date after as_of: the opening annual days exactly.
        {"2020-01-06", "2026-07-01", 5, 7.5, 0, "2026-06-30", "7.5 30 3 2029-01-05"},
        // A balance date before the start date starts the accrual there.
        {"2026-03-02", "2026-01-05", 5, 1, 0, "2026-05-04", "3.89 0 0 2029-03-01"},
        // An unreadable balance date is no date; the opening annual days still count.
        {"2020-01-06", "2026-02-30", 5, 1, 2, "2026-01-06", "91.02 30 3 2029-01-05"},
    };
    for (const auto& c : cases) {
        // The copy keeps Ann's id, so the March leave is found for each case without saving the
        // changed fields.
        EmployeeRecord employee = ann;
        // Text that is not a real date in year-month-day form, such as "2026-13-01" or
        // "05/01/2026", becomes no date.
        employee.start_date = stored_date(QString::fromLatin1(c.start_date));
        employee.leave_balance_date = stored_date(QString::fromLatin1(c.leave_balance_date));
        employee.work_days = c.work_days;
        employee.opening_annual = c.opening_annual;
        employee.opening_sick_used = c.opening_sick_used;
        EXPECT_EQ(balances_text(employee, c.as_of), QString::fromLatin1(c.expected))
            << c.start_date << " " << c.leave_balance_date << " " << c.as_of;
    }
}

}  // namespace
}  // namespace qm
