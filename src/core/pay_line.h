#pragma once
// One employee's pay for one pay period: the pay line. An hourly employee is paid for the
// ordinary hours clocked, for annual, sick and family responsibility leave at their normal
// hours a day, and for public holidays on a normal working day that were not worked; a
// monthly employee is paid the period's share of the salary (from the start date, and for
// one who has left up to their last day with hours or leave), less unpaid leave. Both are
// paid overtime, Sunday and public-holiday work at the multipliers of the settings (1 for a
// premium-exempt employee; none at all for a premium-exempt monthly one). PAYE, UIF and SDL
// follow, then the other deduction, net pay, the employer's cost and warnings for whoever
// runs the payroll.
//
// Pricing is a pure function of its inputs: the caller gathers the employee's record, the
// worked-hours summary, the balances and the settings, and nothing here reads the database.

#include "base/local_time.h"
#include "core/decimal.h"
#include "core/employees.h"
#include "core/leave.h"
#include "core/pay_codes.h"
#include "core/settings.h"
#include "core/timesheet.h"

#include <QDate>
#include <QString>
#include <QStringView>

#include <optional>
#include <vector>

namespace qm {

// Weeks in a month, which turn a monthly salary into an hourly rate: exactly 4.33.
inline constexpr Decimal WEEKS_PER_MONTH = Decimal::scaled(433, 2);
// The share of insurable pay that the employee, and again the employer, pay as UIF.
inline constexpr Decimal UIF_RATE = Decimal::scaled(1, 2);
// The monthly ceiling, in rand, of the earnings on which UIF is charged.
inline constexpr Decimal UIF_MONTHLY_CEILING = 17712;
// The Skills Development Levy on gross pay, paid by the employer alone.
inline constexpr Decimal SDL_RATE = Decimal::scaled(1, 2);

// The settings that price a line.
struct PayRules {
    Decimal overtime_rate;      // multipliers, with the digits as stored ("1.50" stays 1.50)
    Decimal holiday_rate;
    Decimal sunday_rate;        // for employees who don't normally work Sundays
    Decimal sunday_usual_rate;  // for those who do
    Decimal bcea_threshold;     // annual earnings, in rand
    bool public_holidays_on = true;
    bool sdl_liable = true;
};

// The pay rules of the settings (get_all), each number read as an exact decimal. A stored
// number that does not read is a DataError.
PayRules pay_rules(const Settings& settings);

// The line's adjustments, as stored with it; each is brought to cents when priced.
struct Adjustments {
    Decimal allowance;
    Decimal bonus;
    Decimal other_deductions;
    QString deduction_note;  // names the other deduction; "Other deductions" when empty
};

// Everything a line is priced from.
struct PayInputs {
    EmployeeRecord employee;  // the employee's current record
    QDate start;              // the period's first day
    QDate end;                // its last day, included
    QDate pay_date;
    PayFrequency frequency = PayFrequency::Monthly;
    Summary summary;  // employee_summary(employee, start, end): minutes, problems, leave days
    std::vector<QDate> leave_dates;  // leave_dates(employee, start, end): the days leave covers
    std::optional<LeaveBalances> balances;  // balances(employee, end)
    PayRules rules;
    Adjustments adjustments;
    // The day of pricing, which decides the century of a birth date in an ID number.
    QDate today = local_today();
};

// What an earnings row's quantity counts.
enum class QuantityUnit { Hours, Days };

// An earnings row's quantity: hours or days with two decimals, rounded half to even.
struct Quantity {
    Decimal value;
    QuantityUnit unit = QuantityUnit::Hours;
    bool operator==(const Quantity&) const = default;
};

// The quantity as a line shows it: its value, a blank and the unit, "162.00 h" or
// "2.00 days".
QString quantity_text(const Quantity& quantity);

// The quantity that quantity_text writes as exactly this text, or nothing.
std::optional<Quantity> read_quantity(QStringView text);

// An earnings row. A row without a quantity or a unit rate (a salary, an allowance) has
// none; the amount is never zero.
struct EarningsItem {
    QString label;
    std::optional<Quantity> quantity;
    std::optional<Decimal> rate;  // the unit rate in cents
    Decimal amount;
    bool operator==(const EarningsItem&) const = default;
};

struct DeductionItem {
    QString label;
    Decimal amount;  // never zero
    bool operator==(const DeductionItem&) const = default;
};

// The employee's details on the line, as their record held them when the line was priced:
// texts that the line carries to its payslip and its snapshot and that nothing works with,
// so each stays the text it was (an empty one included).
struct LineEmployee {
    qint64 id = 0;
    QString employee_no;
    QString first_name;
    QString last_name;
    QString job_title;
    QString department;
    QString id_number;
    QString tax_number;
    QString pay_type;
    QString start_date;
    bool operator==(const LineEmployee&) const = default;
};

// The first name, a blank and the surname, as on the employee's record.
QString full_name(const LineEmployee& employee);

struct LinePeriod {
    QDate start;
    QDate end;  // included
    QDate pay_date;
    PayFrequency frequency = PayFrequency::Monthly;
    bool operator==(const LinePeriod&) const = default;
};

// Hours with two decimals, rounded half to even: 450 minutes give 7.50.
struct LineHours {
    Decimal ordinary;
    Decimal overtime;
    Decimal sunday;
    Decimal holiday;  // public-holiday hours worked
    bool operator==(const LineHours&) const = default;
};

// Leave days left on the period's last day.
struct LeaveLeft {
    double annual = 0.0;
    double sick = 0.0;
    double family = 0.0;
    bool operator==(const LeaveLeft&) const = default;
};

// One employee's priced pay for one period. Every amount is in cents (20000.00, -1847.58),
// except the UIF of a UIF-exempt employee and the SDL of an employer not liable for it,
// which are the exact 0, written "0". gross is the sum of the earnings, total_deductions
// that of the deductions, and net their difference, each exactly. Lines compare by their
// values, so 0 and 0.00 compare equal; their texts (Decimal::text) tell them apart.
struct PayLine {
    LineEmployee employee;
    LinePeriod period;
    LineHours hours;
    Decimal hourly_rate;
    Decimal overtime_rate;
    std::vector<EarningsItem> earnings;
    std::vector<DeductionItem> deductions;
    Decimal gross;
    Decimal total_deductions;
    Decimal net;  // may be negative
    Decimal paye;
    Decimal uif_employee;
    Decimal uif_employer;  // always the same as uif_employee
    Decimal sdl;
    Decimal employer_cost;  // gross, the employer's UIF and SDL
    LeaveDays leave_taken;  // days in the period, rounded to two decimals
    std::optional<LeaveLeft> leave_balance;  // nothing when the employee has no balances
    std::vector<QString> warnings;
    bool operator==(const PayLine&) const = default;
};

// The employee's hourly rate, unrounded: the pay rate itself for an hourly employee, and for
// a monthly one the salary divided by WEEKS_PER_MONTH and by the weekly hours.
Decimal hourly_rate(const EmployeeRecord& employee);

// Minutes as hours, unrounded: 100 give 1.666666666666666666666666667.
Decimal hours_of(qint64 minutes);

// Prices the line. A PayrollError when the pay date's tax year has no tax table.
PayLine calculate_line(const PayInputs& inputs);

}  // namespace qm
