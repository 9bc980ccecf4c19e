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

// The same with the refusal or the error being handled as the reason. An error other than
// a refusal is logged too. Called only while a failure is being handled.
QString failure_text(const QString& what);

}  // namespace qm::gui
