#pragma once
// The typeface of every document: DejaVu Sans Condensed, regular and bold, built into the
// program, so a document looks the same on every computer and embeds its font.

#include "documents/table_style.h"

#include <QFont>

namespace qm::documents {

// The document typeface in the face and size asked for. The first call loads the
// typeface into the application's font database (a Qt application must exist); a build
// without it raises std::runtime_error.
QFont document_font(Face face, double points);

}  // namespace qm::documents
