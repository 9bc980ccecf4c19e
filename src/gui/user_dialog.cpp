/*
 * Builds one form for both adding and editing an account: whether user_ holds a row decides the
 * title, which fields can be changed and which account service save() calls. The Save button runs
 * save(), and the dialog is accepted only when that call went through, so a caller can act on
 * Accepted alone.
 */
#include "gui/user_dialog.h"

#include "core/access.h"
#include "core/crash_guard.h"
#include "gui/actions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qm::gui {
namespace {

constexpr int MIN_WIDTH = 360;

}  // namespace

UserDialog::UserDialog(QWidget* parent, std::optional<UserRow> user)
    : QDialog(parent),
      user_(std::move(user)),
      username_(new QLineEdit),
      password_(new QLineEdit),
      role_(new QComboBox),
      active_(new QCheckBox(tr("Active")))
{
    // Reads user_, since the parameter has been moved from by now.
    setWindowTitle(user_ ? tr("Edit user") : tr("Add user"));
    setMinimumWidth(MIN_WIDTH);

    username_->setObjectName(QStringLiteral("username"));
    password_->setObjectName(QStringLiteral("password"));
    password_->setEchoMode(QLineEdit::Password);
    role_->setObjectName(QStringLiteral("role"));
    active_->setObjectName(QStringLiteral("active"));
    for (const Role role : ROLE_ORDER) {
        // The key goes along as item data, for findData() below and for save().
        role_->addItem(role_label(role), role_key(role));
    }

    if (user_) {
        username_->setText(user_->username);
        username_->setEnabled(false);  // user names never change
        password_->setPlaceholderText(tr("Leave blank to keep it"));
        // A stored role that is no known role selects nothing, so that saving asks for
        // a role instead of quietly giving the account the first one.
        const std::optional<Role>& role = user_->role.value();
        role_->setCurrentIndex(role ? role_->findData(role_key(*role)) : -1);
        active_->setChecked(user_->is_active);
    } else {
        role_->setCurrentIndex(0);
        // Every new account is active.
        active_->setChecked(true);
        // add_user() takes no active flag, so a change here would be lost.
        active_->setEnabled(false);
    }

    auto* form = new QFormLayout;
    form->addRow(tr("Username:"), username_);
    form->addRow(tr("Password:"), password_);
    form->addRow(tr("Role:"), role_);
    form->addRow(QString(), active_);

    auto* save_button = new QPushButton(tr("Save"));
    connect(save_button, &QPushButton::clicked, this, guard([this] { save(); }));

    // Installing the layout makes the dialog the parent of the widgets above, which were created
    // without one.
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(save_button);
}

void UserDialog::save()
{
    // With no role selected the item data is invalid and this is an empty string.
    const QString role = role_->currentData().toString();
    const bool saved = attempt(this, [&] {
        if (user_) {
            // A blank password goes on as nullopt rather than as an empty password; when adding,
            // the text is passed as it stands, even if empty.
            const QString password = password_->text();
            update_user(user_->id, role, active_->isChecked(),
                        password.isEmpty() ? std::nullopt : std::optional(password),
                        current_username());
        } else {
            add_user(username_->text(), password_->text(), role, current_username());
        }
    });
    if (saved) {
        accept();
    }
}

}  // namespace qm::gui
