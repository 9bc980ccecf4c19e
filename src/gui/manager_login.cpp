#include "gui/manager_login.h"

#include "core/access.h"
#include "core/crash_guard.h"
#include "core/users.h"
#include "gui/theme.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qm::gui {

ManagerLoginDialog::ManagerLoginDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(tr("Close terminal"));
    setFixedWidth(320);
    username_ = new QLineEdit;
    username_->setObjectName(QStringLiteral("username"));
    password_ = new QLineEdit;
    password_->setObjectName(QStringLiteral("password"));
    password_->setEchoMode(QLineEdit::Password);
    message_ = new QLabel(tr("Administrator or manager login:"));
    message_->setObjectName(QStringLiteral("message"));
    message_->setWordWrap(true);

    // The only push button, so it is the default one: Enter in the user name presses it.
    auto* close_button = new QPushButton(tr("Close terminal"));
    connect(close_button, &QPushButton::clicked, this, guard([this] { check(); }));
    connect(password_, &QLineEdit::returnPressed, this, guard([this] { check(); }));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(message_);
    layout->addWidget(field_label(tr("Username:"), username_));
    layout->addWidget(username_);
    layout->addWidget(field_label(tr("Password:"), password_));
    layout->addWidget(password_);
    layout->addWidget(close_button);
}

// A wrong password and the right password of a role that may not close get the same answer.
void ManagerLoginDialog::check()
{
    const std::optional<QString> key = verify_user(username_->text(), password_->text());
    const std::optional<Role> role = key ? read_role(*key) : std::nullopt;
    if (role == Role::Admin || role == Role::Manager) {
        accept();
        return;
    }
    message_->setText(tr("That login can't close the terminal."));
    password_->clear();
}

}  // namespace qm::gui
