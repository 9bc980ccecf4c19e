#include "gui/program_work.h"

#include "gui/damage_offer.h"
#include "gui/task.h"
#include "gui/windows.h"

#include <QApplication>
#include <QProgressDialog>

#include <memory>
#include <utility>

namespace qm::gui {
namespace {

QString waiting_for(const BackupWork& backups)
{
    return backups.busy()
               ? QObject::tr("Quillmere closes once this has ended:\n%1").arg(backups.step().text)
               : QObject::tr("Quillmere closes once its work under way has ended.");
}

// The window that says what the program's end waits for, its bar following the copy's or
// the restore's pages.
std::unique_ptr<QProgressDialog> closing_window(BackupWork& backups)
{
    auto window = std::make_unique<QProgressDialog>(waiting_for(backups), QString(), 0, 0);
    window->setObjectName(QStringLiteral("closing"));
    window->setWindowTitle(QObject::tr("Quillmere is closing"));
    window->setMinimumDuration(WAITING_SHOWN_AFTER_MS);
    window->setCancelButton(nullptr);
    QObject::connect(&backups, &BackupWork::progressed, window.get(),
                     [window = window.get(), &backups](const QString&, qint64 done, qint64 total) {
                         window->setLabelText(waiting_for(backups));
                         window->setRange(0, total > 0 ? 1000 : 0);
                         window->setValue(total > 0 ? static_cast<int>(done * 1000 / total) : 0);
                     });
    return window;
}

}  // namespace

ProgramWork::ProgramWork(DailyCopy::Clock now)
    : damage_(give_damage_notice), daily_copy_(std::move(now))
{
}

ProgramWork::~ProgramWork()
{
    stop_starting();
    end_tasks();
}

void ProgramWork::stop_starting()
{
    daily_copy_.stop_looking();
    damage_.stop_telling();
    backups_.end();
}

void ProgramWork::end()
{
    stop_starting();
    if (tasks_running()) {
        const std::unique_ptr<QProgressDialog> window = closing_window(backups_);
        // Each end of a work comes as an event; nothing is posted that waits for it.
        while (tasks_running()) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
    }
    // What the works' threads and windows left to be deleted once the loop is back.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

int run_to_the_end(ProgramWork& work)
{
    const int status = QApplication::exec();
    delete_remaining_windows();
    work.end();
    return status;
}

}  // namespace qm::gui
