#pragma once
// The program's start on its Qt application, up to the first window shown: the rights of
// the database's files, the database brought up to date (after the day's copy when it is to
// be upgraded), the first administrator, and the sign-in window or the clocking terminal;
// once that is painted, the rights of the backups and the logs, the sweep of contract copies
// and of the temporary files beside the database that were left behind, and, off the
// window's thread, the day's copy or check and the look for employee numbers that look
// alike. The program then runs its event loop, and ends its work (gui/program_work.h); the
// start's benchmark measures the same steps.

#include <QString>

#include <exception>
#include <optional>

class QApplication;

namespace qm::gui {

class ProgramWork;

// Opens the log file, rotated by size, and installs the crash hook; gives the file's path.
QString setup_logging();

// The theme's style sheet and, when its file is there, the program's icon.
void set_look(QApplication& app);

// Runs the start on the application, which has its look, and on the program's `work`: its
// day's copy makes the day's copy and checks while the program runs, and its numbers check
// looks for employee numbers that look alike, both once the first window has been painted.
// Without `log_path` the log could not be set up (`log_failure` says why) and the start
// goes no further than telling so. Gives nothing once the first window is shown, or the
// exit status of a start that ends without one.
std::optional<int> open_first_window(bool terminal, const std::optional<QString>& log_path,
                                     const std::exception_ptr& log_failure, ProgramWork& work);

}  // namespace qm::gui
