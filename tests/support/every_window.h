#pragma once
// Every window and dialog of the program, made as an administrator opens them, for tests
// that go over all of them.

#include "core/employees.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

namespace qm::test {

struct NamedWindow {
    const char* name;
    std::function<std::unique_ptr<QWidget>()> make;
};

// The dashboard, the sign-in window, the first-run dialog, the terminal and its closing
// dialog, and every dialog that a page opens, those about an employee for `employee`.
std::vector<NamedWindow> every_window(const EmployeeRecord& employee);

}  // namespace qm::test
