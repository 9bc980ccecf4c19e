#pragma once
// Work off the window's thread, in one shape for the whole program: a copy, a restore, a
// check, a terminal's punch or the scans of a finger runs as a task on a thread of its own
// while the windows go on. A task touches no widget and opens its own connections; what it
// tells, meanwhile and at its end, reaches a context object on the window's thread by
// queued calls, and nothing that runs off the window's thread ever waits on it. Either
// call back on the context:
//
//     run_then(*this, [number] { return punch(number); },
//              [this](Outcome<PunchResult> outcome) { show(outcome.value()); });
//
// or wait in a nested event loop, the windows repainting meanwhile, for work that what
// follows needs (with a small window that names the step, `wait_for`):
//
//     const std::optional<QString> copy = run_and_wait([] { return newest_good_backup(); });
//
// A task that outlives its context goes on to its end, which nobody is then told; what it
// told meanwhile and had not yet been delivered goes with the context. The program's end
// lets every task still running end (gui/program_work.h).

#include <QObject>
#include <QPointer>
#include <QString>
#include <QThread>

#include <exception>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

class QWidget;

namespace qm::gui {

// How a task tells its context something while it runs: `call` is made on the context's
// thread, after whatever was told before, unless the context has gone by then. For the
// task's own thread.
using Tell = std::function<void(std::function<void()> call)>;

// What a task ended with: what it gave, or what it threw.
template <typename Result>
class Outcome {
public:
    using Value = std::conditional_t<std::is_void_v<Result>, std::monostate, Result>;

    explicit Outcome(Value value) : value_(std::move(value)) {}
    explicit Outcome(std::exception_ptr error) : error_(std::move(error)) {}

    // What the task gave; raises what it threw.
    Result value()
    {
        if (error_) {
            std::rethrow_exception(error_);
        }
        if constexpr (!std::is_void_v<Result>) {
            return std::move(*value_);
        }
    }

    // What the task threw, or nothing.
    const std::exception_ptr& error() const { return error_; }

private:
    std::optional<Value> value_;
    std::exception_ptr error_;
};

// A task started, for an owner that the task uses and that may have to go first.
class Task {
public:
    Task() = default;
    // Waits on the calling thread until the task's thread has ended; at once when it has
    // (or when there is none). The task never waits on the window's thread, so this ends.
    void wait() const;

private:
    friend Task start_task(QObject& context, std::function<void(const Tell& tell)> body);
    explicit Task(QThread* thread) : thread_(thread) {}

    QPointer<QThread> thread_;
};

// Runs `body` on a thread of its own, telling `context` through `tell`; what `body` throws
// goes to the crash guard. From the window's thread, on a context of that thread.
Task start_task(QObject& context, std::function<void(const Tell& tell)> body);

namespace detail {

// What a work gives, whether it takes a Tell or nothing.
template <typename Work, bool Told = std::is_invocable_v<Work&, const Tell&>>
struct WorkResult {
    using type = std::invoke_result_t<Work&, const Tell&>;
};
template <typename Work>
struct WorkResult<Work, false> {
    using type = std::invoke_result_t<Work&>;
};

// Runs `work` as a task and handles the events of the window's thread until it has ended,
// also when the program is asked to end meanwhile; raises what it raised.
void run_and_wait(const std::function<void()>& work);

}  // namespace detail

// Runs `work` (callable with a Tell, or with nothing) on a thread of its own, and then, on
// `context`'s thread, `then` with its Outcome, unless `context` has gone by then. What
// `then` throws goes to the crash guard.
template <typename Work, typename Then>
Task run_then(QObject& context, Work work, Then then)
{
    using Result = typename detail::WorkResult<Work>::type;
    return start_task(context, [work = std::move(work), then = std::move(then)](
                                   const Tell& tell) mutable {
        std::optional<Outcome<Result>> ended;
        try {
            if constexpr (std::is_invocable_v<Work&, const Tell&> && std::is_void_v<Result>) {
                work(tell);
                ended.emplace(std::monostate());
            } else if constexpr (std::is_invocable_v<Work&, const Tell&>) {
                ended.emplace(work(tell));
            } else if constexpr (std::is_void_v<Result>) {
                work();
                ended.emplace(std::monostate());
            } else {
                ended.emplace(work());
            }
        } catch (...) {
            ended.emplace(std::current_exception());
        }
        tell([then = std::move(then), outcome = std::move(*ended)]() mutable {
            then(std::move(outcome));
        });
    });
}

// Runs `work` on a thread of its own and gives what it gave, raising what it raised, once it
// has ended; the window's thread handles its events meanwhile. From the window's thread.
template <typename Work>
auto run_and_wait(Work work) -> std::invoke_result_t<Work&>
{
    using Result = std::invoke_result_t<Work&>;
    if constexpr (std::is_void_v<Result>) {
        detail::run_and_wait(work);
    } else {
        std::optional<Result> result;
        detail::run_and_wait([&] { result.emplace(work()); });
        return std::move(*result);
    }
}

// A window that says what the program waits for shows only once the work has taken this
// long: work that ends sooner shows no window at all.
inline constexpr int WAITING_SHOWN_AFTER_MS = 300;

// Runs `work` as run_and_wait does, while a small modal window over `parent` names `step`
// (shown only when the work takes longer than a blink).
void wait_for(QWidget* parent, const QString& step, const std::function<void()>& work);

// Whether any task still runs. From the window's thread.
bool tasks_running();

// Waits until every task still running has ended, telling nobody of their ends: for a
// program that ends without handling events again. From the window's thread.
void end_tasks();

}  // namespace qm::gui
