#pragma once
// The settings page's "Users" tab: every sign-in account, with adding an account and
// changing one's role, active state and password through the user dialog.

#include "core/users.h"

#include <QWidget>

#include <vector>

class QTableWidget;

namespace qm::gui {

class UsersTab : public QWidget {
    Q_OBJECT

public:
    UsersTab();

    // Reloads the accounts and refills the list.
    void refresh();
    // The user dialog for a new account; reloads when it is saved.
    void add();
    // The user dialog for the selected account; reloads when it is saved.
    void edit();

private:
    QTableWidget* table_;
    std::vector<UserRow> rows_;  // row i of the table shows rows_[i]
};

}  // namespace qm::gui
