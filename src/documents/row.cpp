/*
 * Measures and paints cells side by side whose texts may differ in height: the tallest cell with
 * its paddings sets the height of the row, and backgrounds and rules follow that height in each
 * cell. Backgrounds are painted first, so that they cover neither texts nor rules. A row to be
 * split goes through slice() first, because slice_height() and draw_slice() read the slices it
 * stores.
 */
#include "documents/row.h"

#include <QPainter>
#include <QPen>

#include <algorithm>

namespace qm::documents {
namespace {

qreal outer_height(const RowCell& cell, qreal content_height)
{
    return cell.top_padding + content_height + cell.bottom_padding;
}

}  // namespace

Row::Row(std::vector<RowCell> cells)
    : cells_(std::move(cells))
{
}

qreal Row::height() const
{
    // A row without cells has height 0.
    qreal height = 0.0;
    for (const RowCell& cell : cells_) {
        height = std::max(height, outer_height(cell, cell.box.height()));
    }
    return height;
}

void Row::draw(QPainter& painter, qreal top) const
{
    const qreal row_height = height();
    draw_backgrounds(painter, top, row_height);
    for (const RowCell& cell : cells_) {
        qreal y = top + cell.top_padding;
        if (cell.vertical == VerticalAlignment::Middle) {
            // Half of the spare height goes above the cell: in a row 30 pixels high, a cell that
            // needs 20 with its paddings moves down by 5.
            y += (row_height - outer_height(cell, cell.box.height())) / 2;
        }
        cell.box.draw(painter, QPointF(cell.x + cell.left_padding, y));
    }
    draw_rules(painter, top, row_height);
}

int Row::slice(qreal slice_height)
{
    slice_height_ = slice_height;
    slices_.clear();
    slice_count_ = 1;
    for (RowCell& cell : cells_) {
        // Both paddings are kept in every slice: a slice of 100 pixels with paddings of 3 and 3
        // leaves 94 for lines.
        slices_.push_back(cell.box.slice(slice_height - cell.top_padding - cell.bottom_padding));
        slice_count_ = std::max(slice_count_, slices_.back().count);
    }
    return slice_count_;
}

qreal Row::slice_height(int slice) const
{
    // Slices before the last take the full given height; the last is only as tall as the cells
    // that end in it need.
    if (slice + 1 < slice_count_) {
        return slice_height_;
    }
    qreal height = 0.0;
    for (std::size_t i = 0; i < cells_.size(); ++i) {
        // A cell whose text ended in an earlier slice counts here with its paddings alone.
        const bool ends_here = slices_[i].count == slice_count_;
        height = std::max(height, outer_height(cells_[i], ends_here ? slices_[i].last_height : 0.0));
    }
    return height;
}

void Row::draw_slice(QPainter& painter, qreal top, int slice) const
{
    const qreal height = slice_height(slice);
    draw_backgrounds(painter, top, height);
    for (std::size_t i = 0; i < cells_.size(); ++i) {
        if (slice < slices_[i].count) {
            // Lines start at the top of each slice, whatever the vertical alignment of the cell.
            const RowCell& cell = cells_[i];
            cell.box.draw_slice(painter, QPointF(cell.x + cell.left_padding, top + cell.top_padding), slice);
        }
    }
    // The rule marks the bottom of the row, so it waits for the last slice.
    if (slice + 1 == slice_count_) {
        draw_rules(painter, top, height);
    }
}

void Row::draw_backgrounds(QPainter& painter, qreal top, qreal height) const
{
    for (const RowCell& cell : cells_) {
        if (cell.background) {
            painter.fillRect(QRectF(cell.x, top, cell.width, height), *cell.background);
        }
    }
}

// Each rule is centred on the bottom edge of its cell.
void Row::draw_rules(QPainter& painter, qreal top, qreal height) const
{
    for (const RowCell& cell : cells_) {
        if (cell.rule_colour) {
            QPen pen(*cell.rule_colour, cell.rule_width);
            // The default square cap would carry the rule half its width beyond each side of the
            // cell.
            pen.setCapStyle(Qt::FlatCap);
            painter.setPen(pen);
            painter.drawLine(QPointF(cell.x, top + height), QPointF(cell.x + cell.width, top + height));
        }
    }
}

}  // namespace qm::documents
