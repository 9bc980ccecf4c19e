/*
 * Runs the punch on the worker's own thread and turns its return or exception into one outcome,
 * which must not be read before the thread ends.
 */
#include "gui/punch_worker.h"

#include "base/errors.h"
#include "base/log.h"
#include "core/backup.h"
#include "core/crash_guard.h"

#include <exception>
#include <utility>

namespace qm::gui {

PunchWorker::PunchWorker(Punch punch, QObject* parent) : QThread(parent), punch_(std::move(punch))
{
}

PunchWorker::~PunchWorker()
{
    wait();
}

void PunchWorker::run()
{
    guarded([this] { attempt(); });
}

void PunchWorker::attempt()
{
    try {
        after_restores([this] { outcome_.result = punch_(); },
                       [this] { emit waiting_for_restore(); });
        // Reached only once the punch has returned; until then the kind keeps its default, Failed.
        outcome_.kind = PunchOutcome::Kind::Recorded;
    } catch (const ClockError& refusal) {
        // Caught ahead of the catch-all, which would log a rule's refusal as a failure.
        outcome_.refusal = refusal.message();
        outcome_.kind = PunchOutcome::Kind::Refused;
    } catch (...) {
        outcome_.kind = PunchOutcome::Kind::Failed;
        outcome_.failure = std::current_exception();
        logger().error(QStringLiteral("A punch at the terminal could not be recorded"),
                       std::current_exception());
    }
}

}  // namespace qm::gui
