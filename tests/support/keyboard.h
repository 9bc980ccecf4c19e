#pragma once
// Typing into a widget as a person's keyboard does (and xdotool under X): a character that
// takes Shift on a US keyboard (a capital, ":", "?") comes between a press and a release
// of the Shift key, with the Shift modifier, where QTest::keyClicks sends the character alone.

#include <QString>

class QWidget;

namespace qm::test {

// Types `text`, printable ASCII only, into `widget` one key at a time.
void type_as_keyboard(QWidget* widget, const QString& text);

}  // namespace qm::test
