#include "core/pay_snapshot.h"

#include "core/errors.h"

#include "support/listed_line_printer.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

// A line of an hourly employee whose names hold letters outside ASCII, adjusted with an
// allowance and a named deduction.
ListedLine zoe_line()
{
    ListedLine line;
    line.employee = {12,       "E012",   QStringLiteral("Zoë"), QStringLiteral("Ndlovu-Müller"),
                     "Picker", "Stores", "8606155009087",       "",
                     "HOURLY", "2020-01-06"};
    line.period = {"2026-04-01", "2026-04-30", "2026-04-24", "MONTHLY"};
    line.hours = {"162.00", "10.00", "0.00", "0.00"};
    line.hourly_rate = "50.00";
    line.overtime_rate = "75.00";
    line.earnings = {{"Ordinary hours", "162.00 h", "50.00", "8100.00"},
                     {"Overtime x1.5", "10.00 h", "75.00", "750.00"},
                     {"Allowance", "", "", "100.00"}};
    line.deductions = {
        {"PAYE", "540.25"}, {"UIF", "89.50"}, {QStringLiteral("Uniform \"XL\""), "50.00"}};
    line.gross = "8950.00";
    line.total_deductions = "679.75";
    line.net = "8270.25";
    line.paye = "540.25";
    line.uif_employee = "89.50";
    line.uif_employer = "89.50";
    line.sdl = "89.50";
    line.employer_cost = "9129.00";
    line.leave_taken.add(u"ANNUAL", 1.0);
    line.leave_taken.add(u"SICK", 0.67);
    line.leave_balance = LeaveLeft{12.5, -2.25, 3.0};
    line.warnings = {"No tax number"};
    line.line_id = 31;
    line.allowance = "100.00";
    line.bonus = "0";
    line.other_deductions = "50.00";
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
    with_balances.employee.first_name = QString::fromUcs4(U"Zo\u00eb \U0001F600");
    with_balances.leave_taken.add(u"FAMILY", 2.0 / 3.0);

    ListedLine without = zoe_line();
    without.leave_balance.reset();
    without.earnings.clear();
    without.deductions.clear();
    without.warnings.clear();
    without.deduction_note.clear();

    for (const ListedLine& line : {with_balances, without}) {
        const QString text = snapshot_text(line);
        EXPECT_TRUE(
            std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x7f; }));
        EXPECT_EQ(read_snapshot(text), line) << text.toStdString();
    }
    EXPECT_TRUE(snapshot_text(without).contains(u"\"leave_balance\": null, \"warnings\": [], "));
}

TEST(PaySnapshot, TextThatIsNoSnapshotIsADataError)
{
    const QString whole = snapshot_text(zoe_line());
    const auto spoilt = [&whole](const char* part, const char* instead) {
        return QString(whole).replace(QString::fromLatin1(part), QString::fromLatin1(instead));
    };
    for (const QString& text : {QString(), QStringLiteral("[]"),
                                QStringLiteral(R"({"employee": 1})"),
                                spoilt(R"("net": "8270.25")", R"("net": 8270.25)"),
                                spoilt(R"("line_id": 31)", R"("line_id": 3.5)"),
                                spoilt(R"("SICK": 0.67)", R"("SICK": "0.67")"),
                                spoilt(R"("leave_balance": {)", R"("leave_balanc": {)")}) {
        EXPECT_THROW(read_snapshot(text), DataError) << text.toStdString();
    }
}

}  // namespace
}  // namespace qm
