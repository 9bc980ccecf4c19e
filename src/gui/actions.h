#pragma once
// Running a screen's action that the business rules may refuse.
//
// A refusal is a ValueError whose text is the sentence to show. `attempt` runs the
// action, shows a refusal with `warn` over the screen (titled "Please check") and says
// whether the action went through, so that a slot reads
//
//     if (attempt(this, [&] { save_employee(values, current_username(), id); })) {
//         accept();
//     }
//
// instead of catching in every slot. Any other error passes on untouched, to the crash
// guard that the slot runs under, unless the screen tells it itself with `failure_text`.

#include "base/errors.h"
#include "gui/dialogs.h"

#include <QString>

#include <concepts>
#include <exception>
#include <utility>

class QWidget;

namespace qm::gui {

// True when `action` ran to its end; false when it was refused and the refusal was shown.
template <std::invocable Action>
bool attempt(QWidget* parent, Action&& action)
{
    try {
        std::forward<Action>(action)();
    } catch (const ValueError& refusal) {
        warn(parent, refusal.message());
        return false;
    }
    return true;
}

// How a screen tells a failure: what could not be done, a blank line and why.
QString failure_text(const QString& what, const QString& reason);

// Why `error` happened, as a screen tells it: a refusal's sentence; for a database file that
// is damaged, that it is and what the way back is (gui/damage_notice.h), the program's
// damage watch then making sure that the way back is offered; else the error's message.
QString failure_reason(const std::exception_ptr& error);

// Logs `error` with `what` at ERROR, unless it is a refusal.
void log_failure(const QString& what, const std::exception_ptr& error);

// The failure being handled told with its reason, and logged. Called only while a failure
// is being handled.
QString failure_text(const QString& what);

}  // namespace qm::gui
