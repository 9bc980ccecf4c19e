#pragma once
// The program's Qt application: the one place where an error that escaped an event
// handler is stopped, so that it never unwinds through the event loop, where Return is made
// to press the focused button in every window (gui/return_key.h), and where every window is
// told to a screen reader as a window (gui/window_role.h).

#include <QApplication>

namespace qm::gui {

class Application : public QApplication {
    Q_OBJECT

public:
    Application(int& argc, char** argv);

    // Delivers the event; an error that escapes the receiver's handler goes to
    // `log_crash`, the rest of that handler's work is skipped and the event counts as
    // not handled. Screens guard their own slots and handlers (`guard`, `guarded`): Qt's
    // widget code does not clean up after an error that passes through it, so this is
    // only the last line.
    bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace qm::gui
