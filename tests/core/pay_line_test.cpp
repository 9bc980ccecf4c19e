/*
 * Checks how one employee's pay line is worked out from hours, leave, adjustments and pay rules,
 * and how quantities, hourly rates and rules are read. The helpers build a standard employee and a
 * period, each test changes the few fields it is about, and priced runs calculate_line and checks
 * the sums that hold for every line. Earnings and deductions are then flattened into text rows, so
 * a comparison covers labels, order, rounding and missing rows at once. Pay rates, hours and
 * calendar dates are tied together: changing a shared default moves the expected figures in many
 * tests.
 */
#include "core/pay_line.h"

#include "base/errors.h"
#include "core/settings.h"

#include "support/decimal_printer.h"
#include "support/from_text.h"
#include "support/qt_printers.h"
#include "support/refusal.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

using test::day;
using test::dec;

// Ann Bee, aged 40 at the end of the 2027 tax year, with a tax number, 45 hours over 5 days.
EmployeeRecord employee(PayType type, double pay_rate)
{
    // Fields not set below, such as weekly_hours, work_days, is_active and the exemption flags,
    // keep the record's own defaults. The expected figures rely on them: 45 hours over 5 days
    // makes a day of leave or a holiday 9 hours.
    EmployeeRecord e;
    e.id = 7;
    e.employee_no = QStringLiteral("E007");
    e.first_name = QStringLiteral("Ann");
    e.last_name = QStringLiteral("Bee");
    e.job_title = QStringLiteral("Picker");
    e.department = QStringLiteral("Stores");
    e.id_number = QStringLiteral("8606155009087");
    // The same date as the first six digits of id_number; a test about a missing birth date has to
    // deal with both fields.
    e.date_of_birth = QDate(1986, 6, 15);
    e.tax_number = QStringLiteral("0123456789");
    e.start_date = QDate(2020, 1, 6);
    e.pay_type = type;
    e.pay_rate = pay_rate;
    return e;
}

// A run with the default settings, paid on 24 April 2026 (tax year 2027).
PayInputs inputs(const EmployeeRecord& e, const char* start, const char* end,
                 PayFrequency frequency = PayFrequency::Monthly)
{
    PayInputs in;
    in.employee = e;
    in.start = day(start);
    in.end = day(end);
    in.pay_date = day("2026-04-24");
    in.frequency = frequency;
    // The record goes in twice, here and in in.employee. Change the employee before calling this
    // helper, or the two copies will differ.
    in.summary.employee = e;
    in.rules = pay_rules(Settings::defaults());
    // A fixed day, so that the results do not depend on when the tests run.
    in.today = day("2026-04-24");
    return in;
}

// April 2026 has 22 weekdays, of which the 3rd, 6th and 27th are public holidays. That leaves the
// 19 working days behind the salary shares below, and explains the holiday rows: three days of 9
// hours, or two when the 6th was worked.
PayInputs april(const EmployeeRecord& e)
{
    return inputs(e, "2026-04-01", "2026-04-30");
}

// A day on which a counted shift started, all of its minutes worked and of one kind.
DayHours worked(const char* date, qint64 minutes, qint64 DayHours::*kind = &DayHours::ordinary)
{
    // The pointer to member picks which kind of hours gets the minutes. Only the day's entry is
    // built here; a test that wants the minutes paid must also set the matching total in the
    // summary, because the two are filled separately.
    DayHours hours;
    hours.day = day(date);
    hours.worked = minutes;
    hours.*kind = minutes;
    return hours;
}

// The same, all of its minutes worked on a public holiday.
DayHours holiday_shift(const char* date, qint64 minutes)
{
    return worked(date, minutes, &DayHours::holiday);
}

Decimal sum_of_amounts(const auto& items)
{
    // Works for earnings and deductions alike, since both have a label and an amount. An empty
    // list gives zero, which is what a line without rows must show as its gross.
    Decimal total;
    for (const auto& item : items) {
        EXPECT_FALSE(item.amount.is_zero()) << item.label.toStdString();
        total += item.amount;
    }
    return total;
}

// Prices the line and checks what holds for every line: the totals add up exactly, and no
// row has a zero amount.
PayLine priced(const PayInputs& in)
{
    // The checks compare the sum of the rounded rows with the totals, so rounding the gross
    // separately from its rows would fail here even when the difference is one cent.
    const PayLine line = calculate_line(in);
    EXPECT_EQ(sum_of_amounts(line.earnings), line.gross);
    EXPECT_EQ(sum_of_amounts(line.deductions), line.total_deductions);
    EXPECT_EQ(line.net, line.gross - line.total_deductions);
    // Compared as text because 0 and 0.00 are equal as values; the employer's share must have the
    // same number of decimals too.
    EXPECT_EQ(line.uif_employer.text(), line.uif_employee.text());
    return line;
}

QStringList earnings_of(const PayLine& line)
{
    // Each row has four fields in a fixed order: label, quantity, rate, amount. A missing quantity
    // or rate leaves its field empty, which is why a salary reads "Salary |  |  | 20000.00".
    QStringList rows;
    for (const EarningsItem& item : line.earnings) {
        rows << QStringList{item.label, item.quantity ? quantity_text(*item.quantity) : QString(),
                            item.rate ? item.rate->text() : QString(), item.amount.text()}
                    .join(u" | ");
    }
    return rows;
}

QStringList deductions_of(const PayLine& line)
{
    QStringList rows;
    for (const DeductionItem& item : line.deductions) {
        rows << item.label + QStringLiteral(" | ") + item.amount.text();
    }
    return rows;
}

QStringList texts(const std::vector<QString>& list)
{
    return QStringList(list.begin(), list.end());
}

// Ordinary, overtime, Sunday and public-holiday hours as the line writes them.
QStringList hour_texts(const PayLine& line)
{
    return {line.hours.ordinary.text(), line.hours.overtime.text(), line.hours.sunday.text(),
            line.hours.holiday.text()};
}

TEST(PayLine, HourlyEmployeeInAMonthlyRun)
{
    // The summary counts minutes: 9720 are 162 hours and 600 are 10. Leave is in days, so half a
    // sick day becomes 4.50 hours. The two unpaid days give no row, because an hourly employee
    // simply has no hours for them.
    PayInputs in = april(employee(PayType::Hourly, 50));
    in.summary.ordinary = 9720;
    in.summary.overtime = 600;
    in.summary.sunday = 300;
    in.summary.holiday = 480;
    // The date matters as well as the minutes in summary.holiday: it takes 6 April out of the
    // holidays not worked and leaves 18 hours for the other two.
    in.summary.days = {holiday_shift("2026-04-06", 480)};
    in.summary.leave.add(LeaveType::Annual, 1.0);
    in.summary.leave.add(LeaveType::Sick, 0.5);
    in.summary.leave.add(LeaveType::Unpaid, 2.0);
    // In order: allowance, bonus, other deductions and the note, which becomes the label of the
    // deduction.
    in.adjustments = {dec("100.00"), 0, 50, QStringLiteral("Uniform")};
    LeaveBalances left;
    left.annual = 12.5;
    left.sick = 28.0;
    left.family = 3.0;
    in.balances = left;

    const PayLine line = priced(in);
    EXPECT_EQ(earnings_of(line), (QStringList{
                                     "Ordinary hours | 162.00 h | 50.00 | 8100.00",
                                     "Annual leave | 9.00 h | 50.00 | 450.00",
                                     "Sick leave | 4.50 h | 50.00 | 225.00",
                                     "Public holiday (not worked) | 18.00 h | 50.00 | 900.00",
                                     "Overtime x1.5 | 10.00 h | 75.00 | 750.00",
                                     "Sunday x2 | 5.00 h | 100.00 | 500.00",
                                     "Public holiday worked x2 | 8.00 h |  | 800.00",
                                     "Allowance |  |  | 100.00",
                                 }));
    // PAYE works on a year's pay: 11825.00 times 12 is 141900, 18% of that is 25542, less a rebate
    // of 17820 leaves 7722, and a twelfth is 643.50. UIF is 1% of the gross.
    EXPECT_EQ(deductions_of(line),
              (QStringList{"PAYE | 643.50", "UIF | 118.25", "Uniform | 50.00"}));
    EXPECT_EQ(line.gross.text(), "11825.00");
    EXPECT_EQ(line.total_deductions.text(), "811.75");
    EXPECT_EQ(line.net.text(), "11013.25");
    EXPECT_EQ(line.paye.text(), "643.50");
    EXPECT_EQ(line.uif_employee.text(), "118.25");
    EXPECT_EQ(line.sdl.text(), "118.25");
    // Gross plus the employer's UIF and SDL: 11825.00 + 118.25 + 118.25. Only the employee's UIF
    // is a deduction, so SDL lowers no net pay.
    EXPECT_EQ(line.employer_cost.text(), "12061.50");
    EXPECT_EQ(line.hourly_rate.text(), "50.00");
    EXPECT_EQ(line.overtime_rate.text(), "75.00");
    EXPECT_TRUE(line.warnings.empty()) << texts(line.warnings).join(u"; ").toStdString();

    EXPECT_EQ(line.employee, (LineEmployee{7, "E007", "Ann", "Bee", "Picker", "Stores",
                                           "8606155009087", "0123456789", "HOURLY",
                                           "2020-01-06"}));
    EXPECT_EQ(line.period, (LinePeriod{day("2026-04-01"), day("2026-04-30"), day("2026-04-24"),
                                       PayFrequency::Monthly}));
    EXPECT_EQ(hour_texts(line), (QStringList{"162.00", "10.00", "5.00", "8.00"}));
    EXPECT_EQ(line.leave_taken.at(LeaveType::Annual), 1.0);
    EXPECT_EQ(line.leave_taken.at(LeaveType::Sick), 0.5);
    EXPECT_EQ(line.leave_taken.at(LeaveType::Family), 0.0);
    EXPECT_EQ(line.leave_taken.at(LeaveType::Unpaid), 2.0);
    EXPECT_EQ(line.leave_balance, (LeaveLeft{12.5, 28.0, 3.0}));
}

// Case B's employee: a salary of 20000, 300 overtime and 240 Sunday minutes, a shift on
// Monday 6 April (a public holiday on a normal working day) and 2 unpaid days.
PayInputs salaried_april(bool usual_sunday)
{
    EmployeeRecord e = employee(PayType::Monthly, 20000);
    e.works_sundays = usual_sunday;
    PayInputs in = april(e);
    in.summary.ordinary = 9000;
    in.summary.overtime = 300;
    in.summary.sunday = 240;
    in.summary.holiday = 480;
    in.summary.days = {holiday_shift("2026-04-06", 480)};
    in.summary.leave.add(LeaveType::Unpaid, 2.0);
    return in;
}

TEST(PayLine, MonthlyEmployeeInAMonthlyRun)
{
    // The hourly rate behind these rows is 20000 / (4.33 x 45), about 102.643. Amounts use it
    // unrounded: 5 hours of overtime give 769.82, while 5 times the 153.96 shown would give
    // 769.80. The holiday shift earns just one extra time, 8 x 102.643, because the salary already
    // covers that day once.
    const PayLine line = priced(salaried_april(false));
    EXPECT_EQ(earnings_of(line), (QStringList{
                                     "Salary |  |  | 20000.00",
                                     "Overtime x1.5 | 5.00 h | 153.96 | 769.82",
                                     "Sunday x2 | 4.00 h | 205.29 | 821.14",
                                     "Public holiday worked x2 | 8.00 h |  | 821.14",
                                     "Unpaid leave | 2.00 days | -923.79 | -1847.58",
                                 }));
    // UIF stops growing at a ceiling: 1% of 20564.52 would be 205.65, which is the SDL, but the
    // deduction stays at 177.12.
    EXPECT_EQ(deductions_of(line), (QStringList{"PAYE | 2227.78", "UIF | 177.12"}));
    EXPECT_EQ(line.gross.text(), "20564.52");
    EXPECT_EQ(line.sdl.text(), "205.65");
    EXPECT_EQ(line.net.text(), "18159.62");
    EXPECT_EQ(line.employer_cost.text(), "20947.29");
    EXPECT_EQ(line.hourly_rate.text(), "102.64");
    EXPECT_EQ(line.overtime_rate.text(), "153.96");
    EXPECT_EQ(hour_texts(line), (QStringList{"150.00", "5.00", "4.00", "8.00"}));
    EXPECT_TRUE(line.warnings.empty());

    // Someone who normally works Sundays has the salary pay for them but the premium.
    const PayLine usual = priced(salaried_april(true));
    // The row is labelled with the full multiplier of 1.5 but carries only the half above normal
    // pay: 0.5 x 102.643 is 51.32 an hour, and 4 hours give 205.29.
    EXPECT_EQ(earnings_of(usual)[2], "Sunday x1.5 | 4.00 h | 51.32 | 205.29");
}

TEST(PayLine, ABonusIsTaxedAboveTheRegularPayAndCountsForSdl)
{
    PayInputs in = april(employee(PayType::Monthly, 20000));
    in.adjustments = {0, 10000, 0, QString()};
    const PayLine line = priced(in);
    EXPECT_EQ(earnings_of(line), (QStringList{"Salary |  |  | 20000.00", "Bonus |  |  | 10000.00"}));
    // 240000 a year gives 2115.00 a month; the bonus takes the year to 250000, whose tax
    // after the rebate is 2192 more.
    EXPECT_EQ(line.paye.text(), "4307.00");
    EXPECT_EQ(line.uif_employee.text(), "177.12");
    EXPECT_EQ(line.sdl.text(), "300.00");
    EXPECT_EQ(line.net.text(), "25515.88");
    EXPECT_EQ(line.employer_cost.text(), "30477.12");
}

TEST(PayLine, AnHourlyEmployeeWhoUsuallyWorksSundaysIsPaidTheWholeSundayRate)
{
    // A week without public holidays: 10 ordinary and 5 Sunday hours at 50 an hour.
    for (const bool usual : {true, false}) {
        EmployeeRecord e = employee(PayType::Hourly, 50);
        e.works_sundays = usual;
        PayInputs in = inputs(e, "2026-04-13", "2026-04-19", PayFrequency::Weekly);
        in.summary.ordinary = 600;
        in.summary.sunday = 300;
        const PayLine line = priced(in);
        // No salary covers an hourly employee's Sunday, so the usual Sunday worker gets the full
        // 1.5 times 50 and not just the part above normal pay.
        EXPECT_EQ(earnings_of(line),
                  (QStringList{"Ordinary hours | 10.00 h | 50.00 | 500.00",
                               usual ? "Sunday x1.5 | 5.00 h | 75.00 | 375.00"
                                     : "Sunday x2 | 5.00 h | 100.00 | 500.00"}))
            << usual;
        EXPECT_EQ(line.gross.text(), usual ? "875.00" : "1000.00");
    }
}

TEST(PayLine, MonthlyEmployeeWhoStartedPartWayThrough)
{
    EmployeeRecord e = employee(PayType::Monthly, 20000);
    e.start_date = QDate(2026, 4, 16);
    e.date_of_birth = {};
    e.id_number.clear();
    e.tax_number.clear();
    const PayLine line = priced(april(e));
    // From 16 April there are 10 working days left of the month's 19, so 20000 x 10 / 19 is
    // 10526.32. The missing birth date does not cancel the basic rebate: 18% of 126315.84 less
    // 17820, over 12, still gives the 409.74 below.
    EXPECT_EQ(earnings_of(line), QStringList{"Salary |  |  | 10526.32"});
    EXPECT_EQ(line.paye.text(), "409.74");
    EXPECT_EQ(line.uif_employee.text(), "105.26");
    EXPECT_EQ(texts(line.warnings), (QStringList{"No date of birth, so age rebates weren't applied",
                                                 "No tax number"}));
}

TEST(PayLine, MonthlySalaryInAWeeklyRun)
{
    EmployeeRecord e = employee(PayType::Monthly, 30000);
    e.weekly_hours = 40;
    const PayLine line = priced(inputs(e, "2026-04-06", "2026-04-12", PayFrequency::Weekly));
    // A monthly salary is brought to the run's frequency through the year: 30000 x 12 / 52. The
    // UIF ceiling scales the same way, 177.12 x 12 / 52 being 40.87, and so does the tax. The
    // public holiday on the 6th takes nothing off.
    EXPECT_EQ(earnings_of(line), QStringList{"Salary |  |  | 6923.08"});
    EXPECT_EQ(line.uif_employee.text(), "40.87");
    EXPECT_EQ(line.sdl.text(), "69.23");
    EXPECT_EQ(line.paye.text(), "1080.23");
    EXPECT_EQ(line.period.frequency, PayFrequency::Weekly);
    EXPECT_EQ(texts(line.warnings),
              QStringList{"Above the BCEA earnings threshold: check overtime and Sunday terms"});
}

TEST(PayLine, SalaryShareByStartDate)
{
    const std::pair<const char*, QStringList> cases[] = {
        {"", {"Salary |  |  | 20000.00"}},
        {"2026-04-01", {"Salary |  |  | 20000.00"}},
        {"2026-04-02", {"Salary |  |  | 18947.37"}},  // 18 of April's 19 working days
        {"2026-04-30", {"Salary |  |  | 1052.63"}},
        {"2026-05-01", {}},
    };
    // An empty start date counts as employed throughout. One after the period leaves no salary row
    // at all, not a row of zero, which priced would report.
    for (const auto& [start_date, rows] : cases) {
        EmployeeRecord e = employee(PayType::Monthly, 20000);
        e.start_date = stored_date(QString::fromLatin1(start_date));
        PayInputs in = april(e);
        // The salary covers ordinary hours and paid leave: neither is a row of its own.
        in.summary.ordinary = 600;
        in.summary.leave.add(LeaveType::Annual, 1.0);
        EXPECT_EQ(earnings_of(priced(in)), rows) << start_date;
    }
}

// A salaried leaver's line is theirs because of the hours or leave in the period, so the
// salary runs, as a share of working days, from the period's first day (or the start date)
// up to the last of those days, which the line names. November and December 2026 have 21
// working days each (16 and 25 December are public holidays).
TEST(PayLine, ASalariedLeaverIsPaidUpToTheLastDayWithHoursOrLeave)
{
    const QString inactive = "Inactive employee: included for hours and leave in this period";
    const QString paid_to = "Salary paid up to the last day with hours or leave: ";
    // The salary share is counted working days over the 21 of the month. Work on 2 and 3 November
    // gives 20000 x 2 / 21 = 1904.76, and leave on the 5th stretches it to 4 days and 3809.52. A
    // start on 10 November with hours up to the 12th gives 3 days and 2857.14.
    const struct {
        const char* name;
        bool active;
        const char* start_date;
        bool december;  // the run of December 2026, else of November
        std::vector<DayHours> days;
        // The dates, not the totals in the summary, decide how far the salary runs. An unpaid day
        // counts too: the salary then reaches 4 December and that day is taken off again in its
        // own row.
        std::vector<const char*> leave_dates;
        LeaveType leave_type;
        QStringList earnings;
        QStringList warnings;
    } cases[] = {
        {"active, hours", true, "2020-01-06", false,
         {worked("2026-11-02", 540), worked("2026-11-03", 540)}, {}, LeaveType::Annual,
         {"Salary |  |  | 20000.00"}, {}},
        {"hours", false, "2020-01-06", false,
         {worked("2026-11-02", 540), worked("2026-11-03", 540)}, {}, LeaveType::Annual,
         {"Salary |  |  | 1904.76"}, {inactive, paid_to + "2026-11-03"}},
        // A counted shift without a worked minute is no day with hours.
        {"hours, then leave", false, "2020-01-06", false,
         {worked("2026-11-02", 540), worked("2026-11-03", 540), worked("2026-11-09", 0)},
         {"2026-11-05"}, LeaveType::Sick,
         {"Salary |  |  | 3809.52"}, {inactive, paid_to + "2026-11-05"}},
        {"started in the period", false, "2026-11-10", false,
         {worked("2026-11-10", 480), worked("2026-11-11", 480), worked("2026-11-12", 480)}, {},
         LeaveType::Annual, {"Salary |  |  | 2857.14"}, {inactive, paid_to + "2026-11-12"}},
        // Annual leave from 30 November to 2 December: its December days.
        {"annual leave", false, "2020-01-06", true, {}, {"2026-12-01", "2026-12-02"},
         LeaveType::Annual, {"Salary |  |  | 1904.76"}, {inactive, paid_to + "2026-12-02"}},
        {"an unpaid day", false, "2020-01-06", true, {}, {"2026-12-04"}, LeaveType::Unpaid,
         {"Salary |  |  | 3809.52", "Unpaid leave | 1.00 days | -923.79 | -923.79"},
         {inactive, paid_to + "2026-12-04"}},
        // Kept by a run made while they were active: nothing says how far to pay.
        {"neither", false, "2020-01-06", false, {}, {}, LeaveType::Annual,
         {"Salary |  |  | 20000.00"}, {}},
    };
    for (const auto& c : cases) {
        EmployeeRecord e = employee(PayType::Monthly, 20000);
        e.is_active = c.active;
        e.start_date = stored_date(QString::fromLatin1(c.start_date));
        PayInputs in = c.december ? inputs(e, "2026-12-01", "2026-12-31")
                                  : inputs(e, "2026-11-01", "2026-11-30");
        in.summary.days = c.days;
        // The totals are built from the same days and dates, so that the summary agrees with the
        // entries that set the last paid day.
        for (const DayHours& hours : c.days) {
            in.summary.ordinary += hours.ordinary;
        }
        for (const char* date : c.leave_dates) {
            in.leave_dates.push_back(day(date));
        }
        in.summary.leave.add(c.leave_type, static_cast<double>(c.leave_dates.size()));
        const PayLine line = priced(in);
        EXPECT_EQ(earnings_of(line), c.earnings) << c.name;
        EXPECT_EQ(texts(line.warnings), c.warnings) << c.name;
    }

    // An hourly leaver is paid for what was recorded, as before.
    EmployeeRecord hourly = employee(PayType::Hourly, 50);
    hourly.is_active = false;
    PayInputs in = inputs(hourly, "2026-11-01", "2026-11-30");
    in.summary.days = {worked("2026-11-02", 540)};
    in.summary.ordinary = 540;
    const PayLine line = priced(in);
    EXPECT_EQ(earnings_of(line), QStringList{"Ordinary hours | 9.00 h | 50.00 | 450.00"});
    // No second warning here: only a salary is cut off at a last day, so only a salaried leaver
    // has a date to name.
    EXPECT_EQ(texts(line.warnings), QStringList{inactive});
}

TEST(PayLine, PublicHolidaysNotWorked)
{
    // Christmas Day 2026 is a Friday, the Day of Goodwill a Saturday.
    struct Case {
        // Sets both which weekdays are normal working days and how long a day is: 45 hours are 9 a
        // day over 5 days but 7.50 over 6. With 6 days Saturday counts too, so both holidays are
        // paid, 15 hours in all.
        qint64 work_days;
        const char* start_date;
        const char* worked;  // a public holiday on which a counted shift started
        const char* row;
    };
    const Case cases[] = {
        {5, "2020-01-06", nullptr, "Public holiday (not worked) | 9.00 h | 50.00 | 450.00"},
        {6, "2020-01-06", nullptr, "Public holiday (not worked) | 15.00 h | 50.00 | 750.00"},
        {6, "2026-12-26", nullptr, "Public holiday (not worked) | 7.50 h | 50.00 | 375.00"},
        {6, "2020-01-06", "2026-12-25", "Public holiday (not worked) | 7.50 h | 50.00 | 375.00"},
        {5, "2026-12-26", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        EmployeeRecord e = employee(PayType::Hourly, 50);
        e.work_days = c.work_days;
        e.start_date = stored_date(QString::fromLatin1(c.start_date));
        PayInputs in = inputs(e, "2026-12-21", "2026-12-27", PayFrequency::Weekly);
        if (c.worked) {
            // Zero minutes on purpose: a counted shift that started on the holiday is enough to
            // drop that day from the holidays not worked, even though it earns no row for hours
            // worked.
            in.summary.days = {holiday_shift(c.worked, 0)};
        }
        const QStringList rows = earnings_of(priced(in));
        EXPECT_EQ(rows, c.row ? QStringList{QString::fromLatin1(c.row)} : QStringList())
            << c.work_days << " days from " << c.start_date;
    }

    // Without public holidays in the settings there is neither holiday row.
    PayInputs off = inputs(employee(PayType::Hourly, 50), "2026-12-21", "2026-12-27",
                           PayFrequency::Weekly);
    off.rules.public_holidays_on = false;
    const PayLine line = priced(off);
    EXPECT_TRUE(line.earnings.empty());
    EXPECT_EQ(line.hours.holiday.text(), "0.00");
}

TEST(PayLine, PublicHolidayWorkedByAMonthlyEmployee)
{
    // On a normal working day the salary already pays the day; on another, the full multiplier.
    const std::pair<const char*, const char*> cases[] = {
        {"2026-12-25", "Public holiday worked x2 | 8.00 h |  | 821.14"},
        {"2026-12-26", "Public holiday worked x2 | 8.00 h |  | 1642.29"},
    };
    for (const auto& [date, row] : cases) {
        PayInputs in = inputs(employee(PayType::Monthly, 20000), "2026-12-01", "2026-12-31");
        in.summary.holiday = 480;
        in.summary.days = {holiday_shift(date, 480)};
        // Row 0 is the salary; the holiday row must come straight after it.
        EXPECT_EQ(earnings_of(priced(in)).at(1), row) << date;
    }
}

TEST(PayLine, PremiumExemptEmployees)
{
    // The same hours are priced for both pay types. An exempt hourly employee still gets a row for
    // each kind of hours, at the plain rate, while an exempt salaried one gets only the salary.
    // The hours themselves stay on the line in both cases.
    const auto worked_premiums = [](PayType type, double rate) {
        EmployeeRecord e = employee(type, rate);
        e.premium_exempt = true;
        PayInputs in = april(e);
        in.summary.overtime = 600;
        in.summary.sunday = 300;
        in.summary.holiday = 480;
        in.summary.days = {holiday_shift("2026-04-06", 480)};
        return priced(in);
    };
    const PayLine hourly = worked_premiums(PayType::Hourly, 50);
    EXPECT_EQ(earnings_of(hourly), (QStringList{
                                       "Public holiday (not worked) | 18.00 h | 50.00 | 900.00",
                                       "Overtime x1 | 10.00 h | 50.00 | 500.00",
                                       "Sunday x1 | 5.00 h | 50.00 | 250.00",
                                       "Public holiday worked x1 | 8.00 h |  | 400.00",
                                   }));
    EXPECT_EQ(hourly.overtime_rate.text(), hourly.hourly_rate.text());

    // A salary high enough for the earnings threshold, but no premium rows and no warning.
    const PayLine monthly = worked_premiums(PayType::Monthly, 30000);
    EXPECT_EQ(earnings_of(monthly), QStringList{"Salary |  |  | 30000.00"});
    EXPECT_EQ(hour_texts(monthly), (QStringList{"0.00", "10.00", "5.00", "8.00"}));
    EXPECT_EQ(monthly.overtime_rate.text(), monthly.hourly_rate.text());
    EXPECT_TRUE(monthly.warnings.empty());
}

TEST(PayLine, UifExemptAndNotLiableForSdl)
{
    EmployeeRecord e = employee(PayType::Monthly, 20000);
    e.uif_exempt = true;
    PayInputs in = april(e);
    in.rules.sdl_liable = false;
    const PayLine line = priced(in);
    // An amount that does not apply is a bare 0, while one that was worked out and came to nothing
    // is 0.00. Comparing as text keeps the two apart.
    EXPECT_EQ(line.uif_employee.text(), "0");
    EXPECT_EQ(line.uif_employer.text(), "0");
    EXPECT_EQ(line.sdl.text(), "0");
    EXPECT_EQ(line.employer_cost.text(), line.gross.text());
    EXPECT_EQ(deductions_of(line), QStringList{"PAYE | 2115.00"});
}

TEST(PayLine, NothingToPay)
{
    // Without hours, leave or holidays each total must still be a proper 0.00 and both lists
    // empty. Holidays have to be off, because April's three would otherwise pay 27 hours.
    for (const bool uif_exempt : {false, true}) {
        EmployeeRecord e = employee(PayType::Hourly, 50);
        e.uif_exempt = uif_exempt;
        PayInputs in = april(e);
        in.rules.public_holidays_on = false;
        const PayLine line = priced(in);
        EXPECT_TRUE(line.earnings.empty());
        EXPECT_TRUE(line.deductions.empty());
        for (const Decimal& amount : {line.gross, line.total_deductions, line.net, line.paye,
                                      line.employer_cost, line.sdl}) {
            EXPECT_EQ(amount.text(), "0.00");
        }
        EXPECT_EQ(line.uif_employee.text(), uif_exempt ? "0" : "0.00");
        EXPECT_EQ(hour_texts(line), (QStringList{"0.00", "0.00", "0.00", "0.00"}));
    }
}

TEST(PayLine, WarningsInTheirOrder)
{
    // With a rate of 0 the public holidays of April come to nothing, so they must leave no row
    // behind. That makes the gross zero, and the deduction of 50 alone turns the net pay negative;
    // it is warned about, not refused or cut down.
    EmployeeRecord e = employee(PayType::Hourly, 0);
    e.date_of_birth = {};
    e.id_number = QStringLiteral("not a number");
    e.tax_number = QStringLiteral("   ");
    PayInputs in = april(e);
    in.summary.exceptions = {{day("2026-04-02"), QStringLiteral("Missing clock-out")},
                             {day("2026-04-09"), QStringLiteral("Missing clock-out")}};
    in.adjustments.other_deductions = 50;
    const PayLine line = priced(in);
    EXPECT_EQ(texts(line.warnings), (QStringList{
                                        "No pay rate set",
                                        "2 clock record(s) to check",
                                        "No date of birth, so age rebates weren't applied",
                                        "No tax number",
                                        "Deductions are more than the pay",
                                    }));
    // Without a note the deduction falls back to a general label.
    EXPECT_EQ(deductions_of(line), QStringList{"Other deductions | 50.00"});
    EXPECT_EQ(line.net.text(), "-50.00");
    EXPECT_EQ(line.uif_employee.text(), "0.00");
    EXPECT_EQ(line.sdl.text(), "0.00");
}

// Leave on a day with clocked hours pays the day twice unless a record is wrong: the line
// names such days last among its warnings and is still priced as recorded, so a half day of
// leave beside half a day worked pays both.
TEST(PayLine, LeaveOnADayWithClockedHoursIsNamedAndStillPaid)
{
    const struct {
        std::vector<const char*> leave;
        const char* warning;
    } cases[] = {
        {{"2026-12-14"}, "Leave on a day with clocked hours: 2026-12-14"},
        {{"2026-12-14", "2026-12-15", "2026-12-17"},
         "Leave on a day with clocked hours: 2026-12-14, 2026-12-15"},
        {{"2026-12-17"}, nullptr},  // a day without hours
        {{"2026-12-18"}, nullptr},  // clocked, but no minute of it counts
        {{}, nullptr},
    };
    for (const auto& c : cases) {
        PayInputs in = inputs(employee(PayType::Hourly, 42.5), "2026-12-01", "2026-12-31");
        in.pay_date = day("2026-12-31");
        // With a limit of 0 any pay at all is above it.
        in.rules.bcea_threshold = 0;  // so that the sixth warning stands before it
        in.summary.days = {worked("2026-12-14", 540), worked("2026-12-15", 270),
                           worked("2026-12-18", 0)};
        in.summary.ordinary = 810;
        // Always one day of leave, whatever dates the case lists. Pay follows this total while the
        // warning follows leave_dates, so the same two rows are expected in each case.
        in.summary.leave.add(LeaveType::Annual, 1.0);
        for (const char* date : c.leave) {
            in.leave_dates.push_back(day(date));
        }
        const PayLine line = priced(in);
        QStringList expected{"Above the BCEA earnings threshold: check overtime and Sunday terms"};
        if (c.warning) {
            expected << c.warning;
        }
        EXPECT_EQ(texts(line.warnings), expected) << c.leave.size();
        // Only the first two rows are compared; December's public holidays add another one after
        // them.
        EXPECT_EQ(earnings_of(line).mid(0, 2),
                  QStringList({"Ordinary hours | 13.50 h | 42.50 | 573.75",
                               "Annual leave | 9.00 h | 42.50 | 382.50"}));
    }
}

// What needs checking before the run is frozen changes no figure of the line: a break the
// clock-out ended (each of its days a problem too), and an inactive employee's hours or
// leave, which only a line of their own pays.
TEST(PayLine, BreaksEndedByTheClockOutAndAnInactiveEmployeesTimeAreNamed)
{
    const struct {
        bool active;
        qint64 minutes;
        double leave;
        std::vector<ClockedOutBreak> breaks;
        QStringList warnings;
    } cases[] = {
        {true, 480, 0.0, {}, {}},
        {true, 480, 0.0,
         {{day("2026-04-07"), BreakType::Lunch}, {day("2026-04-08"), BreakType::Tea},
          {day("2026-04-09"), BreakType::Lunch}},
         {"3 clock record(s) to check",
          "Lunch not ended before clocking out: 2026-04-07, 2026-04-09",
          "Tea not ended before clocking out: 2026-04-08"}},
        {false, 480, 0.0, {}, {"Inactive employee: included for hours and leave in this period"}},
        {false, 0, 0.5, {}, {"Inactive employee: included for hours and leave in this period"}},
        {false, 0, 0.0, {}, {}},  // kept by a run made while they were active
        {false, 480, 0.0, {{day("2026-04-08"), BreakType::Tea}},
         {"1 clock record(s) to check", "Tea not ended before clocking out: 2026-04-08",
          "Inactive employee: included for hours and leave in this period"}},
    };
    for (const auto& c : cases) {
        EmployeeRecord e = employee(PayType::Hourly, 50);
        e.is_active = c.active;
        PayInputs in = april(e);
        in.summary.ordinary = c.minutes;
        if (c.minutes > 0) {
            in.summary.days = {worked("2026-04-07", 480)};
        }
        in.summary.leave.add(LeaveType::Unpaid, c.leave);
        // Each break goes into both lists: as an exception it raises the count of records to
        // check, and as a break it is named by type with its days. Breaks of one type share a
        // warning, Lunch before Tea.
        for (const ClockedOutBreak& pause : c.breaks) {
            in.summary.clocked_out_breaks.push_back(pause);
            in.summary.exceptions.push_back(
                {pause.day, clocked_out_text(pause.type, {iso_text(pause.day)})});
        }
        const PayLine line = priced(in);
        EXPECT_EQ(texts(line.warnings), c.warnings) << c.active << " " << c.minutes;
        // Prices the same inputs with everything that causes a warning removed, then copies the
        // warnings over. The lines must then be equal in every field, which proves that the
        // warnings change no amount. This holds for an hourly employee; a salaried one would have
        // the salary cut.
        PayInputs unnamed = in;
        unnamed.employee.is_active = true;
        unnamed.summary.clocked_out_breaks.clear();
        unnamed.summary.exceptions.clear();
        PayLine figures = priced(unnamed);
        figures.warnings = line.warnings;
        EXPECT_EQ(figures, line);
    }
}

TEST(PayLine, EarningsThresholdIsExceededOnlyAboveIt)
{
    // The yearly pay is compared, so 20000 x 12 hits the limit exactly and gives no warning. One
    // cent of allowance becomes 0.12 over the year and is enough for one.
    const std::pair<const char*, bool> cases[] = {{"0.00", false}, {"0.01", true}};
    for (const auto& [allowance, warned] : cases) {
        PayInputs in = april(employee(PayType::Monthly, 20000));
        in.rules.bcea_threshold = dec("240000.00");
        in.adjustments.allowance = dec(allowance);
        EXPECT_EQ(texts(priced(in).warnings).contains(QStringLiteral(
                      "Above the BCEA earnings threshold: check overtime and Sunday terms")),
                  warned)
            << allowance;
    }
}

TEST(PayLine, QuantitiesRoundHalfToEvenAndAmountsHalfUp)
{
    // Half a day at 8.25 hours a day: 4.125 hours, and 4.125 times 3.00.
    EmployeeRecord e = employee(PayType::Hourly, 3);
    e.weekly_hours = 41.25;
    PayInputs in = april(e);
    in.summary.leave.add(LeaveType::Sick, 0.5);
    in.summary.leave.add(LeaveType::Unpaid, 2.0 / 3);
    in.rules.public_holidays_on = false;
    const PayLine line = priced(in);
    // The amount comes from the unrounded hours: 4.125 x 3.00 is 12.375, a tie that goes up to
    // 12.38. The quantity shown is the same kind of tie but goes to the even 4.12, and 4.12 x 3.00
    // would have given 12.36.
    EXPECT_EQ(earnings_of(line), QStringList{"Sick leave | 4.12 h | 3.00 | 12.38"});
    // Unpaid leave of an hourly employee is no row, but is shown as taken.
    EXPECT_EQ(line.leave_taken.at(LeaveType::Unpaid), 0.67);
}

TEST(PayLine, LabelsShowTheSettingsDigitsAndTheNote)
{
    Settings settings = Settings::defaults();
    // Same value as the default 1.5, but typed with two decimals. The label must repeat the digits
    // as set, so the rule may not drop trailing zeros.
    settings.set(Setting::OvertimeRate, QStringLiteral("1.50"));
    PayInputs in = april(employee(PayType::Hourly, 50));
    in.rules = pay_rules(settings);
    in.summary.overtime = 60;
    in.summary.sunday = 60;
    in.adjustments = {0, dec("250.00"), dec("10"), QStringLiteral("Loan repayment")};
    const PayLine line = priced(in);
    EXPECT_EQ(earnings_of(line), (QStringList{
                                     "Public holiday (not worked) | 27.00 h | 50.00 | 1350.00",
                                     "Overtime x1.50 | 1.00 h | 75.00 | 75.00",
                                     "Sunday x2 | 1.00 h | 100.00 | 100.00",
                                     "Bonus |  |  | 250.00",
                                 }));
    EXPECT_EQ(deductions_of(line).last(), "Loan repayment | 10.00");
}

TEST(PayLine, EmptyFieldsAndNoBalances)
{
    EmployeeRecord e = employee(PayType::Hourly, 50);
    e.tax_number.clear();
    e.job_title.clear();
    const PayLine line = priced(april(e));
    EXPECT_EQ(line.employee.tax_number, "");
    EXPECT_EQ(line.employee.job_title, "");
    // Balances that were never given stay absent; they must not turn into balances of zero days.
    EXPECT_FALSE(line.leave_balance);
}

TEST(PayLine, RefusedForAPayDateWithoutATaxTable)
{
    PayInputs in = april(employee(PayType::Hourly, 50));
    // The pay date alone picks the tax year: the period is still April 2026, but 1 March 2027
    // opens the 2028 year. The line is refused rather than taxed with an older table.
    in.pay_date = day("2027-03-01");
    EXPECT_EQ(test::refusal_of<PayrollError>([&in] { calculate_line(in); }),
              "Quillmere has no SARS tax table for the 2028 tax year yet. "
              "Please update the program before running this payroll.");
}

TEST(Quantity, ReadsBackOnlyTheTextItIsWrittenAs)
{
    const Quantity hours{dec("162.00"), QuantityUnit::Hours};
    const Quantity days{dec("-0.50"), QuantityUnit::Days};
    EXPECT_EQ(quantity_text(hours), "162.00 h");
    EXPECT_EQ(quantity_text(days), "-0.50 days");
    EXPECT_EQ(read_quantity(u"162.00 h"), hours);
    EXPECT_EQ(read_quantity(u"-0.50 days"), days);
    // Reading is strict: exactly one blank, a known unit, no plus sign, exponent or outer blanks.
    // A text that is accepted is therefore the one quantity_text would write.
    for (const char16_t* text : {u"", u"162.00", u"h", u" h", u"162.00 hours", u"162.00  h",
                                 u" 162.00 h", u"+162.00 h", u"1.62e2 h", u"162,00 h"}) {
        EXPECT_EQ(read_quantity(text), std::nullopt) << QString::fromUtf16(text).toStdString();
    }
}

TEST(HourlyRate, MonthlySalaryOverWeeksAndHoursUnrounded)
{
    // Rates and hours keep 28 significant digits, as this text and the 1.666... below show; cents
    // appear only in the amounts worked out from them. Rounding to 102.64 here would shift the
    // overtime and leave rows.
    EXPECT_EQ(hourly_rate(employee(PayType::Monthly, 20000)).text(),
              "102.6430587631511419040287401");
    EXPECT_EQ(hourly_rate(employee(PayType::Hourly, 37.5)).text(), "37.5");
    EmployeeRecord no_hours = employee(PayType::Monthly, 20000);
    no_hours.weekly_hours = 0;  // counts as 45
    EXPECT_EQ(hourly_rate(no_hours), hourly_rate(employee(PayType::Monthly, 20000)));
    EXPECT_EQ(hours_of(100).text(), "1.666666666666666666666666667");
    EXPECT_EQ(hours_of(450).text(), "7.5");
}

TEST(PayRules, ReadTheSettingsAsExactDecimals)
{
    const PayRules defaults = pay_rules(Settings::defaults());
    EXPECT_EQ(defaults.overtime_rate.text(), "1.5");
    // The trailing zero survives, which a detour through a double would lose.
    EXPECT_EQ(defaults.bcea_threshold.text(), "269600.90");
    EXPECT_TRUE(defaults.public_holidays_on);
    EXPECT_TRUE(defaults.sdl_liable);

    Settings settings = Settings::defaults();
    settings.set(Setting::SdlLiable, QStringLiteral("0"));
    EXPECT_FALSE(pay_rules(settings).sdl_liable);
    // Text that is no number is refused when the rules are read, before any line is priced, and
    // the message names the setting and its value.
    settings.set(Setting::HolidayRate, QStringLiteral("two"));
    EXPECT_EQ(test::refusal_of<DataError>([&settings] { pay_rules(settings); }),
              "The pay setting holiday_rate holds 'two', which is not a number.");
}

}  // namespace
}  // namespace qm
