#include "gui/tables.h"

#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>
#include <QToolTip>
#include <QVBoxLayout>

#include "support/screens.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace qm::gui {
namespace {

// A read-only list: the column it is given takes the spare width, or else the last one
// does, and every other column is as wide as its longest text.
TEST(Tables, MakeTableForReadOnlyLists)
{
    struct Case {
        std::optional<int> stretch_column;
        std::vector<int> growth;
        int fitted_column;
    };
    for (const Case& c : {Case{std::nullopt, {0, 200}, 0}, Case{0, {200, 0}, 1}}) {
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
        EXPECT_EQ(test::growth_of_columns(*table, *table, 200), c.growth);

        const QString longest = "A text far longer than the column's header";
        fill_table(table.get(), {{longest, longest}});
        QApplication::processEvents();
        EXPECT_GE(table->columnWidth(c.fitted_column), table->fontMetrics().horizontalAdvance(longest));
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

// Counts how often each column's contents are measured.
class CountingTable : public QTableWidget {
public:
    mutable std::map<int, int> measured;

    int sizeHintForColumn(int column) const override
    {
        ++measured[column];
        return QTableWidget::sizeHintForColumn(column);
    }
};

// Each load measures the columns once, when the table is first shown, or at once when it
// is shown already: neither the window's style, applied to the page as it enters the
// window, nor a later change of style or size measures them again. The column that takes
// the spare width is never measured.
TEST(Tables, ColumnsAreMeasuredOncePerLoad)
{
    auto* table = new CountingTable;
    table->setColumnCount(3);
    table->setHorizontalHeaderLabels({"No", "Name", "Department"});
    shape_table(table, 1);
    auto* page = new QWidget;  // built without a parent, as the dashboard's pages are
    (new QVBoxLayout(page))->addWidget(table);
    const QString longest = "A department with a long name";
    fill_table(table, {{"E1", "Ann Bee", "Production"}, {"E2", "Cy Dee", longest}});
    EXPECT_TRUE(table->measured.empty());  // not shown yet: nothing measured

    QWidget window;
    (new QVBoxLayout(&window))->addWidget(page);
    window.setStyleSheet("QWidget { font-size: 15px; }");
    window.resize(700, 300);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.setStyleSheet("QWidget { font-size: 15px; } QTableView { border: none; }");
    window.resize(800, 400);
    QApplication::processEvents();
    EXPECT_EQ(table->measured, (std::map<int, int>{{0, 1}, {2, 1}}));
    // Measured in the window's own type size.
    EXPECT_GE(table->columnWidth(2), table->fontMetrics().horizontalAdvance(longest));

    fill_table(table, {{"E1", "Ann Bee", "Production"}});
    QApplication::processEvents();
    EXPECT_EQ(table->measured, (std::map<int, int>{{0, 2}, {2, 2}}));
    EXPECT_LT(table->columnWidth(2), table->fontMetrics().horizontalAdvance(longest));
}

// In a list between two other controls, Tab and Shift+Tab go on to the next control and
// back, the arrow keys move from row to row, and neither Ctrl+Tab nor Escape walks the
// cells.
TEST(Tables, TabLeavesTheListAndTheArrowsMoveBetweenItsRows)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* before = new QLineEdit;
    QTableWidget* table = make_table({"No", "Name"});
    auto* after = new QLineEdit;
    layout->addWidget(before);
    layout->addWidget(table);
    layout->addWidget(after);
    fill_table(table, {{"E1", "Ann Bee"}, {"E2", "Bob Cele"}, {"E3", "Cat Dube"}});
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QWidget* focused;  // after the key
        int row;           // the current row after it
    };
    for (const Case& c : {Case{Qt::Key_Tab, Qt::NoModifier, after, 0},
                          Case{Qt::Key_Backtab, Qt::ShiftModifier, before, 0},
                          Case{Qt::Key_Tab, Qt::ControlModifier, table, 0},
                          Case{Qt::Key_Escape, Qt::NoModifier, table, 0},
                          Case{Qt::Key_Down, Qt::NoModifier, table, 1}}) {
        SCOPED_TRACE(QKeySequence(c.key | c.modifiers).toString().toStdString());
        table->setFocus(Qt::TabFocusReason);
        table->setCurrentCell(0, 0);
        QTest::keyClick(table, c.key, c.modifiers);
        EXPECT_EQ(QApplication::focusWidget(), c.focused);
        EXPECT_EQ(table->currentIndex(), table->model()->index(c.row, 0));
    }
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

// Whether the table draws a text cut short is told by its pixels: the cell as drawn at a
// width, beside the same cell drawn wide enough for any text. The tip shows wherever the
// text is cut, also when it is only a few pixels short of the cell's width, since the cell
// keeps a margin on either side of its text.
TEST(Tables, TheTipShowsWhereverTheTableDrawsTheTextCut)
{
    const QString text = "No tax number";
    const std::unique_ptr<QTableWidget> table(make_table({"To check", "Next"}));
    fill_table(table.get(), {{text, ""}});
    table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Fixed);
    table->resize(400, 120);
    table->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(table.get()));
    const auto cell_as_drawn = [&](int width, int drawn_width) {
        table->setColumnWidth(0, drawn_width);
        QApplication::processEvents();
        const QRect cell = table->visualRect(table->model()->index(0, 0));
        // Inside the cell's edges, which are drawn wherever the cell ends.
        const QRect inside(cell.left() + 1, cell.top() + 2, width - 5, cell.height() - 4);
        return table->viewport()->grab(inside).toImage();
    };
    const auto tip_at = [&](int width) {
        table->setColumnWidth(0, width);
        QApplication::processEvents();
        const QPoint at = table->visualRect(table->model()->index(0, 0)).center();
        // A tip that is hidden keeps its text for a moment, so one of another text stands
        // first: it stays when the cell shows none.
        QToolTip::showText(table->viewport()->mapToGlobal(at), "none", table->viewport());
        QHelpEvent event(QEvent::ToolTip, at, table->viewport()->mapToGlobal(at));
        QApplication::sendEvent(table->viewport(), &event);
        const QString tip = QToolTip::text();
        QToolTip::hideText();
        return tip == "none" ? QString() : tip;
    };
    const int advance = table->fontMetrics().horizontalAdvance(text);
    int cut_widths = 0;
    int whole_widths = 0;
    for (int width = advance - 2; width <= advance + 16; ++width) {
        SCOPED_TRACE(width);
        const bool cut = cell_as_drawn(width, width) != cell_as_drawn(width, width + 200);
        (cut ? cut_widths : whole_widths) += 1;
        EXPECT_EQ(tip_at(width), cut ? text : QString());
    }
    // Some widths a little over the text's own still cut it, the widest leave it whole.
    EXPECT_GT(cut_widths, 2);
    EXPECT_GT(whole_widths, 0);
}

}  // namespace
}  // namespace qm::gui
