/*
 * Runs a copy or a restore on a task off the window's thread and relays what it tells. Each step
 * goes through Tell, which updates step_ and then emits progressed; the end clears busy_ and
 * stores the error before finished goes out. exclusively() holds one mutex around a work, so work
 * run outside start() takes its turn with it.
 */
#include "gui/backup_work.h"

#include "core/crash_guard.h"

#include <utility>

namespace qm::gui {
namespace {

BackupWork* program_work = nullptr;

// What a copy (`restoring` false) or a restore is doing.
QString step_text(BackupStep step, bool restoring)
{
    switch (step) {
    case BackupStep::Copying: return QObject::tr("Copying the database...");
    case BackupStep::Checking:
        return restoring ? QObject::tr("Checking the chosen backup...")
                         : QObject::tr("Checking the copy...");
    case BackupStep::SavingSafetyCopy: return QObject::tr("Saving a safety copy of the records...");
    case BackupStep::Restoring: return QObject::tr("Putting the backup's records in place...");
    }
    return QString();
}

}  // namespace

// With A alive, making B keeps A in before_ and puts B in its place; B's end gives A back, so the
// two must go in the reverse order of their making.
BackupWork::BackupWork() : before_(std::exchange(program_work, this)) {}

BackupWork::~BackupWork()
{
    // Waited for first: the running work still uses this object's mutex and members.
    task_.wait();
    program_work = before_;
}

BackupWork& BackupWork::instance()
{
    Q_ASSERT(program_work != nullptr);
    return *program_work;
}

bool BackupWork::start(Kind kind, Work work)
{
    if (busy_) {
        return false;
    }
    const bool restoring = kind == Kind::Restore;
    busy_ = true;
    error_ = nullptr;
    step_ = {step_text(restoring ? BackupStep::Checking : BackupStep::Copying, restoring), 0, 0};
    restore_started_ = false;
    task_ = run_then(
        *this,
        [this, restoring, work = std::move(work)](const Tell& tell) {
            exclusively([&] {
                work([this, &tell, restoring](BackupStep step, qint64 done, qint64 total) {
                    tell([this, text = step_text(step, restoring), done, total] {
                        step_ = {text, done, total};
                        emit progressed(text, done, total);
                    });
                });
            });
        },
        [this](Outcome<void> outcome) {
            busy_ = false;
            error_ = outcome.error();
            // A restore that fails while its file is being checked never set the flag, so finished
            // alone tells of it; one that fails later emits restore_failed first.
            if (std::exchange(restore_started_, false) && error_) {
                emit restore_failed();
            }
            emit finished();
        });
    emit started();
    return true;
}

void BackupWork::exclusively(const std::function<void()>& work)
{
    const std::lock_guard lock(file_work_);
    work();
}

void BackupWork::tell_restore_starting()
{
    // Told after the work's earlier steps and before its end, which come the same way.
    QMetaObject::invokeMethod(
        this,
        [this] {
            guarded([this] {
                restore_started_ = true;
                emit restore_starting();
            });
        },
        Qt::QueuedConnection);
}

}  // namespace qm::gui
