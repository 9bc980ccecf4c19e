/*
 * Gives the PDF reports one table style and one way of writing header texts, dates and rand
 * amounts. The table style is a list of commands applied in order, so whatever a caller adds to
 * the returned style wins over what is set here.
 */
#include "documents/report_look.h"

#include "core/money.h"

namespace qm::documents {
namespace {

constexpr double TABLE_POINTS = 9.0;
constexpr double ROW_RULE_POINTS = 0.25;
constexpr char ROW_RULE_COLOUR[] = "#C9D6CF";

}  // namespace

TableStyle table_style(int align_from)
{
    const CellRange header{0, 0, -1, 0};
    const CellRange every_cell{0, 0, -1, -1};
    TableStyle style;
    // In a table with a header row alone, the range of the rules runs from row 1 to row 0 and so
    // covers nothing.
    style.add(header, Background{QColor(GREEN)})
        .add(header, TextColour{Qt::white})
        .add(header, FontFace{Face::Bold})
        .add(every_cell, FontSize{TABLE_POINTS})
        .add(every_cell, VerticalAlign{VerticalAlignment::Middle})
        .add({align_from, 0, -1, -1}, HorizontalAlign{HorizontalAlignment::Right})
        .add({0, 1, -1, -1}, RuleBelow{{ROW_RULE_POINTS, QColor(ROW_RULE_COLOUR)}});
    return style;
}

std::vector<Cell> text_cells(std::initializer_list<const char*> texts)
{
    std::vector<Cell> cells;
    for (const char* text : texts) {
        cells.emplace_back(QString::fromUtf8(text));
    }
    return cells;
}

QString report_date(QDate date)
{
    // An invalid date gives an empty text.
    return date.toString(u"dd MMM yyyy");
}

QString rand_text(const Decimal& amount)
{
    const bool below_zero = amount < 0;
    return (below_zero ? QStringLiteral("-R ") : QStringLiteral("R "))
           + grouped_digits(amount.rounded(2, Rounding::HalfEven));
}

}  // namespace qm::documents
