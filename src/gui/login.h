#pragma once
// The sign-in window. For now a plain stand-in that shows the program's title; the
// sign-in form replaces it.

#include <QWidget>

namespace qm::gui {

class LoginWindow : public QWidget {
    Q_OBJECT

public:
    LoginWindow();
};

}  // namespace qm::gui
