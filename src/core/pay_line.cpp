#include "core/pay_line.h"

#include "base/local_time.h"
#include "core/age.h"
#include "core/clock_codes.h"
#include "core/code_texts.h"
#include "core/holidays.h"
#include "core/money.h"
#include "core/numbers.h"
#include "core/tax.h"

#include <QStringList>

#include <algorithm>
#include <array>
#include <set>

namespace qm {
namespace {

constexpr qint64 MINUTES_AN_HOUR = 60;
constexpr int MONTHS_A_YEAR = 12;
constexpr double DEFAULT_WEEKLY_HOURS = 45.0;

// The employee's and the period's figures for pricing, with every floating-point figure
// of the record and of the leave as an exact decimal: this is the one place where they
// cross over, each through its shortest round-trip text.
struct Figures {
    bool monthly = false;
    bool exempt = false;
    bool usual_sunday = false;
    Decimal pay_rate;
    Decimal weekly_hours;
    qint64 work_days = 0;
    Decimal annual_days;
    Decimal sick_days;
    Decimal family_days;
    Decimal unpaid_days;
};

Figures figures_of(const EmployeeRecord& employee, const LeaveDays& leave)
{
    Figures figures;
    figures.monthly = employee.pay_type == PayType::Monthly;
    figures.exempt = employee.premium_exempt;
    figures.usual_sunday = employee.works_sundays;
    figures.pay_rate = Decimal::from_double(employee.pay_rate);
    figures.weekly_hours = Decimal::from_double(
        employee.weekly_hours == 0.0 ? DEFAULT_WEEKLY_HOURS : employee.weekly_hours);
    figures.work_days = days_per_week(employee);
    figures.annual_days = Decimal::from_double(leave.at(LeaveType::Annual));
    figures.sick_days = Decimal::from_double(leave.at(LeaveType::Sick));
    figures.family_days = Decimal::from_double(leave.at(LeaveType::Family));
    figures.unpaid_days = Decimal::from_double(leave.at(LeaveType::Unpaid));
    return figures;
}

Decimal rate_of(const Figures& figures)
{
    return figures.monthly ? figures.pay_rate / WEEKS_PER_MONTH / figures.weekly_hours
                           : figures.pay_rate;
}

bool is_normal_working_day(QDate day, const Figures& figures)
{
    return day.dayOfWeek() - 1 < figures.work_days;
}

// Hours and quantities keep two decimals, rounded half to even.
Decimal two_places(const Decimal& value)
{
    return value.rounded(2, Rounding::HalfEven);
}

constexpr CodeTexts<QuantityUnit, 2> UNIT_TEXTS({"h", "days"});

// The earnings rows and their sum.
class Earnings {
public:
    // Adds a row unless its amount comes to zero cents; the quantity, the unit rate and the
    // amount are rounded, each on its own.
    void earn(const QString& label, const std::optional<Quantity>& quantity,
              const std::optional<Decimal>& unit_rate, const Decimal& amount)
    {
        const Decimal cents = money(amount);
        if (cents.is_zero()) {
            return;
        }
        std::optional<Quantity> shown;
        if (quantity) {
            shown = Quantity{two_places(quantity->value), quantity->unit};
        }
        std::optional<Decimal> rate_cents;
        if (unit_rate) {
            rate_cents = money(*unit_rate);
        }
        items_.push_back({label, shown, rate_cents, cents});
        total_ += cents;
    }

    const std::vector<EarningsItem>& items() const { return items_; }
    const Decimal& total() const { return total_; }

private:
    std::vector<EarningsItem> items_;
    Decimal total_;
};

constexpr QuantityUnit HOURS = QuantityUnit::Hours;
constexpr QuantityUnit DAYS = QuantityUnit::Days;

// The last day of the period with worked minutes or leave of an employee who has left
// (is inactive): the line is theirs because of those days, so their salary runs to it.
// Nothing for an active employee, and for a leaver without either.
std::optional<QDate> leaver_last_day(const PayInputs& in)
{
    if (in.employee.is_active) {
        return std::nullopt;
    }
    std::optional<QDate> last;
    if (!in.leave_dates.empty()) {
        last = in.leave_dates.back();
    }
    for (const DayHours& day : in.summary.days) {
        if (day.worked > 0 && (!last || day.day > *last)) {
            last = day.day;
        }
    }
    return last;
}

// The monthly salary's share for the period: a whole period's, cut in proportion to working
// days for an employee who started after the period's first day, and for a leaver to the
// working days up to `salary_to`, their last day with hours or leave, included.
Decimal salary_of(const PayInputs& in, const Figures& figures, int periods,
                  const std::optional<QDate>& salary_to)
{
    const Decimal salary = figures.pay_rate * MONTHS_A_YEAR / periods;
    const std::optional<QDate>& started = in.employee.start_date.value();
    const bool started_late = started && *started > in.start;
    if (!started_late && !salary_to) {
        return salary;
    }
    const int whole = working_days(in.employee, in.start, in.end);
    const int part = working_days(in.employee, started_late ? *started : in.start,
                                  salary_to.value_or(in.end));
    return whole == 0 ? Decimal(0) : salary * part / whole;
}

// The public holidays of the period on a normal working day, from the employee's start,
// on which no counted shift started.
int holidays_not_worked(const PayInputs& in, const Figures& figures)
{
    std::set<QDate> worked;
    for (const DayHours& day : in.summary.days) {
        worked.insert(day.day);
    }
    const std::optional<QDate>& started = in.employee.start_date.value();
    const QDate first = started ? std::max(in.start, *started) : in.start;
    int count = 0;
    for (QDate day = first; day <= in.end; day = day.addDays(1)) {
        if (holiday_name(day) && is_normal_working_day(day, figures) && !worked.contains(day)) {
            ++count;
        }
    }
    return count;
}

struct HolidayWork {
    Decimal hours;
    Decimal pay;
};

// Hours worked on public holidays and their pay. A monthly employee's salary already pays
// a holiday on a normal working day, so only the multiplier above 1 is added for it.
HolidayWork holiday_work(const PayInputs& in, const Figures& figures, const Decimal& rate,
                         const Decimal& multiplier)
{
    HolidayWork work;
    for (const DayHours& day : in.summary.days) {
        if (day.holiday == 0) {
            continue;
        }
        const Decimal hours = hours_of(day.holiday);
        const Decimal factor = figures.monthly && is_normal_working_day(day.day, figures)
                                   ? multiplier - 1
                                   : multiplier;
        work.hours += hours;
        work.pay += hours * rate * factor;
    }
    return work;
}

// The days of the period with clocked hours that leave covers too, as ISO dates: a day
// paid twice, as worked and as leave, unless one of the records is wrong.
QStringList leave_on_worked_days(const PayInputs& in)
{
    QStringList days;
    for (const DayHours& day : in.summary.days) {
        if (day.worked > 0
            && std::binary_search(in.leave_dates.begin(), in.leave_dates.end(), day.day)) {
            days << iso_text(day.day);
        }
    }
    return days;
}

// The period's days on which the clock-out ended a break of that type, as ISO dates.
QStringList clocked_out_days(const Summary& summary, BreakType type)
{
    QStringList days;
    for (const ClockedOutBreak& pause : summary.clocked_out_breaks) {
        if (pause.type == type) {
            days << iso_text(pause.day);
        }
    }
    return days;
}

// The figures of a priced line that its warnings speak of.
struct Priced {
    int periods = 0;
    Decimal gross;
    Decimal net;
    bool aged = false;               // the age for the rebates was known
    std::optional<QDate> salary_to;  // the last day of a salaried leaver's period paid
};

// What whoever runs the payroll should check before paying the line, in this order; none
// of it changes a figure.
std::vector<QString> line_warnings(const PayInputs& in, const Figures& figures,
                                   const Priced& priced)
{
    const EmployeeRecord& employee = in.employee;
    const Summary& summary = in.summary;
    std::vector<QString> warnings;
    if (figures.pay_rate.is_zero()) {
        warnings.push_back(QStringLiteral("No pay rate set"));
    }
    if (!summary.exceptions.empty()) {
        warnings.push_back(QString::number(summary.exceptions.size())
                           + QStringLiteral(" clock record(s) to check"));
    }
    for (const BreakName& name : BREAK_NAMES) {
        if (const QStringList days = clocked_out_days(summary, name.type); !days.isEmpty()) {
            warnings.push_back(clocked_out_text(name.type, days));
        }
    }
    if (!priced.aged) {
        warnings.push_back(QStringLiteral("No date of birth, so age rebates weren't applied"));
    }
    if (employee.tax_number.trimmed().isEmpty()) {
        warnings.push_back(QStringLiteral("No tax number"));
    }
    if (priced.net < 0) {
        warnings.push_back(QStringLiteral("Deductions are more than the pay"));
    }
    if (!figures.exempt && priced.gross * priced.periods > in.rules.bcea_threshold) {
        warnings.push_back(
            QStringLiteral("Above the BCEA earnings threshold: check overtime and Sunday terms"));
    }
    if (!employee.is_active && summary.worked_or_on_leave()) {
        warnings.push_back(
            QStringLiteral("Inactive employee: included for hours and leave in this period"));
    }
    if (priced.salary_to) {
        warnings.push_back(QStringLiteral("Salary paid up to the last day with hours or leave: ")
                           + iso_text(*priced.salary_to));
    }
    if (const QStringList days = leave_on_worked_days(in); !days.isEmpty()) {
        warnings.push_back(QStringLiteral("Leave on a day with clocked hours: ")
                           + days.join(QStringLiteral(", ")));
    }
    return warnings;
}

LineEmployee line_employee(const EmployeeRecord& e)
{
    return {e.id,         e.employee_no, e.first_name,
            e.last_name,  e.job_title,   e.department,
            e.id_number,  e.tax_number,  pay_type_text(e.pay_type),
            shown_date(e.start_date)};
}

LeaveDays rounded_leave(const LeaveDays& leave)
{
    LeaveDays taken;
    for (const auto& [type, days] : leave) {
        taken.add(type, round_places(days, 2));
    }
    return taken;
}

}  // namespace

PayRules pay_rules(const Settings& settings)
{
    const auto pay_setting = [&](Setting setting) {
        return settings.number<Decimal>(setting, SettingReader::Pay);
    };
    PayRules rules;
    rules.overtime_rate = pay_setting(Setting::OvertimeRate);
    rules.holiday_rate = pay_setting(Setting::HolidayRate);
    rules.sunday_rate = pay_setting(Setting::SundayRate);
    rules.sunday_usual_rate = pay_setting(Setting::SundayUsualRate);
    rules.bcea_threshold = pay_setting(Setting::BceaThreshold);
    rules.public_holidays_on = settings.is_on(Setting::PublicHolidaysOn);
    rules.sdl_liable = settings.is_on(Setting::SdlLiable);
    return rules;
}

QString quantity_text(const Quantity& quantity)
{
    return quantity.value.text() + u' ' + UNIT_TEXTS.text(quantity.unit);
}

std::optional<Quantity> read_quantity(QStringView text)
{
    const qsizetype blank = text.lastIndexOf(u' ');
    const std::optional<QuantityUnit> unit = UNIT_TEXTS.read(text.mid(blank + 1));
    if (blank < 0 || !unit) {
        return std::nullopt;
    }
    const std::optional<Decimal> value = Decimal::read(text.left(blank));
    if (!value) {
        return std::nullopt;
    }
    const Quantity quantity{*value, *unit};
    // Only the quantity's own text: no blanks, signs or exponents that it does not write.
    return quantity_text(quantity) == text ? std::optional(quantity) : std::nullopt;
}

QString full_name(const LineEmployee& employee)
{
    return employee.first_name + u' ' + employee.last_name;
}

Decimal hourly_rate(const EmployeeRecord& employee)
{
    return rate_of(figures_of(employee, LeaveDays()));
}

Decimal hours_of(qint64 minutes)
{
    return Decimal(minutes) / MINUTES_AN_HOUR;
}

PayLine calculate_line(const PayInputs& in)
{
    const EmployeeRecord& employee = in.employee;
    const Summary& summary = in.summary;
    const PayRules& rules = in.rules;
    const Figures figures = figures_of(employee, summary.leave);
    const int periods = periods_a_year(in.frequency);
    const Decimal rate = rate_of(figures);
    const Decimal day_hours = figures.weekly_hours / figures.work_days;
    const Decimal one = 1;
    const Decimal overtime_multiplier = figures.exempt ? one : rules.overtime_rate;
    const Decimal holiday_multiplier = figures.exempt ? one : rules.holiday_rate;
    const Decimal sunday_multiplier = figures.exempt ? one
                                      : figures.usual_sunday ? rules.sunday_usual_rate
                                                             : rules.sunday_rate;
    // A monthly employee who normally works Sundays has them paid by the salary already.
    const Decimal sunday_factor =
        figures.monthly && figures.usual_sunday ? sunday_multiplier - 1 : sunday_multiplier;
    const bool premiums = !(figures.monthly && figures.exempt);
    // A salaried leaver is paid up to their last day with hours or leave.
    const std::optional<QDate> salary_to = figures.monthly ? leaver_last_day(in) : std::nullopt;
    const HolidayWork holidays = holiday_work(in, figures, rate, holiday_multiplier);

    const Decimal allowance = money(in.adjustments.allowance);
    const Decimal bonus = money(in.adjustments.bonus);
    const Decimal other_deductions = money(in.adjustments.other_deductions);

    Earnings earnings;
    if (figures.monthly) {
        earnings.earn(QStringLiteral("Salary"), std::nullopt, std::nullopt,
                      salary_of(in, figures, periods, salary_to));
    } else {
        const Decimal ordinary = hours_of(summary.ordinary);
        earnings.earn(QStringLiteral("Ordinary hours"), Quantity{ordinary, HOURS}, rate,
                      ordinary * rate);
        const std::pair<const char*, Decimal> paid_leave[] = {
            {"Annual leave", figures.annual_days},
            {"Sick leave", figures.sick_days},
            {"Family responsibility leave", figures.family_days},
        };
        for (const auto& [label, days] : paid_leave) {
            if (!days.is_zero()) {
                const Decimal hours = days * day_hours;
                earnings.earn(QString::fromLatin1(label), Quantity{hours, HOURS}, rate,
                              hours * rate);
            }
        }
        if (rules.public_holidays_on) {
            if (const int count = holidays_not_worked(in, figures); count > 0) {
                const Decimal hours = day_hours * count;
                earnings.earn(QStringLiteral("Public holiday (not worked)"),
                              Quantity{hours, HOURS}, rate, hours * rate);
            }
        }
    }
    if (premiums) {
        const Decimal overtime = hours_of(summary.overtime);
        earnings.earn(QStringLiteral("Overtime x") + overtime_multiplier.text(),
                      Quantity{overtime, HOURS}, rate * overtime_multiplier,
                      overtime * rate * overtime_multiplier);
        const Decimal sunday = hours_of(summary.sunday);
        earnings.earn(QStringLiteral("Sunday x") + sunday_multiplier.text(),
                      Quantity{sunday, HOURS}, rate * sunday_factor,
                      sunday * rate * sunday_factor);
        earnings.earn(QStringLiteral("Public holiday worked x") + holiday_multiplier.text(),
                      Quantity{holidays.hours, HOURS}, std::nullopt, holidays.pay);
    }
    if (figures.monthly && !figures.unpaid_days.is_zero()) {
        earnings.earn(QStringLiteral("Unpaid leave"), Quantity{figures.unpaid_days, DAYS},
                      -(rate * day_hours), -(figures.unpaid_days * rate * day_hours));
    }
    earnings.earn(QStringLiteral("Allowance"), std::nullopt, std::nullopt, allowance);
    earnings.earn(QStringLiteral("Bonus"), std::nullopt, std::nullopt, bonus);
    const Decimal gross = earnings.total();

    const std::optional<int> age = age_at_tax_year_end(employee, in.pay_date, in.today);
    const Decimal paye = paye_for_period(gross - bonus, bonus, periods, employee.medical_members,
                                         age, in.pay_date);

    Decimal uif;  // the exact 0, written "0", for a UIF-exempt employee
    if (!employee.uif_exempt) {
        const Decimal insurable = std::min(gross, UIF_MONTHLY_CEILING * MONTHS_A_YEAR / periods);
        uif = money(std::max(Decimal(0), insurable) * UIF_RATE);
    }
    const Decimal sdl = rules.sdl_liable ? money(std::max(Decimal(0), gross) * SDL_RATE) : Decimal(0);

    std::vector<DeductionItem> deductions;
    Decimal total_deductions;
    const auto deduct = [&](const QString& label, const Decimal& amount) {
        if (!amount.is_zero()) {
            deductions.push_back({label, amount});
            total_deductions += amount;
        }
    };
    deduct(QStringLiteral("PAYE"), paye);
    deduct(QStringLiteral("UIF"), uif);
    const QString& note = in.adjustments.deduction_note;
    deduct(note.isEmpty() ? QStringLiteral("Other deductions") : note, other_deductions);
    const Decimal net = gross - total_deductions;

    PayLine line;
    line.employee = line_employee(employee);
    line.period = {in.start, in.end, in.pay_date, in.frequency};
    line.hours = {two_places(hours_of(summary.ordinary)), two_places(hours_of(summary.overtime)),
                  two_places(hours_of(summary.sunday)), two_places(holidays.hours)};
    line.hourly_rate = money(rate);
    line.overtime_rate = money(rate * overtime_multiplier);
    line.earnings = earnings.items();
    line.deductions = std::move(deductions);
    line.gross = money(gross);
    line.total_deductions = money(total_deductions);
    line.net = money(net);
    line.paye = paye;
    line.uif_employee = uif;
    line.uif_employer = uif;
    line.sdl = sdl;
    line.employer_cost = money(gross + uif + sdl);
    line.leave_taken = rounded_leave(summary.leave);
    if (in.balances) {
        line.leave_balance = LeaveLeft{in.balances->annual, in.balances->sick, in.balances->family};
    }
    line.warnings = line_warnings(in, figures, {periods, gross, net, age.has_value(), salary_to});
    return line;
}

}  // namespace qm
