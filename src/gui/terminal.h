#pragma once
// The full-screen clocking terminal. For now a plain stand-in with a title; the terminal
// with its keypad and punches replaces it.

#include <QWidget>

namespace qm::gui {

class TerminalWindow : public QWidget {
    Q_OBJECT

public:
    TerminalWindow();
};

}  // namespace qm::gui
