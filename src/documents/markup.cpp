/*
 * Converts between typed text and paragraph mark-up. escape_markup makes text harmless to the
 * scanner in insert_markup, which walks the mark-up once from left to right, gathers plain
 * characters into a run and inserts that run whenever a tag or the end is reached.
 */
#include "documents/markup.h"

#include <QFont>
#include <QTextCursor>

#include <algorithm>
#include <array>
#include <utility>

namespace qm::documents {
namespace {

enum class Token { Bold, EndBold, LineBreak };

const std::array<std::pair<QStringView, Token>, 3> TAGS{{
    {u"<b>", Token::Bold},
    {u"</b>", Token::EndBold},
    {u"<br/>", Token::LineBreak},
}};

const std::array<std::pair<QStringView, QChar>, 3> ENTITIES{{
    {u"&amp;", u'&'},
    {u"&lt;", u'<'},
    {u"&gt;", u'>'},
}};

}  // namespace

QString escape_markup(const QString& text)
{
    QString escaped = text;
    escaped.replace(u'&', QStringLiteral("&amp;"));
    escaped.replace(u'<', QStringLiteral("&lt;"));
    escaped.replace(u'>', QStringLiteral("&gt;"));
    return escaped;
}

void insert_markup(QTextCursor& cursor, QStringView markup, QTextCharFormat format)
{
    // "</b>" returns to the weight the caller passed in. Bold is not counted by depth, so one
    // "</b>" ends it even after two "<b>".
    const int plain_weight = format.fontWeight();
    QString run;
    const auto flush = [&] {
        cursor.insertText(run, format);
        run.clear();
    };
    qsizetype i = 0;
    while (i < markup.size()) {
        const QStringView rest = markup.mid(i);
        const auto tag = std::find_if(TAGS.begin(), TAGS.end(),
                                      [&](const auto& entry) { return rest.startsWith(entry.first); });
        if (tag != TAGS.end()) {
            // The run has to go in before the format changes, or text in front of a tag would take
            // the weight that follows it.
            flush();
            if (tag->second == Token::LineBreak) {
                cursor.insertText(QString(QChar::LineSeparator), format);
            } else {
                format.setFontWeight(tag->second == Token::Bold ? QFont::Bold : plain_weight);
            }
            i += tag->first.size();
            continue;
        }
        const auto entity = std::find_if(ENTITIES.begin(), ENTITIES.end(),
                                         [&](const auto& entry) { return rest.startsWith(entry.first); });
        if (entity != ENTITIES.end()) {
            // The scan moves past what it decodes, so "&amp;lt;" gives "&lt;" and not "<".
            run += entity->second;
            i += entity->first.size();
            continue;
        }
        const QChar c = markup[i];
        const bool blank = c == u'\n' || c == u'\r' || c == u'\t';
        run += blank ? QChar(u' ') : c;
        i += rest.startsWith(u"\r\n") ? 2 : 1;  // a CR LF pair is one line end
    }
    flush();
}

}  // namespace qm::documents
