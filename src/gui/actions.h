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
// guard that the slot runs under.

#include "core/errors.h"
#include "gui/theme.h"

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

}  // namespace qm::gui
