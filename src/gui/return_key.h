#pragma once
// Return and Enter on a push button that has the keyboard focus press that button, once,
// in every window and dialog. Left to Qt, only Space presses a button of a plain window
// or a dialog's button that is not one of its default kind, and Return there does nothing
// or presses the dialog's default button instead. A key held down presses once.

class QApplication;

namespace qm::gui {

// Puts the rule on every widget of the application, for as long as the application lives.
void press_focused_button_on_return(QApplication& application);

}  // namespace qm::gui
