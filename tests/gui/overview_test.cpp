/*
 * Tests the texts and the page that tell who is clocked in and what needs checking. The text tests
 * call plain functions; the page tests fill a database, build the page and read its labels and
 * table back. The page reads once while it is built and again when its timer fires, and the
 * timer's reading runs off the window's thread, so a test that ticks the timer waits for the
 * refreshed signal before it looks. The tests use tasks_running to wait until no reading is left
 * over.
 */
#include "gui/overview.h"

#include "base/local_time.h"
#include "base/log.h"
#include "core/clock_records.h"
#include "core/clocking.h"
#include "core/employees.h"
#include "db/database.h"
#include "gui/theme.h"
#include "gui/task.h"

#include "support/data_folder.h"
#include "support/log_capture.h"
#include "support/screens.h"
#include "support/seed.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace qm::gui {
namespace {

TEST(OverviewTexts, ClockInTimeAndProblemLineInEnglish)
{
    // The default locale belongs to the whole process, so it is kept here and put back on the last
    // line. German writes Mon as Mo, so a text that followed the locale would fail.
    const QLocale system = QLocale();
    QLocale::setDefault(QLocale(QLocale::German));
    EXPECT_EQ(clocked_in_text(test::at(0, 7, 58)), "Mon 02 Nov 07:58");
    // The 59 seconds are cut off, not rounded up to 23:06. Days count from Monday 2 November, so
    // day 5 is Saturday the 7th.
    EXPECT_EQ(clocked_in_text(test::at(5, 23, 5, 59)), "Sat 07 Nov 23:05");
    EXPECT_EQ(problem_line(QDate(2026, 11, 4), "Thandi", "Mokoena", "Missing clock-out after 07:58"),
              "04 Nov  Thandi Mokoena: Missing clock-out after 07:58");
    QLocale::setDefault(system);
}

TEST(OverviewTexts, ProblemsBeyondTheEighthAreCounted)
{
    struct Case {
        int lines;
        QString last;
    };
    // The cases stand on both sides of the limit of eight: 8 problems are listed in full, 9 bring
    // the first counting line, and 20 leave 20 - 8 = 12 to count. No problems at all gives a
    // sentence, not an empty text.
    for (const Case& c : {Case{0, "Nothing to check."}, Case{1, "line 1"}, Case{8, "line 8"},
                          Case{9, "...and 1 more"}, Case{20, "...and 12 more"}}) {
        QStringList lines;
        for (int i = 1; i <= c.lines; ++i) {
            lines << QStringLiteral("line %1").arg(i);
        }
        const QStringList shown = problems_text(lines).split(u'\n');
        // The counting line comes on top of the eight: 20 problems give 8 + 1 = 9 lines, 8 give 8,
        // and none gives the one line that says so.
        EXPECT_EQ(shown.size(), c.lines == 0 ? 1 : std::min(c.lines, 8) + (c.lines > 8 ? 1 : 0));
        EXPECT_EQ(shown.back(), c.last) << c.lines;
        if (c.lines > 8) {
            EXPECT_EQ(shown[7], "line 8");
        }
    }
}

// The helpers find the page's parts by object name or by type, so they depend on the labels' names
// and on the page's timer being the first one found in it.
class OverviewPageTest : public test::DataFolderTest {
protected:
    QString count(const OverviewPage& page) const { return page.findChild<QLabel*>("count")->text(); }
    QLabel* problems(const OverviewPage& page) const { return page.findChild<QLabel*>("problems"); }
    static void tick(const OverviewPage& page)
    {
        // Emits the timer's own signal, so what the page connected to it runs now instead of after
        // 30 seconds.
        QMetaObject::invokeMethod(page.findChild<QTimer*>(), "timeout");
    }
    // The page's own reload, until it shows what it read.
    static void reload(OverviewPage& page)
    {
        // The spy has to be there before the tick, or a signal that comes early would be missed.
        QSignalSpy shown(&page, &OverviewPage::refreshed);
        tick(page);
        // wait runs the event loop while it waits. A failed ASSERT ends this helper but not the
        // test that called it.
        ASSERT_TRUE(shown.wait(10000));
    }
};

TEST_F(OverviewPageTest, EmptyInstallation)
{
    const OverviewPage page;
    EXPECT_EQ(count(page), "0 of 0 employees clocked in");
    EXPECT_EQ(page.findChild<QTableWidget*>()->rowCount(), 0);
    EXPECT_EQ(problems(page)->text(), "Nothing to check.");
    // Having nothing to check is drawn in the muted colour; the test with problems further down
    // expects red.
    EXPECT_EQ(test::drawn_text_colour(*problems(page)), QColor(MUTED));
}

TEST_F(OverviewPageTest, WhoIsInAmongTheActiveEmployees)
{
    const QDateTime now = cut_to_second(local_now());
    const qint64 thandi = test::seed_employee("E2", "Thandi", "Mokoena");
    const qint64 sipho = test::seed_employee("E1", "Sipho", "Dlamini");
    // Never punches, so this employee counts in the total of three but gets no row.
    test::seed_employee("E3", "Anna", "Botha");
    // Clocked in first and made inactive afterwards, so there is an open clock-in that must not
    // count: three of the four have punched, two are counted as in, and the total is three.
    const qint64 gone = test::seed_employee("E4", "Piet", "Appel");
    punch_employee(thandi, now.addSecs(-3600));
    punch_employee(sipho, now.addSecs(-7200));
    break_employee(sipho, "LUNCH", now.addSecs(-600));
    punch_employee(gone, now.addSecs(-3600));
    save_employee({{"employee_no", "E4"}, {"first_name", "Piet"}, {"last_name", "Appel"}, {"is_active", false}},
                  std::nullopt, gone);

    const OverviewPage page;
    EXPECT_EQ(count(page), "2 of 3 employees clocked in");
    const QTableWidget* table = page.findChild<QTableWidget*>();
    ASSERT_EQ(table->rowCount(), 2);
    // Sipho was seeded second but is listed first. His time is the clock-in two hours ago, not the
    // start of the lunch ten minutes ago, which shows only as the break's name in the last column.
    const QStringList first = {"E1", "Sipho Dlamini", "", clocked_in_text(now.addSecs(-7200)), "Lunch"};
    const QStringList second = {"E2", "Thandi Mokoena", "", clocked_in_text(now.addSecs(-3600)), ""};
    for (int c = 0; c < 5; ++c) {
        EXPECT_EQ(table->item(0, c)->text(), first[c]);
        EXPECT_EQ(table->item(1, c)->text(), second[c]);
    }
}

TEST_F(OverviewPageTest, ProblemsOfTheLastSevenDaysByEmployee)
{
    const QDate today = local_today();
    // Writes a single event on a full hour, so a day can hold a clock-in or a clock-out without
    // its partner.
    const auto manual = [](qint64 employee, QDate day, int hour, const char* type) {
        add_manual_event(employee, wall_time(day, QTime(hour, 0)), type, QStringLiteral("test"),
                         QStringLiteral("alice"));
    };
    const qint64 botha = test::seed_employee("E1", "Anna", "Botha");
    const qint64 appel = test::seed_employee("E2", "Piet", "Appel");
    // Aaron would sort first by surname. The employee is inactive by the time the page reads, so
    // the lone clock-out gives no line.
    const qint64 gone = test::seed_employee("E3", "Zola", "Aaron");
    manual(botha, today.addDays(-2), 8, "IN");
    manual(appel, today.addDays(-8), 10, "OUT");
    manual(appel, today.addDays(-7), 11, "OUT");
    manual(gone, today.addDays(-1), 9, "OUT");
    save_employee({{"employee_no", "E3"}, {"first_name", "Zola"}, {"last_name", "Aaron"}, {"is_active", false}},
                  std::nullopt, gone);

    const OverviewPage page;
    // Employee by employee in name order, each one's problems by date; eight days back is
    // out of the period, seven days back is in it.
    EXPECT_EQ(problems(page)->text(),
              problem_line(today.addDays(-7), "Piet", "Appel", "Clock-out at 11:00 has no clock-in") + "\n"
                  + problem_line(today.addDays(-2), "Anna", "Botha", "Missing clock-out after 08:00"));
    EXPECT_EQ(test::drawn_text_colour(*problems(page)), QColor(RED));
}

// A lunch or tea that the clock-out ended, not its own press, is named among the problems
// of its day; a break ended by its own press is not.
TEST_F(OverviewPageTest, BreaksThatTheClockOutEndedAreAmongTheProblems)
{
    const QDate yesterday = local_today().addDays(-1);
    const auto at = [&](int hour, int minute) { return wall_time(yesterday, QTime(hour, minute)); };
    const qint64 botha = test::seed_employee("E1", "Anna", "Botha");
    const qint64 appel = test::seed_employee("E2", "Piet", "Appel");
    const qint64 cele = test::seed_employee("E3", "Sizwe", "Cele");
    for (const qint64 id : {botha, appel, cele}) {
        punch_employee(id, at(7, 0));
    }
    // One press starts a break. For Botha and Appel the next event is the clock-out at 15:59, so
    // the break never gets its own end.
    break_employee(botha, "LUNCH", at(12, 1));
    break_employee(appel, "TEA", at(10, 16));
    // The second LUNCH press ends the break that the first one began, so Cele has no line below.
    break_employee(cele, "LUNCH", at(12, 0));
    break_employee(cele, "LUNCH", at(12, 30));
    punch_employee(botha, at(15, 59));
    punch_employee(appel, at(15, 59));
    punch_employee(cele, at(15, 59));

    const OverviewPage page;
    const QString day = iso_text(yesterday);
    // Listed by surname, Appel before Botha, although Botha has the lower employee number.
    EXPECT_EQ(problems(page)->text(),
              problem_line(yesterday, "Piet", "Appel", "Tea not ended before clocking out: " + day)
                  + "\n"
                  + problem_line(yesterday, "Anna", "Botha",
                                 "Lunch not ended before clocking out: " + day));
}

// Every 30 seconds the page reads afresh off the window's thread, and shows what it read
// once it has read it: the same people and problems as a refresh on the window's thread.
TEST_F(OverviewPageTest, ReloadsEveryThirtySecondsBehindTheWindow)
{
    const QDateTime now = cut_to_second(local_now());
    OverviewPage page;
    QTimer* timer = page.findChild<QTimer*>();
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 30000);
    EXPECT_FALSE(timer->isSingleShot());

    // The page was built on an empty database, so nothing seeded from here on shows until it reads
    // again.
    const qint64 sipho = test::seed_employee("E1", "Sipho", "Dlamini");
    test::seed_employee("E2", "Anna", "Botha");
    punch_employee(sipho, now.addSecs(-7200));
    break_employee(sipho, "TEA", now.addSecs(-600));
    // A lone clock-out three days back gives the one problem expected below, well within the seven
    // days.
    add_manual_event(sipho, wall_time(now.date().addDays(-3), QTime(17, 0)), "OUT",
                     QStringLiteral("test"), QStringLiteral("alice"));
    QSignalSpy shown(&page, &OverviewPage::refreshed);
    // Returns with the reading still going on. No events run between this line and the next check,
    // so the old count must still stand.
    tick(page);
    EXPECT_EQ(count(page), "0 of 0 employees clocked in");  // still reading
    ASSERT_TRUE(shown.wait(10000));
    // Takes down the labels and then the table cell by cell, so that the two ways of reading can
    // be compared as a whole.
    const auto on_screen = [&] {
        const QTableWidget* table = page.findChild<QTableWidget*>();
        QStringList texts = {count(page), problems(page)->text()};
        for (int r = 0; r < table->rowCount(); ++r) {
            for (int c = 0; c < table->columnCount(); ++c) {
                texts << table->item(r, c)->text();
            }
        }
        return texts;
    };
    const QStringList behind = on_screen();
    EXPECT_EQ(behind, QStringList({"1 of 2 employees clocked in",
                                   problem_line(now.date().addDays(-3), "Sipho", "Dlamini",
                                                "Clock-out at 17:00 has no clock-in"),
                                   "E1", "Sipho Dlamini", "", clocked_in_text(now.addSecs(-7200)),
                                   "Tea"}));
    // refresh has finished reading when it returns, so there is no signal to wait for.
    page.refresh();
    EXPECT_EQ(on_screen(), behind);
}

// A reload that comes while the last one is still reading starts no second reading, and a
// stop drops what the reading under way reads.
TEST_F(OverviewPageTest, ReloadsOneAtATimeAndNoneShownAfterAStop)
{
    OverviewPage page;
    QSignalSpy shown(&page, &OverviewPage::refreshed);
    test::seed_employee("E1", "Sipho", "Dlamini");
    // No events run between the two ticks, so the first result can't have been shown when the
    // second tick comes.
    tick(page);
    tick(page);
    ASSERT_TRUE(shown.wait(10000));
    // Waiting until no task runs gives a second reading, had one been started, the time to finish
    // and be counted.
    ASSERT_TRUE(QTest::qWaitFor([] { return !tasks_running(); }, 10000));
    EXPECT_EQ(shown.size(), 1);  // the second tick left nothing to read after the first
    EXPECT_EQ(count(page), "0 of 1 employees clocked in");

    test::seed_employee("E2", "Anna", "Botha");
    tick(page);
    // Without a reading under way the stop would have nothing to drop, and the checks below would
    // prove nothing.
    ASSERT_TRUE(tasks_running());
    page.stop_refreshing();
    // The reading may run to its end. E2 was stored before it began, so a total still at 1 shows
    // that its result was dropped.
    ASSERT_TRUE(QTest::qWaitFor([] { return !tasks_running(); }, 10000));
    EXPECT_EQ(shown.size(), 1);
    EXPECT_EQ(count(page), "0 of 1 employees clocked in");
    EXPECT_FALSE(page.findChild<QTimer*>()->isActive());
}

TEST_F(OverviewPageTest, WhatCantBeReadIsToldInItsPlaceUntilItReadsAgain)
{
    const qint64 sipho = test::seed_employee("E1", "Sipho", "Dlamini");
    // The hour has one digit and the seconds are missing, so the time doesn't fit the stored
    // format. The id is kept to mend this same event further down.
    const qint64 unreadable = test::seed_clock(sipho, "2026-11-02 7:58", "IN");
    // Set up before the page, because building the page already does the first failing read.
    const test::LogCapture log;
    OverviewPage page;
    const QString problem = "Who is in and what needs checking could not be worked out.\n\n"
                            "time data '2026-11-02 7:58' does not match format '%Y-%m-%d %H:%M:%S'";
    EXPECT_EQ(test::problem_instead_of(*page.findChild<QLabel*>("count")), problem);
    // The refreshed signal comes after a failed reading too; otherwise this would wait in vain.
    reload(page);
    EXPECT_EQ(test::problem_instead_of(*page.findChild<QLabel*>("count")), problem);
    // Logged once, with its report, not at every reload.
    ASSERT_EQ(log.records().size(), 1u);
    EXPECT_EQ(log.records()[0].level, LogLevel::Error);
    EXPECT_EQ(log.records()[0].report, "DataError: time data '2026-11-02 7:58' does not match format '%Y-%m-%d %H:%M:%S'");

    db::Connection conn = db::get_connection();
    // With the event mended, the next reload alone brings the count back, and problem_instead_of
    // then gives an empty text.
    conn.execute("UPDATE clock_events SET event_time = '2026-11-02 07:58:00' WHERE id = ?", {unreadable});
    reload(page);
    EXPECT_EQ(test::problem_instead_of(*page.findChild<QLabel*>("count")), "");
    EXPECT_EQ(count(page), "0 of 1 employees clocked in");
}

}  // namespace
}  // namespace qm::gui
