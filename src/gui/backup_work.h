#pragma once
// The program's copies and restores of its database, one at a time, whichever window
// starts them: "Back up now" and the restore of every dashboard's Backups tab (a dashboard
// of an earlier sign-in among them), the day's automatic copy or check, and the putting
// back of a good backup that the damage notice offers.
//
// A tab's copy or restore and the day's copy run on the one worker kept here: while one
// runs, every Backups tab shows it (its buttons disabled, its step and progress) and none
// can start another. The damage notice's putting back runs on a thread of its own, in a
// window of its own that keeps every other from use, `exclusively`, as every work of the
// worker does: whichever comes second waits for the first to end.

#include "core/backup.h"
#include "gui/worker.h"

#include <QObject>
#include <QString>

#include <exception>
#include <functional>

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

    // The program's one.
    static BackupWork& instance();

    // True from a start until `finished` has been emitted.
    bool busy() const { return worker_.busy(); }

    // Starts `work` off the window's thread; gives false, starting nothing, while a copy or
    // restore runs.
    bool start(Kind kind, Work work);

    // What the last work threw, or nothing; valid once it has finished.
    std::exception_ptr error() const { return worker_.error(); }
    const Step& step() const { return step_; }

    // Waits until a work still running has ended, for a program that is about to end.
    void wait() { worker_.wait(); }

    // Runs `work` on the calling thread, never the window's, once no other copy or restore
    // runs; any other waits meanwhile.
    static void exclusively(const std::function<void()>& work);

    // Called on a restore's thread once the chosen file has passed every check, just
    // before the records are replaced: every window is told (restore_starting), and has
    // stopped its reading on timers, before this returns. A restore that then fails is
    // told as restore_failed when it finishes.
    static void tell_restore_starting();

signals:
    void started();
    void progressed(const QString& step, qint64 done, qint64 total);
    // The work has ended, one way or the other (`error` says how).
    void finished();
    void restore_starting();
    void restore_failed();

private:
    BackupWork();

    Worker worker_;
    Step step_;
    bool restore_started_ = false;  // the running restore has begun to replace the records
};

}  // namespace qm::gui
