#pragma once
// One employee's staff contracts, stored in the database: the list, uploading a new one,
// opening one with the desktop's program, saving a copy where the user chooses, and
// removing one for good. Uploads and removals are stored at once.
//
// A contract is opened from a copy in the dialog's own private temporary folder
// ("quillmere_" and eight random characters, readable by this user only), made by the
// first Open and removed with every copy in it when the dialog ends, however it ends.

#include "core/contracts.h"
#include "core/employees.h"
#include "gui/record_table.h"
#include "platform/private_folder.h"

#include <QDialog>

#include <optional>

namespace qm::gui {

// Removes this user's private folders of contract copies that no open dialog holds, as a
// dialog that was killed or crashed leaves them. Never raises.
void remove_leftover_copies();

class ContractsDialog : public QDialog {
    Q_OBJECT

public:
    // Only the employee's id and names are read.
    ContractsDialog(QWidget* parent, EmployeeRecord employee);

    // Reloads the employee's contracts, newest first, with none selected.
    void refresh();
    // Asks for a file and stores it as a new contract.
    void upload();
    // Copies the selected contract into the private folder and hands the copy to the
    // desktop; says so when the desktop has no program for it. Only the accepted contract
    // types are opened.
    void open_file();
    // Asks where, and writes a copy of the selected contract there.
    void save_copy();
    // Asks, then removes the selected contract for good.
    void remove();

    // Every way of ending the dialog comes here: the private folder goes first.
    void done(int result) override;

private:
    // The selected contract; without one, says so and gives nothing.
    std::optional<ContractRecord> selected();
    // Writes the contract to `path`; a refusal or a system error is shown after `failure`
    // and a blank line. Gives whether the copy was written.
    bool write_copy(const ContractRecord& contract, const QString& path, const QString& failure);

    EmployeeRecord employee_;
    std::optional<platform::PrivateFolder> temp_;
    RecordTable<ContractRecord>* table_;
};

}  // namespace qm::gui
