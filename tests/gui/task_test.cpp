#include "gui/task.h"

#include "base/errors.h"
#include "base/local_time.h"
#include "gui/program_work.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <semaphore>
#include <thread>
#include <vector>

namespace qm::gui {
namespace {

// Handles events until no task runs any longer.
void until_no_task_runs()
{
    ASSERT_TRUE(QTest::qWaitFor([] { return !tasks_running(); }, 10000)) << "a task never ended";
}

// What the task tells comes to its context's thread in the order told, its outcome last;
// what it threw comes back with that outcome.
TEST(Task, TellsItsContextInOrderAndEndsWithItsOutcome)
{
    QObject owner;
    std::vector<int> told;
    std::thread::id told_on;
    QString result;
    run_then(
        owner,
        [&told](const Tell& tell) {
            for (int step = 1; step <= 3; ++step) {
                tell([&told, step] { told.push_back(step); });
            }
            return QStringLiteral("done");
        },
        [&](Outcome<QString> outcome) {
            told_on = std::this_thread::get_id();
            result = outcome.value();
        });
    EXPECT_TRUE(tasks_running());
    until_no_task_runs();
    EXPECT_EQ(told, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(result, "done");
    EXPECT_EQ(told_on, std::this_thread::get_id());

    std::exception_ptr thrown;
    run_then(owner, []() -> int { throw ValueError(QStringLiteral("Refused.")); },
             [&thrown](Outcome<int> outcome) {
                 thrown = outcome.error();
                 EXPECT_THROW(outcome.value(), ValueError);
             });
    until_no_task_runs();
    ASSERT_TRUE(thrown);
}

// The owner goes while its task still runs: the task runs to its end all the same, and
// nobody is told of anything.
TEST(Task, AWorkThatOutlivesItsOwnerEndsTellingNobody)
{
    std::binary_semaphore go(0);
    std::atomic<bool> ended = false;
    bool told = false;
    auto owner = std::make_unique<QObject>();
    run_then(
        *owner,
        [&](const Tell& tell) {
            go.acquire();
            tell([&told] { told = true; });
            ended = true;
        },
        [&told](Outcome<void>) { told = true; });
    owner.reset();
    go.release();
    until_no_task_runs();
    EXPECT_TRUE(ended);
    EXPECT_FALSE(told);
}

// The task has ended and posted what it told and its outcome, and then the owner goes:
// none of it is delivered.
TEST(Task, WhatWasPostedBeforeTheOwnerWentGoesWithIt)
{
    bool told = false;
    auto owner = std::make_unique<QObject>();
    const Task task = run_then(
        *owner, [&told](const Tell& tell) { tell([&told] { told = true; }); },
        [&told](Outcome<void>) { told = true; });
    task.wait();
    owner.reset();
    until_no_task_runs();
    EXPECT_FALSE(told);
}

// The window's thread handles its events while it waits: here the work itself needs one of
// them to end.
TEST(Task, RunAndWaitHandlesEventsUntilTheWorkHasEnded)
{
    std::binary_semaphore go(0);
    QTimer::singleShot(0, [&go] { go.release(); });
    EXPECT_EQ(run_and_wait([&go] {
                  go.acquire();
                  return 42;
              }),
              42);
    EXPECT_THROW(run_and_wait([] { throw ValueError(QStringLiteral("Refused.")); }), ValueError);
    EXPECT_FALSE(tasks_running());
}

// The program is asked to end while a wait is under way: the wait goes on handling events
// until its work has ended, and the program's end then waits for every other task.
TEST(Task, TheProgramsEndWaitsForTheWorkUnderWay)
{
    ProgramWork work(local_now);
    std::binary_semaphore waited_for(0);
    std::binary_semaphore other(0);
    std::atomic<bool> other_ended = false;
    QObject window;
    bool waited = false;
    QTimer::singleShot(0, &window, [&] {
        run_then(window, [&] {
            other.acquire();
            other_ended = true;
        }, [](Outcome<void>) {});
        // Asked to end once the wait is under way; the work waited for ends after that.
        QTimer::singleShot(0, &window, [&] {
            QApplication::exit(0);
            QTimer::singleShot(0, &window, [&waited_for] { waited_for.release(); });
        });
        run_and_wait([&waited_for] { waited_for.acquire(); });
        waited = true;
    });
    // The other work ends only once the event loop has ended.
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, &window, [&] {
        QTimer::singleShot(0, &window, [&other] { other.release(); });
    });
    EXPECT_EQ(run_to_the_end(work), 0);
    EXPECT_TRUE(waited);
    EXPECT_TRUE(other_ended);
    EXPECT_FALSE(tasks_running());
}

// A program that ends without handling events again waits for its tasks, telling nobody.
TEST(Task, EndingTheTasksWaitsForThemAndTellsNobody)
{
    std::binary_semaphore go(0);
    std::atomic<bool> ended = false;
    bool told = false;
    QObject owner;
    run_then(owner, [&] {
        go.acquire();
        ended = true;
    }, [&told](Outcome<void>) { told = true; });
    std::thread release([&go] { go.release(); });
    end_tasks();
    release.join();
    EXPECT_TRUE(ended);
    EXPECT_FALSE(tasks_running());
    QCoreApplication::processEvents();
    EXPECT_FALSE(told);
}

}  // namespace
}  // namespace qm::gui
