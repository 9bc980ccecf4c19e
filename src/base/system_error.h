#pragma once
// A failure of a system call, told as the system tells it.

#include <QString>

namespace qm {

// The system's message for `error`, an errno value: "No space left on device".
QString system_message(int error);

// Raises OsError with `what`, ": " and the system's message for `error`, an errno value:
// "Could not write /data/logs/quillmere.log: No space left on device".
[[noreturn]] void raise_system_error(const QString& what, int error);

}  // namespace qm
