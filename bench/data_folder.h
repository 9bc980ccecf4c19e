#pragma once
// The fresh data folder that a benchmark runs on.

#include <QTemporaryDir>

namespace qm::bench {

// Points the program at `folder` and puts the schema in it. When the folder could not be
// made, says so on the standard error and gives false.
bool use_data_folder(const QTemporaryDir& folder);

}  // namespace qm::bench
