#pragma once
// The sign-in window: a user signs in with a user name and password and gets the
// dashboard, or anyone opens the clocking terminal without signing in. Either way the
// new window replaces this one (gui/windows.h).

#include <QPointer>
#include <QWidget>

class QLineEdit;

namespace qm::gui {

class Dashboard;
class TerminalWindow;

class LoginWindow : public QWidget {
    Q_OBJECT

public:
    LoginWindow();

    // Checks the user name and password; opens the dashboard for them, or shows that the
    // sign-in failed, without saying why. Accounts that can't be read are told as such.
    void check_login();
    void open_terminal();

    // The window that this one opened, while it exists.
    Dashboard* dashboard() const;
    TerminalWindow* terminal() const;

private:
    QLineEdit* username_input_;
    QLineEdit* password_input_;
    QPointer<Dashboard> dashboard_;
    QPointer<TerminalWindow> terminal_;
};

}  // namespace qm::gui
