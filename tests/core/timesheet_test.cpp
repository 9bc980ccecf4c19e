/*
 * Checks how clock events and breaks become shifts, daily minutes, problems and period summaries.
 * The PairEvents tests call the pairing directly on events built from text. The TimesheetTest
 * tests store events, breaks, leave and settings, then ask for the summary of one employee or of
 * many. Helpers turn results into lines of text, so a failed comparison prints whole days and
 * problems. Settings and records stay in force until the test changes them, so each summary
 * depends on what was saved before it.
 */
#include "core/timesheet.h"

#include "base/errors.h"
#include "base/local_time.h"
#include "core/clocking.h"
#include "core/numbers.h"
#include "core/settings.h"
#include "db/database.h"

#include "support/data_folder.h"
#include "support/scoped_zone.h"
#include "support/seed.h"

namespace qm {
namespace {

using test::at;

// In milliseconds, 57,600,000, the unit in which pair_events takes the longest shift.
constexpr qint64 SIXTEEN_HOURS = 16 * 3600 * 1000;

QDateTime stamp(const char* text)
{
    return read_stamp(QString::fromLatin1(text));
}

// Clock records from lines such as "2026-11-02 08:00:00 IN".
std::vector<CountedEvent> records(std::initializer_list<const char*> lines)
{
    std::vector<CountedEvent> events;
    for (const char* line : lines) {
        const QString text = QString::fromLatin1(line);
        CountedEvent event;
        // The columns are fixed: in the form shown above the stamp fills characters 0 to 18, 19 is
        // the space, and the type starts at 20.
        event.event_time = stored_time(text.left(19));
        event.event_type = *read_event_type(text.mid(20));
        events.push_back(event);
    }
    return events;
}

QString problem_text(const Problem& problem)
{
    // The date in front lets the expected lists check which day a problem is put on, not just its
    // wording.
    return iso_text(problem.date) + QStringLiteral(": ") + problem.text;
}

QStringList problem_texts(const std::vector<Problem>& problems)
{
    QStringList lines;
    for (const Problem& problem : problems) {
        lines << problem_text(problem);
    }
    return lines;
}

// The shifts as "first > last", then the problems.
QStringList pairing_text(const Pairing& pairing)
{
    QStringList lines;
    for (const Shift& shift : pairing.shifts) {
        lines << stamp_text(shift.clock_in) + QStringLiteral(" > ") + stamp_text(shift.clock_out);
    }
    // All shifts stand before all problems, so an expected list doesn't say how the two followed
    // each other in time.
    return lines + problem_texts(pairing.problems);
}

QStringList days_text(const Summary& summary)
{
    QStringList lines;
    for (const DayHours& hours : summary.days) {
        // Each arg() call fills the lowest marker still left, so the calls must stay in the order
        // of %1 to %8. The seven numbers are minutes.
        QString line = QStringLiteral("%1: worked %2, ordinary %3, overtime %4, sunday %5, "
                                      "holiday %6, unpaid %7, paid %8")
                           .arg(iso_text(hours.day))
                           .arg(hours.worked)
                           .arg(hours.ordinary)
                           .arg(hours.overtime)
                           .arg(hours.sunday)
                           .arg(hours.holiday)
                           .arg(hours.unpaid_break)
                           .arg(hours.paid_break);
        // Brackets appear only for a day with a holiday name, so an expected line without them
        // also checks that the day has none.
        if (!hours.holiday_name.isEmpty()) {
            line += QStringLiteral(" (") + hours.holiday_name + u')';
        }
        lines << line;
    }
    return lines;
}

TEST(PairEvents, PairsClockInsWithClockOutsAndNamesTheProblems)
{
    // A second IN takes the place of the open one, which is reported. An OUT without an open IN is
    // reported and makes no shift. An OUT beyond the limit uses up its IN without making a shift:
    // 06:00 to 22:00 is exactly 16 hours and counts, but one second more does not. A shift of no
    // length still counts as a shift.
    const struct {
        std::vector<CountedEvent> events;
        QDateTime now;
        QStringList expected;
    } cases[] = {
        {records({"2026-11-02 08:00:00 IN", "2026-11-02 09:00:00 IN", "2026-11-02 17:00:00 OUT"}),
         stamp("2026-11-03 12:00:00"),
         {"2026-11-02 09:00:00 > 2026-11-02 17:00:00", "2026-11-02: Missing clock-out after 08:00"}},
        {records({"2026-11-02 17:00:00 OUT"}), stamp("2026-11-03 12:00:00"),
         {"2026-11-02: Clock-out at 17:00 has no clock-in"}},
        {records({"2026-11-02 08:00:00 IN", "2026-11-02 17:00:00 OUT", "2026-11-02 17:05:00 OUT"}),
         stamp("2026-11-03 12:00:00"),
         {"2026-11-02 08:00:00 > 2026-11-02 17:00:00",
          "2026-11-02: Clock-out at 17:05 has no clock-in"}},
        // Too long: no shift, and the next clock-in starts afresh.
        {records({"2026-11-02 06:00:00 IN", "2026-11-03 06:00:00 OUT", "2026-11-03 07:00:00 IN"}),
         stamp("2026-11-03 10:00:00"),
         {"2026-11-02: Shift from 06:00 is too long; check the clock-out"}},
        {records({"2026-11-02 06:00:00 IN", "2026-11-02 22:00:00 OUT", "2026-11-03 06:00:00 IN",
                  "2026-11-03 22:00:01 OUT"}),
         stamp("2026-11-04 12:00:00"),
         {"2026-11-02 06:00:00 > 2026-11-02 22:00:00",
          "2026-11-03: Shift from 06:00 is too long; check the clock-out"}},
        {records({"2026-11-02 09:00:00 IN"}), stamp("2026-11-02 12:00:00"), {}},
        {records({"2026-11-02 09:00:00 IN"}), stamp("2026-11-03 01:00:00").addMSecs(1),
         {"2026-11-02: Missing clock-out after 09:00"}},
        {records({"2026-11-02 09:00:00 IN"}), stamp("2026-11-03 01:00:00"), {}},  // exactly 16 hours
        {records({"2026-11-02 09:00:00 IN", "2026-11-02 09:00:00 OUT"}), stamp("2026-11-03 12:00:00"),
         {"2026-11-02 09:00:00 > 2026-11-02 09:00:00"}},
    };
    // Where a case ends with an open clock-in, `now` decides: 09:00 plus 16 hours is 01:00 the
    // next day, which is still in time, and one millisecond later the clock-out is missing.
    for (const auto& c : cases) {
        // The first event's time and `now` label a failing case. A case needs at least one event,
        // because front() on an empty vector is undefined.
        EXPECT_EQ(pairing_text(pair_events(c.events, SIXTEEN_HOURS, c.now)), c.expected)
            << shown_time(c.events.front().event_time).toStdString() << " " << stamp_text(c.now).toStdString();
    }
    EXPECT_THROW(pair_events(records({"2026-11-02 8:00 IN"}), SIXTEEN_HOURS, stamp("2026-11-03 00:00:00")),
                 DataError);
}

// A `now` in the computer's zone, as a screen might pass it, is the wall-clock time it shows.
TEST(PairEvents, AnOpenClockInIsJudgedByTheWallClockThatNowShows)
{
    // Set before any local QDateTime is made, since such a value takes its offset from the zone in
    // force.
    const test::ScopedTimeZone zone("Africa/Johannesburg");
    const std::vector<CountedEvent> events = records({"2026-11-02 09:00:00 IN"});
    // 01:00 at two hours ahead of UTC is 23:00 UTC on 2 November. Measured from 09:00 to that
    // reading, the span would be 14 hours, and the check one second later would find no problem.
    // By the wall clock it is 16 hours.
    const QDateTime sixteen_hours_on(QDate(2026, 11, 3), QTime(1, 0));
    // Stops the test if the zone did not take effect, since the checks below would then say
    // nothing about a `now` with an offset.
    ASSERT_EQ(sixteen_hours_on.offsetFromUtc(), 2 * 3600);
    EXPECT_TRUE(pair_events(events, SIXTEEN_HOURS, sixteen_hours_on).problems.empty());
    EXPECT_EQ(problem_texts(pair_events(events, SIXTEEN_HOURS, sixteen_hours_on.addSecs(1)).problems),
              QStringList("2026-11-02: Missing clock-out after 09:00"));
}

TEST(HoursTexts, MinutesAsHoursAndMinutesAndAsDecimalHours)
{
    // The clock form doesn't wrap at a day, so 6000 minutes are 100:00. The decimal form is the
    // minutes divided by 60 and rounded to two places: 1 / 60 = 0.0167 gives 0.02, and 125 / 60 =
    // 2.083 gives 2.08.
    const struct {
        qint64 minutes;
        const char* clock;
        const char* decimal;
    } cases[] = {
        {0, "0:00", "0.00"},   {1, "0:01", "0.02"},    {10, "0:10", "0.17"},
        {90, "1:30", "1.50"},  {125, "2:05", "2.08"},  {450, "7:30", "7.50"},
        {600, "10:00", "10.00"}, {6000, "100:00", "100.00"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(hours_text(c.minutes), QString::fromLatin1(c.clock)) << c.minutes;
        EXPECT_EQ(decimal_hours(c.minutes), QString::fromLatin1(c.decimal)) << c.minutes;
    }
}

// Gives each test one stored employee and short calls that record work for them. The helpers are
// const because they change the stored records, not the fixture, so a summary sees their effect
// only by reading those records again.
class TimesheetTest : public test::DataFolderTest {
protected:
    void SetUp() override
    {
        // The base set-up goes first, so that the employee is stored in the data folder it
        // prepares.
        DataFolderTest::SetUp();
        test::seed_employee(QStringLiteral("E1"), QStringLiteral("Ann"), QStringLiteral("Bee"));
        // Only one employee is stored at this point, so front() is that one. Tests that need a
        // second add it later and leave this member alone.
        ann = list_employees().front();
    }

    // Records a manual event. Unlike a clock-out at the terminal, a manual one doesn't end a
    // running break, so tests about that use punch_employee instead.
    void clock(const QDateTime& when, const char* type) const
    {
        add_manual_event(ann.id, when, QString::fromLatin1(type), QStringLiteral("Test"),
                         std::nullopt);
    }

    // The two times may lie on different days, which is how the tests record night shifts.
    void shift(const QDateTime& in, const QDateTime& out) const
    {
        clock(in, "IN");
        clock(out, "OUT");
    }

    // Records a finished break with both its ends at once. break_employee, by contrast, starts a
    // break with one call and ends it with the next call of the same type, so it can leave one
    // running.
    void pause(const char* type, const QDateTime& start, const QDateTime& end) const
    {
        add_manual_break(ann.id, QString::fromLatin1(type), start, end, QStringLiteral("Test"),
                         std::nullopt);
    }

    // The summary of the days `first` to `last` of the test week, Monday 2 November 2026
    // being day 0, judged at noon on `now_day`.
    Summary summary(int first, int last, int now_day = 14) const
    {
        // By default `now` is noon on Monday 16 November, when a clock-in left open in the first
        // week is long overdue. A test with somebody still at work must pass an earlier day.
        return employee_summary(ann, at(first, 0, 0).date(), at(last, 0, 0).date(),
                                at(now_day, 12, 0));
    }

    EmployeeRecord ann;
};

TEST_F(TimesheetTest, OrdinaryWeekWithUnpaidLunchAndPaidTea)
{
    // 08:00 to 17:00 is 540 minutes, and 30 of unpaid lunch leave 510, which is under the daily
    // limit. Monday's tea is paid, so it is listed but takes nothing off. Five such days make
    // 2550.
    for (int weekday = 0; weekday < 5; ++weekday) {
        shift(at(weekday, 8, 0), at(weekday, 17, 0));
        pause("LUNCH", at(weekday, 12, 0), at(weekday, 12, 30));
    }
    pause("TEA", at(0, 10, 0), at(0, 10, 15));

    const Summary week = summary(0, 6);
    EXPECT_EQ(days_text(week),
              QStringList({"2026-11-02: worked 510, ordinary 510, overtime 0, sunday 0, holiday 0, "
                           "unpaid 30, paid 15",
                           "2026-11-03: worked 510, ordinary 510, overtime 0, sunday 0, holiday 0, "
                           "unpaid 30, paid 0",
                           "2026-11-04: worked 510, ordinary 510, overtime 0, sunday 0, holiday 0, "
                           "unpaid 30, paid 0",
                           "2026-11-05: worked 510, ordinary 510, overtime 0, sunday 0, holiday 0, "
                           "unpaid 30, paid 0",
                           "2026-11-06: worked 510, ordinary 510, overtime 0, sunday 0, holiday 0, "
                           "unpaid 30, paid 0"}));
    EXPECT_EQ(week.days[0].shifts, std::vector<Shift>({{at(0, 8, 0), at(0, 17, 0)}}));
    EXPECT_EQ(week.employee.id, ann.id);
    EXPECT_EQ(week.ordinary, 2550);
    EXPECT_EQ(week.total(), 2550);
    EXPECT_TRUE(week.exceptions.empty());

    // The stored tea is now judged as unpaid without being touched: Monday loses 30 + 15 minutes,
    // and 540 - 45 = 495.
    save_settings({{Setting::TeaPaid, QStringLiteral("0")}});
    const Summary unpaid_tea = summary(0, 0);
    EXPECT_EQ(days_text(unpaid_tea),
              QStringList("2026-11-02: worked 495, ordinary 495, overtime 0, sunday 0, holiday 0, "
                          "unpaid 45, paid 0"));
}

TEST_F(TimesheetTest, DailyAndWeeklyLimitsCountFromTheMondayBeforeThePeriod)
{
    // Seven days of 600 minutes: Monday to Saturday and the next Monday. Six of them reach the
    // daily limit of 540, giving 3240 ordinary minutes, and the overtime is 6 x 60 + 600 = 960.
    for (int day : {0, 1, 2, 3, 4, 5, 7}) {
        shift(at(day, 8, 0), at(day, 18, 0));
    }
    const Summary fortnight = summary(0, 13);
    // Must stop the test on failure, because the lines below index the list. Days without work
    // have no entry, so index 6 is day 7, the second Monday.
    ASSERT_EQ(fortnight.days.size(), 7u);
    for (int day = 0; day < 5; ++day) {
        EXPECT_EQ(fortnight.days[day].ordinary, 540) << day;
        EXPECT_EQ(fortnight.days[day].overtime, 60) << day;
    }
    EXPECT_EQ(fortnight.days[5].ordinary, 0);  // the week's 2700 minutes are used up
    EXPECT_EQ(fortnight.days[5].overtime, 600);
    EXPECT_EQ(fortnight.days[6].ordinary, 540);  // a new week
    EXPECT_EQ(fortnight.ordinary, 3240);
    EXPECT_EQ(fortnight.overtime, 960);

    // From Thursday, with 40 ordinary hours a week: Monday to Wednesday use 1620 minutes.
    save_settings({{Setting::WeeklyOrdinaryHours, QStringLiteral("40")}});
    // The week's limit is now 2400 minutes. After the first three days' 1620, Thursday takes 540
    // and leaves 240 for Friday and none for Saturday. The earlier days use up the limit but are
    // not listed.
    const Summary from_thursday = summary(3, 5);
    EXPECT_EQ(days_text(from_thursday),
              QStringList({"2026-11-05: worked 600, ordinary 540, overtime 60, sunday 0, holiday 0, "
                           "unpaid 0, paid 0",
                           "2026-11-06: worked 600, ordinary 240, overtime 360, sunday 0, "
                           "holiday 0, unpaid 0, paid 0",
                           "2026-11-07: worked 600, ordinary 0, overtime 600, sunday 0, holiday 0, "
                           "unpaid 0, paid 0"}));
    EXPECT_EQ(from_thursday.ordinary, 780);
    EXPECT_EQ(from_thursday.overtime, 1020);

    // Hours settings become minutes with halves going to the even neighbour.
    for (const auto& [hours, minutes] : {std::pair{"7.625", 458}, std::pair{"7.875", 472}}) {
        // Monday has 600 minutes of work, so its ordinary part equals the daily limit: 7.625 x 60
        // = 457.5 gives 458, and 7.875 x 60 = 472.5 gives 472.
        save_settings({{Setting::DailyOrdinaryHours, QString::fromLatin1(hours)}});
        EXPECT_EQ(summary(0, 0).days.front().ordinary, minutes) << hours;
    }
}

TEST_F(TimesheetTest, NightShiftsCountOnTheDayTheyBegan)
{
    shift(at(5, 22, 0), at(6, 6, 0));  // Saturday night
    shift(at(6, 22, 0), at(7, 6, 0));  // Sunday night, ending after the period
    // The day of the clock-in decides the kind of pay as well as the date. Saturday's 480 minutes
    // stay ordinary though six of the hours fall on Sunday, and Sunday's are all Sunday time
    // though six fall on Monday. The second shift counts in full although it ends after the last
    // day asked for.
    EXPECT_EQ(days_text(summary(5, 6)),
              QStringList({"2026-11-07: worked 480, ordinary 480, overtime 0, sunday 0, holiday 0, "
                           "unpaid 0, paid 0",
                           "2026-11-08: worked 480, ordinary 0, overtime 0, sunday 480, holiday 0, "
                           "unpaid 0, paid 0"}));
    // Monday has no clock-in of its own, so the hours after midnight don't appear there.
    EXPECT_TRUE(summary(7, 7).days.empty());
}

TEST_F(TimesheetTest, PublicHolidaysComeBeforeSundaysWhenSwitchedOn)
{
    const QDate sunday_holiday(2026, 8, 9);  // National Women's Day, observed on the Monday
    const QDate heritage_day(2026, 9, 24);    // a Thursday
    for (const QDate& date : {sunday_holiday, sunday_holiday.addDays(1), heritage_day}) {
        shift(wall_time(date, QTime(8, 0)), wall_time(date, QTime(12, 0)));
    }
    // Read twice over the same records, so that only the setting differs between the two results.
    // `now` lies after the last day of the period.
    const auto period = [&] {
        return employee_summary(ann, QDate(2026, 8, 1), QDate(2026, 9, 30),
                                wall_time(QDate(2026, 10, 1), QTime(12, 0)));
    };
    const Summary holidays_on = period();
    EXPECT_EQ(days_text(holidays_on),
              QStringList({"2026-08-09: worked 240, ordinary 0, overtime 0, sunday 0, holiday 240, "
                           "unpaid 0, paid 0 (National Women's Day)",
                           "2026-08-10: worked 240, ordinary 0, overtime 0, sunday 0, holiday 240, "
                           "unpaid 0, paid 0 (National Women's Day (observed))",
                           "2026-09-24: worked 240, ordinary 0, overtime 0, sunday 0, holiday 240, "
                           "unpaid 0, paid 0 (Heritage Day)"}));
    // Three shifts of 240 minutes, the Sunday among them: a holiday on a Sunday is counted once,
    // as holiday time.
    EXPECT_EQ(holidays_on.holiday, 720);

    save_settings({{Setting::PublicHolidaysOn, QStringLiteral("0")}});
    // The same minutes change kind: the Sunday becomes Sunday time, the two weekdays become
    // ordinary, and the names go. The total stays 720.
    const Summary holidays_off = period();
    EXPECT_EQ(days_text(holidays_off),
              QStringList({"2026-08-09: worked 240, ordinary 0, overtime 0, sunday 240, holiday 0, "
                           "unpaid 0, paid 0",
                           "2026-08-10: worked 240, ordinary 240, overtime 0, sunday 0, holiday 0, "
                           "unpaid 0, paid 0",
                           "2026-09-24: worked 240, ordinary 240, overtime 0, sunday 0, holiday 0, "
                           "unpaid 0, paid 0"}));
    EXPECT_EQ(holidays_off.total(), 720);
}

TEST_F(TimesheetTest, BreaksCountOnlyInsideShiftsEachOverlapOnItsOwn)
{
    // The three days test a break that starts too early, one longer than its shift, and one that
    // spans two shifts.
    shift(at(0, 8, 0), at(0, 12, 0));
    pause("LUNCH", at(0, 7, 30), at(0, 8, 30));  // started before the clock-in
    pause("TEA", at(0, 13, 0), at(0, 13, 15));   // outside the shift
    shift(at(1, 8, 0), at(1, 9, 0));
    pause("LUNCH", at(1, 7, 0), at(1, 10, 0));   // covers the whole shift
    pause("LUNCH", at(1, 8, 0), at(1, 8, 30));   // recorded twice over the same minutes
    shift(at(2, 8, 0), at(2, 10, 0));
    shift(at(2, 10, 30), at(2, 12, 0));
    pause("LUNCH", at(2, 9, 44, 30), at(2, 10, 45, 30));  // 15.5 minutes in each shift
    // Monday loses only 08:00 to 08:30, so 240 - 30 = 210. On Tuesday 60 and 30 minutes are both
    // counted although they overlap, and the work stops at 0 instead of falling to -30. On
    // Wednesday each 15.5 minutes is cut to 15 before they are added, so 210 - 30 = 180; adding
    // first would take off 31.
    EXPECT_EQ(days_text(summary(0, 2)),
              QStringList({"2026-11-02: worked 210, ordinary 210, overtime 0, sunday 0, holiday 0, "
                           "unpaid 30, paid 0",
                           "2026-11-03: worked 0, ordinary 0, overtime 0, sunday 0, holiday 0, "
                           "unpaid 90, paid 0",
                           "2026-11-04: worked 180, ordinary 180, overtime 0, sunday 0, holiday 0, "
                           "unpaid 30, paid 0"}));
}

TEST_F(TimesheetTest, AutomaticBreakOnLongDaysWithoutUnpaidBreaks)
{
    // Takes 30 minutes off a day of more than 300 minutes that has no unpaid break of its own.
    save_settings({{Setting::AutoBreakMinutes, QStringLiteral("30")},
                   {Setting::AutoBreakAfterHours, QStringLiteral("5")}});
    shift(at(0, 8, 0), at(0, 13, 1));  // 301 minutes
    shift(at(1, 8, 0), at(1, 13, 0));  // exactly 300
    shift(at(2, 8, 0), at(2, 13, 2));
    pause("LUNCH", at(2, 10, 0), at(2, 10, 1));  // one unpaid minute
    shift(at(3, 8, 0), at(3, 13, 1));
    pause("TEA", at(3, 10, 0), at(3, 10, 15));  // paid
    QStringList worked;
    // Each entry is worked/unpaid/paid. Day 0 gives 301 - 30 = 271, and the automatic break isn't
    // listed as unpaid. Day 1 is not over the limit. Day 2 has 302 - 1 = 301: it is still over,
    // but its single unpaid minute keeps the automatic break away. The paid tea of day 3 does not.
    for (const DayHours& hours : summary(0, 3).days) {
        worked << QStringLiteral("%1/%2/%3").arg(hours.worked).arg(hours.unpaid_break).arg(hours.paid_break);
    }
    EXPECT_EQ(worked, QStringList({"271/0/0", "300/0/0", "301/1/0", "271/0/15"}));

    save_settings({{Setting::AutoBreakMinutes, QStringLiteral("0.5")}});  // rounds to 0
    // A break of 0 minutes takes nothing off, so the day keeps its 301.
    EXPECT_EQ(summary(0, 0).days.front().worked, 301);
}

TEST_F(TimesheetTest, ProblemsAreDatedSortedAndKeptToThePeriod)
{
    clock(at(0, 7, 0), "OUT");  // Monday, without a clock-in
    clock(at(1, 6, 0), "IN");
    break_employee(ann.id, QStringLiteral("LUNCH"), at(1, 9, 0));  // never ended
    clock(at(2, 6, 0, 1), "OUT");                                   // 24 hours later
    clock(at(2, 8, 0), "IN");
    clock(at(2, 9, 0), "IN");
    clock(at(2, 10, 0), "OUT");
    clock(at(2, 11, 0), "OUT");
    clock(at(3, 8, 0), "IN");  // at work at noon

    // `now` is noon on day 3, so that day's 08:00 clock-in has been open for four hours and is no
    // problem yet.
    const Summary period = summary(1, 3, 3);
    // Within a date the lines stand in the order of their text, not of time: the clock-out at
    // 11:00 comes before the missing clock-out after 08:00. The long shift is dated on the day it
    // began, although it was the clock-out on the next day that made it too long.
    EXPECT_EQ(problem_texts(period.exceptions),
              QStringList({"2026-11-03: Lunch at 09:00 wasn't ended",
                           "2026-11-03: Shift from 06:00 is too long; check the clock-out",
                           "2026-11-04: Clock-out at 11:00 has no clock-in",
                           "2026-11-04: Missing clock-out after 08:00"}));
    // Just 09:00 to 10:00 on day 2 makes a shift. The clock-in at 08:00 was replaced by the one at
    // 09:00.
    EXPECT_EQ(days_text(period),
              QStringList("2026-11-04: worked 60, ordinary 60, overtime 0, sunday 0, holiday 0, "
                          "unpaid 0, paid 0"));
    // With Monday in the period, its stray clock-out appears, so above it was left out by its date
    // and not overlooked.
    EXPECT_EQ(problem_text(summary(0, 3, 3).exceptions.front()),
              "2026-11-02: Clock-out at 07:00 has no clock-in");
}

TEST_F(TimesheetTest, BreakStillRunningCountsNowhereUntilItIsOverdue)
{
    clock(at(0, 8, 0), "IN");
    break_employee(ann.id, QStringLiteral("LUNCH"), at(0, 12, 0));
    // A manual clock-out, so the lunch begun at 12:00 goes on running after the shift has ended.
    clock(at(0, 13, 0), "OUT");
    const auto judged_at = [&](const QDateTime& now) {
        return employee_summary(ann, at(0, 0, 0).date(), at(0, 0, 0).date(), now);
    };
    // A running break has no end yet and takes nothing off, so 08:00 to 13:00 counts as the full
    // 300 minutes.
    const Summary two_hours_on = judged_at(at(0, 14, 0));
    EXPECT_TRUE(two_hours_on.exceptions.empty());
    EXPECT_EQ(days_text(two_hours_on),
              QStringList("2026-11-02: worked 300, ordinary 300, overtime 0, sunday 0, holiday 0, "
                          "unpaid 0, paid 0"));
    // Once overdue, the lunch is named as a problem, but the 300 minutes stay as they were: no
    // length is assumed for it.
    const Summary next_day = judged_at(at(1, 5, 0));  // 17 hours after the lunch began
    EXPECT_EQ(problem_texts(next_day.exceptions),
              QStringList("2026-11-02: Lunch at 12:00 wasn't ended"));
    EXPECT_EQ(next_day.days.front().worked, 300);
}

TEST_F(TimesheetTest, ABreakThatTheClockOutEndedIsNamedAndCountsAsRecorded)
{
    // Plays one shift as presses at the terminal. The order matters, because punch_employee serves
    // for both in and out, and a second break press of the same type ends the break. With no
    // `end`, the clock-out is what ends it.
    const auto at_terminal = [&](const QDateTime& in, const char* type, const QDateTime& start,
                                 const std::optional<QDateTime>& end, const QDateTime& out) {
        punch_employee(ann.id, in);
        break_employee(ann.id, QString::fromLatin1(type), start);
        if (end) {
            break_employee(ann.id, QString::fromLatin1(type), *end);
        }
        punch_employee(ann.id, out);
    };
    at_terminal(at(0, 8, 0), "LUNCH", at(0, 12, 1), std::nullopt, at(0, 15, 59));
    at_terminal(at(1, 8, 0), "TEA", at(1, 10, 0), std::nullopt, at(1, 15, 43));
    at_terminal(at(2, 8, 0), "LUNCH", at(2, 12, 0), at(2, 12, 30), at(2, 16, 0));  // ended
    // A night shift's lunch, ended by the clock-out after midnight, is named on the day that
    // counts its minutes.
    at_terminal(at(3, 22, 0), "LUNCH", at(4, 2, 0), std::nullopt, at(4, 6, 0));
    // A break the clerk recorded up to the clock-out is as they meant it.
    punch_employee(ann.id, at(5, 8, 0));
    // The second punch of the day is the clock-out; no break was running, so it ended none.
    punch_employee(ann.id, at(5, 12, 0));
    // This lunch ends at the very second of the clock-out, like those the terminal ended, so equal
    // times alone must not get a break named.
    pause("LUNCH", at(5, 11, 30), at(5, 12, 0));

    // The minutes expected below: Monday has 479, less a lunch of 238 from 12:01, which is 241.
    // Tuesday keeps all 463, since its 343 minutes of tea are paid. Thursday's night has 480, less
    // 240 from 02:00 to 06:00.
    const Summary week = summary(0, 6);
    // The date appears twice in a line because problem_text puts it in front and the problem's own
    // text ends with it.
    EXPECT_EQ(problem_texts(week.exceptions),
              QStringList({"2026-11-02: Lunch not ended before clocking out: 2026-11-02",
                           "2026-11-03: Tea not ended before clocking out: 2026-11-03",
                           "2026-11-05: Lunch not ended before clocking out: 2026-11-05"}));
    // The day is that of the shift's clock-in: the night lunch ran on day 4 but is listed under
    // day 3. Wednesday's and Saturday's breaks are absent.
    EXPECT_EQ(week.clocked_out_breaks,
              std::vector<ClockedOutBreak>({{at(0, 0, 0).date(), BreakType::Lunch},
                                            {at(1, 0, 0).date(), BreakType::Tea},
                                            {at(3, 0, 0).date(), BreakType::Lunch}}));
    // Their minutes count as today: the lunch unpaid up to the clock-out, the tea paid.
    EXPECT_EQ(days_text(week),
              QStringList({"2026-11-02: worked 241, ordinary 241, overtime 0, sunday 0, holiday 0, "
                           "unpaid 238, paid 0",
                           "2026-11-03: worked 463, ordinary 463, overtime 0, sunday 0, holiday 0, "
                           "unpaid 0, paid 343",
                           "2026-11-04: worked 450, ordinary 450, overtime 0, sunday 0, holiday 0, "
                           "unpaid 30, paid 0",
                           "2026-11-05: worked 240, ordinary 240, overtime 0, sunday 0, holiday 0, "
                           "unpaid 240, paid 0",
                           "2026-11-07: worked 210, ordinary 210, overtime 0, sunday 0, holiday 0, "
                           "unpaid 30, paid 0"}));
    // A day before the period is only counted towards its week.
    const Summary from_tuesday = summary(1, 6);
    EXPECT_EQ(from_tuesday.clocked_out_breaks.front().day, at(1, 0, 0).date());
    // Tuesday's tea and Thursday's lunch remain; Monday's lunch is dropped here as well as from
    // the list of breaks.
    EXPECT_EQ(from_tuesday.exceptions.size(), 2u);
}

// Only a clock-out at the terminal ends a running break. A break ended by its own press at
// the second of a manual clock-out is as recorded; one that a terminal clock-out ended stays
// named when that clock-out is voided and replaced, until the clerk records the break.
TEST_F(TimesheetTest, ABreakIsNamedOnlyWhereATerminalClockOutEndedIt)
{
    // Finds the clock-out that punch_employee made, whose id is needed to void it. Testing the
    // source passes over manual clock-outs. The result is 0 when the day has no terminal
    // clock-out.
    const auto terminal_out = [&](int day) {
        for (const ClockRecord& record : list_events(ann.id, at(day, 0, 0).date(),
                                                     at(day, 0, 0).date())) {
            if (record.event_type == ClockEventType::Out && record.source == ClockSource::Terminal) {
                return record.id;
            }
        }
        return qint64(0);
    };
    // The clock-out at 17:00 ends the lunch begun at 15:30; the clerk voids it for a manual
    // clock-out.
    const auto replaced_clock_out = [&](int day, const QDateTime& manual_out) {
        punch_employee(ann.id, at(day, 8, 0));
        break_employee(ann.id, QStringLiteral("LUNCH"), at(day, 15, 30));
        punch_employee(ann.id, at(day, 17, 0));
        // Voided only after it has ended the lunch, so the break keeps its end at 17:00 although
        // the clock-out that set it no longer counts. The manual one then closes the shift.
        void_event(terminal_out(day), QStringLiteral("Wrong time"), std::nullopt);
        clock(manual_out, "OUT");
    };
    // Here the manual clock-out has the same time as the voided one. On Wednesday it is an hour
    // earlier, so the lunch ends after the shift does. The lunch must be named in both cases.
    replaced_clock_out(0, at(0, 17, 0));
    // Tuesday: the lunch ended by its own press at 13:00:00, and the employee left then
    // without clocking out.
    punch_employee(ann.id, at(1, 8, 0));
    break_employee(ann.id, QStringLiteral("LUNCH"), at(1, 12, 0));
    break_employee(ann.id, QStringLiteral("LUNCH"), at(1, 13, 0));
    // The same second as the end of the lunch, but the lunch was ended by its own press, so it
    // must not be named.
    clock(at(1, 13, 0), "OUT");
    replaced_clock_out(2, at(2, 16, 0));

    const Summary week = summary(0, 6);
    EXPECT_EQ(problem_texts(week.exceptions),
              QStringList({"2026-11-02: Lunch not ended before clocking out: 2026-11-02",
                           "2026-11-04: Lunch not ended before clocking out: 2026-11-04"}));
    EXPECT_EQ(week.clocked_out_breaks,
              std::vector<ClockedOutBreak>({{at(0, 0, 0).date(), BreakType::Lunch},
                                            {at(2, 0, 0).date(), BreakType::Lunch}}));
    // Monday: 540 - 90 = 450. Tuesday: 300 - 60 = 240. Wednesday: 480 minutes up to 16:00, less
    // only the 30 minutes of lunch that lie inside the shift, is 450 again.
    EXPECT_EQ(days_text(week),
              QStringList({"2026-11-02: worked 450, ordinary 450, overtime 0, sunday 0, holiday 0, "
                           "unpaid 90, paid 0",
                           "2026-11-03: worked 240, ordinary 240, overtime 0, sunday 0, holiday 0, "
                           "unpaid 60, paid 0",
                           "2026-11-04: worked 450, ordinary 450, overtime 0, sunday 0, holiday 0, "
                           "unpaid 30, paid 0"}));

    // The clerk corrects Monday's lunch on the clock-records page.
    void_break(list_breaks(ann.id, at(0, 0, 0).date(), at(0, 0, 0).date()).front().id,
               QStringLiteral("Lunch was at noon"), std::nullopt);
    // Takes the place of the voided lunch, so 540 - 30 = 510. The void is needed as well: two
    // breaks in force are added up, and the old 90 minutes would still come off.
    pause("LUNCH", at(0, 12, 0), at(0, 12, 30));
    const Summary corrected = summary(0, 6);
    // Monday's problem went with its voided break. Wednesday's stays until that break is corrected
    // too.
    EXPECT_EQ(problem_texts(corrected.exceptions),
              QStringList("2026-11-04: Lunch not ended before clocking out: 2026-11-04"));
    EXPECT_EQ(days_text(corrected).front(),
              "2026-11-02: worked 510, ordinary 510, overtime 0, sunday 0, holiday 0, unpaid 30, "
              "paid 0");
}

TEST_F(TimesheetTest, PeriodsWithoutWorkStillCarryTheirLeave)
{
    // A Summary made without any data must start with its minutes at 0.
    EXPECT_EQ(Summary().total(), 0);
    add_leave(ann, QStringLiteral("ANNUAL"), at(0, 0, 0).date(), at(1, 0, 0).date());
    const Summary week = summary(0, 6);
    EXPECT_TRUE(week.days.empty());
    EXPECT_TRUE(week.exceptions.empty());
    EXPECT_EQ(week.total(), 0);
    QStringList leave;
    // The types without leave are listed with 0 days, so a reader can look up a type without first
    // testing for it. Monday and Tuesday make the 2 days of annual leave.
    for (const auto& [type, days] : week.leave) {
        leave << leave_code(type) + u' ' + short_text(days);
    }
    EXPECT_EQ(leave, QStringList({"ANNUAL 2", "SICK 0", "FAMILY 0", "UNPAID 0"}));

    shift(at(2, 8, 0), at(2, 17, 0));
    clock(at(3, 8, 0), "OUT");
    // The first day is after the last. The shift on day 2 and the stray clock-out on day 3 lie
    // between the two, so a summary that swapped the ends would show them.
    const Summary reversed = summary(4, 1);
    EXPECT_TRUE(reversed.days.empty());
    EXPECT_TRUE(reversed.exceptions.empty());
    EXPECT_EQ(reversed.total(), 0);
}

// Settings whose hours, times the milliseconds of an hour, are no whole number in binary
// floating point; the longest shift is still exactly as long as the setting says.
TEST_F(TimesheetTest, AShiftExactlyAsLongAsTheLongestShiftCounts)
{
    // The minutes are the hours times 60 and come out whole, such as 8.2 x 60 = 492, so the
    // expected limit is exact to the second.
    const struct {
        const char* hours;
        int minutes;
    } settings[] = {{"8.2", 492}, {"4.1", 246}, {"4.6", 276}, {"16.4", 984}, {"12.7", 762}};
    for (const auto& setting : settings) {
        SCOPED_TRACE(setting.hours);
        save_settings({{Setting::MaxShiftHours, QString::fromLatin1(setting.hours)}});
        {
            db::Connection conn = db::get_connection();
            // Removes the events of the setting before, since each pass records on the same three
            // days. The block ends the connection's scope before new events are written.
            conn.execute("DELETE FROM clock_events");
        }
        const int length = setting.minutes * 60;
        // Three days, three clock-ins: a shift of exactly the limit, one a second longer, and one
        // left open.
        shift(at(0, 8, 0), at(0, 8, 0).addSecs(length));
        shift(at(1, 8, 0), at(1, 8, 0).addSecs(length + 1));
        clock(at(2, 8, 0), "IN");

        const auto judged_at = [&](const QDateTime& now) {
            return employee_summary(ann, at(0, 0, 0).date(), at(2, 0, 0).date(), now);
        };
        // The open clock-in is judged by the same limit as the finished shifts: in time at exactly
        // that length, and missing its clock-out one second later. The shift that is a second too
        // long is a problem in both readings.
        const Summary in_time = judged_at(at(2, 8, 0).addSecs(length));
        ASSERT_EQ(in_time.days.size(), 1u);
        EXPECT_EQ(in_time.days[0].worked, setting.minutes);
        EXPECT_EQ(problem_texts(in_time.exceptions),
                  QStringList("2026-11-03: Shift from 08:00 is too long; check the clock-out"));
        EXPECT_EQ(problem_texts(judged_at(at(2, 8, 0).addSecs(length + 1)).exceptions),
                  QStringList({"2026-11-03: Shift from 08:00 is too long; check the clock-out",
                               "2026-11-04: Missing clock-out after 08:00"}));
    }
}

TEST_F(TimesheetTest, SummariesOfManyEmployeesAreEachTheirOwnSummary)
{
    test::seed_employee(QStringLiteral("E2"), QStringLiteral("Bob"), QStringLiteral("Cole"));
    // Bob is last in the list, and the summaries below are expected in the same order, Ann first.
    const EmployeeRecord bob = list_employees().back();
    shift(at(0, 8, 0), at(0, 17, 0));
    clock(at(1, 8, 0), "IN");
    add_manual_event(bob.id, at(2, 22, 0), QStringLiteral("IN"), QStringLiteral("Test"), std::nullopt);
    add_manual_event(bob.id, at(3, 6, 0), QStringLiteral("OUT"), QStringLiteral("Test"), std::nullopt);

    const std::vector<Summary> both =
        employee_summaries(false, {at(0, 0, 0).date(), at(6, 0, 0).date()}, at(14, 12, 0));
    ASSERT_EQ(both.size(), 2u);
    // Inside this loop `summary` is the bound result and hides the fixture's method, which would
    // serve only for Ann anyway; so employee_summary is called directly.
    for (const auto& [summary, employee] : {std::pair(both[0], ann), std::pair(both[1], bob)}) {
        const Summary alone = employee_summary(employee, at(0, 0, 0).date(), at(6, 0, 0).date(),
                                               at(14, 12, 0));
        EXPECT_EQ(summary.employee.id, employee.id);
        EXPECT_EQ(days_text(summary), days_text(alone));
        EXPECT_EQ(summary.exceptions, alone.exceptions);
        EXPECT_EQ(summary.total(), alone.total());
    }
    // Ann's second clock-in was never followed by a clock-out. Bob's night from 22:00 to 06:00 is
    // 480 minutes, so neither has taken over the other's records.
    EXPECT_EQ(both[0].exceptions.size(), 1u);
    EXPECT_EQ(both[1].total(), 480);

    // Switched off in the table itself. Bob still has work in the period, so it is the flag alone
    // that leaves him out below.
    db::get_connection().execute("UPDATE employees SET is_active = 0 WHERE id = ?", {bob.id});
    const std::vector<Summary> active =
        employee_summaries(true, {at(0, 0, 0).date(), at(6, 0, 0).date()}, at(14, 12, 0));
    ASSERT_EQ(active.size(), 1u);
    EXPECT_EQ(active[0].employee.id, ann.id);
}

// Several periods read together give each list as it is read alone, with records on both
// sides of every edge where the periods' readings meet or part: shifts and a break across
// midnight into another period's first day, a clock-out at that midnight, a stray one.
TEST_F(TimesheetTest, PeriodsReadTogetherGiveEachListAsReadAlone)
{
    test::seed_employee(QStringLiteral("E2"), QStringLiteral("Bob"), QStringLiteral("Cole"));
    const EmployeeRecord bob = list_employees().back();
    // With Bob inactive, the requests for active employees and those for everyone must give lists
    // of different lengths within one call.
    db::get_connection().execute("UPDATE employees SET is_active = 0 WHERE id = ?", {bob.id});
    // Days 7 and 13 are the first and last of one period, 18 is the last of another, and 35 is the
    // first of one that stands apart from the rest.
    for (const int day : {0, 1, 7, 13, 18, 35}) {
        shift(at(day, 8, 0), at(day, 16, 30));
    }
    shift(at(4, 22, 0), at(5, 6, 0));
    // Begins before midnight and ends after it, inside the night shift above, so each part lies on
    // a different date.
    pause("LUNCH", at(4, 23, 30), at(5, 0, 30));
    shift(at(11, 20, 0), at(12, 4, 0));
    // Ends at the midnight that opens day 16, where one of the periods starts. The shift belongs
    // to day 15, so that period has to leave it out and not take the clock-out for a stray one.
    shift(at(15, 18, 0), at(16, 0, 0));
    clock(at(20, 7, 0), "OUT");
    add_leave(ann, QStringLiteral("ANNUAL"), at(8, 0, 0).date(), at(9, 0, 0).date());
    // Day 7 lies in two of the periods: one asks for active employees only and leaves Bob out, the
    // other includes him.
    for (const int day : {7, 35}) {
        add_manual_event(bob.id, at(day, 9, 0), QStringLiteral("IN"), QStringLiteral("Test"), std::nullopt);
        add_manual_event(bob.id, at(day, 15, 0), QStringLiteral("OUT"), QStringLiteral("Test"), std::nullopt);
    }

    const auto period = [](int first, int last) {
        return Period{at(first, 0, 0).date(), at(last, 0, 0).date()};
    };
    // The periods are neither in order nor apart: days 7 to 13 and 16 to 18 lie inside 0 to 20.
    // The answers must come back in the order asked.
    const std::vector<SummariesAsked> asked = {
        {period(7, 13), true}, {period(0, 20), false}, {period(16, 18), true}, {period(35, 36), false}};
    const QDateTime now = at(40, 12, 0);
    // Puts the parts compared into text lines, so a mismatch prints both summaries in full.
    const auto shown = [](const Summary& summary) {
        QStringList lines = days_text(summary) + problem_texts(summary.exceptions);
        lines << QStringLiteral("employee %1, total %2, clocked-out breaks %3, annual %4")
                     .arg(summary.employee.id)
                     .arg(summary.total())
                     .arg(summary.clocked_out_breaks.size())
                     .arg(short_text(summary.leave.at(LeaveType::Annual)));
        return lines;
    };
    const std::vector<std::vector<Summary>> together = employee_summaries(asked, now);
    // Stops here on a wrong size, since the loop would otherwise read past the end. The size check
    // inside the loop guards the inner lists likewise.
    ASSERT_EQ(together.size(), asked.size());
    for (std::size_t i = 0; i < asked.size(); ++i) {
        SCOPED_TRACE(i);
        const std::vector<Summary> alone = employee_summaries(asked[i].active_only, asked[i].period, now);
        ASSERT_EQ(together[i].size(), alone.size());
        for (std::size_t j = 0; j < alone.size(); ++j) {
            EXPECT_EQ(shown(together[i][j]), shown(alone[j]));
        }
    }
    EXPECT_EQ(together[0].size(), 1u);  // Bob is not active
    EXPECT_EQ(together[1].size(), 2u);
    EXPECT_EQ(problem_texts(together[1][0].exceptions),
              QStringList("2026-11-22: Clock-out at 07:00 has no clock-in"));
    // Days 0, 1, 4, 7, 11, 13, 15 and 18. The stray clock-out on day 20 gives a problem but no
    // day, and day 35 is outside this period.
    EXPECT_EQ(together[1][0].days.size(), 8u);
}

TEST_F(TimesheetTest, UnreadableHoursSettingIsADataError)
{
    // Each key gets its own pass, so every one of these settings is shown to be refused by itself.
    for (const char* key : {"weekly_ordinary_hours", "daily_ordinary_hours", "max_shift_hours",
                            "auto_break_minutes", "auto_break_after_hours"}) {
        {
            db::Connection conn = db::get_connection();
            // Clears the row of the pass before, so the key named in the message can only be the
            // one stored next.
            conn.execute("DELETE FROM settings");
            conn.execute("INSERT INTO settings (key, value) VALUES (?, 'nine')", {key});
        }
        try {
            summary(0, 6);
            // Reached only when nothing was thrown. An exception of another type passes the catch
            // and fails the test too.
            ADD_FAILURE() << key << " was read";
        } catch (const DataError& error) {
            // The expected message is made a std::string, so it is compared with what() by its
            // characters and not by address.
            EXPECT_EQ(error.what(), QStringLiteral("The hours setting %1 holds 'nine', which is "
                                                   "not a number.")
                                        .arg(QString::fromLatin1(key))
                                        .toStdString());
        }
    }
}

}  // namespace
}  // namespace qm
