#pragma once
// Tables on the page: rows built from their cells and the table's style, placed one under
// the other, the repeated rows printed again at the top of each page a table runs onto.

#include "documents/page_flow.h"
#include "documents/story.h"

namespace qm::documents {

// Draws the table at the flow's position, starting at the left margin. A row never starts
// on a page it does not fit; the repeated rows stay with the first row after them. A row
// of the wrong number of cells is a programming error (std::invalid_argument).
void place_table(PageFlow& flow, const Table& table);

}  // namespace qm::documents
