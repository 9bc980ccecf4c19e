#include "gui/task.h"

#include "core/crash_guard.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QProgressDialog>
#include <QThread>

#include <memory>
#include <set>

namespace qm::gui {
namespace {

// The thread of one task. Its object lives on the window's thread until the task has
// ended, so what the task tells is posted to it, and made there while the context lives;
// whatever was posted goes with the object.
class TaskThread final : public QThread {
public:
    TaskThread(QObject& context, std::function<void(const Tell&)> body)
        : context_(std::make_shared<QPointer<QObject>>(&context)), body_(std::move(body))
    {
    }

protected:
    void run() override
    {
        const Tell tell = [this, context = context_](std::function<void()> call) {
            QMetaObject::invokeMethod(
                this,
                [context, call = std::move(call)] {
                    if (*context) {
                        guarded(call);
                    }
                },
                Qt::QueuedConnection);
        };
        guarded([&] { body_(tell); });
        body_ = nullptr;  // what the task holds goes before its thread ends
    }

private:
    // Read on the window's thread only; shared so that the task's thread copies no pointer
    // to a context that may be going.
    std::shared_ptr<QPointer<QObject>> context_;
    std::function<void(const Tell&)> body_;
};

// The threads of the tasks that have not yet been let go. The window's thread's own.
std::set<QThread*>& task_threads()
{
    static std::set<QThread*> threads;
    return threads;
}

}  // namespace

void Task::wait() const
{
    if (thread_) {
        thread_->wait();
    }
}

Task start_task(QObject& context, std::function<void(const Tell& tell)> body)
{
    Q_ASSERT(QThread::currentThread() == context.thread());
    auto* thread = new TaskThread(context, std::move(body));
    task_threads().insert(thread);
    // The end of the thread comes to the window's thread as an event of its own, after
    // everything the task told.
    QObject::connect(thread, &QThread::finished, thread, [thread] {
        task_threads().erase(thread);
        thread->wait();
        thread->deleteLater();
    });
    thread->start();
    return Task(thread);
}

void detail::run_and_wait(const std::function<void()>& work)
{
    QEventLoop loop;
    std::optional<Outcome<void>> ended;
    run_then(loop, [&work] { work(); }, [&loop, &ended](Outcome<void> outcome) {
        ended.emplace(std::move(outcome));
        loop.quit();
    });
    loop.exec();
    // The loop was ended from outside, as the program ends: the work still uses what this
    // call holds, and its end comes as an event, which no loop may now wait for.
    while (!ended) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    ended->value();
}

void wait_for(QWidget* parent, const QString& step, const std::function<void()>& work)
{
    QProgressDialog window(step, QString(), 0, 0, parent);
    window.setWindowModality(Qt::ApplicationModal);
    window.setMinimumDuration(WAITING_SHOWN_AFTER_MS);
    window.setCancelButton(nullptr);
    run_and_wait(work);
}

bool tasks_running()
{
    return !task_threads().empty();
}

void end_tasks()
{
    for (QThread* thread : std::exchange(task_threads(), {})) {
        thread->wait();
        delete thread;
    }
}

}  // namespace qm::gui
