#include "documents/text_box.h"

#include "documents/fonts.h"
#include "documents/markup.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <limits>

namespace qm::documents {
namespace {

// A text printed smaller to fit its width shrinks in steps of at least this, down to no
// less than the smallest size.
constexpr qreal SHRINK_STEP_POINTS = 0.1;
constexpr qreal MIN_SHRUNK_POINTS = 1.0;

}  // namespace

TextBox::TextBox(qreal width, Qt::Alignment alignment, QTextOption::WrapMode wrap,
                 const QFont& font, QPaintDevice* device)
    : document_(std::make_unique<QTextDocument>())
{
    document_->documentLayout()->setPaintDevice(device);
    document_->setDocumentMargin(0);
    document_->setDefaultFont(font);
    QTextOption option(alignment);
    option.setWrapMode(wrap);
    option.setUseDesignMetrics(true);
    document_->setDefaultTextOption(option);
    document_->setTextWidth(width);
}

TextBox::TextBox(const Paragraph& paragraph, qreal width, Qt::Alignment alignment,
                 QPaintDevice* device)
    : TextBox(width, alignment, QTextOption::WrapAtWordBoundaryOrAnywhere,
              document_font(paragraph.style.face, paragraph.style.font_points), device)
{
    QTextCharFormat format;
    format.setFont(document_->defaultFont());
    format.setForeground(QColor(Qt::black));
    QTextCursor cursor(document_.get());
    insert_markup(cursor, paragraph.markup, format);
}

TextBox::TextBox(const QString& text, const QFont& font, const QColor& colour, qreal width,
                 Qt::Alignment alignment, TextFit fit, QPaintDevice* device)
    : TextBox(width, alignment, fit == TextFit::Wrap ? QTextOption::WordWrap : QTextOption::NoWrap,
              font, device)
{
    QString lines = text;
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lines.replace(u'\r', u'\n');
    lines.replace(u'\n', QChar::LineSeparator);
    set_plain_text(lines, font, colour);
    // Glyphs don't scale quite in proportion, and wrapped lines flow anew at each size, so
    // the text is measured again each time.
    QFont smaller = font;
    while (document_->idealWidth() > width && smaller.pointSizeF() > MIN_SHRUNK_POINTS) {
        const qreal scaled = smaller.pointSizeF() * width / document_->idealWidth();
        smaller.setPointSizeF(
            std::max(MIN_SHRUNK_POINTS, std::min(scaled, smaller.pointSizeF() - SHRINK_STEP_POINTS)));
        set_plain_text(lines, smaller, colour);
    }
}

void TextBox::set_plain_text(const QString& lines, const QFont& font, const QColor& colour)
{
    document_->setDefaultFont(font);
    QTextCharFormat format;
    format.setFont(font);
    format.setForeground(colour);
    QTextCursor cursor(document_.get());
    cursor.select(QTextCursor::Document);
    cursor.insertText(lines, format);
}

TextBox::TextBox(TextBox&&) noexcept = default;
TextBox& TextBox::operator=(TextBox&&) noexcept = default;
TextBox::~TextBox() = default;

qreal TextBox::height() const
{
    return document_->size().height();
}

TextBox::Slices TextBox::slice(qreal slice_height)
{
    slice_starts_ = {0.0};
    qreal bottom = 0.0;
    for_each_line([&](const QTextLine& line, QPointF layout_position) {
        const qreal top = layout_position.y() + line.y();
        bottom = top + line.height();
        if (bottom - slice_starts_.back() > slice_height && top > slice_starts_.back()) {
            slice_starts_.push_back(top);
        }
    });
    return {static_cast<int>(slice_starts_.size()), bottom - slice_starts_.back()};
}

void TextBox::draw(QPainter& painter, QPointF top_left) const
{
    painter.save();
    painter.translate(top_left);
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette.setColor(QPalette::Text, Qt::black);  // the formats set every colour
    document_->documentLayout()->draw(&painter, context);
    painter.restore();
}

// Only the lines of the slice are drawn: a line outside it is not in the page at all,
// so a reader finds no hidden text there.
void TextBox::draw_slice(QPainter& painter, QPointF top_left, int slice) const
{
    const std::size_t index = static_cast<std::size_t>(slice);
    const qreal from = slice_starts_[index];
    const qreal to = index + 1 < slice_starts_.size() ? slice_starts_[index + 1]
                                                      : std::numeric_limits<qreal>::infinity();
    for_each_line([&](const QTextLine& line, QPointF layout_position) {
        const qreal top = layout_position.y() + line.y();
        if (from <= top && top < to) {
            line.draw(&painter, top_left + layout_position - QPointF(0, from));
        }
    });
}

// Calls `handle` with each line of the text, in text order, and the position of its block.
template <typename Handle>
void TextBox::for_each_line(Handle&& handle) const
{
    for (QTextBlock block = document_->begin(); block.isValid(); block = block.next()) {
        const QTextLayout* layout = block.layout();
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            handle(line, layout->position());
        }
    }
}

}  // namespace qm::documents
