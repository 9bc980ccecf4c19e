/*
 * Turns a story into the bytes of a PDF in memory and hands them over for writing only once they
 * are complete. One PageFlow keeps the position on the page: the items are visited in story order
 * and each moves it on, a paragraph as a row of a single cell, a table through place_table. An
 * exception during layout therefore comes before the path is touched.
 */
#include "documents/pdf_writer.h"

#include "documents/overloaded.h"
#include "documents/page_flow.h"
#include "documents/table_placement.h"
#include "documents/units.h"
#include "platform/new_file.h"

#include <QBuffer>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <stdexcept>

namespace qm::documents {
namespace {

void place_paragraph(PageFlow& flow, const Paragraph& paragraph)
{
    std::vector<RowCell> cells;
    cells.push_back(RowCell{.x = flow.left(),
                            .width = flow.width(),
                            .box = TextBox(paragraph, flow.width(), Qt::AlignLeft, flow.device())});
    Row row(std::move(cells));
    // On an empty page the paragraph stays where it is however tall it is, since a new page would
    // offer no more room and would leave a blank one behind.
    if (row.height() > flow.space_left() && !flow.page_empty()) {
        flow.new_page();
    }
    flow.place(row);
    flow.skip(from_points(paragraph.style.space_after_points));
}

}  // namespace

QByteArray render_pdf(const DocumentSetup& setup, const Story& story)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    // Set before the page is measured, because the writer's width and height below are counted in
    // pixels of this resolution.
    writer.setResolution(RESOLUTION);
    // No margins of Qt's own: the story keeps to the document's margins itself.
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), setup.orientation, QMarginsF(),
                                     QPageLayout::Millimeter));
    writer.setTitle(setup.title);
    writer.setCreator(QStringLiteral("Quillmere"));

    QPainter painter;
    if (!painter.begin(&writer)) {
        throw std::runtime_error("the PDF writer could not start");
    }
    const QMarginsF& m = setup.margins_mm;
    // Given as two corners, so the right and bottom margins are taken off the full size of the
    // page.
    const QRectF content(QPointF(from_mm(m.left()), from_mm(m.top())),
                         QPointF(writer.width() - from_mm(m.right()), writer.height() - from_mm(m.bottom())));
    PageFlow flow(writer, painter, content);
    for (const Item& item : story) {
        std::visit(Overloaded{
                       [&](const Paragraph& paragraph) { place_paragraph(flow, paragraph); },
                       [&](const Spacer& spacer) { flow.skip(from_mm(spacer.height_mm)); },
                       [&](const PageBreak&) { flow.end_page(); },
                       [&](const Table& table) { place_table(flow, table); },
                   },
                   item);
    }
    // Ending the painter completes the PDF, so the buffer is read only after this.
    painter.end();
    return buffer.data();
}

void write_pdf(const QString& path, const DocumentSetup& setup, const Story& story)
{
    platform::replace_file(path, render_pdf(setup, story));
}

}  // namespace qm::documents
