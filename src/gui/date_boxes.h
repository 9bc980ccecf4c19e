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

#include <QDate>
#include <QDateTime>

class QDateEdit;
class QDateTimeEdit;

namespace qm::gui {

// A new, parentless date box holding `value`, shown as "yyyy-MM-dd", with the calendar
// pop-up. It always holds a date.
QDateEdit* date_edit(QDate value);

// A new, parentless box holding `value`, shown to the minute as "yyyy-MM-dd HH:mm" on the
// 24-hour clock, with the calendar pop-up. It has no bounds.
QDateTimeEdit* date_time_edit(const QDateTime& value);

// The box's current date.
QDate to_date(const QDateEdit* edit);

}  // namespace qm::gui
