#include "core/leave_report.h"

#include "core/employees.h"
#include "core/leave.h"

#include "support/data_folder.h"
#include "support/from_text.h"
#include "support/seed.h"

namespace qm {
namespace {

using test::day;

// A row as its nine texts, as the leave page shows them.
QStringList cells(const LeaveReportRow& row)
{
    QStringList texts{row.no, row.name};
    texts.append(QStringList(row.taken.begin(), row.taken.end()));
    texts.append(QStringList(row.balance.begin(), row.balance.end()));
    return texts;
}

std::vector<QStringList> report(const char* start, const char* end)
{
    std::vector<QStringList> rows;
    for (const LeaveReportRow& row : report_rows({day(start), day(end)})) {
        rows.push_back(cells(row));
    }
    return rows;
}

class LeaveReportTest : public test::DataFolderTest {
protected:
    // Saves an employee with a PIN and the given fields and gives the stored record.
    static EmployeeRecord add_employee(const QString& number, const QString& first,
                                       const QString& last, const QVariantMap& fields = {})
    {
        QVariantMap values{{"employee_no", number}, {"first_name", first}, {"last_name", last},
                           {"pin", "1234"}};
        values.insert(fields);
        return test::stored_employee(save_employee(values));
    }

    // Opening balances stated on the employee's first day, so that nothing has accrued.
    static QVariantMap starting_on(const char* date, double annual, double sick_used = 0)
    {
        return {{"start_date", date}, {"leave_balance_date", date},
                {"opening_annual", annual}, {"opening_sick_used", sick_used}};
    }
};

TEST_F(LeaveReportTest, NoEmployeesGiveNoRows)
{
    EXPECT_TRUE(report_rows({day("2025-03-03"), day("2025-03-14")}).empty());
}

TEST_F(LeaveReportTest, EveryActiveEmployeeAndInactiveOnesWithLeaveInNameOrder)
{
    const QVariantMap inactive{{"is_active", false}};
    const EmployeeRecord bob = add_employee("E2", "Bob", "Abel", inactive);
    add_leave(bob, "ANNUAL", day("2025-03-05"), day("2025-03-05"), 0.5);
    add_employee("E1", "Ann", "Bee", starting_on("2025-03-14", 15, 2.5));
    add_employee("E3", "Cat", "Cox", inactive);  // no leave in the period: left out
    add_employee("E4", "Dan", "Dee", starting_on("2025-04-01", 15));  // starts after the period
    // A hundredth of a day over the 19 working days from 14 March to 10 April (21 March is
    // a public holiday), one of them in the period: far below a hundredth, still listed.
    const EmployeeRecord eve = add_employee("E5", "Eve", "Ell", inactive);
    add_leave(eve, "SICK", day("2025-03-14"), day("2025-04-10"), 0.01);
    add_employee("E6", "Fay", "Fox", starting_on("2025-03-14", -0.004));

    const std::vector<QStringList> expected = {
        {"E2", "Bob Abel", "0.5", "0", "0", "0", "-", "-", "-"},  // inactive, among the others
        {"E1", "Ann Bee", "0", "0", "0", "0", "15", "-2.5", "0"},
        {"E4", "Dan Dee", "0", "0", "0", "0", "-", "-", "-"},
        {"E5", "Eve Ell", "0", "0", "0", "0", "-", "-", "-"},
        {"E6", "Fay Fox", "0", "0", "0", "0", "-0", "0", "0"},  // rounded up to zero from below
    };
    EXPECT_EQ(report("2025-03-03", "2025-03-14"), expected);
}

TEST_F(LeaveReportTest, DaysTakenAreTheirSharesOfThePeriodRoundedToHundredths)
{
    const EmployeeRecord ann = add_employee("E1", "Ann", "Bee");
    const struct {
        const char* type;
        const char* first;
        const char* last;
        double days;
    } records[] = {
        {"ANNUAL", "2025-03-03", "2025-03-03", 0.5},
        {"ANNUAL", "2025-03-11", "2025-03-13", 1},    // three working days
        {"ANNUAL", "2025-03-17", "2025-03-20", 0.5},  // four: 21 March is a public holiday
        {"ANNUAL", "2025-03-31", "2025-04-03", 1.5},
        {"SICK", "2025-04-08", "2025-04-08", 1},
        {"FAMILY", "2025-04-09", "2025-04-09", 0.5},
        {"UNPAID", "2025-04-10", "2025-04-11", 2},
    };
    for (const auto& r : records) {
        add_leave(ann, r.type, day(r.first), day(r.last), r.days);
    }
    const struct {
        const char* start;
        const char* end;
        QStringList taken;  // ANNUAL, SICK, FAMILY, UNPAID
    } cases[] = {
        {"2025-03-03", "2025-03-03", {"0.5", "0", "0", "0"}},
        {"2025-03-04", "2025-03-04", {"0", "0", "0", "0"}},
        {"2025-03-13", "2025-03-13", {"0.33", "0", "0", "0"}},
        {"2025-03-20", "2025-03-20", {"0.12", "0", "0", "0"}},  // 0.125, the half to even
        {"2025-04-03", "2025-04-03", {"0.38", "0", "0", "0"}},  // 0.375
        {"2025-03-03", "2025-03-13", {"1.5", "0", "0", "0"}},
        {"2025-04-01", "2025-04-11", {"1.12", "1", "0.5", "2"}},  // 1.125
    };
    for (const auto& c : cases) {
        const std::vector<QStringList> rows = report(c.start, c.end);
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].mid(2, 4), c.taken) << c.start << " " << c.end;
    }
}

}  // namespace
}  // namespace qm
