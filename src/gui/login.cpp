/*
 * Builds a fixed-size sign-in form and opens one of two windows from it. check_login hands the
 * typed name and password to verify_user, and only a role in return leads on to the dashboard; the
 * terminal needs no such check. Both paths show the new window before closing this one, and keep a
 * pointer to it that the accessors read.
 */
#include "gui/login.h"

#include "base/paths.h"
#include "core/crash_guard.h"
#include "core/users.h"
#include "gui/actions.h"
#include "gui/damage_notice.h"
#include "gui/damage_watch.h"
#include "gui/dashboard.h"
#include "gui/dialogs.h"
#include "gui/terminal.h"
#include "gui/theme.h"
#include "gui/windows.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qm::gui {
namespace {

constexpr int WIDTH = 360;
constexpr int HEIGHT = 470;
constexpr int LOGO_WIDTH = 120;
constexpr qreal LOGO_PIXEL_RATIO = 2.0;

// The logo, drawn at twice its width and shown at half that so that it stays sharp on
// dense screens; the product's name when there is no logo to show.
QLabel* logo_label()
{
    auto* label = new QLabel(QString::fromLatin1(APP_NAME));
    label->setAlignment(Qt::AlignCenter);
    if (std::optional<QPixmap> logo = logo_pixmap(LOGO_WIDTH)) {
        // At a ratio of 2.0, a pixmap 240 pixels wide takes up 120 in the layout. Setting it below
        // clears the label's text, so the name shows only without a logo.
        logo->setDevicePixelRatio(LOGO_PIXEL_RATIO);
        label->setPixmap(*logo);
    }
    return label;
}

}  // namespace

LoginWindow::LoginWindow()
    : username_input_(new QLineEdit), password_input_(new QLineEdit)
{
    setWindowTitle(full_title());
    setFixedSize(WIDTH, HEIGHT);

    username_input_->setObjectName(QStringLiteral("username_input"));
    password_input_->setObjectName(QStringLiteral("password_input"));
    password_input_->setEchoMode(QLineEdit::Password);

    auto* login_button = new QPushButton(tr("Login"));
    auto* terminal_button = secondary(new QPushButton(tr("Open clocking terminal")));
    const auto check_slot = guard([this] { check_login(); });
    // A plain QWidget has no default button as a QDialog does, so Return is connected from each
    // field.
    connect(login_button, &QPushButton::clicked, this, check_slot);
    connect(username_input_, &QLineEdit::returnPressed, this, check_slot);
    connect(password_input_, &QLineEdit::returnPressed, this, check_slot);
    connect(terminal_button, &QPushButton::clicked, this, guard([this] { open_terminal(); }));

    auto* version = new QLabel(QString::fromLatin1(VERSION_LABEL));
    version->setAlignment(Qt::AlignCenter);
    version->setStyleSheet(QStringLiteral("color: %1; font-size: 11px;").arg(MUTED));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(logo_label());
    layout->addSpacing(6);
    layout->addWidget(field_label(tr("Username:"), username_input_));
    layout->addWidget(username_input_);
    layout->addWidget(field_label(tr("Password:"), password_input_));
    layout->addWidget(password_input_);
    layout->addWidget(login_button);
    layout->addWidget(terminal_button);
    layout->addStretch(1);
    layout->addWidget(version);

    username_input_->setFocus();
}

void LoginWindow::check_login()
{
    const QString username = username_input_->text();
    std::optional<QString> role;
    try {
        // Three outcomes are kept apart: a role, no role for refused details, and an exception
        // when the accounts can't be read, which must not be told as a wrong password.
        role = verify_user(username, password_input_->text());
    } catch (...) {
        // A damaged database is told with the way back that needs nobody signed in.
        const std::exception_ptr error = std::current_exception();
        const QString what = tr("The accounts can't be read, so nobody can sign in now.");
        // Logged before any message is put to the user. Unlike a refused sign-in, this path leaves
        // both fields as typed, ready for another try.
        log_failure(what, error);
        const std::optional<QString> finding = tell_damage(error);
        warn(this,
             failure_text(what, finding ? damage_reason(*finding, DamageWatch::instance().known(),
                                                        ToldAt::SignIn)
                                        : failure_reason(error)),
             tr("Sign-in failed"));
        return;
    }
    if (!role) {
        warn(this, tr("Incorrect username or password."), tr("Failed"));
        password_input_->clear();
        password_input_->setFocus();
        return;
    }
    dashboard_ = replacement_window<Dashboard>(*this, username, *role);
    dashboard_->show();
    // Closing comes after show() because Qt by default ends the application when its last visible
    // window closes.
    close();
}

void LoginWindow::open_terminal()
{
    terminal_ = replacement_window<TerminalWindow>(*this);
    terminal_->showFullScreen();
    close();
}

// Null until a sign-in has succeeded, and null again once the dashboard is destroyed, since a
// QPointer clears itself. Callers should test it at each use.
Dashboard* LoginWindow::dashboard() const
{
    return dashboard_;
}

TerminalWindow* LoginWindow::terminal() const
{
    return terminal_;
}

}  // namespace qm::gui
