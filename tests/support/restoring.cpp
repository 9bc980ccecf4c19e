/*
 * Runs the tab's restore inside the application's event loop and reads from the loop's exit code
 * what ended it: the program's own 0, the tab's work_finished signal, or the timer that limits the
 * wait.
 */
#include "support/restoring.h"

#include "gui/backup_tab.h"

#include <QApplication>
#include <QTimer>

#include <ostream>

namespace qm::test {
namespace {

// The loop's exit codes besides the program's own 0.
constexpr int TAB_WENT_ON = 7;
constexpr int NEVER_ENDED = 8;
constexpr int LONGEST_RESTORE_MSECS = 30000;

}  // namespace

RestoreEnd restore_in_event_loop(gui::BackupTab& tab)
{
    const QMetaObject::Connection ended = QObject::connect(
        &tab, &gui::BackupTab::work_finished, [] { QApplication::exit(TAB_WENT_ON); });
    // A local timer, so it stops on return and can't end a later loop.
    QTimer longest;
    longest.setSingleShot(true);
    QObject::connect(&longest, &QTimer::timeout, [] { QApplication::exit(NEVER_ENDED); });
    longest.start(LONGEST_RESTORE_MSECS);
    // Queued to run once the loop has started, because QApplication::exit() does nothing to a loop
    // that isn't running yet.
    QTimer::singleShot(0, &tab, [&tab] { tab.restore(); });
    const int code = QApplication::exec();
    // Otherwise a tab that outlives this call would end a later event loop too when its work
    // finishes.
    QObject::disconnect(ended);
    switch (code) {
    case 0:
        return RestoreEnd::ProgramEnded;
    case TAB_WENT_ON:
        return RestoreEnd::TabWentOn;
    default:
        return RestoreEnd::NeverEnded;
    }
}

void PrintTo(RestoreEnd end, std::ostream* out)
{
    switch (end) {
    case RestoreEnd::ProgramEnded:
        *out << "the program ended";
        return;
    case RestoreEnd::TabWentOn:
        *out << "the restore ended, the program went on";
        return;
    case RestoreEnd::NeverEnded:
        *out << "the restore never ended";
        return;
    }
}

}  // namespace qm::test
