#include "gui/terminal.h"

#include "base/local_time.h"
#include "base/log.h"
#include "base/version.h"
#include "core/backup.h"
#include "core/clocking.h"
#include "core/crash_guard.h"
#include "core/fingerprint_matching.h"
#include "core/settings.h"
#include "gui/damage_notice.h"
#include "gui/damage_watch.h"
#include "gui/login.h"
#include "gui/manager_login.h"
#include "gui/task.h"
#include "gui/theme.h"
#include "gui/windows.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

namespace qm::gui {
namespace {

const QString TYPE_PROMPT = QStringLiteral("Enter your employee number and PIN");

// The value of the result panel's "state" property, by which the theme's style sheet gives
// each state its look.
QString state_name(TerminalWindow::ResultState state)
{
    using State = TerminalWindow::ResultState;
    switch (state) {
    case State::Idle:
        return QStringLiteral("idle");
    case State::In:
        return QStringLiteral("in");
    case State::Out:
        return QStringLiteral("out");
    case State::Break:
        return QStringLiteral("break");
    case State::Waiting:
        return QStringLiteral("waiting");
    case State::Refused:
        return QStringLiteral("refused");
    }
    return QStringLiteral("idle");
}

// Room under the date for a shown result of up to four lines (30 px bold text inside 16 px
// of padding, as results are shown), holding the panel at its top: a long result then
// grows into room of its own instead of pushing the clock and the date up.
QWidget* result_room(QLabel* result)
{
    constexpr int lines = 4;
    constexpr int text_px = 30;
    constexpr int padding_px = 16;
    QFont font = result->font();
    font.setPixelSize(text_px);
    font.setBold(true);
    auto* room = new QWidget;
    room->setMinimumHeight(lines * QFontMetrics(font).lineSpacing() + 2 * padding_px);
    auto* layout = new QVBoxLayout(room);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(result, 0, Qt::AlignTop);
    return room;
}

// The employee whose finger this is, or nothing. Any failure on the way (the scanner,
// the template store, a scanner that the watcher has dropped) counts as no match.
std::optional<qint64> match_finger(const std::shared_ptr<Scanner>& scanner, const QByteArray& sample)
{
    if (!scanner) {
        return std::nullopt;
    }
    try {
        return identify(*scanner, sample);
    } catch (...) {
        return std::nullopt;
    }
}

}  // namespace

TerminalWindow::TerminalWindow()
{
    // The theme's style sheet gives the terminal and its parts their look by their names.
    setObjectName(QStringLiteral("terminal"));
    setWindowTitle(QString::fromLatin1(APP_NAME) + QStringLiteral(" clocking terminal"));
    // Whoever stands here is told to tell a manager of damage, and may not restore.
    answers_notices_as(*this, Answerer::Terminal);

    auto* body = new QHBoxLayout;
    body->setSpacing(40);
    body->addLayout(clock_side(), 3);
    body->addWidget(entry_side(), 2);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(36, 24, 36, 36);
    root->addLayout(top_bar());
    root->addLayout(body, 1);

    mark_keypad_target(number_input_);
    start_timers();
    number_input_->setFocus();
    set_scanner(QString());
    // Started last, once everything its signals reach is in place.
    start_watcher();
}

// The company's name at the left, the close button at the right.
QHBoxLayout* TerminalWindow::top_bar()
{
    // A damaged database is told with its way back, over a terminal that names the program.
    QString company_name;
    unless_damaged(QStringLiteral("The terminal could not read the company's name"),
                   [&company_name] { company_name = get_all().text(Setting::CompanyName); });
    company_ = new QLabel(company_name.isEmpty() ? QString::fromLatin1(APP_NAME) : company_name);
    company_->setObjectName(QStringLiteral("company"));

    auto* close_button = new QPushButton(tr("Close terminal"));
    close_button->setObjectName(QStringLiteral("close_terminal"));
    close_button->setFocusPolicy(Qt::NoFocus);
    connect(close_button, &QPushButton::clicked, this, guard([this] { ask_to_close(); }));

    auto* top = new QHBoxLayout;
    top->addWidget(company_);
    top->addStretch(1);
    top->addWidget(close_button);
    return top;
}

// The clock, the date and the result panel, with the break buttons at the bottom.
QVBoxLayout* TerminalWindow::clock_side()
{
    clock_ = new QLabel;
    clock_->setObjectName(QStringLiteral("clock"));
    clock_->setAlignment(Qt::AlignCenter);

    date_ = new QLabel;
    date_->setObjectName(QStringLiteral("date"));
    date_->setAlignment(Qt::AlignCenter);

    auto* side = new QVBoxLayout;
    side->addStretch(1);
    side->addWidget(clock_);
    side->addWidget(date_);
    side->addSpacing(24);
    side->addWidget(result_panel());
    side->addStretch(1);
    side->addLayout(break_buttons());
    return side;
}

QWidget* TerminalWindow::result_panel()
{
    result_ = new QLabel(TYPE_PROMPT);
    result_->setObjectName(QStringLiteral("result"));
    result_->setAlignment(Qt::AlignCenter);
    result_->setWordWrap(true);
    result_->setMinimumHeight(120);
    show_idle();
    return result_room(result_);
}

QHBoxLayout* TerminalWindow::break_buttons()
{
    lunch_button_ = break_button(tr("Lunch"), BreakType::Lunch);
    lunch_button_->setObjectName(QStringLiteral("lunch_button"));
    tea_button_ = break_button(tr("Tea"), BreakType::Tea);
    tea_button_->setObjectName(QStringLiteral("tea_button"));
    auto* breaks = new QHBoxLayout;
    breaks->setSpacing(12);
    breaks->addStretch(1);
    breaks->addWidget(lunch_button_, 2);
    breaks->addWidget(tea_button_, 2);
    return breaks;
}

// The scanner's line, the number and PIN fields, the keypad and the submit button.
QWidget* TerminalWindow::entry_side()
{
    scanner_status_ = new QLabel;
    scanner_status_->setObjectName(QStringLiteral("scanner_status"));
    scanner_status_->setAlignment(Qt::AlignCenter);
    // The line wraps within the keypad's column rather than widen it, so both of its
    // sentences show whole.
    scanner_status_->setWordWrap(true);
    scanner_status_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

    number_input_ = new QLineEdit;
    number_input_->setObjectName(QStringLiteral("number_input"));
    number_input_->setPlaceholderText(tr("Employee number"));
    // No label stands beside the fields: their placeholders name them to a screen reader.
    number_input_->setAccessibleName(number_input_->placeholderText());
    pin_input_ = new QLineEdit;
    pin_input_->setObjectName(QStringLiteral("pin_input"));
    pin_input_->setPlaceholderText(tr("PIN"));
    pin_input_->setAccessibleName(pin_input_->placeholderText());
    pin_input_->setEchoMode(QLineEdit::Password);
    pin_input_->setMaxLength(6);
    connect(number_input_, &QLineEdit::returnPressed, pin_input_,
            [this] { pin_input_->setFocus(); });
    connect(pin_input_, &QLineEdit::returnPressed, this, guard([this] { submit(); }));
    number_input_->installEventFilter(this);
    pin_input_->installEventFilter(this);

    submit_button_ = new QPushButton(tr("Clock in / out"));
    submit_button_->setObjectName(QStringLiteral("submit"));
    submit_button_->setFocusPolicy(Qt::NoFocus);
    connect(submit_button_, &QPushButton::clicked, this, guard([this] { submit(); }));

    auto* form = new QVBoxLayout;
    form->setSpacing(12);
    form->addWidget(scanner_status_);
    form->addWidget(number_input_);
    form->addWidget(pin_input_);
    form->addLayout(keypad());
    form->addWidget(submit_button_);
    auto* side = new QWidget;
    side->setLayout(form);
    side->setMaximumWidth(480);
    return side;
}

// The digits in three columns, with "Clear", "0" and "Back" under them.
QGridLayout* TerminalWindow::keypad()
{
    auto* keys = new QGridLayout;
    keys->setSpacing(10);
    for (int i = 0; i < 9; ++i) {
        keys->addWidget(key(QString::number(i + 1)), i / 3, i % 3);
    }
    QPushButton* clear = key(tr("Clear"), &TerminalWindow::clear_field);
    clear->setObjectName(QStringLiteral("clear_key"));
    keys->addWidget(clear, 3, 0);
    keys->addWidget(key(QStringLiteral("0")), 3, 1);
    QPushButton* back = key(tr("Back"), &TerminalWindow::backspace);
    back->setObjectName(QStringLiteral("back_key"));
    keys->addWidget(back, 3, 2);
    return keys;
}

// The clock ticks every second; the reset timer ends each shown result.
void TerminalWindow::start_timers()
{
    tick_timer_ = new QTimer(this);
    connect(tick_timer_, &QTimer::timeout, this, &TerminalWindow::tick);
    tick_timer_->start(1000);
    tick();

    reset_timer_ = new QTimer(this);
    reset_timer_->setObjectName(QStringLiteral("reset_timer"));
    reset_timer_->setSingleShot(true);
    connect(reset_timer_, &QTimer::timeout, this, &TerminalWindow::reset);
}

void TerminalWindow::start_watcher()
{
    watcher_ = std::make_unique<ScannerWatcher>();
    connect(watcher_.get(), &ScannerWatcher::connected, this, &TerminalWindow::set_scanner,
            Qt::QueuedConnection);
    connect(watcher_.get(), &ScannerWatcher::sample, this,
            guard([this](const QByteArray& sample) { on_finger(sample); }), Qt::QueuedConnection);
    watcher_->start();
}

QPushButton* TerminalWindow::key(const QString& text, Action action)
{
    auto* button = new QPushButton(text);
    button->setFocusPolicy(Qt::NoFocus);
    if (action != nullptr) {
        connect(button, &QPushButton::clicked, this, action);
    } else {
        connect(button, &QPushButton::clicked, this, [this, text] { press(text); });
    }
    return button;
}

QPushButton* TerminalWindow::break_button(const QString& text, BreakType kind)
{
    auto* button = new QPushButton(text);
    button->setFocusPolicy(Qt::NoFocus);
    connect(button, &QPushButton::clicked, this, guard([this, kind] { press_break(kind); }));
    return button;
}

// The keypad types into the entry field that last had the keyboard focus.
bool TerminalWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn && (watched == number_input_ || watched == pin_input_)) {
        mark_keypad_target(static_cast<QLineEdit*>(watched));
    }
    return QWidget::eventFilter(watched, event);
}

// The field that the keypad types into wears a thick border, whether or not the window has
// the keyboard focus at the moment.
void TerminalWindow::mark_keypad_target(QLineEdit* field)
{
    active_ = field;
    for (QLineEdit* input : {number_input_, pin_input_}) {
        input->setProperty("keypad_target", input == field);
        repolish(input);
    }
}

void TerminalWindow::press(const QString& text)
{
    active_->insert(text);
}

void TerminalWindow::clear_field()
{
    active_->clear();
}

void TerminalWindow::backspace()
{
    active_->backspace();
}

// The clock and the date always use English names, whatever the system's language.
void TerminalWindow::tick()
{
    const QDateTime now = local_now();
    const QLocale english(QLocale::English);
    clock_->setText(english.toString(now, u"HH:mm:ss"));
    date_->setText(english.toString(now, u"dddd, dd MMMM yyyy"));
}

void TerminalWindow::show_idle()
{
    result_->setText(scanner_name_.isEmpty() ? TYPE_PROMPT : tr("Ready"));
    set_result_state(ResultState::Idle);
}

void TerminalWindow::set_result_state(ResultState state)
{
    result_->setProperty("state", state_name(state));
    repolish(result_);
}

void TerminalWindow::submit()
{
    start_punch([number = number_input_->text(), pin = pin_input_->text()] {
        return punch(number, pin);
    }, Identified::ByPin);
}

// The same button starts and ends a break. With no number typed and a scanner
// connected, the break waits for a finger instead.
void TerminalWindow::press_break(BreakType kind)
{
    if (number_input_->text().trimmed().isEmpty() && !scanner_name_.isEmpty()) {
        pending_break_ = kind;
        show_message(tr("Place your finger for %1.").arg(break_word(kind)), ResultState::Waiting);
        return;
    }
    start_punch([number = number_input_->text(), pin = pin_input_->text(), kind] {
        return break_punch(number, pin, break_type_text(kind));
    }, Identified::ByPin);
}

// A finger clears nothing: what was typed stays until the reset. A break waiting for a
// finger goes to the first finger that matches, whoever it belongs to. A finger that
// comes while a punch is still being stored is let go; the watcher offers the next one.
void TerminalWindow::on_finger(const QByteArray& sample)
{
    if (punching()) {
        return;
    }
    const std::optional<qint64> employee_id = match_finger(watcher_->scanner(), sample);
    if (!employee_id) {
        show_message(tr("Fingerprint not recognised. Try again, or use your number and PIN."),
                     ResultState::Refused);
        return;
    }
    const std::optional<BreakType> kind = std::exchange(pending_break_, std::nullopt);
    start_punch([id = *employee_id, kind] {
        return kind ? break_employee(id, break_type_text(*kind)) : punch_employee(id);
    }, Identified::ByFinger);
}

// The punch's database work goes off the window's thread, one punch at a time: a press
// while one is still being stored does nothing. The punch takes the texts as they are now,
// and its time once it holds the database's write lock.
void TerminalWindow::start_punch(std::function<PunchResult()> punch, Identified identified)
{
    if (punching_) {
        return;
    }
    punching_ = true;
    run_then(
        *this,
        [this, punch = std::move(punch)](const Tell& tell) {
            PunchResult result;
            after_restores([&] { result = punch(); },
                           [this, &tell] {
                               tell([this] {
                                   // Until the punch's outcome comes, which no reset may
                                   // clear before.
                                   show_message(tr("A backup is being put back. Your punch is "
                                                   "recorded as soon as that is done."),
                                                ResultState::Waiting);
                                   reset_timer_->stop();
                               });
                           });
            return result;
        },
        [this, identified](Outcome<PunchResult> outcome) {
            finish_punch(std::move(outcome), identified);
        });
}

// Every punch ends in a message. After a number and PIN the fields are cleared: both after
// a stored punch and after one that could not be stored, only the PIN after a refusal, so
// the employee can type it again under the same number.
void TerminalWindow::finish_punch(Outcome<PunchResult> outcome, Identified identified)
{
    punching_ = false;
    const bool by_pin = identified == Identified::ByPin;
    if (by_pin) {
        pin_input_->clear();
    }
    std::optional<PunchResult> result;
    QString failure;
    try {
        result = outcome.value();
    } catch (const ClockError& refusal) {
        show_message(refusal.message(), ResultState::Refused);
        return;
    } catch (...) {
        logger().error(QStringLiteral("A punch at the terminal could not be recorded"),
                       std::current_exception());
        // Damage is told by the damage watch too, with its way back, over the terminal.
        failure = tell_damage(std::current_exception())
                      ? tr("Could not record that: the database file is damaged. Please tell "
                           "a manager.")
                      : tr("Could not record that. Please try again.");
    }
    if (by_pin) {
        number_input_->clear();
        number_input_->setFocus();
    }
    if (!result) {
        show_message(failure, ResultState::Refused);
        return;
    }
    show_result(*result);
}

void TerminalWindow::set_scanner(const QString& name)
{
    scanner_name_ = name;
    scanner_status_->setText(name.isEmpty()
                                 ? TYPE_PROMPT
                                 : tr("Place your finger on the scanner, or use your number and PIN"));
    show_idle();
}

void TerminalWindow::show_message(const QString& text, ResultState state)
{
    result_->setText(text);
    set_result_state(state);
    reset_timer_->start(RESULT_SECONDS * 1000);
}

void TerminalWindow::show_result(const PunchResult& result)
{
    const QString time = hm_text(result.event_time);
    if (result.event_type == PunchEvent::BreakStart || result.event_type == PunchEvent::BreakEnd) {
        show_message(QStringLiteral("%1\n%2 at %3").arg(result.employee_name, result.note, time),
                     ResultState::Break);
        return;
    }
    const bool in = result.event_type == PunchEvent::In;
    QString text = QStringLiteral("%1\nClocked %2 at %3")
                       .arg(result.employee_name, in ? QStringLiteral("IN") : QStringLiteral("OUT"), time);
    if (!result.note.isEmpty()) {
        text += u'\n' + result.note;
    }
    show_message(text, in ? ResultState::In : ResultState::Out);
}

void TerminalWindow::reset()
{
    pending_break_.reset();
    number_input_->clear();
    pin_input_->clear();
    show_idle();
    number_input_->setFocus();
}

// Only an administrator's or a manager's sign-in lets the terminal close; the sign-in
// window opens before the terminal goes, so a window of the program stays on screen.
void TerminalWindow::ask_to_close()
{
    ManagerLoginDialog dialog(this);
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    may_close_ = true;
    login_ = replacement_window<LoginWindow>(*this);
    login_->show();
    close();
}

void TerminalWindow::closeEvent(QCloseEvent* event)
{
    if (!may_close_) {
        event->ignore();
        return;
    }
    watcher_->stop();
    tick_timer_->stop();
    reset_timer_->stop();
    event->accept();
    // The window is not deleted on close (as new_window would have it) but only once its
    // watcher thread has finished, which can outlast the stop's wait.
    setAttribute(Qt::WA_DeleteOnClose, false);
    release_when_watcher_done();
}

// The closed window goes once its watcher has finished: at once, or when a capture that
// outlasted the stop's wait has returned.
void TerminalWindow::release_when_watcher_done()
{
    connect(watcher_.get(), &QThread::finished, this, &QObject::deleteLater);
    if (watcher_->isFinished()) {
        deleteLater();
    }
}

}  // namespace qm::gui
