#pragma once
// A text laid out for the page: a text document built through its cursor, measured for
// the PDF device at a fixed width, and drawn whole or in page-sized slices.

#include "documents/story.h"

#include <QColor>
#include <QFont>
#include <QPointF>
#include <QTextOption>

#include <memory>
#include <vector>

class QPaintDevice;
class QPainter;
class QTextDocument;

namespace qm::documents {

// How a plain text keeps within its width. Either way a text that has a line, or a word,
// wider than the width is printed smaller until it fits, so that it is never broken inside
// a word and never runs past its width.
enum class TextFit {
    Wrap,        // its lines wrap between words
    WholeLines,  // each line stays whole, as a figure's must
};

class TextBox {
public:
    // A paragraph in its own style, wrapped at `width`.
    TextBox(const Paragraph& paragraph, qreal width, Qt::Alignment alignment, QPaintDevice* device);
    // A plain text as it stands, a line end starting a new line, kept within `width` as
    // `fit` says.
    TextBox(const QString& text, const QFont& font, const QColor& colour, qreal width,
            Qt::Alignment alignment, TextFit fit, QPaintDevice* device);
    TextBox(TextBox&&) noexcept;
    TextBox& operator=(TextBox&&) noexcept;
    ~TextBox();

    qreal height() const;

    // Cuts the text into slices at most `slice_height` high (but for a line higher than
    // that), each holding whole lines; gives the number of slices and the height of the
    // last one.
    struct Slices {
        int count = 1;
        qreal last_height = 0.0;
    };
    Slices slice(qreal slice_height);

    // Draws the whole text with its top left corner at `top_left`.
    void draw(QPainter& painter, QPointF top_left) const;
    // Draws one slice of a sliced text with the slice's top left corner at `top_left`.
    void draw_slice(QPainter& painter, QPointF top_left, int slice) const;

private:
    TextBox(qreal width, Qt::Alignment alignment, QTextOption::WrapMode wrap, const QFont& font,
            QPaintDevice* device);

    // Replaces the text with `lines` in `font`.
    void set_plain_text(const QString& lines, const QFont& font, const QColor& colour);

    template <typename Handle>
    void for_each_line(Handle&& handle) const;

    std::unique_ptr<QTextDocument> document_;
    std::vector<qreal> slice_starts_{0.0};  // where each slice begins in the text
};

}  // namespace qm::documents
