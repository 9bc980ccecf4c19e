/*
 * Builds table styles from commands on cell ranges and asks look() how single cells come out. The
 * size of the table is passed to look() and not to the style, since ranges counted from the end
 * can only be resolved once the numbers of columns and rows are known. Each expected look combines
 * the commands whose range holds the cell, on top of the defaults of CellLook.
 */
#include "documents/table_style.h"

#include <gtest/gtest.h>

namespace qm::documents {
namespace {

TEST(TableStyle, CommandsActOnTheirRangesCountedFromEitherEndAndLaterOnesWin)
{
    TableStyle style;
    style.add({0, 0, -1, 0}, Background{QColor("#1F5C45")})
        .add({0, 0, -1, -1}, FontSize{9})
        .add({2, 0, -1, -1}, HorizontalAlign{HorizontalAlignment::Right})
        .add({0, -1, -1, -1}, FontFace{Face::Bold})
        .add({-2, -1, -2, -1}, FontFace{Face::Regular})
        .add({0, 1, -1, -1}, RuleBelow{{0.25, QColor("#C9D6CF")}})
        .add({1, 1, 1, 1}, BottomPadding{8})
        .add({0, 0, 0, 0}, VerticalAlign{VerticalAlignment::Middle})
        .add({0, 0, 0, 0}, TextColour{Qt::white});

    // A table of 4 columns and 3 rows.
    const CellLook header_first = style.look(0, 0, 4, 3);
    EXPECT_EQ(header_first.background, QColor("#1F5C45"));
    EXPECT_EQ(header_first.text_colour, QColor(Qt::white));
    EXPECT_EQ(header_first.vertical, VerticalAlignment::Middle);
    EXPECT_EQ(header_first.horizontal, HorizontalAlignment::Left);
    EXPECT_EQ(header_first.font_points, 9);
    // The rule's range begins at row 1, so the header has none.
    EXPECT_FALSE(header_first.rule_below);

    const CellLook header_third = style.look(2, 0, 4, 3);
    EXPECT_EQ(header_third.horizontal, HorizontalAlignment::Right);
    EXPECT_EQ(header_third.text_colour, QColor(Qt::black));

    const CellLook middle = style.look(1, 1, 4, 3);
    EXPECT_FALSE(middle.background);
    EXPECT_EQ(middle.bottom_padding_points, 8);
    ASSERT_TRUE(middle.rule_below);
    EXPECT_EQ(middle.rule_below->width_points, 0.25);
    EXPECT_EQ(middle.rule_below->colour, QColor("#C9D6CF"));
    EXPECT_EQ(middle.face, Face::Regular);

    EXPECT_EQ(style.look(1, 2, 4, 3).face, Face::Bold);
    EXPECT_EQ(style.look(2, 2, 4, 3).face, Face::Regular);  // (-2, -1) of 4 columns
    EXPECT_EQ(style.look(3, 2, 4, 3).face, Face::Bold);
    // The padding was set for cell (1, 1) alone, so this cell keeps the default.
    EXPECT_EQ(style.look(3, 2, 4, 3).bottom_padding_points, CellLook{}.bottom_padding_points);
}

TEST(TableStyle, ACellNoCommandTouchesKeepsTheWritersLook)
{
    TableStyle style;
    // Touches only the last cell of the 2 by 2 table, while the first is the one looked at.
    style.add({1, 1, 1, 1}, Background{Qt::red});
    const CellLook look = style.look(0, 0, 2, 2);
    EXPECT_FALSE(look.background);
    EXPECT_EQ(look.horizontal, HorizontalAlignment::Left);
    EXPECT_EQ(look.vertical, VerticalAlignment::Top);
    EXPECT_EQ(look.face, Face::Regular);
    EXPECT_FALSE(look.rule_below);
}

}  // namespace
}  // namespace qm::documents
