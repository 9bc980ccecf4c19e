#include "core/typed_text.h"

#include "base/errors.h"

#include <QList>

#include <algorithm>

namespace qm {

bool has_control_characters(QStringView text)
{
    return std::any_of(text.begin(), text.end(),
                       [](QChar c) { return c.category() == QChar::Other_Control; });
}

QString control_characters_message(const QString& what)
{
    return what + QStringLiteral(" can't contain control characters.");
}

void check_one_line(const QString& what, std::initializer_list<QStringView> texts)
{
    if (std::any_of(texts.begin(), texts.end(), has_control_characters)) {
        throw ValueError(control_characters_message(what));
    }
}

bool has_format_characters(QStringView text)
{
    const QList<uint> points = text.toUcs4();
    return std::any_of(points.begin(), points.end(),
                       [](uint c) { return QChar::category(char32_t(c)) == QChar::Other_Format; });
}

bool shows_nothing(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) {
        return c.isSpace() || c.category() == QChar::Other_Format;
    });
}

}  // namespace qm
