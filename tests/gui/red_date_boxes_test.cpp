// The pages and dialogs that read date boxes, while a box shows a text that is no date (it
// is framed in red): every action that reads the box refuses, and the tip beside the box
// leaves the click on the next field to that field.

#include "base/local_time.h"
#include "gui/add_leave_dialog.h"
#include "gui/correction_dialogs.h"
#include "gui/date_boxes.h"
#include "gui/leave.h"
#include "gui/new_run_dialog.h"
#include "gui/records.h"
#include "gui/timesheets.h"

#include "support/data_folder.h"
#include "support/fake_dialogs.h"
#include "support/keyboard.h"
#include "support/screens.h"
#include "support/seed.h"

#include <QApplication>
#include <QDateEdit>
#include <QDialog>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace qm::gui {
namespace {

const QString DATE_PROBLEM = QStringLiteral("Type the date as 2026-11-05.");
const QString DATE_TIME_PROBLEM = QStringLiteral("Type the date and time as 2026-11-05 08:00.");

// A screen that reads date boxes: how it is made for an employee, the names of its boxes,
// and the buttons whose actions read them.
struct Screen {
    const char* name;
    std::function<std::unique_ptr<QWidget>(const EmployeeRecord&)> make;
    QStringList boxes;
    QStringList buttons;
};

template <typename Page>
std::unique_ptr<QWidget> page(const EmployeeRecord&)
{
    return std::make_unique<Page>();
}

template <typename Dialog>
std::unique_ptr<QWidget> dialog_for(const EmployeeRecord& employee)
{
    return std::make_unique<Dialog>(nullptr, employee);
}

const Screen CLOCK_RECORDS{"clock records", page<RecordsPage>, {"start", "end"}, {"Show"}};
const Screen TIMESHEETS{
    "timesheets", page<TimesheetsPage>, {"start", "end"}, {"Show", "Export CSV", "Export PDF"}};
const Screen LEAVE{"leave", page<LeavePage>, {"start", "end"}, {"Show", "Export CSV", "Export PDF"}};
const Screen MISSED_RECORD{"missed record", dialog_for<AddRecordDialog>, {"when"}, {"Add record"}};
const Screen MISSED_BREAK{"missed break", dialog_for<AddBreakDialog>, {"start", "end"}, {"Add break"}};
const Screen NEW_PAY_RUN{"new pay run",
                         [](const EmployeeRecord&) -> std::unique_ptr<QWidget> {
                             return std::make_unique<NewRunDialog>();
                         },
                         {"start", "end", "pay_date"},
                         {"Create draft"}};
const Screen CAPTURE_LEAVE{"capture leave", dialog_for<AddLeaveDialog>, {"start", "end"}, {"Save leave"}};

class RedDateBoxesTest : public test::SignedInTest {
protected:
    void SetUp() override
    {
        SignedInTest::SetUp();
        employee = test::stored_employee(test::seed_paid_employee("E1", "Ann", "Bee"));
    }

    void TearDown() override
    {
        test::delete_windows();
        SignedInTest::TearDown();
    }

    // The screen, shown in a window of its own and active, with its reasons given.
    std::unique_ptr<QWidget> shown(const Screen& screen) const
    {
        std::unique_ptr<QWidget> made = screen.make(employee);
        for (auto* reason : made->findChildren<QLineEdit*>("reason")) {
            reason->setText("Forgot, confirmed by supervisor");
        }
        made->show();
        made->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(made.get()));
        return made;
    }

    // Types a date as many people write it over the whole of the box, and gives the
    // sentence that the box then tells.
    static QString make_red(QDateTimeEdit* box)
    {
        const bool date_only = qobject_cast<QDateEdit*>(box) != nullptr;
        box->setFocus();
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        test::type_as_keyboard(box, date_only ? "31/12/2026" : "31/12/2026 08:00");
        EXPECT_EQ(date_box_problem(box), date_only ? DATE_PROBLEM : DATE_TIME_PROBLEM);
        return date_only ? DATE_PROBLEM : DATE_TIME_PROBLEM;
    }

    // Every list of the screen as it shows it, and how many rows the tables that its
    // actions store in hold.
    static QStringList what_is_there(const QWidget& screen)
    {
        QStringList there;
        for (const QTableView* table : screen.findChildren<QTableView*>()) {
            if (table->objectName().startsWith("qt_")) {
                continue;  // a box's calendar
            }
            for (const QStringList& row : test::shown_rows(*table)) {
                there << table->objectName() + ": " + row.join(u'|');
            }
        }
        for (const char* table : {"clock_events", "break_events", "leave_records", "pay_runs"}) {
            there << QString::fromLatin1(table) + " " + QString::number(test::count_rows(table));
        }
        return there;
    }

    EmployeeRecord employee;
    test::FakeDialogs dialogs;
};

TEST_F(RedDateBoxesTest, EveryActionThatReadsTheBoxRefusesWhileItShowsNoDate)
{
    int added = 0;
    for (const Screen& screen :
         {CLOCK_RECORDS, TIMESHEETS, LEAVE, MISSED_RECORD, MISSED_BREAK, NEW_PAY_RUN, CAPTURE_LEAVE}) {
        for (const QString& name : screen.boxes) {
            for (const QString& button : screen.buttons) {
                SCOPED_TRACE(std::string(screen.name) + ", " + name.toStdString() + ", "
                             + button.toStdString());
                const std::unique_ptr<QWidget> shown_screen = shown(screen);
                auto* box = shown_screen->findChild<QDateTimeEdit*>(name);
                ASSERT_NE(box, nullptr);
                const QString problem = make_red(box);
                const QString typed = box->text();
                // Something that a list read now would show: another employee, and a
                // clock record of today.
                test::seed_employee(QStringLiteral("N%1").arg(++added), "Dan", "Eze");
                test::seed_clock(employee.id, iso_text(local_today()) + " 00:00:00", "IN");
                const QStringList before = what_is_there(*shown_screen);
                dialogs.messages.clear();

                test::find_button(shown_screen.get(), button)->click();

                ASSERT_EQ(dialogs.messages.size(), 1u);
                EXPECT_EQ(dialogs.messages[0].text, problem);
                EXPECT_EQ(dialogs.messages[0].title, "Please check");
                EXPECT_EQ(dialogs.messages[0].parent, shown_screen.get());
                EXPECT_TRUE(dialogs.file_choices.empty());
                EXPECT_EQ(what_is_there(*shown_screen), before);
                if (const auto* dialog = qobject_cast<const QDialog*>(shown_screen.get())) {
                    EXPECT_NE(dialog->result(), QDialog::Accepted);
                }
                EXPECT_EQ(box->text(), typed);
            }
        }
    }
}

// The widget, or a widget inside it, has the keyboard.
bool has_keyboard(const QWidget* widget)
{
    const QWidget* focused = QApplication::focusWidget();
    return focused != nullptr && (focused == widget || widget->isAncestorOf(focused));
}

// A click at `global` delivered as the window system delivers it: to the window under the
// pointer there that takes clicks, whichever one that is.
void click_at(QPoint global)
{
    QWindow* under = nullptr;
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        if (window->isVisible() && !window->flags().testFlag(Qt::WindowTransparentForInput)
            && window->geometry().contains(global)) {
            under = window;
        }
    }
    ASSERT_NE(under, nullptr);
    QTest::mouseClick(under, Qt::LeftButton, {}, under->mapFromGlobal(global));
}

bool lays_out(QLayout* layout, const QWidget* widget)
{
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (item->widget() == widget || (item->layout() != nullptr && lays_out(item->layout(), widget))) {
            return true;
        }
    }
    return false;
}

// The tip that shows `text` on the screen now, in any window, or null: a label that shows it
// outside the layout of the window's fields (a dialog's own line that says the same, below
// its form, is none).
const QLabel* tip_showing(const QString& text)
{
    for (const QWidget* widget : QApplication::allWidgets()) {
        const auto* label = qobject_cast<const QLabel*>(widget);
        if (label != nullptr && label->isVisible() && label->text() == text
            && (label->isWindow() || label->parentWidget()->layout() == nullptr
                || !lays_out(label->parentWidget()->layout(), label))) {
            return label;
        }
    }
    return nullptr;
}

QRect on_screen(const QWidget* widget)
{
    return {widget->mapToGlobal(QPoint(0, 0)), widget->size()};
}

// The tip shows while the box is red, as typing it leaves it, and a click meant for the
// field below the box reaches that field, which then takes what is typed.
TEST_F(RedDateBoxesTest, TheTipLeavesAClickOnTheNextFieldToThatField)
{
    const test::ProgramLook look;
    for (const Screen& screen : {MISSED_BREAK, NEW_PAY_RUN, CAPTURE_LEAVE}) {
        SCOPED_TRACE(screen.name);
        const std::unique_ptr<QWidget> shown_screen = shown(screen);
        auto* box = shown_screen->findChild<QDateTimeEdit*>("start");
        auto* next = shown_screen->findChild<QDateTimeEdit*>("end");
        const QString problem = make_red(box);
        const QString typed = box->text();
        ASSERT_NE(tip_showing(problem), nullptr);

        click_at(on_screen(next).center());
        EXPECT_TRUE(has_keyboard(next));
        // Once the box has told again why it is red, the tip leaves the field clear.
        QApplication::processEvents();
        if (const QLabel* tip = tip_showing(problem)) {
            EXPECT_FALSE(on_screen(tip).intersects(on_screen(next)));
        }
        QWidget* keys = QApplication::focusWidget();
        QTest::keyClick(keys, Qt::Key_A, Qt::ControlModifier);
        const QString date = qobject_cast<QDateEdit*>(next) ? "2026-11-25" : "2026-11-25 16:30";
        test::type_as_keyboard(keys, date);
        EXPECT_EQ(next->text(), date);
        EXPECT_EQ(box->text(), typed);
        EXPECT_EQ(tip_showing(problem), nullptr);  // gone at the key
    }
}

// The tip covers no other field of the dialog, nor the texts it shows (the employee's name
// above the box, the field above or below it): where the dialog has no room for it, it lies
// beside the dialog.
TEST_F(RedDateBoxesTest, TheTipCoversNoOtherFieldNorTextOfTheDialog)
{
    const test::ProgramLook look;
    for (const Screen& screen : {MISSED_RECORD, MISSED_BREAK, NEW_PAY_RUN}) {
        for (const QString& name : screen.boxes) {
            SCOPED_TRACE(std::string(screen.name) + ", " + name.toStdString());
            const std::unique_ptr<QWidget> shown_screen = shown(screen);
            // At the screen's left edge, with room beside it.
            shown_screen->move(shown_screen->screen()->availableGeometry().topLeft());
            QApplication::processEvents();
            auto* box = shown_screen->findChild<QDateTimeEdit*>(name);
            const QLabel* tip = tip_showing(make_red(box));
            ASSERT_NE(tip, nullptr);
            for (const QWidget* widget : shown_screen->findChildren<QWidget*>()) {
                const auto* label = qobject_cast<const QLabel*>(widget);
                const bool shows = widget->focusPolicy() != Qt::NoFocus
                                   || (label != nullptr && !label->text().isEmpty());
                if (shows && widget != tip && widget->isVisible() && widget->window() == shown_screen.get()
                    && widget != box && !box->isAncestorOf(widget)
                    && !widget->isAncestorOf(box)) {
                    EXPECT_FALSE(on_screen(tip).intersects(on_screen(widget)))
                        << widget->metaObject()->className() << " " << widget->objectName().toStdString();
                }
            }
        }
    }
}

}  // namespace
}  // namespace qm::gui
