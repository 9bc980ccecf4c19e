#pragma once
// The program's copies and restores of its database, one at a time, whichever window
// starts them: "Back up now" and the restore of every dashboard's Backups tab (a dashboard
// of an earlier sign-in among them), the day's automatic copy or check, and the putting
// back of a good backup that the damage notice offers.
//
// A tab's copy or restore and the day's copy run as the one task kept here (gui/task.h):
// while one runs, every Backups tab shows it (its buttons disabled, its step and progress) and none
// can start another. The damage notice's putting back runs on a thread of its own, in a
// window of its own that keeps every other from use, `exclusively`, as every work of the
// worker does: whichever comes second waits for the first to end.
//
// The program's start makes the one BackupWork (gui/program_work.h), inside the Qt
// application's lifetime. Nothing that runs here waits on the window's thread: what it
// tells goes there by queued calls, so the program's end can wait for it.

#include "core/backup.h"
#include "gui/task.h"

#include <QObject>
#include <QString>

#include <exception>
#include <functional>
#include <mutex>
#include <stop_token>

namespace qm::gui {

class BackupWork : public QObject {
    Q_OBJECT

public:
    // What the steps are told as: a copy's check is of the copy, a restore's of the chosen
    // file.
    enum class Kind { Copy, Restore };
    using Work = std::function<void(const BackupProgress& progress)>;

    // The step that a running copy or restore last told.
    struct Step {
        QString text;
        qint64 done = 0;
        qint64 total = 0;  // 0 for a step without a measure
    };

    // Is the program's one from now until it goes (a test's own one stands in for the one
    // before it meanwhile).
    BackupWork();
    // Waits for a work still running: it never waits on the window's thread.
    ~BackupWork() override;

    // The program's one: the newest that lives.
    static BackupWork& instance();

    // True from a start until `finished` has been emitted.
    bool busy() const { return busy_; }

    // Starts `work` off the window's thread; gives false, starting nothing, while a copy or
    // restore runs.
    bool start(Kind kind, Work work);

    // What the last work threw, or nothing; valid once it has finished.
    std::exception_ptr error() const { return error_; }
    const Step& step() const { return step_; }

    // Requested once the program ends: work that keeps nothing (the day's check of the
    // live database) stops then, and the rest is let end.
    std::stop_token ending() const { return ending_.get_token(); }
    void end() { ending_.request_stop(); }

    // Runs `work` on the calling thread, never the window's, once no other copy or restore
    // runs; any other waits meanwhile.
    void exclusively(const std::function<void()>& work);

    // Called on a restore's thread once the chosen file has passed every check, just
    // before the records are replaced; returns at once. Every window is told
    // (restore_starting) by a queued call, and stops its reading on timers then. A restore
    // that then fails is told as restore_failed when it finishes.
    void tell_restore_starting();

signals:
    void started();
    void progressed(const QString& step, qint64 done, qint64 total);
    // The work has ended, one way or the other (`error` says how).
    void finished();
    void restore_starting();
    void restore_failed();

private:
    Task task_;
    bool busy_ = false;
    std::exception_ptr error_;
    Step step_;
    bool restore_started_ = false;  // the running restore has begun to replace the records
    std::mutex file_work_;          // held by whichever copy or restore runs
    std::stop_source ending_;
    BackupWork* before_ = nullptr;  // the one that was the program's before this one
};

}  // namespace qm::gui
