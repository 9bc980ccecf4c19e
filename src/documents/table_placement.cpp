/*
 * Builds the rows of a table one at a time and places them on the pages of the flow. TableRows
 * works out the column positions once, then makes each Row from its cells and the look the style
 * gives them. place_table builds the repeated rows first and keeps them for drawing again, then
 * checks the room before each further row, so that a page break falls ahead of a row that would
 * not fit. The position on the page lives in the PageFlow that both share.
 */
#include "documents/table_placement.h"

#include "documents/fonts.h"
#include "documents/overloaded.h"
#include "documents/units.h"

#include <algorithm>
#include <numeric>
#include <stdexcept>

namespace qm::documents {
namespace {

// The padding of every cell but at the bottom, which the style may change.
constexpr double SIDE_PADDING_POINTS = 3.0;
constexpr double TOP_PADDING_POINTS = 3.0;

Qt::Alignment alignment_of(const CellLook& look)
{
    return look.horizontal == HorizontalAlignment::Right ? Qt::AlignRight : Qt::AlignLeft;
}

// A right-aligned text is a figure, or the heading of a column of figures, and so is a
// number: they keep their lines whole. Any other text wraps within its column.
TextBox cell_box(const Cell& cell, const CellLook& look, qreal width, QPaintDevice* device)
{
    const auto text_box = [&](const QString& text, TextFit fit) {
        return TextBox(text, document_font(look.face, look.font_points), look.text_colour, width,
                       alignment_of(look), fit, device);
    };
    const TextFit text_fit
        = look.horizontal == HorizontalAlignment::Right ? TextFit::WholeLines : TextFit::Wrap;
    return std::visit(Overloaded{
                          [&](const QString& text) { return text_box(text, text_fit); },
                          [&](qint64 number) {
                              return text_box(QString::number(number), TextFit::WholeLines);
                          },
                          [&](const Paragraph& paragraph) {
                              return TextBox(paragraph, width, alignment_of(look), device);
                          },
                      },
                      cell);
}

// Keeps references to the table and the flow, so both must outlive it.
class TableRows {
public:
    TableRows(const Table& table, const PageFlow& flow)
        : table_(table), flow_(flow)
    {
        qreal x = flow.left();
        for (double width : table.column_widths_mm) {
            // Columns stand edge to edge: widths of 20 and 30 mm start at 0 and 20 mm from the
            // left margin.
            lefts_.push_back(x);
            widths_.push_back(from_mm(width));
            x += widths_.back();
        }
    }

    Row build(int row) const
    {
        const std::vector<Cell>& cells = table_.rows[static_cast<std::size_t>(row)];
        // Checked before any cell is built, since the column positions are looked up by the cell's
        // index. A body row is built only when its turn comes, so this can be thrown after earlier
        // rows have been drawn.
        if (cells.size() != widths_.size()) {
            throw std::invalid_argument("a table row has " + std::to_string(cells.size())
                                        + " cells for " + std::to_string(widths_.size()) + " columns");
        }
        const int columns = static_cast<int>(widths_.size());
        const int rows = static_cast<int>(table_.rows.size());
        const qreal side = from_points(SIDE_PADDING_POINTS);
        std::vector<RowCell> row_cells;
        row_cells.reserve(cells.size());
        for (int column = 0; column < columns; ++column) {
            const std::size_t c = static_cast<std::size_t>(column);
            // The style needs the size of the whole table, because its negative indices count back
            // from the last column and row.
            const CellLook look = table_.style.look(column, row, columns, rows);
            // The text gets the column's width less the padding on both sides, held at zero for
            // very narrow columns: 20 points leave 14, while 4 points leave 0 and not -2.
            row_cells.push_back(RowCell{
                .x = lefts_[c],
                .width = widths_[c],
                .left_padding = side,
                .top_padding = from_points(TOP_PADDING_POINTS),
                .bottom_padding = from_points(look.bottom_padding_points),
                .vertical = look.vertical,
                .background = look.background,
                .rule_colour = look.rule_below ? std::optional(look.rule_below->colour) : std::nullopt,
                .rule_width = look.rule_below ? from_points(look.rule_below->width_points) : 0.0,
                .box = cell_box(cells[c], look, std::max<qreal>(0.0, widths_[c] - 2 * side), flow_.device()),
            });
        }
        return Row(std::move(row_cells));
    }

private:
    const Table& table_;
    const PageFlow& flow_;
    std::vector<qreal> lefts_;
    std::vector<qreal> widths_;
};

}  // namespace

void place_table(PageFlow& flow, const Table& table)
{
    const TableRows rows(table, flow);
    const int count = static_cast<int>(table.rows.size());
    // Keeps the count within the table: with 3 rows, 5 becomes 3 and -1 becomes 0.
    const int repeated = std::clamp(table.repeat_rows, 0, count);
    std::vector<Row> heads;
    for (int row = 0; row < repeated; ++row) {
        heads.push_back(rows.build(row));
    }
    const qreal heads_height = std::accumulate(heads.begin(), heads.end(), qreal(0.0),
                                               [](qreal sum, const Row& row) { return sum + row.height(); });
    // Tells whether the current page already carries the repeated rows. make_room clears it when
    // it starts a page and place_heads sets it again, so the two must stay in step.
    bool heads_on_page = false;
    const auto place_heads = [&] {
        for (Row& head : heads) {
            flow.place(head);
        }
        heads_on_page = true;
    };
    // A height that exactly equals the space left still fits. On an empty page no new one is
    // begun, as it would have no more room for a block that is too tall.
    const auto make_room = [&](qreal needed) {
        if (needed > flow.space_left() && !flow.page_empty()) {
            flow.new_page();
            heads_on_page = false;
        }
    };
    // A table without rows ends here too, with nothing to place.
    if (count == repeated) {  // nothing but repeated rows: one block
        make_room(heads_height);
        place_heads();
        return;
    }
    // With repeated rows of 20 pixels and a first row of 50, a page with 60 left is too short for
    // the 70 needed, so both go to a new page. Once the repeated rows are on the page, a further
    // row of 50 needs only its own 50.
    for (int row = repeated; row < count; ++row) {
        Row body = rows.build(row);
        // The repeated rows go with the first row after them.
        make_room(body.height() + (heads_on_page ? 0.0 : heads_height));
        if (!heads_on_page) {
            place_heads();
        }
        // place_heads is handed on so that the flow can draw the repeated rows itself while it
        // places this row.
        flow.place(body, place_heads);
    }
}

}  // namespace qm::documents
