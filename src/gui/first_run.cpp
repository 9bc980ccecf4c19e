/*
 * Builds the form that takes a username and a password typed twice, and turns it into a stored
 * account with the administrator role. The button and Return in the repeat field both lead to
 * create_account, which has check_new_login judge the three texts before add_user sees any of
 * them. Either stage can refuse, and the form then stays open.
 */
#include "gui/first_run.h"

#include "base/errors.h"
#include "core/access.h"
#include "core/crash_guard.h"
#include "core/typed_text.h"
#include "core/users.h"
#include "gui/dialogs.h"
#include "gui/theme.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qm::gui {
namespace {

// The control-character case leaves the switch instead of returning inside it, so the function
// ends in a return whatever value comes in. With no default label, compilers can warn when a rule
// is added without a sentence.
QString name_refusal(NameRule rule)
{
    switch (rule) {
    case NameRule::Missing: return QStringLiteral("Please enter a username.");
    case NameRule::HasSpaces: return QStringLiteral("Usernames can't contain spaces.");
    case NameRule::HasControlCharacters: break;
    }
    return control_characters_message(QStringLiteral("Usernames"));
}

}  // namespace

std::optional<QString> check_new_login(const QString& username, const QString& password,
                                       const QString& confirm)
{
    if (const std::optional<NameRule> broken = broken_name_rule(username)) {
        return name_refusal(*broken);
    }
    // Length is judged before equality, so two different passwords that are both too short are
    // told about the length, not the mismatch.
    if (!is_long_enough(password)) {
        return QStringLiteral("The password must be at least %1 characters.").arg(MIN_PASSWORD_LENGTH);
    }
    if (password != confirm) {
        return QStringLiteral("The two passwords do not match.");
    }
    return std::nullopt;
}

// The fields are made without a parent; adding them to the dialog's layout gives them one, and
// with it their deletion.
FirstRunDialog::FirstRunDialog()
    : username_input_(new QLineEdit), password_input_(new QLineEdit), confirm_input_(new QLineEdit)
{
    setWindowTitle(tr("Welcome to Quillmere"));
    setFixedWidth(380);

    username_input_->setObjectName(QStringLiteral("username_input"));
    username_input_->setPlaceholderText(tr("e.g. admin"));
    password_input_->setObjectName(QStringLiteral("password_input"));
    password_input_->setEchoMode(QLineEdit::Password);
    confirm_input_->setObjectName(QStringLiteral("confirm_input"));
    confirm_input_->setEchoMode(QLineEdit::Password);

    auto* note = new QLabel(tr("Keep these details safe. The administrator can add other users later."));
    note->setWordWrap(true);
    auto* create = new QPushButton(tr("Create account"));
    // Return in the repeat field runs the action through its own signal; as the dialog's
    // default button the same key press would run it a second time.
    create->setAutoDefault(false);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading(new QLabel(tr("Create your administrator login"))));
    layout->addWidget(note);
    layout->addWidget(field_label(tr("Username:"), username_input_));
    layout->addWidget(username_input_);
    layout->addWidget(field_label(
        tr("Password (at least %1 characters):").arg(MIN_PASSWORD_LENGTH), password_input_));
    layout->addWidget(password_input_);
    layout->addWidget(field_label(tr("Repeat password:"), confirm_input_));
    layout->addWidget(confirm_input_);
    layout->addSpacing(6);
    layout->addWidget(create);

    const auto create_slot = guard([this] { create_account(); });
    connect(create, &QPushButton::clicked, this, create_slot);
    connect(confirm_input_, &QLineEdit::returnPressed, this, create_slot);
}

void FirstRunDialog::create_account()
{
    const QString username = username_input_->text();
    const QString password = password_input_->text();
    if (const auto refusal = check_new_login(username, password, confirm_input_->text())) {
        warn(this, *refusal);
        return;
    }
    // Only a ValueError counts as a refusal to show. Any other exception leaves this method before
    // accept(), so the dialog never reports an account that add_user did not finish.
    try {
        add_user(username, password, role_key(Role::Admin));
    } catch (const ValueError& refusal) {
        warn(this, refusal.message());
        return;
    }
    accept();
}

}  // namespace qm::gui
