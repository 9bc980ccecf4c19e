#pragma once
// Pay runs and listed pay lines for the payroll documents, made in memory.

#include "core/payroll.h"

#include <vector>

namespace qm::test {

// A monthly run for November 2026, paid on the 25th, with the status given.
PayRun november_run(RunStatus status);

// An earnings row of the texts its values are written as; "" for no quantity or rate.
EarningsItem earning(const char* label, const char* quantity, const char* rate, const char* amount);

// Four lines, each with its own kind of figures:
//   E001 Thandi Nkosi: a salary with overtime and an allowance, PAYE, UIF and an other
//        deduction, leave taken and balances;
//   -7 @Ann Smith: hourly, with Sunday work, no job title, department, tax number or
//        balances, and deductions of PAYE and UIF alone;
//   E003 Jo "JJ" Botha, Jr: UIF-exempt, with no deductions at all and no SDL;
//   E004 Zoë Muñoz: a draft's line whose unpaid leave and loan take its net pay below zero.
std::vector<ListedLine> sample_lines();

}  // namespace qm::test
