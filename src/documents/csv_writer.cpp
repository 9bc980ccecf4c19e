/*
 * Turns rows of cells into CSV bytes on a device. CsvWriter sends the byte-order mark as it is
 * constructed, so it must exist before other output goes to the device. write_row quotes cells but
 * does not guard them, so callers pass outside text through safe_cell first.
 */
#include "documents/csv_writer.h"

#include "documents/whole_file.h"

#include <QByteArray>

namespace qm::documents {
namespace {

constexpr char BYTE_ORDER_MARK[] = "\xEF\xBB\xBF";
constexpr char ROW_END[] = "\r\n";

bool needs_quotes(const QString& cell)
{
    for (QChar c : cell) {
        if (c == u',' || c == u'"' || c == u'\r' || c == u'\n') {
            return true;
        }
    }
    return false;
}

QString encoded(const QString& cell)
{
    if (!needs_quotes(cell)) {
        return cell;
    }
    // Inner quotes are doubled before the outer pair goes on, or that pair would be doubled too:
    // a"b becomes "a""b".
    QString quoted = cell;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

}  // namespace

QString safe_cell(const QString& text)
{
    if (text.isEmpty()) {
        return text;
    }
    switch (text.front().unicode()) {
    case u'=':
    case u'+':
    case u'-':
    case u'@':
    case u'\t':
    case u'\r':
        return u'\'' + text;
    default:
        return text;
    }
}

CsvWriter::CsvWriter(QIODevice& device)
    : device_(device)
{
    write_fully(device_, QByteArray(BYTE_ORDER_MARK));
}

void CsvWriter::write_row(const QStringList& cells)
{
    QStringList fields;
    fields.reserve(cells.size());
    for (const QString& cell : cells) {
        fields.append(encoded(cell));
    }
    write_fully(device_, fields.join(u',').toUtf8() + ROW_END);
}

}  // namespace qm::documents
