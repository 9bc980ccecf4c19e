#pragma once
// The small mark-up of paragraphs, read by the program itself: user text never reaches an
// HTML parser. "<b>" and "</b>" switch bold on and off, "<br/>" breaks the line, and
// "&amp;", "&lt;" and "&gt;" stand for "&", "<" and ">"; everything else is text as it
// stands, so a lone "&", "<" or ">" prints as itself. A line end, carriage return or tab
// in the text acts like a blank.

#include <QString>
#include <QStringView>
#include <QTextCharFormat>

class QTextCursor;

namespace qm::documents {

// The text written so that a paragraph prints it as typed: "&" becomes "&amp;" (first, so
// nothing is escaped twice), then "<" becomes "&lt;" and ">" becomes "&gt;".
QString escape_markup(const QString& text);

// Inserts the mark-up's text at the cursor in `format`, bold where the mark-up says so.
void insert_markup(QTextCursor& cursor, QStringView markup, QTextCharFormat format);

}  // namespace qm::documents
