#include "gui/tables.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QHelpEvent>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QToolTip>

#include <algorithm>

namespace qm::gui {
namespace {

// Gives a cell whose text is cut short (drawn with "…") its whole text as a tooltip, unless
// the cell has a tooltip of its own.
class CutCellTips final : public QObject {
public:
    explicit CutCellTips(QTableView* table) : QObject(table), table_(table) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::ToolTip) {
            return QObject::eventFilter(watched, event);
        }
        const auto* help = static_cast<QHelpEvent*>(event);
        const QModelIndex index = table_->indexAt(help->pos());
        if (!index.isValid() || index.data(Qt::ToolTipRole).isValid()) {
            return false;
        }
        const QString text = index.data(Qt::DisplayRole).toString();
        // The item's text keeps a margin on either side within its cell.
        const int margin =
            table_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table_) + 1;
        const QRect cell = table_->visualRect(index);
        if (table_->fontMetrics().horizontalAdvance(text) + 2 * margin <= cell.width()) {
            return false;  // shown whole: the table shows no tip
        }
        QToolTip::showText(help->globalPos(), text, table_->viewport(), cell);
        return true;
    }

private:
    QTableView* table_;
};

// Draws cells as Qt does, but asks for no more width than its limit, by which a column sized
// to its contents is sized.
class CutCells final : public QStyledItemDelegate {
public:
    CutCells(int widest, QObject* parent) : QStyledItemDelegate(parent), widest_(widest) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QSize whole = QStyledItemDelegate::sizeHint(option, index);
        return {std::min(whole.width(), widest_), whole.height()};
    }

private:
    int widest_;
};

// Sizes the columns of a table, but the one that takes the spare width, to their contents
// once for each load: at once when the table is shown, else as it is next shown. Qt's own
// sizing to the contents would measure the rows again at every change of layout or style.
class ColumnFit final : public QObject {
public:
    static constexpr char NAME[] = "column_fit";

    explicit ColumnFit(QTableView* table) : QObject(table), table_(table)
    {
        setObjectName(QString::fromLatin1(NAME));
        table->installEventFilter(this);
    }

    void loaded()
    {
        if (table_->isVisible()) {
            fit();
        } else {
            stale_ = true;
        }
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == table_ && event->type() == QEvent::Show && stale_) {
            fit();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void fit()
    {
        stale_ = false;
        const QHeaderView* header = table_->horizontalHeader();
        const int last = header->count() - 1;
        for (int column = 0; column <= last; ++column) {
            const bool stretches = header->sectionResizeMode(column) == QHeaderView::Stretch
                                   || (column == last && header->stretchLastSection());
            if (!stretches) {
                table_->resizeColumnToContents(column);
            }
        }
    }

    QTableView* table_;
    bool stale_ = true;
};

}  // namespace

void shape_table(QTableView* table, std::optional<int> stretch_column)
{
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab and Shift+Tab go on to the next control and back, as everywhere else; the arrow
    // keys move between the rows. Qt's tables would keep Tab to walk their cells.
    table->setTabKeyNavigation(false);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->verticalHeader()->setVisible(false);
    QHeaderView* header = table->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Fixed);
    header->setStretchLastSection(!stretch_column);
    if (stretch_column) {
        header->setSectionResizeMode(*stretch_column, QHeaderView::Stretch);
    }
    table->viewport()->installEventFilter(new CutCellTips(table));
    new ColumnFit(table);
}

void cut_column(QTableView* table, int column, int characters)
{
    const int widest = characters * table->fontMetrics().averageCharWidth();
    table->setItemDelegateForColumn(column, new CutCells(widest, table));
}

void fit_columns(QTableView* table)
{
    if (auto* fit = table->findChild<QObject*>(QString::fromLatin1(ColumnFit::NAME),
                                               Qt::FindDirectChildrenOnly)) {
        static_cast<ColumnFit*>(fit)->loaded();
    }
}

QTableWidget* make_table(const QStringList& headers, std::optional<int> stretch_column)
{
    auto* table = new QTableWidget(0, int(headers.size()));
    table->setHorizontalHeaderLabels(headers);
    shape_table(table, stretch_column);
    return table;
}

void fill_table(QTableWidget* table, const TableRows& rows)
{
    table->setRowCount(int(rows.size()));
    for (int r = 0; r < int(rows.size()); ++r) {
        // A cell beyond the last column has nowhere to go.
        const int columns = std::min(int(rows[r].size()), table->columnCount());
        for (int c = 0; c < columns; ++c) {
            table->setItem(r, c, new QTableWidgetItem(rows[r][c].text()));
        }
    }
    fit_columns(table);
}

}  // namespace qm::gui
