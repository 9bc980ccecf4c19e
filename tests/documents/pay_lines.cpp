/*
 * Builds the pay run and the four pay lines in memory from literal texts, so that the document
 * tests can compare printed figures with known input. Small helpers turn texts into typed values,
 * line() puts together what the four lines have in common, and sample_lines() then sets the rates,
 * leave and other deductions on each line. No figure is calculated here: totals are typed in
 * beside the rows they belong to, so a changed row needs its gross, deductions and net changed by
 * hand.
 */
#include "pay_lines.h"

#include "support/from_text.h"

namespace qm::test {
namespace {

LeaveDays leave_days(double annual, double sick, double family, double unpaid)
{
    LeaveDays days;
    days.add(LeaveType::Annual, annual);
    days.add(LeaveType::Sick, sick);
    days.add(LeaveType::Family, family);
    days.add(LeaveType::Unpaid, unpaid);
    return days;
}

// The texts are read as UTF-8 because names such as "Zoë" and "Muñoz" hold letters outside ASCII.
// An empty text stays empty, which the payslip prints as a dash for the job title, department and
// tax number.
LineEmployee employee(const char* no, const char* first, const char* last, const char* job,
                      const char* department, const char* tax_number)
{
    LineEmployee employee;
    employee.employee_no = QString::fromUtf8(no);
    employee.first_name = QString::fromUtf8(first);
    employee.last_name = QString::fromUtf8(last);
    employee.job_title = QString::fromUtf8(job);
    employee.department = QString::fromUtf8(department);
    employee.tax_number = QString::fromUtf8(tax_number);
    return employee;
}

// Texts as the line's values are written: an earnings row, its quantity and rate empty
// when it has none.
struct Earning {
    const char* label;
    const char* quantity;
    const char* rate;
    const char* amount;
};

struct Deduction {
    const char* label;
    const char* amount;
};

// Filled by position from six bare texts, so the order of the fields matters: two swapped amounts
// would still compile.
struct Figures {
    const char* gross;
    const char* paye;
    const char* uif;
    const char* total_deductions;
    const char* net;
    const char* sdl;
};

LineHours hours(const char* ordinary, const char* overtime, const char* sunday, const char* holiday)
{
    return {dec(ordinary), dec(overtime), dec(sunday), dec(holiday)};
}

// Sets the parts that each line has. The id serves both the line and its employee, the period
// repeats the dates of november_run(), and the one UIF figure is used for the employee's and the
// employer's share. Rates, leave, balances, other deductions and the note are left to the caller.
ListedLine line(qint64 id, LineEmployee person, LineHours worked, std::vector<Earning> earnings,
                std::vector<Deduction> deductions, const Figures& figures)
{
    ListedLine line;
    line.line_id = id;
    line.employee = std::move(person);
    line.employee.id = id;
    line.period = {day("2026-11-01"), day("2026-11-30"), day("2026-11-25"), PayFrequency::Monthly};
    line.hours = worked;
    for (const Earning& item : earnings) {
        line.earnings.push_back(earning(item.label, item.quantity, item.rate, item.amount));
    }
    for (const Deduction& item : deductions) {
        line.deductions.push_back({QString::fromUtf8(item.label), dec(item.amount)});
    }
    line.gross = dec(figures.gross);
    line.paye = dec(figures.paye);
    line.uif_employee = dec(figures.uif);
    line.uif_employer = dec(figures.uif);
    line.total_deductions = dec(figures.total_deductions);
    line.net = dec(figures.net);
    line.sdl = dec(figures.sdl);
    return line;
}

}  // namespace

EarningsItem earning(const char* label, const char* quantity, const char* rate, const char* amount)
{
    EarningsItem item{QString::fromUtf8(label), std::nullopt, std::nullopt, dec(amount)};
    // An empty text leaves the quantity without a value, which is different from a quantity of
    // zero. The text carries its unit, as in "8.00 h" or "2.00 days", so read_quantity reads it
    // rather than dec.
    if (*quantity != '\0') {
        item.quantity = read_quantity(QString::fromLatin1(quantity)).value();
    }
    if (*rate != '\0') {
        item.rate = dec(rate);
    }
    return item;
}

PayRun november_run(RunStatus status)
{
    PayRun run;
    run.id = 7;
    run.frequency = PayFrequency::Monthly;
    run.start_date = day("2026-11-01");
    run.end_date = day("2026-11-30");
    run.pay_date = day("2026-11-25");
    run.status = status;
    run.created_at = "2026-11-20 09:00:00";
    return run;
}

std::vector<ListedLine> sample_lines()
{
    // The earnings 15000.00 + 1090.80 + 1500.00 make the gross of 17590.80; less deductions of
    // 1498.79 that leaves 16092.01 net. The angle brackets and ampersand in the uniform deduction
    // would show up any text printed without escaping.
    ListedLine salaried = line(
        1,
        employee("E001", "Thandi", "Nkosi", "Foreman", "Workshop", "0123456789"),
        hours("173.33", "8.00", "0.00", "0.00"),
        {{"Salary", "", "", "15000.00"},
         {"Overtime x1.5", "8.00 h", "136.35", "1090.80"},
         {"Allowance", "", "", "1500.00"}},
        {{"PAYE", "1200.00"}, {"UIF", "175.91"}, {"Uniform <2 sets> & boots", "122.88"}},
        {"17590.80", "1200.00", "175.91", "1498.79", "16092.01", "175.91"});
    salaried.hourly_rate = dec("76.98");
    salaried.overtime_rate = dec("115.47");
    salaried.leave_taken = leave_days(2.0, 0.0, 0.5, 0.0);
    salaried.leave_balance = LeaveLeft{12.5, 28.0, 3.0};
    // The summary prints this figure in its Other column while the payslip prints the deduction
    // rows, so it has to equal the rows beyond PAYE and UIF.
    salaried.other_deductions = dec("122.88");
    salaried.deduction_note = "Uniform <2 sets> & boots";

    ListedLine hourly = line(
        2, employee("-7", "@Ann", "Smith", "", "", ""),
        hours("160.00", "0.00", "4.50", "0.00"),
        {{"Ordinary hours", "160.00 h", "100.00", "16000.00"},
         {"Sunday x2", "4.50 h", "200.00", "900.00"}},
        {{"PAYE", "1200.00"}, {"UIF", "169.00"}},
        {"16900.00", "1200.00", "169.00", "1369.00", "15531.00", "169.00"});
    hourly.hourly_rate = dec("100.00");
    hourly.overtime_rate = dec("150.00");
    hourly.leave_taken = leave_days(0.0, 0.0, 0.0, 0.0);

    // UIF and SDL are written "0" rather than "0.00", to check that both print as R 0.00. The
    // quotes and the comma in the name are there to be printed unchanged.
    ListedLine exempt = line(
        3,
        employee("E003", "Jo \"JJ\"", "Botha, Jr", "Packer", "Stores", ""),
        hours("15.00", "0.00", "0.00", "0.00"), {{"Ordinary hours", "15.00 h", "100.00", "1500.00"}}, {},
        {"1500.00", "0.00", "0", "0.00", "1500.00", "0"});
    exempt.hourly_rate = dec("100.00");
    exempt.overtime_rate = dec("150.00");
    exempt.leave_taken = leave_days(0.0, 1.0, 0.0, 0.0);
    exempt.leave_balance = LeaveLeft{-2.5, 30.0, 3.0};

    // Gross is 2000.00 - 1847.55 = 152.45, and taking off 2000.03 gives -1847.58. Two days at
    // 923.78 would be 1847.56, a cent more than the amount held, so a document that multiplied
    // again instead of printing the amount would be found out.
    ListedLine overdrawn = line(
        4,
        employee("E004", "Zoë", "Muñoz", "Clerk", "Office", "9876543210"),
        hours("0.00", "0.00", "0.00", "0.00"),
        {{"Salary", "", "", "2000.00"}, {"Unpaid leave", "2.00 days", "-923.78", "-1847.55"}},
        {{"UIF", "1.52"}, {"Loan repayment", "1998.51"}},
        {"152.45", "0.00", "1.52", "2000.03", "-1847.58", "1.52"});
    overdrawn.hourly_rate = dec("10.26");
    overdrawn.overtime_rate = dec("15.39");
    overdrawn.leave_taken = leave_days(0.0, 0.0, 0.0, 2.0);
    overdrawn.leave_balance = LeaveLeft{0.67, 1.5, 0.0};
    overdrawn.other_deductions = dec("1998.51");
    overdrawn.deduction_note = "Loan repayment";

    return {salaried, hourly, exempt, overdrawn};
}

}  // namespace qm::test
