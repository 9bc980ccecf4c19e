/*
 * Lists one employee's contracts and carries out the buttons' work on the selected one. Opening
 * and saving both go through write_copy, which asks for the stored contract by its id and shows a
 * refusal or system error itself; open_file writes into a private temporary folder, save_copy to a
 * path the user picks. Uploading and removing change what is stored and then reload the table,
 * which drops the selection. The temporary folder lives in temp_ and is shared by the opens of one
 * dialog until done() lets it go.
 */
#include "gui/contracts.h"

#include "base/errors.h"
#include "core/access.h"
#include "core/crash_guard.h"
#include "gui/actions.h"
#include "gui/dialogs.h"
#include "gui/theme.h"

#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace qm::gui {
namespace {

constexpr int MIN_WIDTH = 560;
constexpr int MIN_HEIGHT = 340;
// Shared by the folders that open_file makes and the clean-up of abandoned ones: with two
// different prefixes, the leftovers would not be found.
const QString TEMP_PREFIX = QStringLiteral("quillmere_");

QString size_text(const ContractRecord& contract)
{
    // Whole kilobytes, rounded down but never below 1: 2560 bytes show as 2, and 500 bytes, which
    // divide to 0, show as 1.
    return QString::number(std::max<qint64>(1, contract.size_bytes / 1024));
}

}  // namespace

void remove_leftover_copies()
{
    platform::remove_abandoned_folders(TEMP_PREFIX);
}

ContractsDialog::ContractsDialog(QWidget* parent, EmployeeRecord employee)
    : QDialog(parent), employee_(std::move(employee))
{
    // Read from the member, since the parameter has been moved from by now.
    const QString name = full_name(employee_);
    setWindowTitle(tr("Contract: %1").arg(name));
    setMinimumSize(MIN_WIDTH, MIN_HEIGHT);

    using C = ContractRecord;
    // The columns come first, then the function that gives a row's id. A contract without an
    // uploader shows an empty cell.
    table_ = new RecordTable<ContractRecord>(
        {
            {tr("File"), [](const C& c) { return c.file_name; }},
            {tr("Size (KB)"), size_text},
            {tr("Uploaded by"), [](const C& c) { return c.uploaded_by.value_or(QString()); }},
            {tr("When"), [](const C& c) { return c.uploaded_at; }},
        },
        [](const C& c) { return c.id; }, 0);
    // A double-click has made its row the selected one already.
    connect(table_, &QTableView::doubleClicked, this, guard([this] { open_file(); }));

    auto* note = new QLabel(tr("PDF, Word or picture files up to 15 MB. Contracts are kept in "
                               "Quillmere and included in its backups."));
    note->setWordWrap(true);
    note->setStyleSheet(QStringLiteral("color: %1;").arg(MUTED));

    auto* remove_button = secondary(new QPushButton(tr("Remove")));
    auto* close_button = secondary(new QPushButton(tr("Close")));
    auto* copy_button = secondary(new QPushButton(tr("Save a copy")));
    auto* open_button = secondary(new QPushButton(tr("Open")));
    auto* upload_button = new QPushButton(tr("Upload contract"));
    connect(remove_button, &QPushButton::clicked, this, guard([this] { remove(); }));
    connect(close_button, &QPushButton::clicked, this, &QDialog::accept);
    connect(copy_button, &QPushButton::clicked, this, guard([this] { save_copy(); }));
    connect(open_button, &QPushButton::clicked, this, guard([this] { open_file(); }));
    connect(upload_button, &QPushButton::clicked, this, guard([this] { upload(); }));

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(remove_button);
    // The stretch keeps "Remove" apart from the other four buttons.
    buttons->addStretch(1);
    for (QPushButton* button : {close_button, copy_button, open_button, upload_button}) {
        buttons->addWidget(button);
    }
    // None is the dialog's default button: Return elsewhere in the dialog would otherwise
    // press "Remove". Return on a button that has the focus presses that one.
    for (QPushButton* button : {remove_button, close_button, copy_button, open_button, upload_button}) {
        button->setAutoDefault(false);
    }

    auto* layout = new QVBoxLayout(this);
    // Named as the window is: its heading holds the employee's name alone.
    table_->setAccessibleName(windowTitle());
    layout->addWidget(heading(new QLabel(name)));
    layout->addWidget(note);
    // The stretch factor gives the table the height left over when the dialog grows.
    layout->addWidget(table_, 1);
    layout->addLayout(buttons);
    fit_window(this);
    refresh();
}

void ContractsDialog::refresh()
{
    // A row may now show another contract: none is chosen until the user chooses one.
    table_->set_records(list_contracts(employee_.id), AfterReload::SelectNothing);
}

std::optional<ContractRecord> ContractsDialog::selected()
{
    return table_->selected_or_warn(this, tr("Please select a contract first."));
}

void ContractsDialog::upload()
{
    const QString path = dialogs().open_file(
        {.parent = this,
         .caption = tr("Choose the contract"),
         .start = QString(),
         .filter = tr("Contracts (*.pdf *.doc *.docx *.jpg *.jpeg *.png)")});
    // Empty when the user chose no file.
    if (path.isEmpty()) {
        return;
    }
    // A refused upload leaves the list and its selection as they were; a stored one reloads them.
    if (attempt(this, [&] { add_contract(employee_.id, path, current_username()); })) {
        refresh();
    }
}

void ContractsDialog::open_file()
{
    const std::optional<ContractRecord> contract = selected();
    if (!contract) {
        return;
    }
    const QString failure = tr("Could not open the contract.");
    // A stored name is used only by its last part, and only a contract type is opened:
    // the desktop would run a program or a script as readily as it shows a document.
    const QString name = file_name_of(contract->file_name);
    // Checked on the last part, which the copy's name will end in, and before the folder or a file
    // is made.
    if (!is_allowed_file(name)) {
        warn(this, failure_text(failure, tr("Only PDF, Word and picture files are opened.")));
        return;
    }
    // Made once and used by later opens too, so copies opened earlier stay in place while the
    // dialog is open.
    if (!temp_) {
        temp_.emplace(TEMP_PREFIX);
    }
    // The id in front keeps contracts with the same file name apart: ids 7 and 12, both named
    // contract.pdf, become 7_contract.pdf and 12_contract.pdf. Opening one contract twice gives
    // the same path again.
    const std::optional<QString> path = temp_->file_path(QString::number(contract->id) + u'_' + name);
    if (!path) {
        warn(this, failure_text(failure, tr("Its file name can't be used.")));
        return;
    }
    // The reason has been shown by write_copy already, so nothing more is said here.
    if (!write_copy(*contract, *path, failure)) {
        return;
    }
    // Asks for reading and writing by the owner, without execution, before the desktop is handed
    // the file.
    QFile::setPermissions(*path, QFile::ReadOwner | QFile::WriteOwner);
    if (!dialogs().open_with_desktop(*path)) {
        warn(this, failure_text(failure, tr("No program on this computer could open it. Use "
                                            "\"Save a copy\" to keep a copy that you can open "
                                            "with another program or on another computer.")));
    }
}

void ContractsDialog::save_copy()
{
    const std::optional<ContractRecord> contract = selected();
    if (!contract) {
        return;
    }
    // The stored name is offered by its last part alone, so a folder written in it does not steer
    // where the copy goes.
    const QString path = dialogs().save_file({.parent = this,
                                              .caption = tr("Save a copy"),
                                              .start = file_name_of(contract->file_name),
                                              .filter = QString()});
    if (path.isEmpty()) {
        return;
    }
    // The result is not needed: a refusal or system error has been shown, and nothing here depends
    // on the copy.
    write_copy(*contract, path, tr("Could not save the file."));
}

void ContractsDialog::remove()
{
    const std::optional<ContractRecord> contract = selected();
    if (!contract) {
        return;
    }
    const bool yes = dialogs().ask_yes_no(
        {.parent = this,
         .title = tr("Remove contract"),
         .text = tr("Permanently remove %1? Older backups may still hold it.").arg(contract->file_name)});
    if (!yes) {
        return;
    }
    // Refused or not, the list shows what is stored now.
    attempt(this, [&] { delete_contract(contract->id, current_username()); });
    refresh();
}

void ContractsDialog::done(int result)
{
    // Resetting an empty temp_ does nothing, so a dialog that never opened a contract ends the
    // same way.
    temp_.reset();
    QDialog::done(result);
}

bool ContractsDialog::write_copy(const ContractRecord& contract, const QString& path,
                                 const QString& failure)
{
    // A refusal and a system error become a warning and false; an exception of another type passes
    // on to the caller.
    try {
        save_contract_copy(contract.id, path);
        return true;
    } catch (const ValueError& refusal) {
        warn(this, failure_text(failure, refusal.message()));
    } catch (const OsError& error) {
        warn(this, failure_text(failure, error.message()));
    }
    return false;
}

}  // namespace qm::gui
