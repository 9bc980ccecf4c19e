// The CSV layout: the formula guard, quoting, the byte-order mark, row ends, and devices
// that take bytes slowly or refuse them.

#include "documents/csv_writer.h"

#include "base/errors.h"
#include "csv_reader.h"
#include "support/qt_printers.h"

#include <QBuffer>

#include <gtest/gtest.h>

#include <algorithm>

namespace qm::documents {
namespace {

constexpr char BOM[] = "\xEF\xBB\xBF";

// One writer serves all the rows, so the mark is written once; with no rows the mark is all that
// comes back.
QByteArray csv_of(const std::vector<QStringList>& rows)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    CsvWriter csv(buffer);
    for (const QStringList& row : rows) {
        csv.write_row(row);
    }
    return bytes;
}

// A device that takes at most `per_write` bytes a call and refuses everything after
// `capacity` bytes, as a full disk does.
class TightDevice : public QIODevice {
public:
    TightDevice(qint64 per_write, qint64 capacity) : per_write_(per_write), capacity_(capacity)
    {
        open(QIODevice::WriteOnly);
    }
    QByteArray taken;

protected:
    // The class requires this function, but the device is only for writing, so reading fails.
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override
    {
        const qint64 room = capacity_ - taken.size();
        if (room <= 0) {
            // Set before the failure is returned, as this is the text the writer's error is
            // expected to carry.
            setErrorString(QStringLiteral("No space left on device"));
            return -1;
        }
        // The least of what is offered, what one call may take and what still fits. A short count
        // is no error: the writer has to come back with the rest.
        const qint64 count = std::min({size, per_write_, room});
        taken.append(data, count);
        return count;
    }

private:
    qint64 per_write_;
    qint64 capacity_;
};

TEST(SafeCell, GuardsOnlyTextsThatStartLikeAFormula)
{
    // Only the first character decides. A blank or line feed in front needs no guard, and a text
    // that already starts with an apostrophe gets no second one, so the cell alone does not tell
    // whether a guard was added.
    const struct {
        QString text;
        QString cell;
    } cases[] = {
        {"-7", "'-7"},
        {"=SUM(A1:A9)", "'=SUM(A1:A9)"},
        {"+27 82 555 0101", "'+27 82 555 0101"},
        {"@Ann", "'@Ann"},
        {"\tE004", "'\tE004"},
        {"\rE005", "'\rE005"},
        {"-", "'-"},
        {"", ""},
        {"E001", "E001"},
        {"'Quoted", "'Quoted"},
        {" =not first", " =not first"},
        {"\nE006", "\nE006"},
        {"Ann-Marie", "Ann-Marie"},
        {"Zoë", "Zoë"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(safe_cell(c.text), c.cell) << c.text.toStdString();
    }
}

TEST(CsvWriter, QuotesOnlyCellsThatNeedIt)
{
    // A comma, quote, carriage return or line feed calls for quotes; blanks, tabs and apostrophes
    // do not. The guard is added before quoting, so its apostrophe ends up inside the quotes.
    const struct {
        QStringList row;
        QByteArray line;
    } cases[] = {
        {{"a", "b", "c"}, "a,b,c\r\n"},
        {{" padded ", "x"}, " padded ,x\r\n"},
        {{"", "", ""}, ",,\r\n"},
        {{"Sales, North"}, "\"Sales, North\"\r\n"},
        {{"Jo \"JJ\" Botha"}, "\"Jo \"\"JJ\"\" Botha\"\r\n"},
        {{"two\nlines", "cr\rhere", "both\r\n"}, "\"two\nlines\",\"cr\rhere\",\"both\r\n\"\r\n"},
        {{safe_cell("-North, Coast")}, "\"'-North, Coast\"\r\n"},
        {{safe_cell("\rE005")}, "\"'\rE005\"\r\n"},
        {{"it's", "tab\there"}, "it's,tab\there\r\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(csv_of({c.row}), BOM + c.line) << c.line.toStdString();
    }
}

TEST(CsvWriter, WritesOneByteOrderMarkThenUtf8RowsEachEndingInCrLf)
{
    EXPECT_EQ(csv_of({}), QByteArray(BOM));
    // Each accented letter takes two bytes in UTF-8. A hex escape runs on through following hex
    // digits, so a letter from a to f right after one would change the byte.
    EXPECT_EQ(csv_of({{"Zoë", "Muñoz"}, {"x"}}),
              QByteArray(BOM) + "Zo\xC3\xAB,Mu\xC3\xB1oz\r\nx\r\n");
}

TEST(CsvWriter, CellsReadBackUnchangedByAStrictReader)
{
    const std::vector<QStringList> rows = {
        {"Employee no", "Name", ""},
        {"'-7", "\"quoted\", with comma", " blanks "},
        {"line\r\nbreak", "lone\rcr", "lone\nlf"},
        {"", "Zoë Muñoz", "\"\""},
    };
    // The mark is dropped first, or it would be read as part of the first cell.
    const std::optional<std::vector<QStringList>> read =
        test::read_csv(QString::fromUtf8(csv_of(rows).mid(3)));
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(*read, rows);
}

TEST(CsvWriter, GoesOnAfterShortWritesAndReportsARefusingDevice)
{
    // At two bytes a call even the three-byte mark needs two calls, and the row needs several
    // more.
    TightDevice slow(2, 1000);
    CsvWriter(slow).write_row({"Thandi", "Nkosi"});
    EXPECT_EQ(slow.taken, QByteArray(BOM) + "Thandi,Nkosi\r\n");

    // The mark takes 3 of the 8 bytes, so only "Thand" of the row fits before the device refuses.
    TightDevice full(1000, 8);
    // Made outside the try because the mark still fits; the error is expected from the row.
    CsvWriter csv(full);
    try {
        csv.write_row({"Thandi", "Nkosi"});
        FAIL() << "a full device was not reported";
    } catch (const OsError& error) {
        EXPECT_EQ(error.message(), "No space left on device");
    }
}

}  // namespace
}  // namespace qm::documents
