#pragma once
// The dialog that adds a sign-in account or changes an existing one's role, active state
// and password. The account rules and their refusals are the account services' own.

#include "core/users.h"

#include <QDialog>

#include <optional>

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace qm::gui {

class UserDialog : public QDialog {
    Q_OBJECT

public:
    // Adds an account when no `user` is given, else edits that one.
    explicit UserDialog(QWidget* parent, std::optional<UserRow> user = std::nullopt);

    // Passes the values on and accepts the dialog, or shows the refusal and stays open.
    void save();

private:
    std::optional<UserRow> user_;
    QLineEdit* username_;
    QLineEdit* password_;
    QComboBox* role_;
    QCheckBox* active_;
};

}  // namespace qm::gui
