// A week of payroll as a clerk runs it: two employees added on the employees page, a week
// of punches, a weekly run created, adjusted and finalised on the payroll page, and the
// payslips and the run summary saved and read back.

#include "base/paths.h"
#include "core/access.h"
#include "core/clocking.h"
#include "gui/dashboard.h"
#include "gui/employees.h"
#include "gui/payroll.h"
#include "gui/windows.h"

#include "documents/csv_reader.h"
#include "documents/pdf_reading.h"
#include "support/data_folder.h"
#include "support/fake_dialogs.h"
#include "support/screens.h"
#include "support/seed.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include <gtest/gtest.h>

#include <map>

namespace qm::gui {
namespace {

using Fields = std::map<const char*, QString>;  // a field's object name -> text to type

// Works a Dashboard and its pages on the test's own data folder. Questions, messages and file
// choices go to FakeDialogs; the entry forms are modal dialogs that through_dialog fills in while
// they are open.
class PayrollFlowTest : public test::DataFolderTest {
protected:
    void TearDown() override
    {
        // The windows go first, before the base class takes down what the test ran on.
        test::delete_windows();
        // The signed-in user is not part of the fixture, so it is cleared here for the next test.
        set_current_user(std::nullopt, std::nullopt);
        DataFolderTest::TearDown();
    }

    // Presses `button` on `screen` and works the modal dialog that it opens with `act`.
    static void through_dialog(QWidget* screen, const QString& button, const std::function<void(QWidget*)>& act)
    {
        // Set up before the click, because the click doesn't return until the modal dialog has
        // closed. answered tells afterwards whether a dialog came up at all.
        const test::ModalAnswer answer(act);
        test::find_button(screen, button)->click();
        EXPECT_TRUE(answer.answered()) << button.toStdString();
    }

    static void type(QWidget* dialog, const Fields& fields)
    {
        for (const auto& [name, text] : fields) {
            dialog->findChild<QLineEdit*>(name)->setText(text);
        }
    }

    static void choose(QWidget* dialog, const char* combo, const QString& data)
    {
        auto* box = dialog->findChild<QComboBox*>(combo);
        // Looks for the stored value, such as WEEKLY, not for the label shown. A value that isn't
        // in the box gives index -1, which leaves nothing chosen.
        box->setCurrentIndex(box->findData(data));
    }

    static std::vector<QStringList> rows(const QWidget* page, const char* table)
    {
        return test::shown_rows(*page->findChild<QTableView*>(table));
    }

    // Saves through `button` to `name` in the test's folder; gives the path.
    QString save(QWidget* page, const QString& button, const QString& name, const QString& proposed)
    {
        const QString path = QDir(folder()).filePath(name);
        // Queued before the click, since the fake file dialog takes its answer from here while the
        // click is being handled.
        dialogs.files.push_back(path);
        dialogs.messages.clear();
        test::find_button(page, button)->click();
        // The choices of earlier saves in the same test stay in the list, so the latest one is at
        // the back.
        EXPECT_EQ(dialogs.file_choices.back().caption, "Save");
        // The page proposes its own name in the documents folder, while the file itself goes to
        // the queued path.
        EXPECT_EQ(dialogs.file_choices.back().start, QDir(documents_dir()).filePath(proposed));
        EXPECT_EQ(dialogs.messages.size(), 1u);
        // The function returns a value, so it can't use ASSERT to stop; this check keeps
        // messages[0] from being read when there is none.
        if (!dialogs.messages.empty()) {
            EXPECT_EQ(dialogs.messages[0].title + ": " + dialogs.messages[0].text, "Saved: Saved to:\n" + path);
        }
        return path;
    }

    // A test fills answers and files before the click that needs them; questions, messages and
    // file_choices record what the program asked and told.
    test::FakeDialogs dialogs;
};

// The employees and the pay run go through the pages as a user would work them; the punches call
// the core directly.
TEST_F(PayrollFlowTest, AWeekFromNewEmployeesToPayslipsAndTheSummary)
{
    // The user name given here comes back in the last column of the runs once the run is final.
    Dashboard* dashboard = new_window<Dashboard>(QStringLiteral("clerk"), QStringLiteral("admin"));
    dashboard->show();

    test::find_button(dashboard, "Employees")->click();
    auto* employees = dashboard->findChild<EmployeesPage*>();
    // Botha is added second but comes first on the payroll lines, so row numbers further down
    // don't follow this order.
    const Fields people[] = {
        {{"number", "W1"}, {"first", "Thandi"}, {"last", "Mokoena"}, {"pin", "4821"}, {"pay_rate", "60"},
         {"birth", "1990-03-14"}, {"income_tax", "0123456789"}},
        {{"number", "W2"}, {"first", "Pieter"}, {"last", "Botha"}, {"pin", "7390"}, {"pay_rate", "45.50"},
         {"birth", "1975-09-02"}, {"income_tax", "9876543210"}},
    };
    for (const Fields& person : people) {
        through_dialog(employees, "Add employee", [&](QWidget* dialog) {
            type(dialog, person);
            choose(dialog, "pay_type", "HOURLY");
            choose(dialog, "frequency", "WEEKLY");
            test::find_button(dialog, "Save")->click();
        });
    }
    // Both dialogs must have saved, or the punches below would have nobody to belong to.
    ASSERT_EQ(employees->findChild<QTableView*>()->model()->rowCount(), 2);

    // Monday 2 to Friday 6 November 2026, 08:00 to 16:30 with lunch, as the terminal stores them.
    for (int day = 0; day < 5; ++day) {
        for (const Fields& person : people) {
            const QString number = person.at("number");
            const QString pin = person.at("pin");
            // The same call clocks in and out: the first punch of the day comes back as In, the
            // one after lunch as Out.
            EXPECT_EQ(punch(number, pin, test::at(day, 8, 0)).event_type, PunchEvent::In);
            // The first LUNCH press starts the break and the second ends it.
            break_punch(number, pin, "LUNCH", test::at(day, 12, 0));
            break_punch(number, pin, "LUNCH", test::at(day, 12, 30));
            EXPECT_EQ(punch(number, pin, test::at(day, 16, 30)).event_type, PunchEvent::Out);
        }
    }

    test::find_button(dashboard, "Payroll")->click();
    auto* payroll = dashboard->findChild<PayrollPage*>();
    through_dialog(payroll, "New pay run", [](QWidget* dialog) {
        choose(dialog, "frequency", "WEEKLY");
        // From the 2nd to the 8th is seven days with both ends counted, the length a weekly run is
        // priced for.
        dialog->findChild<QDateEdit*>("start")->setDate(QDate(2026, 11, 2));
        dialog->findChild<QDateEdit*>("end")->setDate(QDate(2026, 11, 8));
        dialog->findChild<QDateEdit*>("pay_date")->setDate(QDate(2026, 11, 6));
        test::find_button(dialog, "Create draft")->click();
    });
    const std::vector<QStringList> runs = {{"2026-11-02 to 2026-11-08", "2026-11-06", "Weekly", "Draft", ""}};
    EXPECT_EQ(rows(payroll, "runs"), runs);
    std::vector<QStringList> lines = rows(payroll, "lines");
    ASSERT_EQ(lines.size(), 2u);
    // 40 hours each: 8.5 hours a day less the half-hour lunch.
    EXPECT_EQ(lines[0].mid(0, 7), QStringList({"W2", "Pieter Botha", "40.00", "0.00", "0.00", "0.00", "1820.00"}));
    EXPECT_EQ(lines[1].mid(0, 7), QStringList({"W1", "Thandi Mokoena", "40.00", "0.00", "0.00", "0.00", "2400.00"}));

    // Row 1 is Thandi Mokoena; the dialog works on the line that is selected when the button is
    // pressed.
    payroll->findChild<QTableView*>("lines")->selectRow(1);
    through_dialog(payroll, "Adjust employee", [](QWidget* dialog) {
        type(dialog, {{"bonus", "250"}, {"other", "100"}, {"note", "Staff loan"}});
        test::find_button(dialog, "Save")->click();
    });
    lines = rows(payroll, "lines");
    // 2400.00 plus the bonus of 250. The other amount of 100 does not change the gross.
    EXPECT_EQ(lines[1][6], "2650.00");

    dialogs.answers = {true};
    test::find_button(payroll, "Finalise")->click();
    ASSERT_EQ(dialogs.questions.size(), 1u);
    EXPECT_EQ(dialogs.questions[0].text,
              "Finalising locks every figure in this pay run and can't be undone. Continue?");
    EXPECT_EQ(rows(payroll, "runs")[0],
              QStringList({"2026-11-02 to 2026-11-08", "2026-11-06", "Weekly", "Final", "clerk"}));
    EXPECT_EQ(rows(payroll, "lines"), lines);  // frozen as they were priced

    const QString payslips = save(payroll, "Payslips (PDF)", "payslips.pdf", "payslips_2026-11-02_2026-11-08.pdf");
    // One page per employee in the order of the lines. The note typed with the adjustment is
    // printed on Thandi's page.
    const QStringList pages = test::page_words(payslips);
    ASSERT_EQ(pages.size(), 2);
    EXPECT_TRUE(pages[0].contains("Pieter Botha")) << pages[0].toStdString();
    EXPECT_TRUE(pages[1].contains("Thandi Mokoena")) << pages[1].toStdString();
    EXPECT_TRUE(pages[1].contains("Staff loan")) << pages[1].toStdString();

    const QString csv = save(payroll, "Summary CSV", "summary.csv", "payroll_2026-11-02_2026-11-08.csv");
    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The byte order mark is taken out first, as it would otherwise stick to the first heading.
    const std::optional<std::vector<QStringList>> table =
        test::read_csv(QString::fromUtf8(file.readAll()).remove(QChar(0xFEFF)));
    ASSERT_TRUE(table);
    ASSERT_EQ(table->size(), 3u);
    for (int row = 0; row < 2; ++row) {
        EXPECT_TRUE((*table)[row + 1].contains(lines[row][0])) << row;
        EXPECT_TRUE((*table)[row + 1].contains(lines[row][9])) << row;  // the net pay
    }

    // Unlike the payslips, the summary has both employees on a single page.
    const QString pdf = save(payroll, "Summary PDF", "summary.pdf", "payroll_2026-11-02_2026-11-08.pdf");
    EXPECT_EQ(test::pdf_info(pdf).pages, 1);
    EXPECT_TRUE(test::page_words(pdf)[0].contains("Thandi Mokoena"));
}

}  // namespace
}  // namespace qm::gui
