#pragma once
// The dialog that captures one period of leave for one employee: the type, the first and
// last day, the days when not every working day of the range is taken (a half day), whether
// a medical certificate or other proof was seen, and a note. A line under the form tells
// the working days of the range, the employee's balance of that type on the last day and,
// for sick leave, whether a certificate may be asked for. The leave rules themselves check
// and store the leave; the dialog only reads the days as a number and asks before taking
// more days than the balance holds.

#include "core/employees.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;

namespace qm::gui {

class AddLeaveDialog : public QDialog {
    Q_OBJECT

public:
    // Both dates start on today.
    AddLeaveDialog(QWidget* parent, EmployeeRecord employee);

    // Works the line under the form out afresh for the dates and type chosen.
    void update_days();
    // Stores the leave and accepts the dialog, or shows the refusal and stays open.
    void save();

private:
    EmployeeRecord employee_;
    QComboBox* kind_;
    QDateEdit* start_;
    QDateEdit* end_;
    QLineEdit* days_;
    QLabel* info_;
    QCheckBox* certificate_;
    QLineEdit* note_;
};

}  // namespace qm::gui
