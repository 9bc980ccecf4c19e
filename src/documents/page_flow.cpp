/*
 * Tracks a vertical position down the current page and starts pages when content needs them.
 * end_page only marks the page as finished; the new page is made by new_page, called directly or
 * from place once more content arrives, so ending the last page leaves no blank one behind.
 */
#include "documents/page_flow.h"

#include <QPainter>
#include <QPdfWriter>

#include <stdexcept>

namespace qm::documents {

PageFlow::PageFlow(QPdfWriter& writer, QPainter& painter, const QRectF& content)
    : writer_(writer), painter_(painter), content_(content), y_(content.top())
{
}

QPaintDevice* PageFlow::device() const
{
    return &writer_;
}

qreal PageFlow::space_left() const
{
    return page_ended_ ? 0.0 : content_.bottom() - y_;
}

void PageFlow::new_page()
{
    if (!writer_.newPage()) {
        throw std::runtime_error("the PDF writer could not start a new page");
    }
    y_ = content_.top();
    page_empty_ = true;
    page_ended_ = false;
}

void PageFlow::end_page()
{
    page_ended_ = !page_empty_;
}

void PageFlow::skip(qreal height)
{
    // A gap that exactly fills the page ends it too. On an ended page the space left is 0, so a
    // further gap is dropped and not carried over.
    if (height >= space_left()) {
        end_page();
    } else {
        y_ += height;
        page_empty_ = false;
    }
}

void PageFlow::place(Row& row, const std::function<void()>& on_new_page)
{
    if (row.height() <= space_left()) {
        row.draw(painter_, y_);
        y_ += row.height();
        page_empty_ = false;
        return;
    }
    const int slices = row.slice(space_left());
    for (int slice = 0; slice < slices; ++slice) {
        if (slice > 0) {
            new_page();
            if (on_new_page) {
                on_new_page();
            }
        }
        // y_ is read after on_new_page has run, so the slice starts below whatever that callback
        // placed through this flow.
        row.draw_slice(painter_, y_, slice);
        y_ += row.slice_height(slice);
        page_empty_ = false;
    }
}

}  // namespace qm::documents
