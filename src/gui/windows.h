#pragma once
// Top-level windows replace one another: the opener makes the next window with
// `new_window`, shows it, and only then closes itself, so that a window is always open.
//
// A window made here deletes itself once it has been closed and control is back in the
// event loop (Qt::WA_DeleteOnClose), and everything in it goes with it: its pages, their
// timers, the connections they hold. Signing in and out all day therefore leaves no hidden
// windows behind. Openers refer to the window they opened through a QPointer only, which
// turns empty when that window is gone.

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

}  // namespace qm::gui
