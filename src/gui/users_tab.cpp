#include "gui/users_tab.h"

#include "core/access.h"
#include "core/crash_guard.h"
#include "gui/selection.h"
#include "gui/theme.h"
#include "gui/user_dialog.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace qm::gui {

UsersTab::UsersTab() : table_(make_table({tr("Username"), tr("Role"), tr("Status")}, 0))
{
    auto* edit_button = secondary(new QPushButton(tr("Edit")));
    auto* add_button = new QPushButton(tr("Add user"));
    connect(edit_button, &QPushButton::clicked, this, guard([this] { edit(); }));
    connect(add_button, &QPushButton::clicked, this, guard([this] { add(); }));
    QHBoxLayout* buttons = button_row({edit_button, add_button});

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(table_, 1);
    layout->addLayout(buttons);
    refresh();
}

void UsersTab::refresh()
{
    rows_ = list_users();
    TableRows rows;
    for (const UserRow& user : rows_) {
        rows.push_back({user.username, role_label(user.role).value_or(user.role),
                        user.is_active ? tr("Active") : tr("Disabled")});
    }
    fill_table(table_, rows);
    // A reloaded list starts with no row selected: a row may now show another record, and
    // one that Qt selected as rows went is nobody's choice.
    table_->clearSelection();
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
    const std::optional<UserRow> user = selected_record(this, *table_, rows_, tr("Please select a user first."));
    if (!user) {
        return;
    }
    UserDialog dialog(this, *user);
    if (dialog.exec() == QDialog::Accepted) {
        refresh();
    }
}

}  // namespace qm::gui
