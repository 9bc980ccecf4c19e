/*
 * Each markup string goes through insert_markup into a fresh QTextDocument, and printed() turns
 * the result back into plain text that shows bold runs and line breaks. The tests compare that
 * text with what a reader should see, including the round trip through escape_markup.
 */
#include "documents/markup.h"

#include "support/qt_printers.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace qm::documents {
namespace {

// The text the mark-up gives, bold runs between "*" and line breaks as "|".
QString printed(const QString& markup, int plain_weight = QFont::Normal)
{
    QTextDocument document;
    QTextCursor cursor(&document);
    QTextCharFormat format;
    format.setFontWeight(plain_weight);
    insert_markup(cursor, markup, format);
    QString text;
    // Only the first block is walked, so text that insert_markup put into a second paragraph would
    // be missing from the result. A break shows up here because it is a line separator inside the
    // block.
    for (auto fragment = document.begin().begin(); !fragment.atEnd(); ++fragment) {
        QString run = fragment.fragment().text();
        run.replace(QChar::LineSeparator, u'|');
        text += fragment.fragment().charFormat().fontWeight() == QFont::Bold ? u'*' + run + u'*' : run;
    }
    return text;
}

TEST(Markup, PrintsTagsAndEscapesAndLeavesEverythingElseAsTyped)
{
    struct Case {
        QString markup;
        QString printed;
    };
    const Case cases[] = {
        {"A & B <Ltd>", "A & B <Ltd>"},
        {"A &amp; B &lt;Ltd&gt;", "A & B <Ltd>"},
        {"A &amp; B &lt;Ltd>", "A & B <Ltd>"},
        {"&amp;amp;", "&amp;"},
        {"&lt;b&gt;not bold&lt;/b&gt;", "<b>not bold</b>"},
        {"<b>Employer</b><br/>1 Main Road", "*Employer*|1 Main Road"},
        {"<br/><br/>PAYE ref: 7", "||PAYE ref: 7"},
        {"<B>x</B> <br> <br /> <i>y</i> &nbsp; &#60;", "<B>x</B> <br> <br /> <i>y</i> &nbsp; &#60;"},
        {"one\ntwo\r\nthree\rfour\tfive", "one two three four five"},
        {"<b>open to the end", "*open to the end*"},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(printed(c.markup), c.printed) << c.markup.toStdString();
    }
}

TEST(Markup, EndOfBoldGoesBackToTheStylesOwnWeight)
{
    // The style is bold already, so all three pieces share one weight and print as one run. Going
    // back to normal weight at the closing tag would give "*a b* c" instead.
    EXPECT_EQ(printed("a <b>b</b> c", QFont::Bold), "*a b c*");
}

TEST(Markup, EscapedTextPrintsAsTyped)
{
    EXPECT_EQ(escape_markup("a<b>&c"), "a&lt;b&gt;&amp;c");
    EXPECT_EQ(escape_markup("&amp;"), "&amp;amp;");
    for (const QString text : {"A & B <Ltd>", "<b>x</b><br/>", "&lt; &gt; &amp;", "> alone", ""}) {
        EXPECT_EQ(printed(escape_markup(text)), text);
    }
}

}  // namespace
}  // namespace qm::documents
