/*
 * Reads finished PDF files back through the command-line tools pdfinfo, pdftotext and pdffonts,
 * which must be on the path. run() starts a tool and returns its output, and the other functions
 * parse that into page texts, fonts or words with their boxes. The layout checks at the end work
 * on those boxes, in points measured from the page's top left corner.
 */
#include "pdf_reading.h"

#include <QProcess>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

namespace qm::test {
namespace {

// A tool that cannot be started, takes over 30 seconds or exits with an error marks the test as
// failed but does not stop it. The caller then parses an empty text, so each parser has to cope
// with one.
QString run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << " failed on " << arguments.join(' ').toStdString()
                      << ": " << process.readAllStandardError().toStdString();
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

}  // namespace

PdfInfo pdf_info(const QString& path)
{
    PdfInfo info;
    for (const QString& line : run("pdfinfo", {path}).split('\n')) {
        // Takes everything after the first colon, so a title that has a colon of its own stays
        // whole.
        const QString value = line.section(':', 1).trimmed();
        if (line.startsWith("Title:")) {
            info.title = value;
        } else if (line.startsWith("Pages:")) {
            info.pages = value.toInt();
        } else if (line.startsWith("Page size:")) {
            info.page_size = value;
        }
    }
    return info;
}

QStringList page_texts(const QString& path)
{
    // Each page ends in a form feed, so the split leaves an empty piece at the end. A single blank
    // page gives two empty pieces and keeps one, while a failed run gives one piece and ends as no
    // pages.
    QStringList pages = run("pdftotext", {"-layout", path, "-"}).split('\f');
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty()) {
        pages.removeLast();  // after the last page's form feed
    }
    return pages;
}

QStringList page_words(const QString& path)
{
    QStringList pages = page_texts(path);
    for (QString& page : pages) {
        page = page.simplified();
    }
    return pages;
}

QStringList pdf_fonts(const QString& path)
{
    QStringList fonts;
    const QStringList lines = run("pdffonts", {path}).split('\n');
    for (qsizetype i = 2; i < lines.size(); ++i) {  // after the heading and its rule
        const QStringList fields = lines[i].split(' ', Qt::SkipEmptyParts);
        if (fields.size() >= 5) {
            const QString name = fields[0].section('+', -1);  // without the subset tag
            // Counted from the end because a font type may itself contain a blank, as "CID
            // TrueType" does. The last five fields are embedded, subset, unicode and the two
            // numbers of the object ID.
            const bool embedded = fields[fields.size() - 5] == "yes";
            fonts << name + (embedded ? " (embedded)" : "");
        }
    }
    return fonts;
}

std::vector<PdfWord> pdf_words(const QString& path)
{
    std::vector<PdfWord> words;
    QXmlStreamReader xml(run("pdftotext", {"-bbox", path, "-"}));
    int page = 0;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) {
            continue;
        }
        if (xml.name() == u"page") {
            ++page;
        } else if (xml.name() == u"word") {
            const auto number = [&](const char* name) { return xml.attributes().value(name).toDouble(); };
            // The attributes must be read before readElementText, which moves the reader on to the
            // closing tag. Pages count from 1, as the counter goes up when a page element opens.
            PdfWord word{page, {}, number("xMin"), number("yMin"), number("xMax"), number("yMax")};
            word.text = xml.readElementText();
            words.push_back(word);
        }
    }
    return words;
}

QStringList misplaced_words(const QString& path, const QRectF& area)
{
    // Boxes that only touch, or meet by a rounding's width, stand clear.
    constexpr double TOLERANCE = 0.1;
    const auto box = [](const PdfWord& word) {
        return QRectF(QPointF(word.left, word.top), QPointF(word.right, word.bottom));
    };
    const auto where = [](const PdfWord& word) {
        return QString("page %1: '%2'").arg(word.page).arg(word.text);
    };
    const std::vector<PdfWord> words = pdf_words(path);
    const QRectF allowed = area.adjusted(-TOLERANCE, -TOLERANCE, TOLERANCE, TOLERANCE);
    QStringList faults;
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (!allowed.contains(box(words[i]))) {
            faults << where(words[i]) + " beyond the area";
        }
        // Words come in page order, so the inner loop can stop at the first word of another page.
        // Each pair is compared once.
        for (std::size_t j = i + 1; j < words.size() && words[j].page == words[i].page; ++j) {
            const QRectF both = box(words[i]).intersected(box(words[j]));
            // Both sides must exceed the tolerance: boxes from 10 to 20 and from 19.95 to 30 share
            // only 0.05 points in width and are no fault, however tall the shared strip is.
            if (both.width() > TOLERANCE && both.height() > TOLERANCE) {
                faults << where(words[i]) + QString(" over '%1'").arg(words[j].text);
            }
        }
    }
    return faults;
}

// Gives the first exact match of a single word in reading order. A word that is not there gives an
// empty PdfWord and no failure, so the caller's own check has to notice.
PdfWord find_word(const std::vector<PdfWord>& words, const QString& text, int page)
{
    for (const PdfWord& word : words) {
        if (word.page == page && word.text == text) {
            return word;
        }
    }
    return {};
}

}  // namespace qm::test
