/*
 * Lists the employees in a table and opens a dialog for each action on them. The buttons and a
 * double-click lead to methods that take the selected row's record through selected(), run a modal
 * dialog on it and then call refresh(). That method is the one place where rows are made, joining
 * the employees with their finger and contract counts. Adding and editing reload only after an
 * accepted dialog, the other two after any ending.
 */
#include "gui/employees.h"

#include "core/access.h"
#include "core/contracts.h"
#include "core/crash_guard.h"
#include "core/fingerprint.h"
#include "gui/contracts.h"
#include "gui/employee_dialog.h"
#include "gui/fingerprints.h"
#include "gui/in_place.h"
#include "gui/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <map>

namespace qm::gui {
namespace {

// The count of the employee, or 0 when the employee has none.
qint64 count_of(const std::map<qint64, qint64>& counts, qint64 employee_id)
{
    // An employee without entries may be missing from the map, which is no error and counts as 0.
    const auto found = counts.find(employee_id);
    return found == counts.end() ? 0 : found->second;
}

}  // namespace

EmployeesPage::EmployeesPage()
{
    using L = Listing;
    table_ = new RecordTable<Listing>(
        {
            {tr("No"), [](const L& l) { return l.employee.employee_no; }},
            {tr("Name"), [](const L& l) { return full_name(l.employee); }},
            {tr("Department"), [](const L& l) { return l.employee.department; }},
            {tr("Job title"), [](const L& l) { return l.employee.job_title; }},
            {tr("Fingerprints"),
             [](const L& l) { return l.fingers > 0 ? QString::number(l.fingers) : QString(); }},
            {tr("Contract"), [](const L& l) { return l.has_contract ? tr("Yes") : QString(); }},
            {tr("Status"),
             [](const L& l) { return l.employee.is_active ? tr("Active") : tr("Inactive"); }},
        },
        [](const L& l) { return l.employee.id; }, 1);
    cut_column(table_, 0, NUMBER_COLUMN_CHARACTERS);
    // A double-click has made its row the selected one already.
    connect(table_, &QTableView::doubleClicked, this, guard([this] { edit(); }));

    auto* title = heading(new QLabel(tr("Employees")));
    table_->setAccessibleName(title->text());
    auto* top = new QHBoxLayout;
    top->addWidget(title);
    top->addStretch(1);
    auto* fingerprints_button = secondary(new QPushButton(tr("Fingerprints")));
    connect(fingerprints_button, &QPushButton::clicked, this, guard([this] { fingerprints(); }));
    top->addWidget(fingerprints_button);
    // Asked once, while the page is built. contract() doesn't ask again, so leaving out the button
    // is what keeps it out of reach here.
    if (can(Permission::ContractsManage)) {
        auto* contract_button = secondary(new QPushButton(tr("Contract")));
        connect(contract_button, &QPushButton::clicked, this, guard([this] { contract(); }));
        top->addWidget(contract_button);
    }
    auto* edit_button = secondary(new QPushButton(tr("Edit")));
    connect(edit_button, &QPushButton::clicked, this, guard([this] { edit(); }));
    top->addWidget(edit_button);
    auto* add_button = new QPushButton(tr("Add employee"));
    connect(add_button, &QPushButton::clicked, this, guard([this] { add(); }));
    top->addWidget(add_button);

    list_ = new InPlace(table_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(list_, 1);
    // Last, because it loads through list_ and fills table_, so both must exist.
    refresh();
}

void EmployeesPage::refresh()
{
    // Empty when the employees can't be read, so that no hidden row stands for one.
    std::vector<Listing> listings;
    list_->load(tr("The employees could not be listed."), [&] {
        // All three reads come before the first row is added, so one that fails leaves the list
        // empty, not half filled. The counts are fetched once for everybody and looked up by id,
        // which spares a query for each employee.
        const std::vector<EmployeeRecord> employees = list_employees(false);
        const std::map<qint64, qint64> fingers = enrolled_counts();
        const std::map<qint64, qint64> contracts = contract_counts();
        listings.reserve(employees.size());
        for (const EmployeeRecord& employee : employees) {
            // Only whether there is a contract is kept: a count of 3 and a count of 1 both give
            // true, while the finger count stays a number for its column.
            listings.push_back({employee, count_of(fingers, employee.id),
                                count_of(contracts, employee.id) > 0});
        }
    });
    // Outside the load, so that it also runs after a failed one and clears the rows of the
    // previous load.
    table_->set_records(std::move(listings));
}

std::optional<EmployeeRecord> EmployeesPage::selected()
{
    const std::optional<Listing> listing =
        table_->selected_or_warn(this, tr("Please select an employee first."));
    if (!listing) {
        return std::nullopt;
    }
    return listing->employee;
}

void EmployeesPage::add()
{
    EmployeeDialog dialog(this);
    // The dialog accepts only once the register has stored the employee, so any other result means
    // there is nothing new to load.
    if (dialog.exec() == QDialog::Accepted) {
        refresh();
    }
}

void EmployeesPage::edit()
{
    const std::optional<EmployeeRecord> employee = selected();
    if (!employee) {
        return;
    }
    EmployeeDialog dialog(this, *employee);
    if (dialog.exec() == QDialog::Accepted) {
        refresh();
    }
}

// Dialog must be constructible from a parent and an EmployeeRecord and have exec(). The template
// is defined in this source file, so it can be used only here.
template <typename Dialog>
void EmployeesPage::keep_for_selected()
{
    const std::optional<EmployeeRecord> employee = selected();
    if (!employee) {
        return;
    }
    Dialog dialog(this, *employee);
    dialog.exec();
    refresh();
}

// The fingerprint and contracts dialogs store each change at once, so the list reloads
// however they end.
void EmployeesPage::fingerprints()
{
    keep_for_selected<FingerprintDialog>();
}

void EmployeesPage::contract()
{
    keep_for_selected<ContractsDialog>();
}

}  // namespace qm::gui
