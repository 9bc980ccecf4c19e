#pragma once
// The main window after a sign-in: a sidebar with one button per page that the signed-in
// role may use, the pages themselves (built once, with the window), a status line that
// names the user, and the hand-over to the clocking terminal or back to the sign-in
// window. The window it opens replaces it (gui/windows.h).

#include <QMainWindow>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QStackedWidget;

namespace qm::gui {

class LoginWindow;
class TerminalWindow;

// One built page and what the dashboard may ask of it; either operation may be missing.
struct DashboardPage {
    QWidget* widget = nullptr;
    // Reloads what the page shows; called before every showing of the page.
    std::function<void()> refresh;
    // Stops whatever the page reloads on its own, and starts it again.
    std::function<void()> stop_refreshing;
    std::function<void()> resume_refreshing;
};

class Dashboard : public QMainWindow {
    Q_OBJECT

public:
    // Records `username` and `role` as the signed-in user, unless no name is given, and
    // builds the pages that the recorded user's role may use.
    explicit Dashboard(const std::optional<QString>& username = std::nullopt,
                       const std::optional<QString>& role = std::nullopt);

    // Refreshes the page, then makes it the one shown.
    void show_page(const DashboardPage& page);
    // Replaces the dashboard with the clocking terminal; the user stays recorded.
    void open_terminal();
    // Forgets the signed-in user and goes back to a new sign-in window.
    void logout();
    // Stops every page's own reloading while a restore replaces the database (the program
    // ends after that), and starts it again when the restore fails.
    void stop_refreshing();
    void resume_refreshing();

    // The window that this one opened, while it exists.
    TerminalWindow* terminal() const;
    LoginWindow* login() const;

private:
    QStackedWidget* pages_;
    std::vector<DashboardPage> built_;
    QPointer<TerminalWindow> terminal_;
    QPointer<LoginWindow> login_;
};

}  // namespace qm::gui
