#pragma once
// Written PDF files read back as a reader program sees them, through poppler's pdfinfo,
// pdffonts and pdftotext.

#include <QRectF>
#include <QString>
#include <QStringList>

#include <vector>

namespace qm::test {

struct PdfInfo {
    QString title;
    int pages = 0;
    QString page_size;  // as pdfinfo writes it, such as "841.89 x 595.276 pts (A4)"
};
PdfInfo pdf_info(const QString& path);

// The text of each page, laid out as on the page, lines separated by "\n".
QStringList page_texts(const QString& path);

// The text of each page as one line of words separated by single blanks.
QStringList page_words(const QString& path);

// The fonts the file uses, with "(embedded)" after those it carries.
QStringList pdf_fonts(const QString& path);

// One word on a page and its box, in points from the page's top left corner.
struct PdfWord {
    int page = 0;  // from 1
    QString text;
    double left = 0.0;
    double top = 0.0;
    double right = 0.0;
    double bottom = 0.0;
};
std::vector<PdfWord> pdf_words(const QString& path);

// The first word of that text, or a word with an empty text when there is none.
PdfWord find_word(const std::vector<PdfWord>& words, const QString& text, int page = 1);

// What a reader would see as text printed over text or beyond the printed area: each pair
// of words on a page whose boxes overlap, and each word that is not wholly inside `area`
// (in points from the page's top left corner), as "page 1: 'R' over '300.00'" or
// "page 1: 'Staff' beyond the area". Empty when every word stands clear.
QStringList misplaced_words(const QString& path, const QRectF& area);

// Millimetres in points.
constexpr double mm_points(double mm) { return mm * 72.0 / 25.4; }

// The area between a page's margins, all of `margin_mm`, in points from its top left corner:
// printed_area(297, 210, 12) for a landscape A4 page with 12 mm margins.
inline QRectF printed_area(double page_width_mm, double page_height_mm, double margin_mm)
{
    return QRectF(mm_points(margin_mm), mm_points(margin_mm), mm_points(page_width_mm - 2 * margin_mm),
                  mm_points(page_height_mm - 2 * margin_mm));
}

}  // namespace qm::test
