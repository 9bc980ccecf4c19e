/*
 * Sets up the program-wide window and key behaviour, and stops exceptions at event delivery.
 */
#include "gui/application.h"

#include "core/crash_guard.h"
#include "gui/return_key.h"
#include "gui/window_role.h"

namespace qm::gui {

// argc stays a reference down to QApplication, which needs it valid for its whole life.
Application::Application(int& argc, char** argv) : QApplication(argc, argv)
{
    press_focused_button_on_return(*this);
    tell_plain_windows_as_windows();
}

bool Application::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        log_crash(std::current_exception());
        return false;
    }
}

}  // namespace qm::gui
