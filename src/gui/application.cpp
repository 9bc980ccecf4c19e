#include "gui/application.h"

#include "core/crash_guard.h"

namespace qm::gui {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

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
