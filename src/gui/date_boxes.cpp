#include "gui/date_boxes.h"

#include <QDateEdit>

namespace qm::gui {

QDateEdit* date_edit(QDate value)
{
    auto* edit = new QDateEdit(value);
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    return edit;
}

QDate to_date(const QDateEdit* edit)
{
    return edit->date();
}

}  // namespace qm::gui
