#pragma once
// The dialog that sets the adjustments of one line of a draft pay run: a regular taxable
// allowance, a once-off bonus, and another deduction after tax with what it is for (the
// payslip shows that as the deduction's label). The boxes start with what the line stores
// and take any text; "Save" hands the texts, as typed, to the pay runs, which read, check
// and store them; a refusal is shown and the dialog stays open as the user left it.

#include "core/payroll.h"

#include <QDialog>

class QLineEdit;

namespace qm::gui {

class AdjustDialog : public QDialog {
    Q_OBJECT

public:
    AdjustDialog(QWidget* parent, const ListedLine& line);

    // Stores the adjustments and accepts the dialog, or shows the refusal and stays open.
    void save();

private:
    qint64 line_id_;
    QLineEdit* allowance_;
    QLineEdit* bonus_;
    QLineEdit* other_;
    QLineEdit* note_;
};

}  // namespace qm::gui
