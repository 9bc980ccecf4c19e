#pragma once
// What a screen reader is told a window is. Qt tells a window that is a plain widget (the
// sign-in window, the clocking terminal) as a part of a window ("filler"), which a screen
// reader need not announce as it opens; here every such window is told as a window, as the
// dashboard and the dialogs are.

namespace qm::gui {

// Puts the rule on every window of the application; once, after the application is made.
void tell_plain_windows_as_windows();

}  // namespace qm::gui
