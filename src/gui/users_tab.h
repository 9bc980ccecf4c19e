#pragma once
// The settings page's "Users" tab: every sign-in account, with adding an account and
// changing one's role, active state and password through the user dialog.

#include "core/users.h"
#include "gui/record_table.h"

#include <QWidget>

namespace qm::gui {

class InPlace;

class UsersTab : public QWidget {
    Q_OBJECT

public:
    UsersTab();

    // Reloads the accounts and refills the list, with no row selected; says why in place
    // of the list when they can't be read.
    void refresh();
    // The user dialog for a new account; reloads when it is saved.
    void add();
    // The user dialog for the selected account; reloads when it is saved.
    void edit();

private:
    RecordTable<UserRow>* table_;
    InPlace* list_ = nullptr;
};

}  // namespace qm::gui
