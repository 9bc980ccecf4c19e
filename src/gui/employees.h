#pragma once
// The dashboard's "Employees" page: every employee, active and inactive, with their
// enrolled fingers, whether a contract is stored and whether they are active; and the
// dialogs that add and change employees and keep their fingerprints and contracts. The
// page itself changes nothing: every change is made in a dialog.

#include "core/employees.h"
#include "gui/record_table.h"

#include <QWidget>

#include <optional>

namespace qm::gui {

class InPlace;

class EmployeesPage : public QWidget {
    Q_OBJECT

public:
    // Builds the page and loads it. The "Contract" button is there only when the
    // signed-in user may handle contracts.
    EmployeesPage();

    // Reloads the employees, their finger counts and contract counts; when they can't be
    // read, says why in place of the list.
    void refresh();
    // The employee dialog for a new employee; reloads when it is saved.
    void add();
    // The employee dialog for the selected employee; reloads when it is saved.
    void edit();
    // The fingerprint dialog for the selected employee; reloads afterwards.
    void fingerprints();
    // The contracts dialog for the selected employee; reloads afterwards.
    void contract();

private:
    // One row of the list.
    struct Listing {
        EmployeeRecord employee;
        qint64 fingers = 0;
        bool has_contract = false;
    };

    // The selected employee; without one, says so and gives nothing.
    std::optional<EmployeeRecord> selected();
    // Runs a dialog that stores each change at once for the selected employee, and reloads
    // however it ends.
    template <typename Dialog>
    void keep_for_selected();

    RecordTable<Listing>* table_;
    InPlace* list_;
};

}  // namespace qm::gui
