/*
 * Fills a table with audit lines, once on construction and again at each press of the button. The
 * rows are read inside the load call of the InPlace that holds the table, and are put into the
 * table afterwards.
 */
#include "gui/audit_tab.h"

#include "core/audit_log.h"
#include "core/crash_guard.h"
#include "gui/in_place.h"
#include "gui/tables.h"
#include "gui/theme.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace qm::gui {
namespace {

TableRows newest_lines()
{
    TableRows rows;
    for (const AuditLine& line : newest_audit_lines(AUDIT_LINES_SHOWN)) {
        // The fields follow the order of the column titles given in the constructor.
        rows.push_back({line.logged_at, line.username, line.action, line.detail});
    }
    return rows;
}

}  // namespace

AuditTab::AuditTab() : table_(make_table({tr("When"), tr("User"), tr("Action"), tr("Detail")}, 3))
{
    auto* refresh_button = secondary(new QPushButton(tr("Refresh")));
    connect(refresh_button, &QPushButton::clicked, this, guard([this] { refresh(); }));
    QHBoxLayout* buttons = button_row({refresh_button});

    // Named by its tab, which stands over it.
    table_->setAccessibleName(tr("Audit log"));
    list_ = new InPlace(table_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list_, 1);
    layout->addLayout(buttons);
    // Comes last because refresh uses list_, which is null until the constructor sets it.
    refresh();
}

void AuditTab::refresh()
{
    TableRows lines;
    list_->load(tr("The audit log could not be read."), [&] { lines = newest_lines(); });
    // Runs after a failed read too: lines is then still empty, so no old rows stay in the table.
    fill_table(table_, lines);
}

}  // namespace qm::gui
