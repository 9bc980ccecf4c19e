#pragma once
// One row of text boxes side by side, with the backgrounds, paddings and rules of its
// cells: a table row, or a paragraph as a row of one cell. All lengths are device pixels.

#include "documents/table_style.h"
#include "documents/text_box.h"

#include <QColor>

#include <optional>
#include <vector>

class QPainter;

namespace qm::documents {

struct RowCell {
    qreal x = 0.0;  // the left edge on the page
    qreal width = 0.0;
    qreal left_padding = 0.0;
    qreal top_padding = 0.0;
    qreal bottom_padding = 0.0;
    VerticalAlignment vertical = VerticalAlignment::Top;
    std::optional<QColor> background{};
    std::optional<QColor> rule_colour{};
    qreal rule_width = 0.0;
    TextBox box;
};

class Row {
public:
    explicit Row(std::vector<RowCell> cells);

    qreal height() const;
    void draw(QPainter& painter, qreal top) const;

    // Lays the row out again in slices of `slice_height` for a row taller than a page; each
    // cell's lines fall wholly into one slice. Gives the number of slices.
    int slice(qreal slice_height);
    qreal slice_height(int slice) const;
    void draw_slice(QPainter& painter, qreal top, int slice) const;

private:
    void draw_backgrounds(QPainter& painter, qreal top, qreal height) const;
    void draw_rules(QPainter& painter, qreal top, qreal height) const;

    std::vector<RowCell> cells_;
    std::vector<TextBox::Slices> slices_;  // of each cell, once sliced
    qreal slice_height_ = 0.0;
    int slice_count_ = 1;
};

}  // namespace qm::documents
