/*
 * Fills a tab widget in display order and passes the backup tab's restore signals on as its own,
 * so that an owner need connect only to the hub.
 */
#include "gui/settings_hub.h"

#include "core/access.h"
#include "gui/audit_tab.h"
#include "gui/backup_tab.h"
#include "gui/rules_tab.h"
#include "gui/users_tab.h"

#include <QTabWidget>
#include <QVBoxLayout>

namespace qm::gui {

SettingsHub::SettingsHub()
{
    auto* tabs = new QTabWidget;
    tabs->addTab(new RulesTab, tr("Company and hours"));
    // Without the permission the later tabs move up one: "Backups" is then at index 1 instead of
    // 2.
    if (can(Permission::UsersManage)) {
        tabs->addTab(new UsersTab, tr("Users"));
    }
    auto* backups = new BackupTab;
    connect(backups, &BackupTab::restore_starting, this, &SettingsHub::restore_starting);
    connect(backups, &BackupTab::restore_failed, this, &SettingsHub::restore_failed);
    tabs->addTab(backups, tr("Backups"));
    tabs->addTab(new AuditTab, tr("Audit log"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
}

}  // namespace qm::gui
