#include "gui/date_boxes.h"

#include <QDateEdit>

namespace qm::gui {
namespace {

// A date box wide enough to show its whole date: beside the style sheet's calendar arrow,
// Qt's own size for it leaves a few pixels too few, and the last digit would be cut off.
// It asks for one more digit's width.
class DateBox : public QDateEdit {
public:
    using QDateEdit::QDateEdit;

    QSize sizeHint() const override { return widened(QDateEdit::sizeHint()); }
    QSize minimumSizeHint() const override { return widened(QDateEdit::minimumSizeHint()); }

private:
    QSize widened(QSize size) const
    {
        size.rwidth() += fontMetrics().horizontalAdvance(QLatin1Char('0'));
        return size;
    }
};

}  // namespace

QDateEdit* date_edit(QDate value)
{
    auto* edit = new DateBox(value);
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    return edit;
}

QDate to_date(const QDateEdit* edit)
{
    return edit->date();
}

}  // namespace qm::gui
