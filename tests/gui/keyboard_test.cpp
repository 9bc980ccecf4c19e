// The keyboard alone reaches every control of every window: Tab and Shift+Tab go from
// control to control and leave every list, the dashboard opens with the keyboard outside its
// lists, and each control shows, with a mark that stands out, that it has the keyboard.

#include "core/backup.h"
#include "core/pay_codes.h"
#include "core/payroll.h"
#include "db/database.h"
#include "gui/dashboard.h"
#include "gui/login.h"
#include "gui/windows.h"

#include "support/data_folder.h"
#include "support/every_window.h"
#include "support/focus_marks.h"
#include "support/screens.h"
#include "support/seed.h"

#include <QApplication>
#include <QFileDialog>
#include <QImage>
#include <QLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <vector>

namespace qm::gui {
namespace {

// More presses of Tab than any window has controls and parts of date boxes.
constexpr int MOST_PRESSES = 200;

// The first control of the window that Tab can reach.
QWidget* first_control(QWidget& window)
{
    for (QWidget* widget = window.nextInFocusChain(); widget != &window;
         widget = widget->nextInFocusChain()) {
        if (widget->isVisible() && widget->isEnabled() && (widget->focusPolicy() & Qt::TabFocus)) {
            return widget;
        }
    }
    ADD_FAILURE() << "nothing in the window takes the keyboard";
    return &window;
}

// What a control is, for the test's messages: its kind and its name or text.
std::string described(const QWidget* widget)
{
    QString text = widget->objectName();
    if (const auto* button = qobject_cast<const QPushButton*>(widget)) {
        text = button->text();
    } else if (text.isEmpty()) {
        text = widget->accessibleName();
    }
    return std::string(widget->metaObject()->className()) + " " + text.toStdString();
}

// The controls that the key reaches (Tab, or Shift+Tab with Key_Backtab, as a keyboard
// sends it), from `start` until it comes back round to it, each once in the order reached,
// however many presses it takes (a date box takes one for each of its parts). A failure
// when the keyboard stays inside a control, or goes round without coming back to `start`.
std::vector<QWidget*> reached_by(QWidget* start, Qt::Key key)
{
    const Qt::KeyboardModifiers modifiers =
        key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier;
    start->setFocus(Qt::TabFocusReason);
    QWidget* first = QApplication::focusWidget();  // the tab bar of a tab widget, say
    std::vector<QWidget*> reached{first};
    for (int presses = 0; presses < MOST_PRESSES; ++presses) {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
        QWidget* now = QApplication::focusWidget();
        if (now == first && reached.size() > 1) {
            return reached;
        }
        if (now != reached.back()) {
            reached.push_back(now);
        }
    }
    ADD_FAILURE() << "the keyboard stays in " << described(reached.back());
    return reached;
}

class KeyboardTest : public test::SignedInTest {
protected:
    void SetUp() override
    {
        SignedInTest::SetUp();
        // A row in every list of every page: who is in, the clock records, timesheets and
        // their days, leave and its records, pay runs and their lines, users, backups and
        // the audit log.
        const qint64 ann = test::seed_paid_employee("E1", "Ann", "Bee");
        const qint64 bob = test::seed_paid_employee("E2", "Bob", "Cele");
        employee = test::stored_employee(ann);
        const QDateTime now = QDateTime::currentDateTime();
        const QString today = now.date().toString(Qt::ISODate);
        test::seed_clock(ann, today + " 00:00:00", "IN");
        test::seed_clock(ann, today + " 00:00:01", "OUT");
        test::seed_clock(bob, now.addSecs(-3600).toString("yyyy-MM-dd HH:mm:ss"), "IN");
        db::get_connection().execute(
            "INSERT INTO leave_records (employee_id, leave_type, start_date, end_date, days) "
            "VALUES (?, 'ANNUAL', ?, ?, 1)",
            {ann, today, today});
        create_run(PayFrequency::Monthly, QDate(2026, 11, 1), QDate(2026, 11, 30),
                   QDate(2026, 11, 25), "boss");
        test::seed_user("boss", "password1", "admin");
        backup_database("kept");
    }

    void TearDown() override
    {
        test::delete_windows();
        SignedInTest::TearDown();
    }

    // Calls `look` with each view of the shown window: each page of the dashboard and each
    // tab of a page with tabs, with the first row of each of its lists selected (which
    // lists what the next list shows); any other window as it opens.
    static void each_view(QWidget& window, const std::function<void(const std::string&)>& look)
    {
        auto* pages = window.findChild<QStackedWidget*>();
        if (qobject_cast<Dashboard*>(&window) == nullptr) {
            look(window.windowTitle().toStdString());
            return;
        }
        const QLayout* sidebar = window.findChild<QLayout*>("sidebar");
        for (int i = 0; i < sidebar->count(); ++i) {
            auto* entry = qobject_cast<QPushButton*>(sidebar->itemAt(i)->widget());
            if (entry == nullptr || !entry->property("navigation").toBool()) {
                continue;
            }
            entry->click();
            QWidget* page = pages->currentWidget();
            auto* tabs = page->findChild<QTabWidget*>();
            for (int tab = 0; tab < (tabs != nullptr ? tabs->count() : 1); ++tab) {
                std::string name = entry->text().toStdString();
                if (tabs != nullptr) {
                    tabs->setCurrentIndex(tab);
                    name += ", " + tabs->tabText(tab).toStdString();
                }
                for (auto* list : page->findChildren<QTableView*>()) {
                    if (list->isVisible() && list->model()->rowCount() > 0) {
                        list->selectionModel()->select(
                            list->model()->index(0, 0),
                            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
                    }
                }
                look(name);
            }
        }
    }

    EmployeeRecord employee;
};

// The lists that the window shows.
std::vector<QTableView*> shown_lists(const QWidget& window)
{
    std::vector<QTableView*> lists;
    for (auto* list : window.findChildren<QTableView*>()) {
        if (list->isVisible() && list->window() == &window) {
            lists.push_back(list);
        }
    }
    return lists;
}

// On every page of the dashboard, and every tab of the settings, Tab goes round every control
// and back to the first, through every list, and Shift+Tab goes round the other way: no list
// keeps the keyboard to walk its cells.
TEST_F(KeyboardTest, TabAndShiftTabGoRoundEveryPageThroughEveryList)
{
    const test::ProgramLook look;
    auto* dashboard = new_window<Dashboard>();
    dashboard->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dashboard));
    QWidget* first = test::find_button(dashboard, "Overview");
    each_view(*dashboard, [&](const std::string& view) {
        SCOPED_TRACE(view);
        const std::vector<QWidget*> forward = reached_by(first, Qt::Key_Tab);
        std::vector<QWidget*> backward = reached_by(first, Qt::Key_Backtab);
        std::reverse(backward.begin() + 1, backward.end());
        EXPECT_EQ(forward, backward);
        for (QTableView* list : shown_lists(*dashboard)) {
            EXPECT_GT(list->model()->rowCount(), 0) << described(list);
            EXPECT_NE(std::find(forward.begin(), forward.end(), list), forward.end())
                << described(list) << " is never reached";
        }
    });
}

// Signed in on a day when someone is clocked in, the dashboard opens with the keyboard on
// its first page's entry in the sidebar, not in the list of who is in.
TEST_F(KeyboardTest, TheDashboardOpensWithTheKeyboardOnTheSidebar)
{
    auto* login = new_window<LoginWindow>();
    login->show();
    login->findChild<QLineEdit*>("username_input")->setText("boss");
    login->findChild<QLineEdit*>("password_input")->setText("password1");
    test::find_button(login, "Login")->click();
    const QPointer<Dashboard> dashboard = login->dashboard();
    ASSERT_NE(dashboard, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowActive(dashboard));
    EXPECT_EQ(QApplication::focusWidget(), test::find_button(dashboard, "Overview"));
}

// Each control that Tab reaches, in every window, page and tab and in Qt's own file chooser,
// shows that it has the keyboard: at least as many pixels as its width and height together
// (no more than it needs) change to one colour that stands out at least 3 to 1 from what they
// showed while the control before it had the keyboard.
TEST_F(KeyboardTest, EveryControlThatTabReachesShowsThatItHasTheKeyboard)
{
    const test::ProgramLook look;
    std::vector<test::NamedWindow> windows = test::every_window(employee);
    // Qt's own file chooser, which the program shows where the platform offers none.
    windows.push_back({"choosing a file", [] {
                           auto chooser = std::make_unique<QFileDialog>(nullptr, "Choose a backup");
                           chooser->setOption(QFileDialog::DontUseNativeDialog);
                           return std::unique_ptr<QWidget>(std::move(chooser));
                       }});
    for (const auto& [name, make] : windows) {
        SCOPED_TRACE(name);
        const std::unique_ptr<QWidget> window = make();
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        std::set<const QWidget*> seen;
        each_view(*window, [&](const std::string& view) {
            SCOPED_TRACE(view);
            const std::vector<QWidget*> stops = reached_by(first_control(*window), Qt::Key_Tab);
            for (std::size_t i = 0; i < stops.size(); ++i) {
                QWidget* stop = stops[i];
                if (!seen.insert(stop).second) {
                    continue;
                }
                // A field of a form that scrolls, in sight.
                for (QWidget* holder = stop; holder != nullptr; holder = holder->parentWidget()) {
                    if (auto* scroll = qobject_cast<QScrollArea*>(holder)) {
                        scroll->ensureWidgetVisible(stop);
                    }
                }
                const QRect area(stop->mapTo(window.get(), QPoint(0, 0)), stop->size());
                stops[(i + stops.size() - 1) % stops.size()]->setFocus(Qt::TabFocusReason);
                const QImage before = window->grab(area).toImage();
                stop->setFocus(Qt::TabFocusReason);
                const QImage after = window->grab(area).toImage();
                // A check box that a form stretches frames its text, not the room after it.
                const QSize natural = stop->size().boundedTo(stop->sizeHint());
                EXPECT_GE(test::focus_mark(before, after).standing_out,
                          natural.width() + natural.height())
                    << described(stop);
            }
        });
    }
}

}  // namespace
}  // namespace qm::gui
