/*
 * Works out the look of a single cell by going through the style's commands in the order they were
 * added. Each command whose range covers the cell sets one property of a look that starts from the
 * defaults, so the last such command decides that property. Ranges are resolved against the
 * table's size at each call, so one style can serve tables of different sizes.
 */
#include "documents/table_style.h"

#include "documents/overloaded.h"

namespace qm::documents {
namespace {

// A negative index counts back from the end.
int resolve(int index, int count)
{
    // With 5 columns, -1 gives 4 and -5 gives 0.
    return index < 0 ? count + index : index;
}

// Both ends belong to the range. One that starts after its end covers nothing: rows 1 to -1 of a
// table with a single row become 1 to 0.
bool covers(const CellRange& range, int column, int row, int columns, int rows)
{
    return resolve(range.first_column, columns) <= column && column <= resolve(range.last_column, columns)
           && resolve(range.first_row, rows) <= row && row <= resolve(range.last_row, rows);
}

}  // namespace

TableStyle& TableStyle::add(CellRange range, StyleCommand command)
{
    commands_.emplace_back(range, std::move(command));
    return *this;
}

CellLook TableStyle::look(int column, int row, int columns, int rows) const
{
    CellLook look;
    for (const auto& [range, command] : commands_) {
        if (!covers(range, column, row, columns, rows)) {
            continue;
        }
        // Each handler changes its own field only, so a later background leaves an earlier text
        // colour alone. A command type added to the variant needs a handler here, or the visit
        // does not compile.
        std::visit(Overloaded{
                       [&](const Background& c) { look.background = c.colour; },
                       [&](const TextColour& c) { look.text_colour = c.colour; },
                       [&](const FontFace& c) { look.face = c.face; },
                       [&](const FontSize& c) { look.font_points = c.points; },
                       [&](const VerticalAlign& c) { look.vertical = c.alignment; },
                       [&](const HorizontalAlign& c) { look.horizontal = c.alignment; },
                       [&](const BottomPadding& c) { look.bottom_padding_points = c.points; },
                       [&](const RuleBelow& c) { look.rule_below = c.rule; },
                   },
                   command);
    }
    return look;
}

}  // namespace qm::documents
