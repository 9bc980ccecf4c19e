#pragma once
// What a PDF document is made of: a story of items laid out one under the other between
// the page margins, onto as many pages as they need.

#include "documents/table_style.h"

#include <QString>

#include <variant>
#include <vector>

namespace qm::documents {

struct ParagraphStyle {
    double font_points = 10.0;
    Face face = Face::Regular;
    double space_after_points = 0.0;
};

// The writer's two paragraph styles.
struct ParagraphStyles {
    ParagraphStyle title;
    ParagraphStyle normal;
};
ParagraphStyles paragraph_styles();

// A text wrapped to the width it is given. Its text is mark-up: "<b>" and "</b>" around
// bold text, "<br/>" for a line break, and "&amp;", "&lt;" and "&gt;" for "&", "<" and
// ">". Anything else prints as it stands, so a lone "&", "<" or ">" prints as itself; a
// line end in the text acts like a blank.
struct Paragraph {
    QString markup;
    ParagraphStyle style;
};

// Empty space of a given height; at the foot of a page it ends the page.
struct Spacer {
    double height_mm = 0.0;
};

// The next item begins a new page (nothing happens at the top of an empty page).
struct PageBreak {};

// A table cell: a text printed as it stands, a line end in it starting a new line; a whole
// number printed in decimal; or a paragraph wrapped within its column. Texts and numbers
// take the face, size and colour of the table's style. A text wraps between words within
// its column, the row growing to hold it; a right-aligned text, a figure or the heading of
// a column of figures, keeps each line whole, and so does a number. A line or a word wider
// than its column is printed smaller until it fits: nothing runs into the next column.
using Cell = std::variant<QString, qint64, Paragraph>;

// Rows of cells, one width per column. A table runs on over pages, breaking only between
// rows; the first `repeat_rows` rows are printed again at the top of every page that it
// runs onto. A row taller than a whole page is the one exception: it is split between
// lines of its cells.
struct Table {
    std::vector<double> column_widths_mm;
    std::vector<std::vector<Cell>> rows{};
    int repeat_rows = 0;
    TableStyle style{};
};

using Item = std::variant<Paragraph, Spacer, PageBreak, Table>;
using Story = std::vector<Item>;

}  // namespace qm::documents
