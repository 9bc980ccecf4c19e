#pragma once
// Work that what comes next has to wait for, such as the restore that a notice of damage
// offers, run off the window's thread all the same: a small window names the step and the
// windows go on repainting until the work has ended.

#include <QString>

#include <functional>

class QWidget;

namespace qm::gui {

// Runs `work` on a thread of its own while a small modal window over `parent` says
// `step`, and returns once it has ended, raising what it raised.
void wait_for(QWidget* parent, const QString& step, const std::function<void()>& work);

}  // namespace qm::gui
