/*
 * Guards flag columns by comparing the stored value itself, so a text "1" is refused; the row's
 * text form serves only the message.
 */
#include "core/stored_code.h"

namespace qm {

void check_flag(const db::Row& row, const char* table, const char* column)
{
    const db::Value& value = row[column];
    if (value != db::Value(qint64{0}) && value != db::Value(qint64{1})) {
        throw DataError(QStringLiteral("%1.%2 holds '%3', which is not 1 or 0.")
                            .arg(QString::fromLatin1(table), QString::fromLatin1(column),
                                 row.text(column)));
    }
}

}  // namespace qm
