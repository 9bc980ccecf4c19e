/*
 * Pairs each window's name with a factory and builds no window itself: one comes into being when a
 * test calls its `make`, and the returned pointer then owns it. A test can so make, check and drop
 * the windows one after another.
 */
#include "support/every_window.h"

#include "gui/add_leave_dialog.h"
#include "gui/adjust_dialog.h"
#include "gui/contracts.h"
#include "gui/correction_dialogs.h"
#include "gui/dashboard.h"
#include "gui/employee_dialog.h"
#include "gui/fingerprints.h"
#include "gui/first_run.h"
#include "gui/login.h"
#include "gui/manager_login.h"
#include "gui/new_run_dialog.h"
#include "gui/terminal.h"
#include "gui/user_dialog.h"

namespace qm::test {

std::vector<NamedWindow> every_window(const EmployeeRecord& employee)
{
    // The factories about an employee capture by value, because they outlive this call and a
    // reference to `employee` could dangle. Each factory's pointer converts to one to QWidget,
    // whose virtual destructor lets the window be deleted through it.
    return {
        {"dashboard", [] { return std::make_unique<gui::Dashboard>(); }},
        {"sign-in", [] { return std::make_unique<gui::LoginWindow>(); }},
        {"first run", [] { return std::make_unique<gui::FirstRunDialog>(); }},
        {"terminal", [] { return std::make_unique<gui::TerminalWindow>(); }},
        {"closing the terminal", [] { return std::make_unique<gui::ManagerLoginDialog>(); }},
        {"user", [] { return std::make_unique<gui::UserDialog>(nullptr); }},
        {"employee", [] { return std::make_unique<gui::EmployeeDialog>(); }},
        {"contracts", [=] { return std::make_unique<gui::ContractsDialog>(nullptr, employee); }},
        {"fingerprints", [=] { return std::make_unique<gui::FingerprintDialog>(nullptr, employee); }},
        {"missed record", [=] { return std::make_unique<gui::AddRecordDialog>(nullptr, employee); }},
        {"missed break", [=] { return std::make_unique<gui::AddBreakDialog>(nullptr, employee); }},
        {"leave", [=] { return std::make_unique<gui::AddLeaveDialog>(nullptr, employee); }},
        {"new pay run", [] { return std::make_unique<gui::NewRunDialog>(); }},
        {"adjustment", [] { return std::make_unique<gui::AdjustDialog>(nullptr, ListedLine{}); }},
    };
}

}  // namespace qm::test
