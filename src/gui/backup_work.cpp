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

BackupWork::BackupWork() : before_(std::exchange(program_work, this))
{
    connect(&worker_, &Worker::progressed, this,
            [this](const QString& step, qint64 done, qint64 total) {
                step_ = {step, done, total};
                emit progressed(step, done, total);
            });
    connect(&worker_, &Worker::finished, this, [this] {
        const bool restore_failed_here = std::exchange(restore_started_, false) && worker_.error();
        if (restore_failed_here) {
            emit restore_failed();
        }
        emit finished();
    });
}

BackupWork::~BackupWork()
{
    worker_.wait();
    program_work = before_;
}

BackupWork& BackupWork::instance()
{
    Q_ASSERT(program_work != nullptr);
    return *program_work;
}

bool BackupWork::start(Kind kind, Work work)
{
    const bool restoring = kind == Kind::Restore;
    const bool begun = worker_.start(
        [this, restoring, work = std::move(work)](const Worker::Progress& progress) {
            exclusively([&] {
                work([&progress, restoring](BackupStep step, qint64 done, qint64 total) {
                    progress(step_text(step, restoring), done, total);
                });
            });
        });
    if (!begun) {
        return false;
    }
    step_ = {step_text(restoring ? BackupStep::Checking : BackupStep::Copying, restoring), 0, 0};
    restore_started_ = false;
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
