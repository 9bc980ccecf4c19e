#pragma once
// The note that tells, beside a date box, how to type a date in it ("Type the date as
// 2026-11-05."), one at a time, as a tooltip is.
//
// It lies next to the box, where it covers no other field of the box's window nor any text
// that the window shows: inside the window when the window has room for that, else beside
// it, partly outside; where there is no such place, inside the window and never over the
// field that has the keyboard. It shows only over the active window, and takes no click: a
// click on a field under it reaches that field. It goes at the next key or mouse button
// pressed anywhere, as its window moves, changes size, hides or gives way to another one,
// and when the box hides or says so. Main thread only.

#include <QString>

class QWidget;

namespace qm::gui {

// Shows `text` beside `box`, in place of any tip shown before.
void show_date_tip(QWidget* box, const QString& text);

// Hides the tip when it is shown beside `box`.
void hide_date_tip(const QWidget* box);

}  // namespace qm::gui
