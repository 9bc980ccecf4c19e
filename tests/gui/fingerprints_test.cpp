/*
 * Drives one employee's fingerprint dialog against a scripted scanner and prepared answers, and
 * checks what it shows, stores and writes to the audit log. The fixture seeds two employees; a
 * test stores what it needs, calls open() to list the drivers and build the dialog, then clicks
 * the real controls. Scans run in the background, so tests wait in the event loop until the button
 * is enabled again or no task is running. The last two tests close the dialog while a capture is
 * held, and check when the scanner is closed and that nothing is enrolled.
 */
#include "gui/fingerprints.h"

#include "core/fingerprint_matching.h"
#include "db/database.h"
#include "gui/task.h"

#include "support/data_folder.h"
#include "support/fake_dialogs.h"
#include "support/fake_scanner.h"
#include "support/screens.h"
#include "support/seed.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace qm::gui {
namespace {

using namespace std::chrono_literals;
using test::FakeScanner;

// Used both where this prompt is expected and where it must not appear, so a change of wording
// can't leave the second check passing for nothing.
const QString ENROLLED = "Enrolled. Ask them to test it on the terminal.";

class FingerprintDialogTest : public test::SignedInTest {
protected:
    void SetUp() override
    {
        SignedInTest::SetUp();
        ann = test::seed_employee("E1", "Ann", "Bee");
        bob = test::seed_employee("E2", "Bob", "Cox");
    }

    void TearDown() override
    {
        // The dialog goes first, so that it does not outlive what the base fixture set up.
        dialog.reset();
        SignedInTest::TearDown();
    }

    // Opens the dialog for Ann, with the scanner plugged in when one is given.
    void open(bool with_scanner)
    {
        drivers.reset();  // before the new list goes in: the old one empties the list as it goes
        // The driver hands over the fixture's own fake, so a test scripts and counts calls on the
        // very scanner that the dialog uses. An empty list stands for no scanner plugged in.
        drivers = std::make_unique<test::ScopedDrivers>(
            with_scanner ? std::vector<std::shared_ptr<ScannerDriver>>{std::make_shared<test::FakeDriver>(scanner)}
                         : std::vector<std::shared_ptr<ScannerDriver>>{});
        // The dialog shows the consent and fingers already stored when it is built, so
        // enrol_directly() and set_consent() belong before open().
        dialog = std::make_unique<FingerprintDialog>(nullptr, test::stored_employee(ann),
                                                     EnrolTimings{0ms});
    }

    // Enrols through the core functions, past the dialog. Giving the same sample three times makes
    // the scans match each other. Consent is recorded on the way, so a dialog opened afterwards
    // starts with its box checked.
    void enrol_directly(qint64 employee, const QString& finger, const char* sample)
    {
        set_consent(employee, true, "boss");
        enrol(*scanner, employee, finger, {sample, sample, sample}, "boss");
    }

    // Found by type alone: a second check box or table in the dialog could make these return the
    // wrong one.
    QCheckBox* consent() const { return dialog->findChild<QCheckBox*>(); }
    QTableView* table() const { return dialog->findChild<QTableView*>(); }
    QString prompt() const { return dialog->findChild<QLabel*>("prompt")->text(); }
    QString status() const { return dialog->findChild<QLabel*>("status")->text(); }

    QPushButton* button(const QString& text) const { return test::find_button(dialog.get(), text); }

    // Presses "Scan finger" and waits until the scans have ended in the prompt.
    void scan(const std::vector<FakeScanner::Capture>& captures)
    {
        scanner->script(captures);
        button("Scan finger")->click();
        // The click returns while the scans are still running. Without this check the wait below
        // would also pass at once for a click that started nothing.
        EXPECT_FALSE(button("Scan finger")->isEnabled());
        EXPECT_TRUE(QTest::qWaitFor([this] { return button("Scan finger")->isEnabled(); }, 5000));
    }

    QStringList table_column(int column) const { return test::shown_column(*table(), column); }

    static QStringList audit_actions()
    {
        QStringList actions;
        db::Connection conn = db::get_connection();
        // Oldest first, so back() is the latest fingerprint entry.
        for (const db::Row& row : conn.query("SELECT action, detail FROM audit_log WHERE action LIKE 'Fingerprint%' ORDER BY id")) {
            actions << row.text("action") + ": " + row.text("detail");
        }
        return actions;
    }

    qint64 ann = 0;
    qint64 bob = 0;
    // One scanner serves every open() of a test, so its call counts run on from one dialog to the
    // next.
    std::shared_ptr<FakeScanner> scanner = std::make_shared<FakeScanner>();
    test::FakeDialogs answers;
    std::unique_ptr<test::ScopedDrivers> drivers;
    std::unique_ptr<FingerprintDialog> dialog;
};

// Consent does not depend on a scanner: with no driver listed only scanning is off, while the
// check box still records and withdraws.
TEST_F(FingerprintDialogTest, WithoutScannerConsentIsRecordedAndWithdrawn)
{
    open(false);
    EXPECT_EQ(dialog->windowTitle(), "Fingerprints: Ann Bee");
    EXPECT_EQ(status(), "No scanner found. This employee can still clock in with their number and PIN.");
    EXPECT_EQ(prompt(), "Each finger is scanned 3 times. Enrol 2 fingers in case one is hurt.");
    EXPECT_FALSE(button("Scan finger")->isEnabled());
    EXPECT_FALSE(consent()->isChecked());

    consent()->click();
    EXPECT_TRUE(has_consent(ann));
    consent()->click();  // no fingers listed: no question
    EXPECT_FALSE(has_consent(ann));
    EXPECT_TRUE(answers.questions.empty());
    EXPECT_EQ(audit_actions(), QStringList({"Fingerprint notice recorded: Employee " + QString::number(ann),
                                            "Fingerprint notice withdrawn: Employee " + QString::number(ann)}));
}

TEST_F(FingerprintDialogTest, WithdrawingWithFingersListedAsksAndRemovesThem)
{
    enrol_directly(ann, "Right index", "ann");
    enrol_directly(ann, "Left index", "ann-left");
    open(false);
    ASSERT_TRUE(consent()->isChecked());
    EXPECT_EQ(table_column(0), QStringList({"Right index", "Left index"}));

    // Taken in order: No to the first question, Yes to the second.
    answers.answers = {false, true};
    consent()->click();
    // The click itself unchecks the box, so after a No the dialog has to check it again.
    EXPECT_TRUE(consent()->isChecked());
    EXPECT_TRUE(has_consent(ann));
    EXPECT_EQ(list_fingers(ann).size(), 2u);

    consent()->click();
    ASSERT_EQ(answers.questions.size(), 2u);
    EXPECT_EQ(answers.questions[1].title, "Remove fingerprints");
    EXPECT_EQ(answers.questions[1].text, "This removes the employee's enrolled fingerprints. Continue?");
    EXPECT_FALSE(has_consent(ann));
    EXPECT_TRUE(list_fingers(ann).empty());
    EXPECT_EQ(table()->model()->rowCount(), 0);
    // One entry covers the whole removal and carries the count of fingers.
    EXPECT_EQ(audit_actions().back(), "Fingerprint removed: Employee " + QString::number(ann) + ": 2 finger(s)");
}

TEST_F(FingerprintDialogTest, ThreeScansEnrolTheFingerShownWhenTheyEnd)
{
    open(true);
    EXPECT_EQ(status(), "Scanner connected: Fake scanner");

    button("Scan finger")->click();  // not yet agreed
    ASSERT_EQ(answers.messages.size(), 1u);
    EXPECT_EQ(answers.messages[0].title, "Please check");
    EXPECT_EQ(answers.messages[0].text, "Please record that the employee has been told and agrees first.");
    // The refusal comes before the scanner is asked for anything.
    EXPECT_EQ(scanner->capture_calls, 0);

    consent()->click();
    dialog->findChild<QComboBox*>()->setCurrentText("Left thumb");
    scan({{QByteArray("ann")}, {QByteArray("ann")}, {QByteArray("ann")}});
    EXPECT_EQ(prompt(), ENROLLED);
    // Three equal entries also show that no fourth capture was made.
    EXPECT_EQ(scanner->capture_timeouts, std::vector<int>(3, SCAN_TIMEOUT_MS));
    ASSERT_EQ(table()->model()->rowCount(), 1);
    EXPECT_EQ(table_column(0), QStringList{"Left thumb"});
    EXPECT_EQ(table_column(1), QStringList{"Fake scanner"});
    EXPECT_EQ(table_column(2), QStringList{"boss"});
    // Compared with the stored value because the time of enrolment can't be known beforehand.
    EXPECT_EQ(table_column(3), QStringList{list_fingers(ann)[0].enrolled_at});
    EXPECT_EQ(audit_actions().back(), "Fingerprint enrolled: Employee " + QString::number(ann) + ": Left thumb");

    // The new finger is found again.
    EXPECT_EQ(identify(*scanner, "ann"), ann);
}

TEST_F(FingerprintDialogTest, FailedScansAndRefusalsShowInThePrompt)
{
    struct Case {
        std::function<void()> before;
        QString finger;
        // One entry for each capture: a sample, or nullopt when no finger comes in time. A true
        // after the nullopt makes the scanner stop responding instead.
        std::vector<FakeScanner::Capture> captures;
        QString prompt;
    };
    // Three captures of one sample match each other, so a refusal can only come from the checks
    // made after the scans.
    const auto one = [](const char* sample) {
        return std::vector<FakeScanner::Capture>(3, FakeScanner::Capture{QByteArray(sample)});
    };
    // The cases share one database and build on each other: Ann has no finger in the first four,
    // one in the fifth and two in the sixth, where a third is refused. The samples ann2 and ann3
    // differ from those stored, so these refusals rest on the finger's name and the number of
    // fingers, not on a matching print.
    const Case cases[] = {
        {[] {}, "Right index", {{QByteArray("a")}, {QByteArray("b")}, {QByteArray("a")}},
         "Those scans didn't match each other. Please try again."},
        {[] {}, "Right index", {{QByteArray("a")}, {std::nullopt}}, "No finger was placed in time. Please try again."},
        {[] {}, "Right index", {{QByteArray("a")}, {std::nullopt, true}},
         "The scanner stopped responding. Check its cable and try again."},
        {[this] { enrol_directly(bob, "Right index", "bob"); }, "Right index", one("bob"),
         "That fingerprint is already enrolled for another employee."},
        {[this] { enrol_directly(ann, "Right index", "ann"); }, "Right index", one("ann2"),
         "That finger is already enrolled. Remove it first to enrol it again."},
        {[this] { enrol_directly(ann, "Left index", "ann-left"); }, "Right thumb", one("ann3"),
         "An employee can have 2 fingers enrolled."},
    };
    // Without consent the dialog would refuse with a message box and never reach the prompt.
    set_consent(ann, true, "boss");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prompt.toStdString());
        c.before();
        // Counted after before() has enrolled its finger, so that only what the dialog adds could
        // change the number.
        const std::size_t fingers = list_fingers(ann).size();
        open(true);
        dialog->findChild<QComboBox*>()->setCurrentText(c.finger);
        scan(c.captures);
        EXPECT_EQ(prompt(), c.prompt);
        EXPECT_EQ(list_fingers(ann).size(), fingers);
        EXPECT_EQ(table()->model()->rowCount(), static_cast<int>(fingers));
        // open() drops the driver list before it replaces the dialog, so the old dialog goes here,
        // while its driver is still listed.
        dialog.reset();
    }
}

TEST_F(FingerprintDialogTest, RemoveTakesExactlyTheSelectedFinger)
{
    enrol_directly(ann, "Right index", "ann");
    enrol_directly(ann, "Left index", "ann-left");
    open(false);

    button("Remove selected")->click();
    ASSERT_EQ(answers.messages.size(), 1u);
    EXPECT_EQ(answers.messages[0].text, "Please select a finger first.");
    EXPECT_EQ(list_fingers(ann).size(), 2u);

    table()->selectRow(1);
    button("Remove selected")->click();
    EXPECT_EQ(table_column(0), QStringList{"Right index"});
    ASSERT_EQ(list_fingers(ann).size(), 1u);
    EXPECT_EQ(list_fingers(ann)[0].finger, "Right index");
    EXPECT_EQ(audit_actions().back(), "Fingerprint removed: Employee " + QString::number(ann) + ": 1 finger(s)");

    // The finger left is not chosen, though Qt moved its current cell there.
    EXPECT_EQ(table()->currentIndex().row(), 0);
    // Going by the current cell instead of the selection would remove the last finger here.
    button("Remove selected")->click();
    EXPECT_EQ(answers.messages.back().text, "Please select a finger first.");
    EXPECT_EQ(list_fingers(ann).size(), 1u);
}

// Closing never waits for a capture: the scans stop after the one under way, and only then
// is the scanner closed.
TEST_F(FingerprintDialogTest, ClosingDuringAHungScanReturnsAndEnrolsNothing)
{
    set_consent(ann, true, "boss");
    open(true);
    scanner->hold_captures(true);
    scanner->script({{QByteArray("ann")}, {QByteArray("ann")}, {QByteArray("ann")}});
    button("Scan finger")->click();
    // Waits until the first capture is really under way; closing earlier would test a scan that
    // had not begun.
    ASSERT_TRUE(QTest::qWaitFor([this] { return scanner->capture_calls == 1; }, 5000));

    // The capture is released only further down, so the test would hang if closing or destroying
    // the dialog waited for it.
    dialog->reject();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(scanner->close_calls, 0);  // not under the running capture
    dialog.reset();

    scanner->hold_captures(false);
    ASSERT_TRUE(QTest::qWaitFor([] { return !tasks_running(); }, 5000));
    EXPECT_EQ(scanner->close_calls, 1);
    // The two other scripted captures were never started.
    EXPECT_EQ(scanner->capture_calls, 1);
    EXPECT_TRUE(list_fingers(ann).empty());
}

// The last scan ends once the dialog has closed: its samples reach the dialog, which
// enrols nothing with a scanner it let go.
TEST_F(FingerprintDialogTest, ScansThatEndAfterTheCloseEnrolNothing)
{
    set_consent(ann, true, "boss");
    open(true);
    // The hold begins at the third capture: the wait below can reach three calls only when the
    // first two have ended.
    scanner->hold_captures(true, 3);
    scanner->script({{QByteArray("ann")}, {QByteArray("ann")}, {QByteArray("ann")}});
    button("Scan finger")->click();
    ASSERT_TRUE(QTest::qWaitFor([this] { return scanner->capture_calls == 3; }, 5000));

    // Closes by accept() where the test above uses reject(), and keeps the dialog object alive so
    // that the late samples have somewhere to arrive.
    dialog->accept();
    EXPECT_EQ(scanner->close_calls, 0);
    scanner->hold_captures(false);
    ASSERT_TRUE(QTest::qWaitFor([] { return !tasks_running(); }, 5000));
    EXPECT_EQ(scanner->close_calls, 1);
    EXPECT_TRUE(list_fingers(ann).empty());
    EXPECT_NE(prompt(), ENROLLED);
}

}  // namespace
}  // namespace qm::gui
