#pragma once
// The date boxes of every period or day that a screen asks for.

#include <QDate>

class QDateEdit;

namespace qm::gui {

// A new, parentless date box holding `value`, shown as "yyyy-MM-dd", with the calendar
// pop-up. It always holds a date.
QDateEdit* date_edit(QDate value);

// The box's current date.
QDate to_date(const QDateEdit* edit);

}  // namespace qm::gui
