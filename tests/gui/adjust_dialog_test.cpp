/*
 * Checks the dialog that adjusts one pay line. The fixture signs in a clerk, seeds an employee and
 * makes a monthly run, so that there is a line to adjust. Tests fill the boxes by object name and
 * save, which gives a refusal text or nothing, and then read the line again to see what was
 * stored.
 */
#include "gui/adjust_dialog.h"

#include "core/access.h"
#include "db/database.h"

#include "support/data_folder.h"
#include "support/fake_dialogs.h"
#include "support/screens.h"
#include "support/seed.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace qm::gui {
namespace {

class AdjustDialogTest : public test::SignedInTest {
protected:
    AdjustDialogTest() : SignedInTest(QStringLiteral("clerk")) {}

    void SetUp() override
    {
        // The base comes first, and the employee before the run, because the tests need a run that
        // already holds a line for Ann Bee.
        SignedInTest::SetUp();
        test::seed_paid_employee("E1", "Ann", "Bee");
        run_ = create_run(PayFrequency::Monthly, QDate(2026, 11, 1), QDate(2026, 11, 30), QDate(2026, 11, 25), "boss");
    }

    // Read from the run anew on each call, so a dialog built after a save gets the stored amounts.
    // at(0) throws if the run has no line.
    ListedLine line() const { return run_lines(run_).at(0); }

    static QLineEdit* box(const AdjustDialog& dialog, const char* name)
    {
        return dialog.findChild<QLineEdit*>(name);
    }

    // The four boxes' texts.
    static QStringList texts(const AdjustDialog& dialog)
    {
        QStringList shown;
        for (const char* name : {"allowance", "bonus", "other", "note"}) {
            shown << box(dialog, name)->text();
        }
        return shown;
    }

    // Types the four texts, presses "Save" and gives the refusal shown, or nothing when the
    // dialog was accepted.
    std::optional<QString> save(AdjustDialog& dialog, const QStringList& typed)
    {
        // The same order as in texts(), so a typed list can be compared with what the dialog
        // shows. At most four texts fit.
        const char* names[] = {"allowance", "bonus", "other", "note"};
        for (int i = 0; i < typed.size(); ++i) {
            box(dialog, names[i])->setText(typed[i]);
        }
        return test::refusal_on_saving(dialog, dialogs);
    }

    qint64 run_ = 0;
    test::FakeDialogs dialogs;
};

TEST_F(AdjustDialogTest, ANeverAdjustedLineOpensWithZeros)
{
    const AdjustDialog dialog(nullptr, line());
    EXPECT_EQ(dialog.windowTitle(), "Adjust Ann Bee");
    EXPECT_EQ(dialog.minimumWidth(), 380);
    // Without a saved adjustment a zero shows as "0"; once the line has been saved it comes back
    // as "0.00".
    EXPECT_EQ(texts(dialog), QStringList({"0", "0", "0", ""}));
    EXPECT_EQ(box(dialog, "note")->placeholderText(), "e.g. Staff loan. Shows on the payslip");
    EXPECT_EQ(box(dialog, "allowance")->placeholderText(), "");
    EXPECT_EQ(test::form_labels(*dialog.findChild<QFormLayout*>()),
              QStringList({"Regular taxable allowance (R):", "Once-off bonus (R):",
                           "Other deduction after tax (R):", "Deduction is for:"}));
    EXPECT_EQ(dialog.findChildren<QPushButton*>().size(), 1);
}

TEST_F(AdjustDialogTest, TheNotesPlaceholderShowsWhole)
{
    const test::ProgramLook look;
    AdjustDialog dialog(nullptr, line());
    dialog.show();
    EXPECT_TRUE(test::shows_whole_placeholder(*box(dialog, "note")));
}

TEST_F(AdjustDialogTest, AnEmptyNameStillHasItsBlank)
{
    ListedLine nameless = line();
    nameless.employee.first_name.clear();
    EXPECT_EQ(AdjustDialog(nullptr, nameless).windowTitle(), "Adjust  Bee");
}

TEST_F(AdjustDialogTest, RefusalsKeepTheTextsAsTypedAndStoreNothing)
{
    struct Case {
        QStringList typed;  // allowance, bonus, other, note
        const char* refusal;
    };
    // The number check covers the boxes before the sign check does: "-5" with "abc" behind it is
    // told as no number. Blanks alone are refused too, whereas an empty box is saved as zero.
    const Case refused[] = {
        {{"12,50", "0", "0", ""}, "Amounts must be numbers."},
        {{"R100", "0", "0", ""}, "Amounts must be numbers."},
        {{"0", "   ", "0", ""}, "Amounts must be numbers."},
        {{"-5", "abc", "0", ""}, "Amounts must be numbers."},
        {{"0", "-5", "0", ""}, "Amounts can't be negative."},
        {{"0", "0", "-5", ""}, "Amounts can't be negative."},
        {{"0", "0", "200", ""}, "Please say what the other deduction is for. It shows on the payslip."},
        {{"0", "0", "200", "   "}, "Please say what the other deduction is for. It shows on the payslip."},
    };
    AdjustDialog dialog(nullptr, line());
    for (const Case& c : refused) {
        EXPECT_EQ(save(dialog, c.typed), c.refusal) << c.typed.join('|').toStdString();
        EXPECT_EQ(texts(dialog), c.typed);
    }
    EXPECT_EQ(line().other_deductions.text(), "0");
}

TEST_F(AdjustDialogTest, SavedAmountsComeBackWithTwoDecimals)
{
    {
        AdjustDialog dialog(nullptr, line());
        EXPECT_EQ(save(dialog, {"150", "0", "0", ""}), std::nullopt);
    }
    {
        AdjustDialog dialog(nullptr, line());
        EXPECT_EQ(texts(dialog), QStringList({"150.00", "0.00", "0.00", ""}));
        // 2.005 goes up to 2.01, a decimal rounding: the nearest binary double lies just below
        // 2.005 and would give 2.00. The empty allowance replaces 150.00 by zero, and the note
        // loses its outer blanks.
        EXPECT_EQ(save(dialog, {"", " 2.005 ", "200", "  Staff loan  "}), std::nullopt);
    }
    const AdjustDialog dialog(nullptr, line());
    EXPECT_EQ(texts(dialog), QStringList({"0.00", "2.01", "200.00", "Staff loan"}));

    db::Connection conn = db::get_connection();
    const std::vector<db::Row> audit =
        conn.query("SELECT username, detail FROM audit_log WHERE action = 'Pay line adjusted' ORDER BY id");
    ASSERT_EQ(audit.size(), 2u);
    EXPECT_EQ(audit[1].text("username"), "clerk");
    EXPECT_EQ(audit[1].text("detail"), QStringLiteral("Line %1").arg(line().line_id));
}

TEST_F(AdjustDialogTest, AFinalisedRunCantBeChanged)
{
    AdjustDialog dialog(nullptr, line());
    // The run is finalised while the dialog is open, so the refusal has to come from a check made
    // on saving, not from one made on opening.
    finalise_run(run_, "boss");
    EXPECT_EQ(save(dialog, {"100", "0", "0", ""}), "A finalised pay run can't be changed.");
}

}  // namespace
}  // namespace qm::gui
