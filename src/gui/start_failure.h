#pragma once
// What the person at the screen is told when the program cannot start, before it ends.

#include <QString>

#include <exception>
#include <optional>

namespace qm::gui {

inline constexpr char START_FAILURE_TITLE[] = "Quillmere could not start";

// The error, then where the log file is (`log_path`), or, when the log could not be opened
// (no path), that this message is all that records the error.
QString start_failure_text(const std::exception_ptr& error,
                           const std::optional<QString>& log_path);

// Shows that text in a warning box through the program's dialogs.
void show_start_failure(const std::exception_ptr& error, const std::optional<QString>& log_path);

}  // namespace qm::gui
