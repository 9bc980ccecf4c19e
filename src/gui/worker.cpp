#include "gui/worker.h"

#include "core/crash_guard.h"


#include <mutex>
#include <utility>

namespace qm::gui {

// What the thread and the Worker share: the Worker, for as long as it lives, to which the
// thread posts what it tells.
struct Worker::Shared {
    std::mutex mutex;
    Worker* owner = nullptr;

    // Posts `call`, to be made with the Worker on the Worker's thread, while the Worker
    // lives; a call posted before it went is dropped with it.
    void post(std::function<void(Worker*)> call)
    {
        const std::lock_guard lock(mutex);
        if (owner != nullptr) {
            QMetaObject::invokeMethod(
                owner, [owner = owner, call = std::move(call)] { call(owner); },
                Qt::QueuedConnection);
        }
    }
};

Worker::Worker(QObject* parent) : QObject(parent) {}

Worker::~Worker()
{
    if (shared_) {
        const std::lock_guard lock(shared_->mutex);
        shared_->owner = nullptr;
    }
}

bool Worker::start(Work work)
{
    if (busy_) {
        return false;
    }
    busy_ = true;
    error_ = nullptr;
    if (shared_) {
        const std::lock_guard lock(shared_->mutex);
        shared_->owner = nullptr;
    }
    shared_ = std::make_shared<Shared>();
    shared_->owner = this;
    // What the work throws is its outcome, told on the Worker's thread; whatever else
    // escapes goes to the crash guard, never out of the thread.
    QThread* thread = QThread::create([shared = shared_, work = std::move(work)] {
        guarded([&] {
            const Progress progress = [&shared](const QString& step, qint64 done,
                                                qint64 total) {
                shared->post([step, done, total](Worker* owner) {
                    emit owner->progressed(step, done, total);
                });
            };
            std::exception_ptr error;
            try {
                work(progress);
            } catch (...) {
                error = std::current_exception();
            }
            shared->post([error](Worker* owner) { owner->end(error); });
        });
    });
    // The thread goes once it has finished, also when nobody waits for it any longer.
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread_ = thread;
    thread->start();
    return true;
}

void Worker::wait()
{
    if (thread_) {
        thread_->wait();
    }
}

void Worker::end(std::exception_ptr error)
{
    error_ = std::move(error);
    busy_ = false;
    emit finished();
}

}  // namespace qm::gui
