#pragma once
// The payslips of a pay run as one PDF file on upright A4 pages: one payslip per pay line,
// each beginning on a new page, and one taller than a page running on to the next. A
// payslip works out no figure of its own: it prints the line's amounts, hours and leave
// days as the line holds them (a final run's as frozen when it was finalised), with the
// employer's details from the settings.

#include "core/payroll.h"
#include "core/settings.h"
#include "documents/story.h"

#include <QString>

#include <vector>

namespace qm::documents {

// The employer's details at the head of every payslip, as typed on the settings page.
struct Employer {
    QString name;  // "Employer" is printed when it is empty
    QString address;
    QString paye_ref;  // the income tax reference; its line is left out when empty
    QString uif_ref;   // likewise
};

// The employer of the settings (get_all).
Employer employer_of(const Settings& settings);

// One payslip, top to bottom: the head (employer, period, employee, tax number and rates),
// the earnings with the gross pay, the deductions with their total, the net-pay bar, the
// hours, the leave taken and left, and the employer's contributions; 5 mm between them.
// Names, numbers and the employer's texts print as typed.
Story payslip_story(const PayRun& run, const PayLine& line, const Employer& employer,
                    const ParagraphStyle& normal);

// Writes the payslips of the lines, in the order given, to `path`, reading the employer's
// details once for the whole file. Every payslip is laid out before the file is written,
// so an error in any of them writes nothing; a file that cannot be written raises OsError
// with the system's message and leaves no file behind.
void export_payslips(const PayRun& run, const std::vector<ListedLine>& lines, const QString& path);

}  // namespace qm::documents
