#pragma once
// How a restore that failed is told, wherever it was asked for: from the Backups tab or
// from the notice of a damaged database.

#include <exception>

class QWidget;

namespace qm::gui {

// Tells over `parent` why the restore failed with `error`: a refusal of the chosen file by
// its own sentence; any other failure is logged, and told as the records not replaced and
// why, in the system's words.
void tell_failed_restore(QWidget* parent, const std::exception_ptr& error);

}  // namespace qm::gui
