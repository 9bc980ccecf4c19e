#include "gui/waiting.h"

#include "gui/worker.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QProgressDialog>

namespace qm::gui {
namespace {

// Work that ends sooner shows no window at all.
constexpr int SHOWN_AFTER_MS = 300;

}  // namespace

void wait_for(QWidget* parent, const QString& step, const std::function<void()>& work)
{
    QProgressDialog window(step, QString(), 0, 0, parent);
    window.setWindowModality(Qt::ApplicationModal);
    window.setMinimumDuration(SHOWN_AFTER_MS);
    window.setCancelButton(nullptr);
    Worker worker;
    QEventLoop loop;
    QObject::connect(&worker, &Worker::finished, &loop, &QEventLoop::quit);
    worker.start([&work](const Worker::Progress&) { work(); });
    loop.exec();
    if (worker.busy()) {
        // The loop was ended from outside, as the program ends: the work still uses what
        // this call holds, and never waits on this thread.
        worker.wait();
        QCoreApplication::sendPostedEvents(&worker);
    }
    window.reset();
    if (worker.error()) {
        std::rethrow_exception(worker.error());
    }
}

}  // namespace qm::gui
