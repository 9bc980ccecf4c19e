/*
 * Checks the audit tab's table, which shows the newest 500 lines of the log, newest first, and
 * reads them when the tab is built and again on Refresh. The lines are written straight to the
 * database, past the tab.
 */
#include "gui/audit_tab.h"

#include "db/database.h"

#include "support/data_folder.h"
#include "support/screens.h"

#include <QPushButton>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace qm::gui {
namespace {

class AuditTabTest : public test::DataFolderTest {
protected:
    static void write_lines(int count)
    {
        db::Connection conn = db::get_connection();
        db::Transaction tx(conn);
        for (int i = 1; i <= count; ++i) {
            db::log_action(conn, QStringLiteral("alice"), QStringLiteral("Line %1").arg(i), QStringLiteral("detail"));
        }
        tx.commit();
    }
};

TEST_F(AuditTabTest, ShowsTheNewest500LinesNewestFirst)
{
    write_lines(501);
    AuditTab tab;
    const auto* table = tab.findChild<QTableWidget*>();
    ASSERT_EQ(table->rowCount(), 500);
    EXPECT_EQ(table->item(0, 2)->text(), "Line 501");
    EXPECT_EQ(table->item(499, 2)->text(), "Line 2");
    EXPECT_EQ(table->item(0, 1)->text(), "alice");
    EXPECT_EQ(table->item(0, 3)->text(), "detail");
    EXPECT_EQ(table->item(0, 0)->text().size(), 19);  // "yyyy-MM-dd HH:mm:ss"
}

TEST_F(AuditTabTest, LinesWrittenLaterShowAfterRefresh)
{
    AuditTab tab;
    const auto* table = tab.findChild<QTableWidget*>();
    EXPECT_EQ(table->rowCount(), 0);
    {
        db::Connection conn = db::get_connection();
        db::Transaction tx(conn);
        // Written without a user name or a detail, which must show as empty cells.
        db::log_action(conn, std::nullopt, QStringLiteral("Settings restored"));
        tx.commit();
    }
    // Still the old contents: the press below must be what brings the line in.
    EXPECT_EQ(table->rowCount(), 0);
    test::find_button(&tab, "Refresh")->click();
    ASSERT_EQ(table->rowCount(), 1);
    EXPECT_EQ(table->item(0, 1)->text(), "");
    EXPECT_EQ(table->item(0, 2)->text(), "Settings restored");
    EXPECT_EQ(table->item(0, 3)->text(), "");
}

}  // namespace
}  // namespace qm::gui
