#pragma once
// Long work off the window's thread: a backup, a restore or a check that takes seconds on
// years of records runs on a thread of its own while the window repaints and shows how far
// it has come. The work touches no widget and opens its own connections; what it tells
// comes back through queued calls, on the window's own thread.
//
//     worker_->start([](const Worker::Progress& progress) { backup_database({}, ...); });
//     connect(worker_, &Worker::finished, this, [this] { ... worker_->error() ... });

#include <QObject>
#include <QPointer>
#include <QString>
#include <QThread>

#include <exception>
#include <functional>
#include <memory>

namespace qm::gui {

class Worker : public QObject {
    Q_OBJECT

public:
    // How the work tells how far it has come: the step, and the part of it done of all
    // (0 of 0 for a step that has no measure). Callable from the work's thread only.
    using Progress = std::function<void(const QString& step, qint64 done, qint64 total)>;
    using Work = std::function<void(const Progress& progress)>;

    explicit Worker(QObject* parent = nullptr);
    // A work still running goes on to its end, which nobody is then told.
    ~Worker() override;

    // True from start until `finished` has been emitted.
    bool busy() const { return busy_; }

    // Starts `work` on a thread of its own; gives false, starting nothing, while a work
    // still runs. What the work throws is kept for `error`, and goes no further.
    bool start(Work work);

    // What the last work threw, or nothing; valid once it has finished.
    std::exception_ptr error() const { return error_; }

    // Waits until a work still running has ended, for a program that is about to end: its
    // end is told, if at all, by the next turn of the event loop.
    void wait();

signals:
    void progressed(const QString& step, qint64 done, qint64 total);
    // The work has ended, one way or the other.
    void finished();

private:
    struct Shared;
    void end(std::exception_ptr error);

    std::shared_ptr<Shared> shared_;
    QPointer<QThread> thread_;
    bool busy_ = false;
    std::exception_ptr error_;
};

}  // namespace qm::gui
