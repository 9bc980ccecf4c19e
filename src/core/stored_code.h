#pragma once
// Codes read from text. A code column of a row: the table's own check admits only the codes
// that the program knows, so a stored text that is none of them is a fault, not a refusal.
// A text the user chose, such as a dialog's item: one that is none of them is refused.
// A flag column holds 1 for yes and 0 for no, the whole numbers the program stores.

#include "base/errors.h"
#include "db/sqlite.h"

#include <QString>
#include <QStringView>

#include <optional>

namespace qm {

// The code that `read` makes of the `text` stored in `column` ("table.column"); a
// DataError when it is none.
template <typename Code>
Code stored_code(std::optional<Code> (*read)(QStringView), const QString& text, const char* column)
{
    const std::optional<Code> code = read(text);
    if (!code) {
        throw DataError(QStringLiteral("%1 holds '%2', which is not one of its codes.")
                            .arg(QString::fromLatin1(column), text));
    }
    return *code;
}

// The code that `read` makes of the `text` chosen; a `Refusal` saying `sentence` when it is
// none.
template <typename Refusal, typename Code>
Code chosen_code(std::optional<Code> (*read)(QStringView), QStringView text, const char* sentence)
{
    const std::optional<Code> code = read(text);
    if (!code) {
        throw Refusal(QString::fromUtf8(sentence));
    }
    return *code;
}

// Raises a DataError naming the column when the flag that the row holds in `column` of
// `table` is anything but the whole number 1 or 0 (a text, a real 0.5, 2).
void check_flag(const db::Row& row, const char* table, const char* column);

}  // namespace qm
