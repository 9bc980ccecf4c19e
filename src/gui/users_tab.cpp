/*
 * Shows the accounts in a table and opens the user dialog to add or edit one. The table is filled
 * only by refresh(), which runs once at the end of the constructor and again after each accepted
 * dialog; a cancelled dialog leaves the rows and the selection alone.
 */
#include "gui/users_tab.h"

#include "core/access.h"
#include "core/crash_guard.h"
#include "gui/in_place.h"
#include "gui/theme.h"
#include "gui/user_dialog.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace qm::gui {

UsersTab::UsersTab()
    : table_(new RecordTable<UserRow>(
          {
              {tr("Username"), [](const UserRow& u) { return u.username; }},
              {tr("Role"), [](const UserRow& u) { return u.role.shown(role_label); }},
              {tr("Status"),
               [](const UserRow& u) { return u.is_active ? tr("Active") : tr("Disabled"); }},
          },
          [](const UserRow& u) { return u.id; }, 0))
{
    auto* edit_button = secondary(new QPushButton(tr("Edit")));
    auto* add_button = new QPushButton(tr("Add user"));
    connect(edit_button, &QPushButton::clicked, this, guard([this] { edit(); }));
    connect(add_button, &QPushButton::clicked, this, guard([this] { add(); }));
    QHBoxLayout* buttons = button_row({edit_button, add_button});

    // Named by its tab, which stands over it.
    table_->setAccessibleName(tr("Users"));
    // Has to be set before refresh() below, which loads through it.
    list_ = new InPlace(table_);
    auto* layout = new QVBoxLayout(this);
    // The stretch of 1 gives spare height to the list, not to the buttons.
    layout->addWidget(list_, 1);
    layout->addLayout(buttons);
    refresh();
}

void UsersTab::refresh()
{
    // Empty when the accounts can't be read, so that no hidden row stands for one.
    std::vector<UserRow> users;
    list_->load(tr("The users could not be listed."), [&] { users = list_users(); });
    table_->set_records(std::move(users), AfterReload::SelectNothing);
}

void UsersTab::add()
{
    UserDialog dialog(this);
    if (dialog.exec() == QDialog::Accepted) {
        refresh();
    }
}

void UsersTab::edit()
{
    const std::optional<UserRow> user =
        table_->selected_or_warn(this, tr("Please select a user first."));
    // Nothing was selected, and the user has already been told.
    if (!user) {
        return;
    }
    // The dialog gets a copy of the row as last loaded; the account is not read again here.
    UserDialog dialog(this, *user);
    if (dialog.exec() == QDialog::Accepted) {
        refresh();
    }
}

}  // namespace qm::gui
