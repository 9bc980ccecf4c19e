#pragma once
// The look of a table's cells: an ordered list of commands, each on a range of cells.
// Later commands override earlier ones where their ranges meet.

#include <QColor>

#include <optional>
#include <utility>
#include <variant>
#include <vector>

namespace qm::documents {

// The first and the last cell of a range as (column, row), counted from 0 at the top
// left; a negative number counts back from the end, -1 being the last column or row.
struct CellRange {
    int first_column = 0;
    int first_row = 0;
    int last_column = -1;
    int last_row = -1;
};

enum class Face { Regular, Bold };
enum class VerticalAlignment { Top, Middle };
enum class HorizontalAlignment { Left, Right };

struct Rule {
    double width_points = 0.0;
    QColor colour;
};

// The commands. Background, alignments, padding and the rule act on every cell; face,
// size and text colour act on text and number cells only, a paragraph keeping its own
// style.
struct Background { QColor colour; };
struct TextColour { QColor colour; };
struct FontFace { Face face = Face::Regular; };
struct FontSize { double points = 0.0; };
struct VerticalAlign { VerticalAlignment alignment = VerticalAlignment::Top; };
struct HorizontalAlign { HorizontalAlignment alignment = HorizontalAlignment::Left; };
struct BottomPadding { double points = 0.0; };
struct RuleBelow { Rule rule; };  // along the bottom edge of each cell of the range

using StyleCommand = std::variant<Background, TextColour, FontFace, FontSize, VerticalAlign,
                                  HorizontalAlign, BottomPadding, RuleBelow>;

// What the commands make of one cell; a cell that no command touches keeps these.
struct CellLook {
    std::optional<QColor> background;
    QColor text_colour = Qt::black;
    Face face = Face::Regular;
    double font_points = 10.0;
    VerticalAlignment vertical = VerticalAlignment::Top;
    HorizontalAlignment horizontal = HorizontalAlignment::Left;
    double bottom_padding_points = 3.0;
    std::optional<Rule> rule_below;
};

class TableStyle {
public:
    TableStyle& add(CellRange range, StyleCommand command);

    // The look of the cell at (column, row) of a table of `columns` by `rows` cells.
    CellLook look(int column, int row, int columns, int rows) const;

private:
    std::vector<std::pair<CellRange, StyleCommand>> commands_;
};

}  // namespace qm::documents
