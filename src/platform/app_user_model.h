#pragma once
// The Windows taskbar groups the windows of processes that share an application user
// model ID. Elsewhere there is no such grouping and setting the ID does nothing.

#include <QString>

namespace qm {

// Sets the process's explicit application user model ID through Shell32's
// SetCurrentProcessExplicitAppUserModelID, looked up at run time; skipped when the
// system lacks it. Its result is ignored. Call it first thing, before any window exists.
void set_app_user_model_id(const QString& id);

}  // namespace qm
