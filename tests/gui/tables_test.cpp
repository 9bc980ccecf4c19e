#include "gui/tables.h"

#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QTableWidget>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

#include <memory>

namespace qm::gui {
namespace {

TEST(Tables, MakeTableForReadOnlyLists)
{
    struct Case {
        std::optional<int> stretch_column;
        QHeaderView::ResizeMode first;
        QHeaderView::ResizeMode last;
        bool stretch_last;
    };
    for (const Case& c : {Case{std::nullopt, QHeaderView::ResizeToContents, QHeaderView::ResizeToContents, true},
                          Case{0, QHeaderView::Stretch, QHeaderView::ResizeToContents, false}}) {
        const std::unique_ptr<QTableWidget> table(make_table({"No", "Name"}, c.stretch_column));
        EXPECT_EQ(table->parent(), nullptr);
        EXPECT_EQ(table->rowCount(), 0);
        ASSERT_EQ(table->columnCount(), 2);
        EXPECT_EQ(table->horizontalHeaderItem(0)->text(), "No");
        EXPECT_EQ(table->horizontalHeaderItem(1)->text(), "Name");
        EXPECT_EQ(table->editTriggers(), QAbstractItemView::NoEditTriggers);
        EXPECT_EQ(table->selectionBehavior(), QAbstractItemView::SelectRows);
        EXPECT_EQ(table->selectionMode(), QAbstractItemView::SingleSelection);
        EXPECT_TRUE(table->verticalHeader()->isHidden());
        EXPECT_FALSE(table->isSortingEnabled());
        const QHeaderView* header = table->horizontalHeader();
        EXPECT_EQ(header->sectionResizeMode(0), c.first);
        EXPECT_EQ(header->sectionResizeMode(1), c.last);
        EXPECT_EQ(header->stretchLastSection(), c.stretch_last);
    }
}

TEST(Tables, FillTableShowsEachValueAsText)
{
    const std::unique_ptr<QTableWidget> table(make_table({"A", "B", "C", "D"}));
    fill_table(table.get(), {{std::nullopt, 0, 12, "Active"}, {std::optional<QString>(), qint64(-3), QString("x"), ""}});
    ASSERT_EQ(table->rowCount(), 2);
    const QStringList first = {"", "0", "12", "Active"};
    const QStringList second = {"", "-3", "x", ""};
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(table->item(0, c)->text(), first[c]);
        EXPECT_EQ(table->item(1, c)->text(), second[c]);
    }

    fill_table(table.get(), TableRows(10, {1, 2, 3, 4}));
    fill_table(table.get(), TableRows(3, {5, 6, 7, 8}));
    EXPECT_EQ(table->rowCount(), 3);
    EXPECT_EQ(table->item(2, 3)->text(), "8");
    fill_table(table.get(), {});
    EXPECT_EQ(table->rowCount(), 0);
    EXPECT_EQ(table->columnCount(), 4);
}

// A cell cut short by its column's width shows its whole text as a tooltip; others none.
TEST(Tables, ACutCellShowsItsWholeTextAsATooltip)
{
    const QString whole = "An employee's deductions are more than their pay; No tax number";
    const std::unique_ptr<QTableWidget> table(make_table({"No", "To check"}, 1));
    fill_table(table.get(), {{"E1", whole}, {"E2", "No tax number"}});
    table->resize(260, 200);
    table->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(table.get()));
    const auto tip_over = [&](int row, int column) {
        const QPoint at = table->visualRect(table->model()->index(row, column)).center();
        QHelpEvent event(QEvent::ToolTip, at, table->viewport()->mapToGlobal(at));
        QApplication::sendEvent(table->viewport(), &event);
        return QToolTip::text();
    };
    EXPECT_EQ(tip_over(1, 1), "");
    EXPECT_EQ(tip_over(0, 0), "");
    EXPECT_EQ(tip_over(0, 1), whole);
    QToolTip::hideText();
}

}  // namespace
}  // namespace qm::gui
