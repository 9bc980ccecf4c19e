/*
 * Splits the text into rows in one pass, each turn of the outer loop reading a cell and the
 * separator after it, and gives up the whole result at the first break in the layout.
 */
#include "csv_reader.h"

namespace qm::test {

std::optional<std::vector<QStringList>> read_csv(QStringView text)
{
    std::vector<QStringList> rows;
    QStringList row;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        QString cell;
        if (text[i] == u'"') {
            ++i;
            for (;;) {
                if (i >= n) {
                    return std::nullopt;  // the quotes never close
                }
                if (text[i] == u'"') {
                    // Two quotes stand for one: "a""b" in the text gives a"b. A single quote ends
                    // the cell.
                    if (i + 1 < n && text[i + 1] == u'"') {
                        cell += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                cell += text[i++];
            }
        } else {
            // Stops at once on a comma or carriage return, which leaves an empty cell.
            while (i < n && text[i] != u',' && text[i] != u'\r') {
                if (text[i] == u'"' || text[i] == u'\n') {
                    return std::nullopt;
                }
                cell += text[i++];
            }
        }
        row.append(cell);
        if (i < n && text[i] == u',') {
            ++i;
            if (i >= n) {
                return std::nullopt;  // a row cut off after its comma
            }
        } else if (i + 1 < n && text[i] == u'\r' && text[i + 1] == u'\n') {
            i += 2;
            rows.push_back(row);
            row.clear();
        } else {
            return std::nullopt;  // a bare carriage return, or no row end
        }
    }
    // Reached only after a complete row end, so no half-read row is lost; empty text gives no
    // rows.
    return rows;
}

}  // namespace qm::test
