/*
 * Writes small stories to a PDF in a temporary folder and reads the result back with poppler's
 * tools, so layout is judged by where the words land on the page. The fixture's write() fills one
 * path, and the readers take page texts, word boxes and fonts from that same path, so a second
 * write() in a test replaces what later reads see. Expected positions are worked out in
 * millimetres from the margins and column widths, turned into points by mm_points, and compared
 * with a small tolerance.
 */
#include "documents/pdf_writer.h"

#include "base/errors.h"
#include "pdf_reading.h"
#include "support/qt_printers.h"
#include "support/refusal.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

namespace qm::documents {
namespace {

using test::mm_points;

// The height of a portrait page, from which words_inside works out how far from the top the bottom
// margin lies.
constexpr double A4_LONG_MM = 297.0;

// Gives each test its own folder and output path, with helpers that build content whose every row
// or word carries its number, so that a lost, repeated or displaced piece shows up by name.
class PdfWriterTest : public ::testing::Test {
protected:
    // The default margins leave an area of 180 by 267 mm on a portrait page (210 - 30 and 297 -
    // 30). Tests that use numbers such as mm_points(15 + 100) or a height of 267 rely on these
    // defaults.
    void write(const Story& story, QPageLayout::Orientation orientation = QPageLayout::Portrait,
               QMarginsF margins = QMarginsF(15, 15, 15, 15))
    {
        write_pdf(path, {.orientation = orientation, .margins_mm = margins, .title = "A title"}, story);
    }

    // Rows numbered from 1, each of two text cells, under a header row.
    static Table numbered_table(int rows, int repeat_rows)
    {
        // The header is an ordinary first row, so the table holds rows + 1 rows. It prints once
        // even when repeat_rows is 0.
        Table table{.column_widths_mm = {40, 60}, .rows = {{QString("Number"), QString("Text")}},
                    .repeat_rows = repeat_rows};
        for (int row = 1; row <= rows; ++row) {
            // The line end in the second cell makes each row two lines tall, so a row split across
            // two pages can be told from a whole one.
            table.rows.push_back({QString("row%1").arg(row), QString("first%1\nsecond%1").arg(row)});
        }
        return table;
    }

    // Every word of the text, numbered: "w0001 w0002 ...".
    static QString numbered_words(int count)
    {
        QStringList words;
        for (int i = 1; i <= count; ++i) {
            // Padding to four digits turns 7 into w0007.
            words << QString("w%1").arg(i, 4, 10, QChar('0'));
        }
        return words.join(' ');
    }

    // The numbered words that lie wholly inside the area between the margins, page by page.
    std::vector<test::PdfWord> words_inside(QMarginsF margins_mm, double page_height_mm) const
    {
        std::vector<test::PdfWord> inside;
        for (const test::PdfWord& word : test::pdf_words(path)) {
            // The first letter keeps out the words of a table around the text, such as "Number"
            // and "row1". Only the top and bottom edges are compared, with half a point of leeway:
            // for margins of 15 mm on a page 297 mm high, a word must lie between about 42.5 and
            // 799.4 points. A word that hangs over an edge is dropped, so the caller's count falls
            // short.
            if (word.text.startsWith('w') && word.top >= mm_points(margins_mm.top()) - 0.5
                && word.bottom <= mm_points(page_height_mm - margins_mm.bottom()) + 0.5) {
                inside.push_back(word);
            }
        }
        return inside;
    }

    // Must stay declared before path, whose initialiser asks it for a file name. The folder and
    // what is in it are removed when the fixture is destroyed.
    QTemporaryDir dir;
    QString path = dir.filePath("out.pdf");
};

TEST_F(PdfWriterTest, PagesAreA4WithTheTitleAndOnlyTheStoryBetweenTheMargins)
{
    struct Case {
        QPageLayout::Orientation orientation;
        QMarginsF margins;
        QString page_size;
    };
    // The second case has different left and top margins, 12 and 20 mm, so swapping the two would
    // move the first word out of its tolerance.
    const Case cases[] = {
        {QPageLayout::Portrait, QMarginsF(15, 15, 15, 15), "595 x 842 pts (A4)"},
        {QPageLayout::Landscape, QMarginsF(12, 20, 30, 12), "842 x 595 pts (A4)"},
    };
    for (const Case& c : cases) {
        write({Paragraph{"First words", paragraph_styles().normal}}, c.orientation, c.margins);
        const test::PdfInfo info = test::pdf_info(path);
        EXPECT_EQ(info.title, "A title");
        EXPECT_EQ(info.pages, 1);
        EXPECT_EQ(info.page_size, c.page_size);
        // Comparing the whole list also rules out a page number, header or footer added by the
        // writer.
        EXPECT_EQ(test::page_words(path), QStringList{"First words"});
        const test::PdfWord first = test::find_word(test::pdf_words(path), "First");
        EXPECT_NEAR(first.left, mm_points(c.margins.left()), 0.5);
        // The top gets more leeway than the left edge, since a word's box need not begin exactly
        // where its line does.
        EXPECT_NEAR(first.top, mm_points(c.margins.top()), 3.0);
    }
}

TEST_F(PdfWriterTest, AnEmptyStoryGivesOneEmptyPage)
{
    write({});
    EXPECT_EQ(test::pdf_info(path).pages, 1);
    EXPECT_EQ(test::page_words(path), QStringList{""});
}

TEST_F(PdfWriterTest, MarkupAndTextCellsPrintAsTypedInEmbeddedFonts)
{
    // Plain strings in cells are printed character for character, while a Paragraph is read as
    // markup. The second paragraph shows that a bare ampersand and an unknown tag in a Paragraph
    // still come out as typed.
    const ParagraphStyles styles = paragraph_styles();
    Table table{.column_widths_mm = {60, 40},
                .rows = {{QString("A & B <Ltd>"), qint64{1234567}},
                         {QString("Annual\ntaken"), Paragraph{"&lt;b&gt; <b>x</b>", styles.normal}}}};
    write({Paragraph{"<b>A &amp; B &lt;Ltd&gt;</b>", styles.title}, Paragraph{"A & B <Ltd>", styles.normal},
           table});
    // Words are read across the page line by line, so "taken", on the second line of its cell,
    // comes after the "<b> x" of the cell beside it. The number is printed without grouping its
    // digits.
    EXPECT_EQ(test::page_words(path),
              QStringList{"A & B <Ltd> A & B <Ltd> A & B <Ltd> 1234567 Annual <b> x taken"});
    EXPECT_EQ(test::pdf_fonts(path),
              (QStringList{"DejaVuSansCondensed-Bold (embedded)", "DejaVuSansCondensed (embedded)"}));
    // A line end in a text cell starts a new line.
    const std::vector<test::PdfWord> words = test::pdf_words(path);
    const test::PdfWord annual = test::find_word(words, "Annual");
    const test::PdfWord taken = test::find_word(words, "taken");
    EXPECT_NEAR(taken.left, annual.left, 0.5);
    // The boxes of neighbouring lines may touch or overlap slightly, hence the allowance of one
    // point.
    EXPECT_GT(taken.top, annual.bottom - 1.0);
}

TEST_F(PdfWriterTest, CellsAreAlignedPaddedAndFilledAsTheirStyleSays)
{
    // A range names its first column and row, then its last column and row, with -1 for the last
    // one. This table has a single row, so the header ranges ending in row 0 cover all of it.
    TableStyle style;
    style.add({0, 0, -1, -1}, VerticalAlign{VerticalAlignment::Middle})
        .add({1, 0, 1, -1}, HorizontalAlign{HorizontalAlignment::Right})
        .add({0, 0, -1, 0}, Background{QColor("#1F5C45")})
        .add({0, 0, -1, 0}, TextColour{Qt::white});
    // Three lines in the first cell make the row taller than the second cell needs, so that
    // vertical alignment has a visible effect.
    write({Table{.column_widths_mm = {60, 40},
                 .rows = {{QString("one\ntwo\nthree"), QString("middle")}},
                 .style = style}});
    const std::vector<test::PdfWord> words = test::pdf_words(path);
    const test::PdfWord one = test::find_word(words, "one");
    const test::PdfWord three = test::find_word(words, "three");
    const test::PdfWord middle = test::find_word(words, "middle");
    // Three points of padding on each side.
    EXPECT_NEAR(one.left, mm_points(15) + 3, 0.5);
    // The columns add up to 100 mm, which puts the table's right edge at 115 mm, or about 326
    // points, and the end of the word 3 points before it.
    EXPECT_NEAR(middle.right, mm_points(15 + 100) - 3, 0.5);
    // The centre of the single word must match the centre of the three lines, measured from the
    // top of the first to the bottom of the last.
    EXPECT_NEAR((middle.top + middle.bottom) / 2, (one.top + three.bottom) / 2, 1.0);

    // The background fills the whole cell, padding included, at 72 pixels an inch.
    ASSERT_EQ(QProcess::execute("pdftoppm", {"-png", "-r", "72", "-singlefile", path, dir.filePath("page")}), 0);
    // The -singlefile option leaves the page number out of the image's name. At 72 pixels an inch
    // one pixel is one point, so word positions serve directly as pixel positions.
    const QImage page(dir.filePath("page.png"));
    ASSERT_FALSE(page.isNull());
    // This sample and the next lie in the padding at opposite corners of the table, outside the
    // text, and the third lies just past its right edge, where the fill must have stopped.
    EXPECT_EQ(page.pixelColor(int(mm_points(15) + 1), int(one.top - 1)), QColor("#1F5C45"));
    EXPECT_EQ(page.pixelColor(int(mm_points(15 + 100) - 1), int(three.bottom + 1)), QColor("#1F5C45"));
    EXPECT_EQ(page.pixelColor(int(mm_points(15 + 100) + 2), int(one.top)), QColor(Qt::white));
}

TEST_F(PdfWriterTest, TextCellsWrapBetweenWordsAndFiguresStayWholeInsideTheirColumns)
{
    TableStyle style;
    style.add({1, 0, 1, -1}, HorizontalAlign{HorizontalAlignment::Right});
    // The label has to wrap in its 30 mm column, and the figure in the second has blanks at which
    // a careless wrap would break it.
    write({Table{.column_widths_mm = {30, 20, 20},
                 .rows = {{QString("a label of many words that can't fit on one line"),
                           QString("R 108 545 776.33"), qint64{1234567890123}},
                          {QString("Identifier-0001234567"), QString("next"), QString("row")}},
                 .style = style}});
    // The area is as wide as the table, 30 + 20 + 20 = 70 mm, and not the 180 mm between the
    // margins. Text running out of the last column is therefore reported although the page has
    // room for it, and so is text running over a neighbour's.
    EXPECT_EQ(test::misplaced_words(path, QRectF(mm_points(15), mm_points(15), mm_points(70), mm_points(267))),
              QStringList());
    const std::vector<test::PdfWord> words = test::pdf_words(path);
    const auto top = [&](const char* text) { return test::find_word(words, text).top; };
    // The label's row grows to hold its lines, and the next row starts below them.
    EXPECT_GT(top("line"), top("label") + 5);
    EXPECT_GT(top("next"), test::find_word(words, "line").bottom);
    // Neither the figure nor the number, nor the word wider than its column, is broken.
    EXPECT_EQ(top("R"), top("776.33"));
    // A word that isn't found comes back with page 0, so page 1 here means that the text was found
    // in one piece.
    EXPECT_EQ(test::find_word(words, "1234567890123").page, 1);
    EXPECT_EQ(test::find_word(words, "Identifier-0001234567").page, 1);
}

TEST_F(PdfWriterTest, ALongTableRepeatsItsHeaderRowAndBreaksOnlyBetweenRows)
{
    for (const int repeat_rows : {1, 0}) {
        write({numbered_table(150, repeat_rows)});
        const QStringList pages = test::page_words(path);
        ASSERT_GE(pages.size(), 3);
        int next_row = 1;
        for (qsizetype page = 0; page < pages.size(); ++page) {
            // The first page begins with the header in both rounds because it is the table's first
            // row. Later pages begin with it only when it is repeated.
            EXPECT_EQ(pages[page].startsWith("Number Text "), page == 0 || repeat_rows == 1)
                << "page " << page + 1 << " with " << repeat_rows << " repeated rows";
            // The rows follow one another, each with both its lines on one page.
            for (const QString& word : pages[page].split(' ')) {
                if (word.startsWith("row")) {
                    EXPECT_EQ(word, QString("row%1").arg(next_row));
                    // Finding the two lines side by side in one page's text shows that the row
                    // wasn't split.
                    EXPECT_TRUE(pages[page].contains(QString(" first%1 second%1").arg(next_row)));
                    ++next_row;
                }
            }
        }
        // One more than the 150 rows, so none was lost at the end.
        EXPECT_EQ(next_row, 151);
    }
}

TEST_F(PdfWriterTest, TheHeaderRowIsNeverLeftAloneAtTheFootOfAPage)
{
    // About 7 mm are left after the spacer: room for the header row but not for a row more.
    write({Spacer{260}, numbered_table(1, 1)});
    // The table moves to the second page as a whole, although its header would have fitted under
    // the spacer.
    EXPECT_EQ(test::page_words(path), (QStringList{"", "Number Text row1 first1 second1"}));
}

TEST_F(PdfWriterTest, PageBreaksStartNewPagesButNeverAnEmptyOne)
{
    const ParagraphStyle normal = paragraph_styles().normal;
    // If each of the five breaks started a page there would be six pages, with empty ones at the
    // start, between the doubled breaks and at the end.
    write({PageBreak{}, Paragraph{"one", normal}, PageBreak{}, PageBreak{}, numbered_table(2, 0), PageBreak{},
           Paragraph{"three", normal}, PageBreak{}});
    EXPECT_EQ(test::page_words(path),
              (QStringList{"one", "Number Text row1 first1 second1 row2 first2 second2", "three"}));

    // Content that runs on over pages still has the next item after a break on a new page.
    write({numbered_table(150, 0), PageBreak{}, Paragraph{"after", normal}});
    const QStringList pages = test::page_words(path);
    ASSERT_GE(pages.size(), 3);
    // The table ends on the last page but one, so the break after it led to exactly one new page.
    EXPECT_TRUE(pages[pages.size() - 2].endsWith("row150 first150 second150"));
    EXPECT_EQ(pages.last(), "after");
}

TEST_F(PdfWriterTest, ContentTallerThanAPageIsSplitBetweenLinesAndNothingIsLost)
{
    const ParagraphStyle normal = paragraph_styles().normal;
    const QMarginsF margins(15, 15, 15, 15);
    struct Case {
        const char* what;
        Item item;
        const char* on_every_page;
    };
    // The second row alone is taller than a page, so it has to be split inside its cell, and the
    // header must be repeated above each part of it.
    Table table{.column_widths_mm = {40, 60},
                .rows = {{QString("Number"), QString("Text")}, {QString("row1"), Paragraph{numbered_words(3000), normal}}},
                .repeat_rows = 1};
    const Case cases[] = {
        {"a table row", table, "Number Text "},
        {"a paragraph", Paragraph{numbered_words(3000), normal}, ""},
    };
    for (const Case& c : cases) {
        // The margins are passed explicitly so that the layout and words_inside work from the same
        // values.
        write({c.item}, QPageLayout::Portrait, margins);
        const QStringList pages = test::page_words(path);
        EXPECT_GE(pages.size(), 3) << c.what;
        for (const QString& page : pages) {
            EXPECT_TRUE(page.startsWith(c.on_every_page)) << c.what;
        }
        // Each word is printed once, in order, and wholly inside the margins.
        const std::vector<test::PdfWord> inside = words_inside(margins, A4_LONG_MM);
        // A lost or clipped word lowers the count and a word printed twice raises it. The loop
        // below then proves the order.
        ASSERT_EQ(inside.size(), 3000u) << c.what;
        for (std::size_t i = 0; i < inside.size(); ++i) {
            // Stops at the first mismatch, since one displaced word would make those after it fail
            // too.
            ASSERT_EQ(inside[i].text, QString("w%1").arg(i + 1, 4, 10, QChar('0'))) << c.what;
        }
    }
}

TEST_F(PdfWriterTest, AFileThatCannotBeWrittenGivesTheSystemsMessageAndLeavesNoFile)
{
    // A folder standing at the target path lets the file be prepared and fails only when it is
    // stored under its name, while a missing parent folder fails at creation. The two messages
    // tell these steps apart.
    ASSERT_TRUE(QDir(dir.path()).mkdir("a folder"));
    struct Case {
        QString path;
        std::string message;
    };
    const Case cases[] = {
        {dir.filePath("missing/out.pdf"),
         "Could not create " + dir.filePath("missing/out.pdf").toStdString() + ": No such file or directory"},
        {dir.filePath("a folder"), "Could not store " + dir.filePath("a folder").toStdString() + ": Is a directory"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(test::refusal_of<OsError>([&] { write_pdf(c.path, {}, {numbered_table(3, 1)}); }), c.message);
    }
    // Hidden entries are listed too, so a temporary file left by either failure would show up
    // beside the folder made above.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"a folder"});
}

TEST_F(PdfWriterTest, AStoryThatCannotBeLaidOutLeavesAnOlderFileAsItWas)
{
    write({Paragraph{"older", paragraph_styles().normal}});
    Table wrong = numbered_table(3, 1);
    // The table has two column widths, so a row with one cell can't be laid out and write_pdf
    // throws.
    wrong.rows.push_back({QString("one cell of two")});
    EXPECT_THROW(write({wrong}), std::invalid_argument);
    // The failed write() had the same path as the first one, so reading the old text back shows
    // that the file wasn't touched.
    EXPECT_EQ(test::page_words(path), QStringList{"older"});
}

}  // namespace
}  // namespace qm::documents
