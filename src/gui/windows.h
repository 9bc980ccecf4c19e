#pragma once
// Top-level windows replace one another: the opener makes the next window with
// `new_window`, shows it, and only then closes itself, so that a window is always open.
//
// A window made here deletes itself once it has been closed and control is back in the
// event loop (Qt::WA_DeleteOnClose), and everything in it goes with it: its pages, their
// timers, the connections they hold. Signing in and out all day therefore leaves no hidden
// windows behind. Openers refer to the window they opened through a QPointer only, which
// turns empty when that window is gone. A window that must outlive its closing for a while
// (the terminal, until its scanner thread has finished) takes over its own release.

#include <QWidget>

#include <concepts>
#include <utility>

namespace qm::gui {

template <std::derived_from<QWidget> Window, typename... Args>
Window* new_window(Args&&... args)
{
    auto* window = new Window(std::forward<Args>(args)...);
    window->setAttribute(Qt::WA_DeleteOnClose);
    return window;
}

// Deletes the top-level windows still there once the event loop has ended (a screen that
// asked the application to quit leaves its windows open), so that each one's own clean-up
// runs before the program ends.
void delete_remaining_windows();

}  // namespace qm::gui
