#include "core/typed_text.h"

#include "base/errors.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <functional>

namespace qm {
namespace {

// No dots at all: a blank that Unicode does not count as white space.
constexpr char32_t BRAILLE_BLANK = 0x2800;

bool is_invisible(char32_t c)
{
    const auto point = static_cast<UChar32>(c);
    return u_charType(point) == U_FORMAT_CHAR
           || u_hasBinaryProperty(point, UCHAR_DEFAULT_IGNORABLE_CODE_POINT)
           || QChar::isSurrogate(c) || c == BRAILLE_BLANK;
}

// Whether every code point of the text satisfies `test`; a surrogate without its other half
// is a code point of its own.
bool all_points(QStringView text, const std::function<bool(char32_t)>& test)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t point = text[i].unicode();
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            point = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        if (!test(point)) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool has_control_characters(QStringView text)
{
    return std::any_of(text.begin(), text.end(),
                       [](QChar c) { return c.category() == QChar::Other_Control; });
}

QString control_characters_message(const QString& what)
{
    return what + QStringLiteral(" can't contain control characters.");
}

void check_one_line(const char* field, const QString& what, QStringView text)
{
    if (has_control_characters(text)) {
        throw FieldError(QString::fromLatin1(field), control_characters_message(what));
    }
}

bool has_invisible_characters(QStringView text)
{
    return !all_points(text, [](char32_t c) { return !is_invisible(c); });
}

bool shows_nothing(QStringView text)
{
    return all_points(text, [](char32_t c) { return QChar::isSpace(c) || is_invisible(c); });
}

}  // namespace qm
