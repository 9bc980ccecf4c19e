#pragma once
// Runs the database work of one terminal punch off the window's thread, so that a
// database that another program keeps locked never freezes the terminal: its clock goes
// on and its keypad types while the punch waits. A punch that meets a restore under way,
// in this or another copy of the program, waits for its end instead of failing
// (core/backup.h, after_restores), and says so. It touches no widget; the window reads the
// outcome on its own thread once the worker has finished.

#include "core/clocking.h"

#include <QString>
#include <QThread>

#include <exception>
#include <functional>

namespace qm::gui {

// How one punch ended.
struct PunchOutcome {
    enum class Kind {
        Recorded,  // stored, as `result` tells
        Refused,   // a clocking rule refused it; `refusal` is the sentence to show
        Failed,    // anything else (a locked or failing database, say), already logged
    };
    Kind kind = Kind::Failed;
    PunchResult result;
    QString refusal;
    std::exception_ptr failure;  // what made it fail
};

class PunchWorker : public QThread {
    Q_OBJECT

public:
    using Punch = std::function<PunchResult()>;

    explicit PunchWorker(Punch punch, QObject* parent = nullptr);
    // Waits for a run that is still going: a running thread is never destroyed.
    ~PunchWorker() override;

    // How the punch ended; valid once the thread has finished.
    const PunchOutcome& outcome() const { return outcome_; }

signals:
    // The punch waits for a restore under way to end; emitted on the punch's thread.
    void waiting_for_restore();

protected:
    void run() override;

private:
    void attempt();

    Punch punch_;
    PunchOutcome outcome_;
};

}  // namespace qm::gui
