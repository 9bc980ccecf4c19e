/*
 * Checks that an exception thrown in a slot or an event handler ends in a critical log record and
 * leaves the event loop running. Slots are wrapped with guard, while FailingHandler has no wrapper
 * and relies on the application to stop its error.
 */
#include "core/crash_guard.h"
#include "gui/application.h"

#include "support/log_capture.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <stdexcept>

namespace qm::gui {
namespace {

void expect_one_crash_record(const test::LogCapture& capture, const QString& report)
{
    const std::vector<LogRecord> records = capture.records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].level, LogLevel::Critical);
    EXPECT_EQ(records[0].message, "Unhandled error");
    EXPECT_EQ(records[0].report, report);
}

TEST(CrashGuard, ThrowingSlotIsLoggedAndTheNextEventStillRuns)
{
    const test::LogCapture capture;
    QObject context;
    int after = 0;
    // Both timers are due at once. The exception must end inside the guard, or it would leave
    // processEvents before the second timer has run.
    QTimer::singleShot(0, &context, guard([] { throw std::runtime_error("slot failed"); }));
    QTimer::singleShot(0, &context, [&after] { ++after; });
    QCoreApplication::processEvents();
    EXPECT_EQ(after, 1);
    expect_one_crash_record(capture, "RuntimeError: slot failed");
}

TEST(CrashGuard, GuardedSlotTakesTheSignalArgumentsItAccepts)
{
    const test::LogCapture capture;
    QPushButton button;
    button.setCheckable(true);
    int plain = 0;
    std::vector<bool> states;
    // clicked carries a bool, which this slot doesn't take; the guard must pass on no more
    // arguments than its function accepts. The throw must not keep the second slot from being
    // called.
    QObject::connect(&button, &QPushButton::clicked, &button, guard([&plain] {
        ++plain;
        throw std::logic_error("first slot failed");
    }));
    QObject::connect(&button, &QPushButton::clicked, &button,
                     guard([&states](bool checked) { states.push_back(checked); }));
    button.click();
    button.click();
    EXPECT_EQ(plain, 2);
    EXPECT_EQ(states, (std::vector<bool>{true, false}));
    EXPECT_EQ(capture.records().size(), 2u);
}

// An event handler that throws without a guard of its own.
class FailingHandler : public QObject {
public:
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::User) {
            throw std::runtime_error("handler failed");
        }
        return QObject::event(event);
    }
};

TEST(CrashGuard, ErrorEscapingAnEventHandlerStopsAtTheApplication)
{
    const test::LogCapture capture;
    FailingHandler receiver;
    int after = 0;
    // The event queue takes ownership of the event, so it must come from the heap.
    QCoreApplication::postEvent(&receiver, new QEvent(QEvent::User));
    QTimer::singleShot(0, &receiver, [&after] { ++after; });
    QCoreApplication::processEvents();
    EXPECT_EQ(after, 1);
    expect_one_crash_record(capture, "RuntimeError: handler failed");
}

}  // namespace
}  // namespace qm::gui
