/*
 * Tests the page that lists the employees and opens the dialogs that act on the selected one. Rows
 * are stored first and the page is built after them, so whatever is stored later appears only if
 * the page reloads, and several tests use this to tell a reload from none. Dialogs opened by the
 * page's buttons block the click, so a prepared answer works in them and closes them while the
 * click is still running. The fixture also records the page's warnings and offers helpers that
 * store contracts and fingerprints.
 */
#include "gui/employees.h"

#include "core/access.h"
#include "core/contracts.h"
#include "db/database.h"
#include "gui/dashboard.h"
#include "gui/windows.h"

#include "support/data_folder.h"
#include "support/fake_dialogs.h"
#include "support/files.h"
#include "support/screens.h"
#include "support/seed.h"

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

namespace qm::gui {
namespace {

const QString NO_SELECTION = "Please select an employee first.";

class EmployeesPageTest : public test::SignedInTest {
protected:
    // The dashboard test makes a window that it doesn't delete itself. Windows are removed first,
    // so that none is left when the base undoes its own set-up.
    void TearDown() override
    {
        test::delete_windows();
        SignedInTest::TearDown();
    }

    static QTableView* table(const QWidget& page) { return page.findChild<QTableView*>(); }

    static std::vector<QStringList> rows(const QWidget& page) { return test::shown_rows(*table(page)); }

    // The top row's items, left to right.
    static QStringList top_row(const QWidget& page) { return test::layout_items(*page.findChild<QHBoxLayout*>()); }

    // Writes one small file and adds it count times, so that an employee can have several
    // contracts. The file lies in the fixture's temporary folder, which is deleted with the
    // fixture.
    void add_contracts(qint64 employee, int count)
    {
        const QString path = files.filePath("contract.pdf");
        test::write_file(path, "%PDF");
        for (int i = 0; i < count; ++i) {
            add_contract(employee, path, "boss");
        }
    }

    // Inserts the rows directly, with no scanner involved. Fingers are named from "Finger 0"
    // upwards on every call, so a second call for the same employee would repeat names.
    static void enrol_fingers(qint64 employee, int count)
    {
        db::Connection conn = db::get_connection();
        for (int finger = 0; finger < count; ++finger) {
            conn.execute("INSERT INTO fingerprint_templates (employee_id, finger, template) VALUES (?, ?, ?)",
                         {employee, QStringLiteral("Finger %1").arg(finger), QByteArray("t")});
        }
    }

    // Opens the page's dialog from `button` and hands it to `act`; says what the dialog's
    // window title was.
    static QString through_dialog(QWidget& page, const QString& button, const std::function<void(QDialog&)>& act)
    {
        QString title;
        // Has to exist before the click, because click() does not return until the modal dialog
        // has closed. For the same reason `act` must end by closing the dialog, or the test would
        // hang there.
        const test::ModalAnswer answer([&](QWidget* modal) {
            title = modal->windowTitle();
            act(*qobject_cast<QDialog*>(modal));
        });
        test::find_button(&page, button)->click();
        // Catches a button that opened nothing, in which case `act` never ran and its own checks
        // were silently skipped.
        EXPECT_TRUE(answer.answered()) << button.toStdString();
        return title;
    }

    QTemporaryDir files;
    test::FakeDialogs dialogs;
};

TEST_F(EmployeesPageTest, ListsEveryEmployeeWithFingersContractsAndStatus)
{
    const qint64 ann = save_employee({{"employee_no", "E1"}, {"first_name", "Ann"}, {"last_name", "Bee"},
                                      {"pin", "1234"}, {"department", "Stores"}, {"job_title", "Clerk"}});
    const qint64 bob = test::seed_employee("E2", "Bob", "Abel", "1234", false);
    const qint64 cat = test::seed_employee("e3", "Cat", "Zulu");
    enrol_fingers(ann, 2);
    enrol_fingers(cat, 1);
    add_contracts(ann, 3);
    add_contracts(bob, 1);

    EmployeesPage page;
    EXPECT_EQ(test::column_headers(*table(page)), QStringList({"No", "Name", "Department", "Job title", "Fingerprints", "Contract", "Status"}));
    // Ann was stored first but comes after Bob, because Abel sorts before Bee. Fingerprints are
    // counted and left blank at none, while contracts show "Yes" for one as well as for three. The
    // number given as "e3" is listed as "E3".
    const std::vector<QStringList> expected = {
        {"E2", "Bob Abel", "", "", "", "Yes", "Inactive"},  // in surname order, not at the end
        {"E1", "Ann Bee", "Stores", "Clerk", "2", "Yes", "Active"},
        {"E3", "Cat Zulu", "", "", "1", "", "Active"},
    };
    EXPECT_EQ(rows(page), expected);
}

// A number too long for its column is cut short, shown whole in its tooltip, and leaves
// the other columns in sight.
TEST_F(EmployeesPageTest, ALongNumberIsCutAndLeavesTheOtherColumnsInSight)
{
    // 10 000 characters in all, far wider than any window. The short "E1" below is the counterpart
    // whose cell needs no tooltip.
    const QString number = "E" + QString(9999, u'7');
    test::seed_employee(number, "Ann", "Bee");
    test::seed_employee("E1", "Bob", "Cele");
    EmployeesPage page;
    page.resize(1366, 600);
    page.show();
    // The column widths and the viewport are measured next, and they are settled only once the
    // page is on screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    QTableView* list = table(page);
    const QHeaderView* header = list->horizontalHeader();
    const int last = header->count() - 1;
    // Left edge plus width gives the right edge of the last column. If that lies within the
    // viewport, no column has been pushed out of sight.
    EXPECT_LE(header->sectionViewportPosition(last) + header->sectionSize(last), list->viewport()->width());
    EXPECT_LT(header->sectionSize(0), list->viewport()->width() / 4);
    // The names show whole.
    EXPECT_GE(header->sectionSize(1), list->fontMetrics().horizontalAdvance("Bob Cele"));

    const auto tip_over = [&](int row, int column) {
        const QPoint at = list->visualRect(list->model()->index(row, column)).center();
        // Puts up a known text first, so that a cell which shows no tip of its own can be told
        // apart: "none" is still there after the event. A cell that is cut short replaces it with
        // its full text.
        QToolTip::showText(list->viewport()->mapToGlobal(at), "none", list->viewport());
        QHelpEvent event(QEvent::ToolTip, at, list->viewport()->mapToGlobal(at));
        QApplication::sendEvent(list->viewport(), &event);
        const QString tip = QToolTip::text();
        QToolTip::hideText();
        return tip;
    };
    EXPECT_EQ(tip_over(0, 0), number);
    EXPECT_EQ(tip_over(1, 0), "none");  // "E1" is shown whole
}

TEST_F(EmployeesPageTest, TheContractButtonIsOnlyForThoseWhoMayHandleContracts)
{
    const EmployeesPage with;
    EXPECT_EQ(top_row(with), QStringList({"Employees", "|", "Fingerprints*", "Contract*", "Edit*", "Add employee"}));
    // The role is changed between the two pages because each is checked against the user current
    // when it was built. The contract button is the one difference between the rows.
    set_current_user("sam", "supervisor");
    const EmployeesPage without;
    EXPECT_EQ(top_row(without), QStringList({"Employees", "|", "Fingerprints*", "Edit*", "Add employee"}));
}

TEST_F(EmployeesPageTest, ActionsOnTheSelectedEmployeeWarnWithoutOne)
{
    EmployeesPage page;
    EXPECT_TRUE(rows(page).empty());
    // "Add employee" is left out because it needs no selection. Each of the other three must give
    // one warning, hence the three messages asserted before they are read.
    for (const char* button : {"Edit", "Fingerprints", "Contract"}) {
        test::find_button(&page, button)->click();
    }
    ASSERT_EQ(dialogs.messages.size(), 3u);
    for (const Message& message : dialogs.messages) {
        EXPECT_EQ(message.text, NO_SELECTION);
        EXPECT_EQ(message.title, "Please check");
        EXPECT_EQ(message.parent, &page);
    }
}

TEST_F(EmployeesPageTest, TheEmployeeDialogReloadsOnlyWhenSaved)
{
    test::seed_employee("E1", "Ann", "Bee");
    EmployeesPage page;
    table(page)->selectRow(0);

    // Stored behind the page's back: shown only at the next reload.
    test::seed_employee("E9", "Zed", "Zulu");
    EXPECT_EQ(through_dialog(page, "Edit", [](QDialog& dialog) {
                  EXPECT_EQ(dialog.findChild<QLineEdit*>("number")->text(), "E1");
                  test::find_button(&dialog, "Cancel")->click();
              }),
              "Edit employee");
    // Two employees are stored by now, yet one row is shown: cancelling the dialog did not reload
    // the list.
    EXPECT_EQ(rows(page).size(), 1u);

    // Aardvark sorts ahead of Bee, so the reload after this save moves Ann from row 0 to row 1.
    // Zed, stored earlier without the page knowing, turns up in the same reload and makes three
    // rows.
    EXPECT_EQ(through_dialog(page, "Add employee", [](QDialog& dialog) {
                  const std::pair<const char*, const char*> fields[] = {
                      {"number", "a1"}, {"first", "Aaron"}, {"last", "Aardvark"}, {"pin", "1234"}};
                  for (const auto& [name, text] : fields) {
                      dialog.findChild<QLineEdit*>(name)->setText(text);
                  }
                  test::find_button(&dialog, "Save")->click();
              }),
              "Add employee");
    const std::vector<QStringList> shown = rows(page);
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0][1], "Aaron Aardvark");
    // The employee selected before stays selected on the row they now stand on, and an
    // action takes them, not the new employee on their old row.
    const QModelIndexList selected = table(page)->selectionModel()->selectedRows();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected[0].row(), 1);
    // Opens the dialog again without selecting anything, to show that the action follows the
    // employee and not the old row, where E1 would now be "A1".
    through_dialog(page, "Edit", [](QDialog& dialog) {
        EXPECT_EQ(dialog.findChild<QLineEdit*>("number")->text(), "E1");
        test::find_button(&dialog, "Cancel")->click();
    });
}

TEST_F(EmployeesPageTest, ADoubleClickEditsThatEmployee)
{
    test::seed_employee("E1", "Ann", "Bee");
    test::seed_employee("E2", "Bob", "Cox");
    EmployeesPage page;
    QString number;
    const test::ModalAnswer answer([&](QWidget* modal) {
        number = modal->findChild<QLineEdit*>("number")->text();
        modal->close();
    });
    table(page)->selectRow(1);  // a double-click selects its row first
    // The signal is sent directly, with no mouse event behind it, so the selection that a real
    // double-click makes had to be set by hand.
    emit table(page)->doubleClicked(table(page)->model()->index(1, 0));
    EXPECT_TRUE(answer.answered());
    EXPECT_EQ(number, "E2");
}

TEST_F(EmployeesPageTest, TheFingerprintAndContractsDialogsReloadHoweverTheyEnd)
{
    const qint64 ann = test::seed_employee("E1", "Ann", "Bee");
    EmployeesPage page;
    table(page)->selectRow(0);
    // Stored after the page was built, so the count can reach column 4 only through a reload. The
    // dialog is merely closed, which would not reload the list after the employee dialog.
    enrol_fingers(ann, 1);
    EXPECT_EQ(through_dialog(page, "Fingerprints", [](QDialog& dialog) { dialog.close(); }),
              "Fingerprints: Ann Bee");
    EXPECT_EQ(rows(page).at(0).at(4), "1");

    add_contracts(ann, 1);
    EXPECT_EQ(through_dialog(page, "Contract", [](QDialog& dialog) { dialog.close(); }), "Contract: Ann Bee");
    EXPECT_EQ(rows(page).at(0).at(5), "Yes");
}

TEST_F(EmployeesPageTest, TheDashboardShowsThePageUnderEmployees)
{
    test::seed_employee("E1", "Ann", "Bee");
    Dashboard* dashboard = new_window<Dashboard>("boss", "manager");
    dashboard->show();
    auto* page = dashboard->findChild<EmployeesPage*>();
    ASSERT_NE(page, nullptr);
    // The page already exists inside the dashboard at this point, so the second row appears only
    // if pressing "Employees" reloads it as well as bringing it to the front.
    test::seed_employee("E2", "Bob", "Cox");
    test::find_button(dashboard, "Employees")->click();
    EXPECT_EQ(dashboard->findChild<QStackedWidget*>()->currentWidget(), page);
    EXPECT_EQ(rows(*page).size(), 2u);
}

}  // namespace
}  // namespace qm::gui
