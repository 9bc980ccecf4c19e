#include "gui/date_boxes.h"

#include <QDateEdit>
#include <QStyle>
#include <QStyleOptionComboBox>

#include <algorithm>

namespace qm::gui {
namespace {

// What a line edit needs beside its text: a margin of 2 pixels on either side and the cursor.
constexpr int TEXT_ROOM = 2 * 2 + 1;

// Qt works out the width of a date box with a calendar pop-up as if the style sheet's
// padding and drop-down arrow took less room than they do, so that a box at that width
// cuts the date's last digit off. The box is kept wide enough for its field to hold the date.
void fit_whole_date(QDateEdit* edit)
{
    edit->ensurePolished();
    QStyleOptionComboBox option;
    option.initFrom(edit);
    option.editable = true;
    option.rect = QRect(QPoint(0, 0), edit->sizeHint());
    const QRect field = edit->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                      QStyle::SC_ComboBoxEditField, edit);
    const int needed = edit->fontMetrics().horizontalAdvance(edit->text()) + TEXT_ROOM;
    edit->setMinimumWidth(option.rect.width() + std::max(0, needed - field.width()));
}

}  // namespace

QDateEdit* date_edit(QDate value)
{
    auto* edit = new QDateEdit(value);
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    fit_whole_date(edit);
    return edit;
}

QDate to_date(const QDateEdit* edit)
{
    return edit->date();
}

}  // namespace qm::gui
