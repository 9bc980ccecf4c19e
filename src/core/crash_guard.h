#pragma once
// What happens to an error that nothing handles.
//
// An exception must never unwind through Qt's event loop. Every slot, timer and event
// handler that can throw runs its work through `guarded` (or is connected through
// `guard`); the application's event dispatch catches what still escapes a handler, and
// worker threads wrap the body of run() in `guarded`. Each of these hands the error to
// `log_crash`, skips the rest of that piece of work, and lets the program go on.

#include <concepts>
#include <exception>
#include <utility>

namespace qm {

// Writes the error's report to the standard error stream.
void print_error(const std::exception_ptr& error) noexcept;

// Logs "Unhandled error" at CRITICAL level with the error's report on the program's
// logger, then writes the report to the standard error stream. Shows nothing and stops
// nothing.
void log_crash(const std::exception_ptr& error) noexcept;

// Makes an exception that ends the process (one that escapes a thread, for instance)
// go through `log_crash` before the process aborts.
void install_crash_hook();

// Runs `work`; whatever it throws goes to `log_crash` and no further.
template <std::invocable Work>
void guarded(Work&& work) noexcept
{
    try {
        std::forward<Work>(work)();
    } catch (...) {
        log_crash(std::current_exception());
    }
}

// A slot that runs `slot` through `guarded`. It takes the leading arguments of the signal
// that `slot` accepts, so it connects like `slot` itself:
//     connect(button, &QPushButton::clicked, this, guard([this] { save(); }));
template <typename Slot>
auto guard(Slot slot)
{
    return [slot = std::move(slot)](auto&&... args) mutable -> void
               requires std::invocable<Slot&, decltype(args)...>
    {
        guarded([&] { slot(std::forward<decltype(args)>(args)...); });
    };
}

}  // namespace qm
