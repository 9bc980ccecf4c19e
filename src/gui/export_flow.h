#pragma once
// Saving a report as a file, the same way on every page that exports.
//
// The page first checks that it has something to save and shows its own warning when not;
// then `save_export` proposes "<stem>_<first>_<last>.<kind>" in the documents folder, asks
// for the file with a save dialog titled `title` (one filter: "CSV files (*.csv)" or
// "PDF files (*.pdf)"), hands the chosen path, exactly as chosen, to `write`, and reports
// the outcome: "Saved" with the path, or, when the operating system refuses the file,
// "Could not save the file. Is it open in another program?", a blank line and the system's
// message (also when the documents folder can't be made), and for any other failure
// "Could not save the file.", a blank line and why (logged too). A cancelled dialog writes
// and shows nothing.

#include "core/period.h"

#include <QString>

#include <functional>

class QWidget;

namespace qm::gui {

struct ExportFile {
    QString title;  // of the save dialog: "Save leave report", "Save timesheet", "Save"
    QString stem;   // "leave", "timesheet", "payroll" or "payslips"
    Period period;
    QString kind;   // "csv" or "pdf"
};

// The proposed file's name: stem, "_", the period's first and last day in ISO form, ".", kind.
QString export_file_name(const ExportFile& file);

void save_export(QWidget* page, const ExportFile& file,
                 const std::function<void(const QString& path)>& write);

}  // namespace qm::gui
