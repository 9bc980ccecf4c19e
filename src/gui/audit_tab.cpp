#include "gui/audit_tab.h"

#include "core/crash_guard.h"
#include "db/database.h"
#include "gui/in_place.h"
#include "gui/tables.h"
#include "gui/theme.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace qm::gui {
namespace {

// The one screen that reads a table itself: the log has no business operation.
TableRows newest_lines()
{
    db::Connection conn = db::get_connection();
    TableRows rows;
    for (const db::Row& line : conn.query("SELECT logged_at, username, action, detail FROM audit_log"
                                          " ORDER BY id DESC LIMIT ?",
                                          {AUDIT_LINES_SHOWN})) {
        rows.push_back({line.text("logged_at"), line.text("username"), line.text("action"),
                        line.text("detail")});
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
    refresh();
}

void AuditTab::refresh()
{
    TableRows lines;
    list_->load(tr("The audit log could not be read."), [&] { lines = newest_lines(); });
    fill_table(table_, lines);
}

}  // namespace qm::gui
