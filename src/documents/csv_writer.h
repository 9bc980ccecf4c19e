#pragma once
// Comma-separated files for spreadsheet programs: UTF-8 with one byte-order mark at the
// start, cells separated by bare commas, a cell quoted only when it holds a comma, a double
// quote, a carriage return or a line feed (its quotes then doubled), and every row, the
// last one too, ending in a carriage return and a line feed. Rows are written as given:
// they are not padded to the width of the header row.

#include <QIODevice>
#include <QString>
#include <QStringList>

namespace qm::documents {

// The formula guard for cells that hold text from outside the program (employee numbers,
// names, departments): a text whose first character is "=", "+", "-", "@", a tab or a
// carriage return gets an apostrophe in front, so a spreadsheet shows it as text rather
// than running it as a formula. Every other text, the empty one included, stays as it is.
// Figures the program makes (hours, days, money, dates) are never guarded, so "-7.50"
// stays a number.
QString safe_cell(const QString& text);

// Writes one CSV file to a device that is open for writing: the byte-order mark when it is
// made, then one row per write_row. Each row is made whole before it is written. A device
// that refuses bytes raises OsError with the device's message.
class CsvWriter {
public:
    explicit CsvWriter(QIODevice& device);

    void write_row(const QStringList& cells);

private:
    QIODevice& device_;
};

}  // namespace qm::documents
