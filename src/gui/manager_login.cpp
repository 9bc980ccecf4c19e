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
namespace {

// Whether an account of `role` unlocks what the dialog is for. Putting a backup back is the
// Backups tab's restore, which is in the settings.
bool unlocks_for(ManagerLoginDialog::Unlocks unlocks, Role role)
{
    if (unlocks == ManagerLoginDialog::Unlocks::Restore) {
        return role_can(role, Permission::SettingsManage);
    }
    return role == Role::Admin || role == Role::Manager;
}

}  // namespace

ManagerLoginDialog::ManagerLoginDialog(QWidget* parent, Unlocks unlocks)
    : QDialog(parent), unlocks_(unlocks)
{
    const bool closing = unlocks == Unlocks::TerminalClose;
    // The name by which the terminal's style sheet gives it its look.
    setObjectName(QStringLiteral("close_dialog"));
    setWindowTitle(closing ? tr("Close terminal") : tr("Put the backup back"));
    setFixedWidth(320);
    username_ = new QLineEdit;
    username_->setObjectName(QStringLiteral("username"));
    password_ = new QLineEdit;
    password_->setObjectName(QStringLiteral("password"));
    password_->setEchoMode(QLineEdit::Password);
    message_ = new QLabel(closing ? tr("Administrator or manager login:")
                                  : tr("Administrator login:"));
    message_->setObjectName(QStringLiteral("message"));
    message_->setWordWrap(true);

    // The only push button, so it is the default one: Enter in the user name presses it.
    auto* unlock_button = new QPushButton(closing ? tr("Close terminal") : tr("Put it back"));
    connect(unlock_button, &QPushButton::clicked, this, guard([this] { check(); }));
    connect(password_, &QLineEdit::returnPressed, this, guard([this] { check(); }));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(message_);
    layout->addWidget(field_label(tr("Username:"), username_));
    layout->addWidget(username_);
    layout->addWidget(field_label(tr("Password:"), password_));
    layout->addWidget(password_);
    layout->addWidget(unlock_button);
}

// A wrong password and the right password of a role that may not get the same answer.
void ManagerLoginDialog::check()
{
    const std::optional<QString> key = verify_user(username_->text(), password_->text());
    const std::optional<Role> role = key ? read_role(*key) : std::nullopt;
    if (role && unlocks_for(unlocks_, *role)) {
        accept();
        return;
    }
    message_->setText(unlocks_ == Unlocks::TerminalClose
                          ? tr("That login can't close the terminal.")
                          : tr("That login can't put a backup back."));
    password_->clear();
}

}  // namespace qm::gui
