#pragma once
// The dialog that starts a pay run: who is paid (the pay frequency), the period and the pay
// date. It opens on the current calendar month, paid on its last day, and checks nothing
// itself: "Create draft" hands the choices to the pay runs, which refuse what they can't
// run; a refusal is shown and the dialog stays open as the user left it.

#include "base/local_time.h"

#include <QDate>
#include <QDialog>

#include <optional>

class QComboBox;
class QDateEdit;

namespace qm::gui {

class NewRunDialog : public QDialog {
    Q_OBJECT

public:
    // `today` decides the month that the dialog opens on.
    explicit NewRunDialog(QWidget* parent = nullptr, QDate today = local_today());

    // Creates the draft run and accepts the dialog, or shows the refusal and stays open.
    void create();

    // The run that "Create draft" created; nothing until it has.
    std::optional<qint64> run_id() const { return run_id_; }

private:
    QComboBox* frequency_;
    QDateEdit* start_;
    QDateEdit* end_;
    QDateEdit* pay_date_;
    std::optional<qint64> run_id_;
};

}  // namespace qm::gui
