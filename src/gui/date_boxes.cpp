#include "gui/date_boxes.h"

#include "gui/theme.h"

#include <QDateEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionComboBox>

#include <algorithm>

namespace qm::gui {
namespace {

// A date or date-and-time box (`Box` is QDateEdit or QDateTimeEdit) that keeps the date
// the user gave; see the header.
template <typename Box>
class SteadyBox final : public Box {
public:
    using Box::Box;

protected:
    // With the calendar pop-up, Qt takes a click on the box's frame or padding, outside its
    // text and its arrow, for a click on a step button that is not there, and steps the
    // date. Here only the arrow answers a click; a click on the text reaches the text.
    void mousePressEvent(QMouseEvent* event) override
    {
        if (!this->calendarPopup() || on_arrow(event->position().toPoint())) {
            Box::mousePressEvent(event);
            return;
        }
        event->accept();
    }

    void keyPressEvent(QKeyEvent* event) override
    {
        const QString typed = event->text();
        if (typed.size() != 1 || !typed[0].isPrint()) {
            filled_section_ = NONE;
            Box::keyPressEvent(event);
            return;
        }
        const bool digit = typed[0].isDigit();
        if (!digit && filled_section_ == this->currentSectionIndex()
            && this->lineEdit()->hasSelectedText()) {
            // The box moved on to this part when the last one filled itself.
            filled_section_ = NONE;
            event->accept();
            return;
        }
        start_at_first_selected_section();
        const int before = this->currentSectionIndex();
        Box::keyPressEvent(event);
        const int after = this->currentSectionIndex();
        filled_section_ = digit && after != before ? after : NONE;
    }

private:
    static constexpr int NONE = -1;

    bool on_arrow(QPoint position) const
    {
        QStyleOptionComboBox option;
        option.initFrom(this);
        option.editable = true;
        option.subControls = QStyle::SC_All;
        return this->style()->hitTestComplexControl(QStyle::CC_ComboBox, &option, position, this)
               == QStyle::SC_ComboBoxArrow;
    }

    // Qt refuses a character typed over a selection of more than one part (the text would
    // no longer be a date), so typing over such a selection starts with the first part.
    void start_at_first_selected_section()
    {
        QLineEdit* text = this->lineEdit();
        const QString selected = text->selectedText();
        if (std::all_of(selected.begin(), selected.end(), [](QChar c) { return c.isDigit(); })) {
            return;
        }
        text->setCursorPosition(text->selectionStart());
        this->setSelectedSection(this->currentSection());
    }

    // The part that the box moved on to after the last key filled the one before, or NONE.
    int filled_section_ = NONE;
};

// Qt works out the width of a date box with a calendar pop-up as if the style sheet's
// padding and drop-down arrow took less room than they do, so that a box at that width
// cuts the date's last digit off. The box is kept wide enough for its field to hold the date.
void fit_whole_date(QDateTimeEdit* edit)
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

template <typename Box, typename Value>
Box* steady_box(const Value& value, const QString& format)
{
    auto* edit = new SteadyBox<Box>(value);
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(format);
    fit_whole_date(edit);
    return edit;
}

}  // namespace

QDateEdit* date_edit(QDate value)
{
    return steady_box<QDateEdit>(value, QStringLiteral("yyyy-MM-dd"));
}

QDateTimeEdit* date_time_edit(const QDateTime& value)
{
    return steady_box<QDateTimeEdit>(value, QStringLiteral("yyyy-MM-dd HH:mm"));
}

QDate to_date(const QDateEdit* edit)
{
    return edit->date();
}

}  // namespace qm::gui
