/*
 * Checks the main window: which pages each role gets, its size and styling, how its pages share
 * and refresh their data, and how it gives way to the sign-in or the clocking terminal. Most tests
 * open it directly with a name and role, which also records that user as the current one for the
 * whole process; one goes through the real sign-in. Buttons are found by their text and pages
 * through the page stack. Closed windows live on until they are released, so the tests can still
 * ask a closed dashboard which window followed it.
 */
#include "gui/dashboard.h"

#include "base/log.h"
#include "core/access.h"
#include "core/backup.h"
#include "db/database.h"
#include "gui/backup_tab.h"
#include "gui/login.h"
#include "gui/overview.h"
#include "gui/settings_hub.h"
#include "gui/terminal.h"
#include "gui/timesheets.h"
#include "gui/theme.h"
#include "gui/windows.h"

#include "support/data_folder.h"
#include "support/fake_dialogs.h"
#include "support/log_capture.h"
#include "support/restoring.h"
#include "support/screens.h"
#include "support/seed.h"

#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>

namespace qm::gui {
namespace {

class DashboardTest : public test::DataFolderTest {
protected:
    void TearDown() override
    {
        // The windows go first, while the database their pages and timers read is still there. The
        // recorded user is shared by the whole process and is cleared so that the next test starts
        // with nobody signed in.
        test::delete_windows();
        set_current_user(std::nullopt, std::nullopt);
        DataFolderTest::TearDown();
    }

    static Dashboard* open(const QString& username, const QString& role)
    {
        // A test may delete the window itself; TearDown deals with those that are left.
        Dashboard* dashboard = new_window<Dashboard>(username, role);
        dashboard->show();
        return dashboard;
    }

    // The texts of the sidebar's buttons, top to bottom.
    static QStringList sidebar(const Dashboard* dashboard)
    {
        // The layout is read, not the window's children, because its order is the order on screen.
        const QLayout* layout = dashboard->findChild<QLayout*>("sidebar");
        QStringList texts;
        for (int i = 0; i < layout->count(); ++i) {
            // Items that aren't buttons are passed over. A spacer has no widget, and the cast of
            // null gives null.
            if (const auto* button = qobject_cast<QPushButton*>(layout->itemAt(i)->widget())) {
                texts << button->text();
            }
        }
        return texts;
    }

    static QStackedWidget* pages(const Dashboard* dashboard)
    {
        return dashboard->findChild<QStackedWidget*>();
    }

    test::FakeDialogs dialogs;
};

TEST_F(DashboardTest, EachRoleSeesItsPagesInOrder)
{
    // `pages` lists the expected page buttons from top to bottom, and `label` is how the status
    // bar names the role.
    struct Case {
        QString role;
        QStringList pages;
        QString label;
    };
    // The last role is one the program doesn't know: it gets the overview alone, and its own name
    // serves as its label.
    for (const Case& c : {
             Case{"admin",
                  {"Overview", "Employees", "Clock records", "Timesheets", "Leave", "Payroll", "Settings"},
                  "Administrator"},
             Case{"manager", {"Overview", "Employees", "Clock records", "Timesheets", "Leave", "Payroll"}, "Manager"},
             Case{"supervisor", {"Overview", "Clock records", "Timesheets"}, "Supervisor"},
             Case{"viewer", {"Overview", "Timesheets"}, "View only"},
             Case{"auditor", {"Overview"}, "auditor"},
         }) {
        // The name is given with spaces and a capital, and the status bar must show it as "alice".
        Dashboard* dashboard = open(" Alice ", c.role);
        // The last two buttons lead out of the dashboard, so they are not counted in the page
        // stack below.
        const QStringList expected = c.pages + QStringList{"Clocking terminal", "Log out"};
        EXPECT_EQ(sidebar(dashboard), expected) << c.role.toStdString();
        EXPECT_EQ(dashboard->statusBar()->currentMessage(), "Signed in as alice (" + c.label + ")");
        EXPECT_EQ(dashboard->windowTitle(), "Quillmere v0.3.0");
        QStackedWidget* stack = pages(dashboard);
        ASSERT_EQ(stack->count(), c.pages.size());
        EXPECT_NE(qobject_cast<OverviewPage*>(stack->currentWidget()), nullptr);
        // Each button shows its own page.
        for (int i = c.pages.size() - 1; i >= 0; --i) {
            // From the last page to the first: the overview is on show at the start, so with
            // several pages each click has to change the page. Begun at the overview, the first
            // click would pass even if its button did nothing.
            test::find_button(dashboard, c.pages[i])->click();
            EXPECT_EQ(stack->currentIndex(), i) << c.pages[i].toStdString();
        }
        // Settings is the last page when it is there at all, so looking at the last widget settles
        // both cases.
        EXPECT_EQ(qobject_cast<SettingsHub*>(stack->widget(stack->count() - 1)) != nullptr,
                  c.role == "admin");
        delete dashboard;
    }
}

TEST_F(DashboardTest, OpensAt1150By720AndCanShrinkToALaptopScreen)
{
    // A screen 768 pixels high, less a taskbar and a title bar.
    constexpr int laptop_room = 768 - 48 - 32;
    qApp->setStyleSheet(STYLE);  // the sizes are those of the program's look
    // Each role is tried because its set of pages differs, and the needs of the pages in a stack
    // decide how small the window can get.
    for (const char* role : {"admin", "manager", "supervisor", "viewer"}) {
        Dashboard* dashboard = open("alice", role);
        EXPECT_EQ(dashboard->size(), QSize(1150, 720)) << role;
        // Two limits can stop the window from shrinking, the one its layout works out and the one
        // set on it outright. Both must fit into 768 - 48 - 32 = 688 pixels, less than the 720 it
        // opens at.
        EXPECT_LE(dashboard->minimumSizeHint().height(), laptop_room) << role;
        EXPECT_LE(dashboard->minimumSize().height(), laptop_room) << role;
        delete dashboard;
    }
    // The style sheet belongs to the application, so it would otherwise carry over into later
    // tests.
    qApp->setStyleSheet(QString());
}

// Counts, for each widget, the times it is polished by its style and the times its style
// changes.
class StyleCount : public QObject {
public:
    // Keyed by address, so a count means something only while its widget is alive.
    std::map<const QObject*, int> polished;
    std::map<const QObject*, int> restyled;

    // Installed on the application, it sees the events of every object in it. It only counts; the
    // base class lets each event go on to its receiver.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Polish) {
            ++polished[watched];
        } else if (event->type() == QEvent::StyleChange) {
            ++restyled[watched];
        }
        return QObject::eventFilter(watched, event);
    }
};

// The window's frame is built before the pages: each page takes the window's style once,
// as it enters the page stack, and is polished once, as it is shown. Built the other way
// round, each page took the style three times over, and its tables were measured as often.
TEST_F(DashboardTest, EachPageTakesTheStyleOnce)
{
    const test::ProgramLook look;
    StyleCount count;
    // In place before the window is built, since the repeated styling it looks for would happen
    // during the building.
    qApp->installEventFilter(&count);
    Dashboard* dashboard = open("clerk", "admin");
    // Waits for the window to be on screen, so that the polishing done on showing is in the
    // counts.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dashboard));
    qApp->removeEventFilter(&count);
    // Makes sure that all seven pages of an administrator are there to be counted.
    ASSERT_EQ(pages(dashboard)->count(), 7);
    for (int i = 0; i < pages(dashboard)->count(); ++i) {
        const QWidget* page = pages(dashboard)->widget(i);
        SCOPED_TRACE(page->metaObject()->className());
        // A page that was never polished has no entry; the lookup then gives 0 and the check
        // fails.
        EXPECT_EQ(count.polished[page], 1);
        EXPECT_EQ(count.restyled[page], 1);
    }
}

TEST_F(DashboardTest, ShowingTheOverviewRefreshesIt)
{
    Dashboard* dashboard = open("alice", "viewer");
    const auto* count = dashboard->findChild<QLabel*>("count");
    EXPECT_EQ(count->text(), "0 of 0 employees clocked in");
    test::seed_employee("E1", "Thandi", "Mokoena");
    // The overview is already the page on show, so the click must refresh it even though the page
    // doesn't change. The new text is expected at once, with no wait for the timer.
    test::find_button(dashboard, "Overview")->click();
    EXPECT_EQ(count->text(), "0 of 1 employees clocked in");
}

// The overview and the timesheets read their opening hours together; each lists what it
// lists when built alone.
TEST_F(DashboardTest, TheOverviewAndTheTimesheetsOpenOnWhatTheyReadAlone)
{
    const QDate today = QDate::currentDate();
    // Gives the stored form of a time some days ago: if today is 2026-03-10, stamp(9, "08:00:00")
    // is "2026-03-01 08:00:00".
    const auto stamp = [&today](int days_back, const char* time) {
        return today.addDays(-days_back).toString(Qt::ISODate) + u' ' + QString::fromLatin1(time);
    };
    const qint64 thandi = test::seed_employee("E1", "Thandi", "Mokoena");
    const qint64 sipho = test::seed_employee("E2", "Sipho", "Dlamini");
    const qint64 lerato = test::seed_employee("E3", "Lerato", "Nkosi");
    // From one day back to twelve, so that the shared reading has both recent and older days to
    // hand to the right page.
    for (const int days_back : {1, 3, 9, 12}) {
        test::seed_clock(thandi, stamp(days_back, "08:00:00"), "IN");
        test::seed_clock(thandi, stamp(days_back, "16:30:00"), "OUT");
    }
    test::seed_clock(sipho, stamp(2, "07:00:00"), "IN");  // never clocked out
    test::seed_clock(sipho, stamp(10, "17:00:00"), "OUT");  // never clocked in
    test::seed_clock(lerato, stamp(4, "09:00:00"), "IN");
    test::seed_clock(lerato, stamp(4, "13:00:00"), "OUT");
    // Made inactive after clocking, so that both ways of reading also have to agree on someone who
    // has left but still has hours.
    db::get_connection().execute("UPDATE employees SET is_active = 0 WHERE id = ?", {lerato});

    // The dashboard is built, and its texts are taken, before the same two pages are built alone
    // below to read for themselves.
    Dashboard* dashboard = open("clerk", "admin");
    const QString problems = dashboard->findChild<QLabel*>("problems")->text();
    const std::vector<QStringList> timesheets =
        test::shown_rows(*dashboard->findChild<TimesheetsPage*>()->findChild<QTableView*>("summary"));
    OverviewPage overview;
    TimesheetsPage alone;
    EXPECT_EQ(problems, overview.findChild<QLabel*>("problems")->text());
    // Two pages that found nothing would agree as well, so this check and the last one make sure
    // there was something to compare.
    EXPECT_NE(problems, "Nothing to check.");
    EXPECT_EQ(timesheets, test::shown_rows(*alone.findChild<QTableView*>("summary")));
    EXPECT_FALSE(timesheets.empty());
}

TEST_F(DashboardTest, LogOutForgetsTheUserAndReleasesTheDashboard)
{
    // A QPointer turns null when its object is deleted, which is how the test sees what has been
    // released.
    const QPointer<Dashboard> dashboard = open("alice", "admin");
    // The timer belongs to the overview page. If it outlived the dashboard, the database would go
    // on being read after the log-out.
    const QPointer<QTimer> refresh_timer = dashboard->findChild<OverviewPage*>()->findChild<QTimer*>();
    ASSERT_NE(refresh_timer, nullptr);
    test::find_button(dashboard, "Log out")->click();

    EXPECT_EQ(current_username(), std::nullopt);
    // With nobody recorded, even a permission that the administrator had a moment ago is refused.
    EXPECT_FALSE(can(Permission::ReportsView));
    // Asked for before the release below, while the closed dashboard still exists.
    const QPointer<LoginWindow> login = dashboard->login();
    ASSERT_NE(login, nullptr);
    EXPECT_TRUE(login->isVisible());
    EXPECT_FALSE(dashboard->isVisible());
    test::release_closed_windows();
    EXPECT_EQ(dashboard, nullptr);
    EXPECT_EQ(refresh_timer, nullptr);
    // The sign-in window must not belong to the dashboard, or it would be deleted along with it.
    EXPECT_NE(login, nullptr);
}

// Unlike logging out, going to the terminal leaves the current user in place, while the dashboard
// is released just the same.
TEST_F(DashboardTest, TerminalKeepsTheUserRecorded)
{
    const QPointer<Dashboard> dashboard = open("viewer1", "viewer");
    test::find_button(dashboard, "Clocking terminal")->click();
    EXPECT_EQ(current_username(), "viewer1");
    const QPointer<TerminalWindow> terminal = dashboard->terminal();
    ASSERT_NE(terminal, nullptr);
    EXPECT_TRUE(terminal->isFullScreen());
    test::release_closed_windows();
    EXPECT_EQ(dashboard, nullptr);
    EXPECT_NE(terminal, nullptr);
}

TEST_F(DashboardTest, RestoreStopsTheOverviewsReloadingUntilItFails)
{
    Dashboard* dashboard = open("alice", "admin");
    const QTimer* refresh_timer = dashboard->findChild<OverviewPage*>()->findChild<QTimer*>();
    auto* hub = dashboard->findChild<SettingsHub*>();
    EXPECT_TRUE(refresh_timer->isActive());
    // The hub's signals are emitted by hand, so no restore really runs; only the dashboard's
    // response to them is tested.
    emit hub->restore_starting();
    EXPECT_FALSE(refresh_timer->isActive());
    emit hub->restore_failed();
    // Only a failed restore starts the reloading again. After a successful one the program ends,
    // so there is nothing to resume.
    EXPECT_TRUE(refresh_timer->isActive());
}

// A row that another program wrote where the program can't read it: an administrator's
// sign-in still opens the dashboard, the overview says why in place of what it shows, the
// other pages are built, and the Backups tab puts a good copy back.
TEST_F(DashboardTest, SigningInOpensTheDashboardWhateverTheDatabaseHolds)
{
    test::seed_user("alice", "right password", "admin");
    const qint64 thandi = test::seed_employee("E1", "Thandi", "Mokoena");
    // Taken before either case spoils the database, so putting it back removes the bad row and
    // gives the next case a clean start, with alice's account still in it.
    const QString good = backup_database("good");
    struct Case {
        std::function<void()> craft;
        QString reason;
        bool in_timesheets;  // whether the timesheets' days meet it too
    };
    // The bad time stops only the overview, so the timesheets must show no problem. The bad
    // setting is used in working out hours, so both pages must report it.
    for (const Case& c : {
             Case{[thandi] { test::seed_clock(thandi, "garbage", "IN"); },
                  "time data 'garbage' does not match format '%Y-%m-%d %H:%M:%S'", false},
             Case{[] {
                      db::Connection conn = db::get_connection();
                      // Written straight into the table, as another program would do it.
                      conn.execute("INSERT INTO settings (key, value) VALUES ('max_shift_hours', 'abc')");
                  },
                  "The hours setting max_shift_hours holds 'abc', which is not a number.", true},
         }) {
        c.craft();
        // A new capture for each case, so that the check for critical records covers this case
        // alone.
        const test::LogCapture log;
        auto* login = new_window<LoginWindow>();
        login->show();
        login->findChild<QLineEdit*>("username_input")->setText("alice");
        login->findChild<QLineEdit*>("password_input")->setText("right password");
        test::find_button(login, "Login")->click();
        const QPointer<Dashboard> dashboard = login->dashboard();
        ASSERT_NE(dashboard, nullptr) << c.reason.toStdString();
        EXPECT_TRUE(dashboard->isVisible());
        EXPECT_EQ(test::problem_instead_of(*dashboard->findChild<QLabel*>("count")),
                  "Who is in and what needs checking could not be worked out.\n\n" + c.reason);
        EXPECT_EQ(test::problem_instead_of(
                      *dashboard->findChild<TimesheetsPage*>()->findChild<QTableView*>("summary")),
                  c.in_timesheets ? "The timesheets could not be worked out.\n\n" + c.reason : "");
        // The full set of pages, so a page that can't show its data is still built and the way to
        // the Backups tab stays open.
        EXPECT_EQ(pages(dashboard)->count(), 7);

        // The overview's own reloading tells the same, and nothing escapes to the crash guard.
        auto* overview = dashboard->findChild<OverviewPage*>();
        // Set up before the timer is set off, so that the signal can't be missed.
        QSignalSpy reloaded(overview, &OverviewPage::refreshed);
        // Sets off the timer's signal directly instead of waiting out its interval. The reloading
        // ends later, in the event loop, hence the wait.
        QMetaObject::invokeMethod(overview->findChild<QTimer*>(), "timeout");
        ASSERT_TRUE(reloaded.wait(10000));
        EXPECT_EQ(test::problem_instead_of(*dashboard->findChild<QLabel*>("count")),
                  "Who is in and what needs checking could not be worked out.\n\n" + c.reason);
        for (const LogRecord& record : log.records()) {
            EXPECT_NE(record.level, LogLevel::Critical) << record.message.toStdString();
        }

        auto* backups = dashboard->findChild<BackupTab*>();
        // The file to choose and the Yes to the question are queued beforehand, because the
        // restore asks for both while it runs.
        dialogs.files.push_back(good);
        dialogs.answers.push_back(true);
        ASSERT_EQ(test::restore_in_event_loop(*backups), test::RestoreEnd::ProgramEnded);
        EXPECT_EQ(dialogs.messages.back().text, "Restored. Please open Quillmere again.");
        // The backup holds no clockings, so the unreadable row of the first case must be gone.
        EXPECT_EQ(test::count_rows("clock_events"), 0);
        // This round's windows go before the next case spoils the database and signs in again.
        test::delete_windows();
    }
}

TEST_F(DashboardTest, WithoutANameTheRecordedUserStays)
{
    set_current_user("bob", "supervisor");
    Dashboard* dashboard = open(QString(), QString());
    EXPECT_EQ(current_username(), std::nullopt);  // an empty name is a name: nobody
    delete dashboard;

    // Recorded again because the dashboard before it, given an empty name, cleared the user.
    set_current_user("bob", "supervisor");
    // Built without arguments it keeps the recorded user, and its sidebar follows that user's
    // role. The pointer owns it, so it is gone before TearDown runs.
    const std::unique_ptr<Dashboard> kept(new Dashboard);
    EXPECT_EQ(current_username(), "bob");
    EXPECT_EQ(sidebar(kept.get()), (QStringList{"Overview", "Clock records", "Timesheets", "Clocking terminal", "Log out"}));
}

}  // namespace
}  // namespace qm::gui
