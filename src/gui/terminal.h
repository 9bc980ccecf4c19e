#pragma once
// The full-screen clocking terminal: employees clock in and out and start and end their
// lunch and tea breaks by employee number and PIN, on the keyboard or the on-screen
// keypad, or by fingerprint while the scanner watcher has a scanner. Each punch's result
// or refusal shows for RESULT_SECONDS; the window closes only after an administrator or
// a manager has signed in to its close dialog, and then opens a new sign-in window.
//
// The database work of a punch runs off the window's thread (gui/task.h), one punch at a
// time, so a locked database never freezes the window; a punch that cannot be stored shows
// as a red "Could not record that. Please try again." and is logged. A punch that meets a
// restore under way, in this or another copy of the program, waits for its end instead of
// failing (core/backup.h, after_restores), and says so.
//
// Once closed, the window deletes itself as soon as its watcher has finished.

#include "core/clock_codes.h"
#include "gui/scanner_watcher.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class QVBoxLayout;

namespace qm {
struct PunchResult;
}

namespace qm::gui {

class LoginWindow;
template <typename Result>
class Outcome;

// How long a result or a refusal stays in the result panel.
inline constexpr int RESULT_SECONDS = 4;

class TerminalWindow : public QWidget {
    Q_OBJECT

public:
    // Builds the window, starts its clock and its scanner watcher; the opener shows it.
    TerminalWindow();

    // True while a punch's database work is still running and its outcome not yet shown.
    bool punching() const { return punching_; }

    // What the result panel shows, each in its own look: the prompt, a clock-in, a clock-out,
    // a break started or ended, a break waiting for a finger, and a refusal or failure.
    enum class ResultState { Idle, In, Out, Break, Waiting, Refused };

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    using Action = void (TerminalWindow::*)();
    // How the employee of a punch was identified: by typed number and PIN, or by finger.
    enum class Identified { ByPin, ByFinger };

    // The parts of the screen, each built once by the constructor.
    QHBoxLayout* top_bar();
    QVBoxLayout* clock_side();
    QWidget* result_panel();
    QHBoxLayout* break_buttons();
    QWidget* entry_side();
    QGridLayout* keypad();
    void start_timers();
    void start_watcher();

    QPushButton* key(const QString& text, Action action = nullptr);
    QPushButton* break_button(const QString& text, BreakType kind);
    void mark_keypad_target(QLineEdit* field);
    void press(const QString& text);
    void clear_field();
    void backspace();
    void tick();
    void show_idle();

    void submit();
    void press_break(BreakType kind);
    void start_punch(std::function<PunchResult()> punch, Identified identified);
    void finish_punch(Outcome<PunchResult> outcome, Identified identified);
    void on_finger(const QByteArray& sample);
    void set_scanner(const QString& name);
    void set_result_state(ResultState state);
    void show_message(const QString& text, ResultState state);
    void show_result(const PunchResult& result);
    void reset();

    void ask_to_close();
    void release_when_watcher_done();

    bool may_close_ = false;
    QLabel* company_ = nullptr;
    QLabel* clock_ = nullptr;
    QLabel* date_ = nullptr;
    QLabel* result_ = nullptr;
    QLabel* scanner_status_ = nullptr;
    QLineEdit* number_input_ = nullptr;
    QLineEdit* pin_input_ = nullptr;
    QPushButton* submit_button_ = nullptr;
    QPushButton* lunch_button_ = nullptr;
    QPushButton* tea_button_ = nullptr;
    QLineEdit* active_ = nullptr;  // the field the keypad types into
    QTimer* tick_timer_ = nullptr;
    QTimer* reset_timer_ = nullptr;
    std::optional<BreakType> pending_break_;  // a break kind waiting for a finger
    bool punching_ = false;                   // a punch is still being stored
    std::unique_ptr<ScannerWatcher> watcher_;
    QString scanner_name_;
    QPointer<LoginWindow> login_;
};

}  // namespace qm::gui
