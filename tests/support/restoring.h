#pragma once
// A restore run as the Backups tab's button runs it: inside the application's event loop,
// which a restore that succeeds ends, as it ends the program.

#include <iosfwd>

namespace qm::gui {
class BackupTab;
}

namespace qm::test {

// How the restore ended the event loop.
enum class RestoreEnd {
    ProgramEnded,  // the restore ended the program
    TabWentOn,     // the restore ended, the program still running (a refused file, say)
    NeverEnded,    // neither within the half minute the test waits
};

// How GoogleTest names it in a failure.
void PrintTo(RestoreEnd end, std::ostream* out);

// Starts the tab's restore inside the event loop and runs the loop until the restore has
// ended, or for half a minute at most.
RestoreEnd restore_in_event_loop(gui::BackupTab& tab);

}  // namespace qm::test
