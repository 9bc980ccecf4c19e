/*
 * Checks the text form of a payslip line in both directions: snapshot_text turns a ListedLine into
 * JSON text and read_snapshot turns that text back into a line. One hand-filled line, zoe_line,
 * feeds the exact-text test, the round trips and the spoilt texts, so a change to its values also
 * changes what those tests expect. A second, literal snapshot starts from the text side, where
 * zeros and empty strings must keep their spelling. The last test damages a good text one place at
 * a time and expects DataError for each.
 */
#include "core/pay_snapshot.h"

#include "base/errors.h"

#include "support/from_text.h"
#include "support/listed_line_printer.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

using test::day;
using test::dec;

// A line of an hourly employee whose names hold letters outside ASCII, adjusted with an
// allowance and a named deduction.
ListedLine zoe_line()
{
    ListedLine line;
    line.employee = {12,       "E012",   QStringLiteral("Zoë"), QStringLiteral("Ndlovu-Müller"),
                     "Picker", "Stores", "8606155009087",       "",
                     "HOURLY", "2020-01-06"};
    // Day arguments run start, end, pay date; the pay date falls inside the period here, so a swap
    // of end and pay date would show in the written text.
    line.period = {day("2026-04-01"), day("2026-04-30"), day("2026-04-24"), PayFrequency::Monthly};
    line.hours = {dec("162.00"), dec("10.00"), dec("0.00"), dec("0.00")};
    line.hourly_rate = dec("50.00");
    line.overtime_rate = dec("75.00");
    const Quantity ordinary{dec("162.00"), QuantityUnit::Hours};
    const Quantity overtime{dec("10.00"), QuantityUnit::Hours};
    // The amounts agree with each other: 162.00 x 50.00 = 8100.00 and 10.00 x 75.00 = 750.00,
    // which with the 100.00 allowance make the gross of 8950.00. The allowance has neither
    // quantity nor rate, and both come out as empty strings.
    line.earnings = {{"Ordinary hours", ordinary, dec("50.00"), dec("8100.00")},
                     {"Overtime x1.5", overtime, dec("75.00"), dec("750.00")},
                     {"Allowance", std::nullopt, std::nullopt, dec("100.00")}};
    // 540.25 + 89.50 + 50.00 = 679.75, and 8950.00 - 679.75 leaves the net of 8270.25. The quotes
    // in the last label make the writer escape them.
    line.deductions = {{"PAYE", dec("540.25")},
                       {"UIF", dec("89.50")},
                       {QStringLiteral("Uniform \"XL\""), dec("50.00")}};
    line.gross = dec("8950.00");
    line.total_deductions = dec("679.75");
    line.net = dec("8270.25");
    line.paye = dec("540.25");
    line.uif_employee = dec("89.50");
    line.uif_employer = dec("89.50");
    line.sdl = dec("89.50");
    // Gross plus the employer's UIF and SDL: 8950.00 + 89.50 + 89.50 = 9129.00.
    line.employer_cost = dec("9129.00");
    // Family and unpaid leave are left untouched, yet the expected text still lists them as 0.0.
    line.leave_taken.add(LeaveType::Annual, 1.0);
    line.leave_taken.add(LeaveType::Sick, 0.67);
    // The negative sick balance checks that a minus sign is written for leave numbers too.
    line.leave_balance = LeaveLeft{12.5, -2.25, 3.0};
    line.warnings = {"No tax number"};
    line.line_id = 31;
    line.allowance = dec("100.00");
    // An integer zero carries no decimals, so it is written as "0", unlike the "0.00" of the hours
    // above.
    line.bonus = 0;
    line.other_deductions = dec("50.00");
    line.deduction_note = QStringLiteral("Uniform \"XL\"");
    return line;
}

TEST(PaySnapshot, WritesTheLineInItsOwnFieldOrder)
{
    EXPECT_EQ(snapshot_text(zoe_line()),
              QStringLiteral(
                  R"({"employee": {"id": 12, "employee_no": "E012", "first_name": "Zo\u00eb", )"
                  R"("last_name": "Ndlovu-M\u00fcller", "job_title": "Picker", )"
                  R"("department": "Stores", )"
                  R"("id_number": "8606155009087", "tax_number": "", "pay_type": "HOURLY", )"
                  R"("start_date": "2020-01-06"}, )"
                  R"("period": {"start": "2026-04-01", "end": "2026-04-30", )"
                  R"("pay_date": "2026-04-24", "frequency": "MONTHLY"}, )"
                  R"("hours": {"ordinary": "162.00", "overtime": "10.00", "sunday": "0.00", )"
                  R"("holiday": "0.00"}, )"
                  R"("hourly_rate": "50.00", "overtime_rate": "75.00", )"
                  R"("earnings": [{"label": "Ordinary hours", "quantity": "162.00 h", )"
                  R"("rate": "50.00", "amount": "8100.00"}, )"
                  R"({"label": "Overtime x1.5", "quantity": "10.00 h", )"
                  R"("rate": "75.00", "amount": "750.00"}, {"label": "Allowance", "quantity": "", )"
                  R"("rate": "", "amount": "100.00"}], )"
                  R"("deductions": [{"label": "PAYE", "amount": "540.25"}, {"label": "UIF", )"
                  R"("amount": "89.50"}, {"label": "Uniform \"XL\"", "amount": "50.00"}], )"
                  R"("gross": "8950.00", "total_deductions": "679.75", "net": "8270.25", )"
                  R"("paye": "540.25", "uif_employee": "89.50", "uif_employer": "89.50", )"
                  R"("sdl": "89.50", "employer_cost": "9129.00", )"
                  R"("leave_taken": {"ANNUAL": 1.0, "SICK": 0.67, "FAMILY": 0.0, "UNPAID": 0.0}, )"
                  R"("leave_balance": {"ANNUAL": 12.5, "SICK": -2.25, "FAMILY": 3.0}, )"
                  R"("warnings": ["No tax number"], "line_id": 31, "allowance": "100.00", )"
                  R"("bonus": "0", "other_deductions": "50.00", )"
                  R"("deduction_note": "Uniform \"XL\""})"));
}

TEST(PaySnapshot, ReadsBackAsTheSameLine)
{
    ListedLine with_balances = zoe_line();
    // The emoji lies beyond U+FFFF, so QString holds it as two UTF-16 units; both have to be
    // escaped and joined again on reading.
    with_balances.employee.first_name = QString::fromUcs4(U"Zo\u00eb \U0001F600");
    // Two thirds has no finite decimal form, so a text shortened to 0.67 would read back as a
    // different double.
    with_balances.leave_taken.add(LeaveType::Family, 2.0 / 3.0);

    // The opposite extreme: no balance, empty lists and an empty note, which must come back as
    // just that.
    ListedLine without = zoe_line();
    without.leave_balance.reset();
    without.earnings.clear();
    without.deductions.clear();
    without.warnings.clear();
    without.deduction_note.clear();

    for (const ListedLine& line : {with_balances, without}) {
        const QString text = snapshot_text(line);
        // Every UTF-16 unit must be below 0x7f, so letters such as ü can appear only as escapes.
        EXPECT_TRUE(
            std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x7f; }));
        EXPECT_EQ(read_snapshot(text), line) << text.toStdString();
        // Comparing the texts as well catches a spelling that changes on the second pass even if
        // the two lines count as equal.
        EXPECT_EQ(snapshot_text(read_snapshot(text)), text);
    }
    // An absent balance is written as null with its key kept, and an empty list as [].
    EXPECT_TRUE(snapshot_text(without).contains(u"\"leave_balance\": null, \"warnings\": [], "));
}

// Stored snapshots read back into lines that write them out again byte for byte: the exact
// zeros of UIF and SDL not owed and of a line never adjusted stay "0", a negative zero stays
// "-0.00", and a row without a quantity or a unit rate keeps its empty texts.
TEST(PaySnapshot, AStoredSnapshotWritesOutAsItWasStored)
{
    // The figures hang together: 4615.38 + 821.14 - 1847.58 = 3588.94, and taking off 5000.00
    // gives the net of -1411.06. Between them the three earnings rows cover no quantity and no
    // rate, a quantity alone, and both with a negative rate.
    const QString stored = QStringLiteral(
        R"({"employee": {"id": 4, "employee_no": "E004", "first_name": "Jo", "last_name": "Botha", )"
        R"("job_title": "", "department": "", "id_number": "", "tax_number": "", "pay_type": "MONTHLY", )"
        R"("start_date": ""}, )"
        R"("period": {"start": "2026-11-02", "end": "2026-11-08", "pay_date": "2026-11-13", )"
        R"("frequency": "WEEKLY"}, )"
        R"("hours": {"ordinary": "40.00", "overtime": "1.67", "sunday": "0.00", "holiday": "8.00"}, )"
        R"("hourly_rate": "102.64", "overtime_rate": "153.96", )"
        R"("earnings": [{"label": "Salary", "quantity": "", "rate": "", "amount": "4615.38"}, )"
        R"({"label": "Public holiday worked x2", "quantity": "8.00 h", "rate": "", "amount": "821.14"}, )"
        R"({"label": "Unpaid leave", "quantity": "2.00 days", "rate": "-923.79", "amount": "-1847.58"}], )"
        R"("deductions": [{"label": "Loan", "amount": "5000.00"}], )"
        R"("gross": "3588.94", "total_deductions": "5000.00", "net": "-1411.06", "paye": "0.00", )"
        R"("uif_employee": "0", "uif_employer": "0", "sdl": "0", "employer_cost": "3588.94", )"
        R"("leave_taken": {"ANNUAL": 0.0, "SICK": 0.0, "FAMILY": 0.0, "UNPAID": 2.0}, )"
        R"("leave_balance": null, "warnings": ["No tax number", "Deductions are more than the pay"], )"
        R"("line_id": 9, "allowance": "-0.00", "bonus": "0", "other_deductions": "5000.00", )"
        R"("deduction_note": "Loan"})");
    const ListedLine line = read_snapshot(stored);
    EXPECT_EQ(snapshot_text(line), stored);
    EXPECT_EQ(snapshot_text(read_snapshot(snapshot_text(zoe_line()))), snapshot_text(zoe_line()));

    // The values, typed: the zeros keep their texts, the rows their quantities and rates.
    EXPECT_EQ(line.period, (LinePeriod{day("2026-11-02"), day("2026-11-08"), day("2026-11-13"),
                                       PayFrequency::Weekly}));
    // Texts are compared here because "0" and "0.00" are the same number and differ only in their
    // decimals.
    EXPECT_EQ(line.uif_employee.text(), "0");
    EXPECT_EQ(line.paye.text(), "0.00");
    EXPECT_EQ(line.allowance.text(), "-0.00");
    EXPECT_TRUE(line.net < 0);
    // An empty string reads as no value rather than zero, and quantity and rate are decided
    // separately: the second row has 8.00 hours but no rate.
    EXPECT_EQ(line.earnings[0].quantity, std::nullopt);
    EXPECT_EQ(line.earnings[1].rate, std::nullopt);
    // The unit comes from the suffix, "days" here and "h" for hours.
    EXPECT_EQ(line.earnings[2].quantity, (Quantity{dec("2.00"), QuantityUnit::Days}));
    EXPECT_EQ(line.earnings[2].rate, dec("-923.79"));
}

TEST(PaySnapshot, TextThatIsNoSnapshotIsADataError)
{
    const QString whole = snapshot_text(zoe_line());
    // Works on a copy, so whole stays intact for the next case. QString::replace leaves the text
    // unchanged when the part is not found; the snapshot would then read normally and the
    // EXPECT_THROW below would fail, so a part that no longer matches the writer's spelling shows
    // up.
    const auto spoilt = [&whole](const char* part, const char* instead) {
        return QString(whole).replace(QString::fromLatin1(part), QString::fromLatin1(instead));
    };
    // The first cases break the structure: empty text, an array, an employee that is a number,
    // then values of the wrong JSON type and a misspelt key. The later ones keep the type but not
    // the exact spelling; 5.4025e2 equals 540.25 and is still refused, as are a day that does not
    // exist, 31 April, and a frequency in mixed case.
    for (const QString& text : {QString(), QStringLiteral("[]"),
                                QStringLiteral(R"({"employee": 1})"),
                                spoilt(R"("net": "8270.25")", R"("net": 8270.25)"),
                                spoilt(R"("line_id": 31)", R"("line_id": 3.5)"),
                                spoilt(R"("SICK": 0.67)", R"("SICK": "0.67")"),
                                spoilt(R"("leave_balance": {)", R"("leave_balanc": {)"),
                                // Strings that are not the texts of the values they hold.
                                spoilt(R"("net": "8270.25")", R"("net": "8,270.25")"),
                                spoilt(R"("gross": "8950.00")", R"("gross": " 8950.00")"),
                                spoilt(R"("paye": "540.25")", R"("paye": "5.4025e2")"),
                                spoilt(R"("bonus": "0")", R"("bonus": "")"),
                                spoilt(R"("rate": "50.00")", R"("rate": "R 50.00")"),
                                spoilt(R"("quantity": "162.00 h")", R"("quantity": "162.00")"),
                                spoilt(R"("quantity": "162.00 h")", R"("quantity": "162 hours")"),
                                spoilt(R"("quantity": "162.00 h")", R"("quantity": "+162.00 h")"),
                                spoilt(R"("start": "2026-04-01")", R"("start": "2026-4-1")"),
                                spoilt(R"("end": "2026-04-30")", R"("end": "2026-04-31")"),
                                spoilt(R"("frequency": "MONTHLY")", R"("frequency": "Monthly")"),
                                spoilt(R"("ordinary": "162.00")", R"("ordinary": "162.00 h")")}) {
        // Another exception type fails the check as well. The loop carries on after a failure, and
        // the printed text tells which case it was.
        EXPECT_THROW(read_snapshot(text), DataError) << text.toStdString();
    }
}

}  // namespace
}  // namespace qm
