#pragma once
// The PDF document writer: a story of paragraphs, spacers, page breaks and tables laid out
// on A4 pages between given margins, the file written whole in one step.

#include "documents/story.h"

#include <QByteArray>
#include <QMarginsF>
#include <QPageLayout>
#include <QString>

namespace qm::documents {

struct DocumentSetup {
    QPageLayout::Orientation orientation = QPageLayout::Portrait;  // of an A4 page
    QMarginsF margins_mm;  // left, top, right, bottom
    QString title;         // stored as the file's document title
};

// The whole PDF file of the story. The pages carry only the story: no running header,
// footer or page number. A story without items gives one empty page. Needs a Qt GUI
// application for its fonts.
QByteArray render_pdf(const DocumentSetup& setup, const Story& story);

// Lays the story out first and then writes the file whole at `path`, replacing any file
// there. A file that cannot be written raises OsError with the system's message and
// leaves no file behind (an older file stays as it was).
void write_pdf(const QString& path, const DocumentSetup& setup, const Story& story);

}  // namespace qm::documents
