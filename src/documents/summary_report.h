#pragma once
// The frame of the landscape summaries: a heading, a period line and one table.

#include "documents/story.h"

#include <QString>

namespace qm::documents {

struct SummaryReport {
    QString own_name;        // the heading when no company name is set
    QString document_title;  // the file's document title
    QString period_line;
    Table table;             // its first row is the header, repeated on every page
    Story after_table{};
};

// Reads the company name from the settings and writes the summary to `path` on A4
// landscape with 12 mm margins: the heading (the company name, or the summary's own name
// when none is set) in the title style, the period line, a 6 mm space, the table and what
// follows it. The file is written as write_pdf writes it.
void write_summary(const QString& path, SummaryReport summary);

}  // namespace qm::documents
