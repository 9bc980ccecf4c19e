#pragma once
// The dialog that has the first administrator's account made on a new installation, when
// nobody could sign in yet. It does not sign the new administrator in.

#include <QDialog>
#include <QString>

#include <optional>

class QLineEdit;

namespace qm::gui {

// The first rule that the new login breaks, as the sentence to show, or nothing when it
// passes. The name is judged stripped of white space at both ends; the password exactly
// as typed, blanks included.
std::optional<QString> check_new_login(const QString& username, const QString& password,
                                       const QString& confirm);

class FirstRunDialog : public QDialog {
    Q_OBJECT

public:
    FirstRunDialog();

    // Checks the fields and, when they pass, stores the account with the role "admin"
    // and accepts the dialog; a refusal is shown and the dialog stays as typed.
    void create_account();

private:
    QLineEdit* username_input_;
    QLineEdit* password_input_;
    QLineEdit* confirm_input_;
};

}  // namespace qm::gui
