#pragma once
// The two dialogs through which a manager adds what an employee missed at the terminal: a
// clock-in or clock-out, and a lunch or tea break with its start and end. Each correction
// carries a reason and is stored in the signed-in user's name by the clock records, which
// check it (the reason, the order of the times, a time in the future); the dialogs check
// nothing themselves. A refusal is shown and the dialog stays open as the user left it;
// a stored correction accepts the dialog. The times are the wall-clock times the boxes
// show, to the minute: their seconds are dropped, never rounded.

#include "core/clock_records.h"
#include "core/employees.h"

#include <QDialog>

class QComboBox;
class QDateTimeEdit;
class QLineEdit;

namespace qm::gui {

class AddRecordDialog : public QDialog {
    Q_OBJECT

public:
    using Record = ClockRecord;  // what the dialog adds

    AddRecordDialog(QWidget* parent, EmployeeRecord employee);

    // Stores the missed clock record and accepts the dialog, or shows the refusal.
    void save();
    // The id of the record stored, once the dialog is accepted.
    qint64 added_id() const { return added_id_; }

private:
    EmployeeRecord employee_;
    qint64 added_id_ = 0;
    QDateTimeEdit* when_;
    QComboBox* kind_;
    QLineEdit* reason_;
};

class AddBreakDialog : public QDialog {
    Q_OBJECT

public:
    using Record = BreakRecord;  // what the dialog adds

    AddBreakDialog(QWidget* parent, EmployeeRecord employee);

    // Stores the missed break and accepts the dialog, or shows the refusal.
    void save();
    // The id of the break stored, once the dialog is accepted.
    qint64 added_id() const { return added_id_; }

private:
    EmployeeRecord employee_;
    qint64 added_id_ = 0;
    QComboBox* kind_;
    QDateTimeEdit* start_;
    QDateTimeEdit* end_;
    QLineEdit* reason_;
};

}  // namespace qm::gui
