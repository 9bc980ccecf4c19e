#pragma once
// The running position on the pages of a document being drawn: what is left of the page,
// and new pages as the content needs them. Lengths are device pixels.

#include "documents/row.h"

#include <QRectF>

#include <functional>

class QPainter;
class QPdfWriter;

namespace qm::documents {

class PageFlow {
public:
    // `content` is the area between the margins of every page.
    PageFlow(QPdfWriter& writer, QPainter& painter, const QRectF& content);

    QPaintDevice* device() const;
    qreal left() const { return content_.left(); }
    qreal width() const { return content_.width(); }

    // True until something is drawn on the current page.
    bool page_empty() const { return page_empty_; }
    // The height left below the current position; none once the page has been ended.
    qreal space_left() const;

    void new_page();
    // Ends the current page unless nothing is on it yet: the next content starts a new one.
    void end_page();
    // Moves down; space that runs past the foot of the page ends the page.
    void skip(qreal height);

    // Draws the row at the current position and moves below it. A row taller than the
    // space left is split between lines over as many new pages as it needs, and
    // `on_new_page` draws what each of those pages begins with.
    void place(Row& row, const std::function<void()>& on_new_page = {});

private:
    QPdfWriter& writer_;
    QPainter& painter_;
    QRectF content_;
    qreal y_;
    bool page_empty_ = true;
    bool page_ended_ = false;
};

}  // namespace qm::documents
