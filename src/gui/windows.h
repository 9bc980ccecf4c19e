#pragma once
// Top-level windows replace one another: the opener makes the next window with
// `replacement_window`, shows it, and only then closes itself, so that a window is always
// open. The new window comes up on the screen of the one it replaces, centred in the part
// of that screen that the taskbar leaves free; the program's first window (`first_window`,
// or a start-up dialog through `place_first_window`) comes up that way on the primary
// screen.
//
// A window made here deletes itself once it has been closed and control is back in the
// event loop (Qt::WA_DeleteOnClose), and everything in it goes with it: its pages, their
// timers, the connections they hold. Signing in and out all day therefore leaves no hidden
// windows behind. Openers refer to the window they opened through a QPointer only, which
// turns empty when that window is gone. A window that must outlive its closing for a while
// (the terminal, until its scanner thread has finished) takes over its own release.

#include <QMargins>
#include <QRect>
#include <QSize>
#include <QWidget>

#include <concepts>
#include <utility>

namespace qm::gui {

// A new top-level window that deletes itself once closed, where the window system puts it.
template <std::derived_from<QWidget> Window, typename... Args>
Window* new_window(Args&&... args)
{
    auto* window = new Window(std::forward<Args>(args)...);
    window->setAttribute(Qt::WA_DeleteOnClose);
    return window;
}

// Where a window goes inside `free`, a screen's free area, when the window system draws
// `frame` around it: its `size` shrunk to what the area leaves room for, though never
// below `minimum`, and the whole centred in the area. A window still too large keeps its
// top-left corner, and so its title bar, inside the area. Gives the window's own
// geometry, without the frame.
QRect centred_geometry(QSize size, QSize minimum, const QRect& free, const QMargins& frame);

// Puts `window`, not yet shown, on the screen of `replaced` where centred_geometry says.
// A window that was given no size takes the one it would take when shown.
void place_in_place_of(QWidget& window, const QWidget& replaced);

// Puts `window`, not yet shown and with no window before it, on the primary screen as
// place_in_place_of would. No frame is known before a first window is shown, so the window
// itself is centred.
void place_first_window(QWidget& window);

// A new window, as new_window makes it, that takes the place of `replaced`.
template <std::derived_from<QWidget> Window, typename... Args>
Window* replacement_window(const QWidget& replaced, Args&&... args)
{
    Window* window = new_window<Window>(std::forward<Args>(args)...);
    place_in_place_of(*window, replaced);
    return window;
}

// A new window, as new_window makes it, that is the program's first.
template <std::derived_from<QWidget> Window, typename... Args>
Window* first_window(Args&&... args)
{
    Window* window = new_window<Window>(std::forward<Args>(args)...);
    place_first_window(*window);
    return window;
}

// Ends the event loop at once, whatever windows are open, the terminal among them, which
// nobody may close without a manager's sign-in: the end of the program after a restore,
// whose records are read only from the next start. The windows go afterwards, with
// delete_remaining_windows. Once the event loop has ended, it does nothing.
void end_program();

// Deletes the top-level windows still there once the event loop has ended (a screen that
// asked the application to quit leaves its windows open), so that each one's own clean-up
// runs before the program ends.
void delete_remaining_windows();

}  // namespace qm::gui
