#pragma once
// The date boxes of every period or day that a screen asks for, and the date-and-time boxes
// of the clock corrections.
//
// A box changes its date only by what the user types, the calendar that its arrow opens,
// the arrow keys and the mouse wheel: a click anywhere else in the box changes nothing.
// A whole date typed over a selection is the date the box then holds ("2026-11-11" typed
// over every part, or over the year only, gives 2026-11-11): typing starts at the first
// part selected, and a separator typed just after a part filled itself, which took the box
// on to the next part already, is not taken as a second one.
//
// What the box can't take as typed is never replaced: a key that the box's own form has no
// room for ("05/11/2026", "5 Nov 2026"), or a text left unfinished ("2026-11-0"), makes the
// text the user's own. The box then keeps it as typed, also when it loses the focus,
// edits it as plain text, frames it in red and tells beside the box how to type a date
// ("Type the date as 2026-11-05.", gui/date_tip.h), and `to_date` refuses it, until the
// text is a whole date in the box's form again or the calendar, an arrow key or the wheel
// gives the box a date. A separator that takes Shift (the ":" of the time) is typed as
// any other: the press of Shift before it changes nothing.

#include "core/period.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>

class QDateEdit;
class QDateTimeEdit;
class QWidget;

namespace qm::gui {

// A new, parentless date box holding `value`, shown as "yyyy-MM-dd", with the calendar
// pop-up. It always holds a date.
QDateEdit* date_edit(QDate value);

// A new, parentless box holding `value`, shown to the minute as "yyyy-MM-dd HH:mm" on the
// 24-hour clock, with the calendar pop-up. It has no bounds.
QDateTimeEdit* date_time_edit(const QDateTime& value);

// What is wrong with the text of a box made here, as the sentence to show ("Type the date
// as 2026-11-05."), or nothing while the text is the box's date.
std::optional<QString> date_box_problem(const QDateTimeEdit* edit);

// The box's current date. Refused (ValueError with the box's problem) while the box does
// not show it.
QDate to_date(const QDateEdit* edit);

// The box's current date and time, refused in the same way.
QDateTime to_date_time(const QDateTimeEdit* edit);

// The period from the date of one box to that of the other, or nothing once the problem of
// a box that does not show its date has been shown over `parent`.
std::optional<Period> dates_or_warn(QWidget* parent, const QDateEdit* first, const QDateEdit* last);

}  // namespace qm::gui
