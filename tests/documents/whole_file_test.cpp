// Export files are written whole or not at all.

#include "documents/whole_file.h"

#include "base/errors.h"
#include "support/files.h"
#include "support/qt_printers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <stdexcept>
#include <sys/resource.h>

namespace qm::documents {
namespace {

// Reads in binary, so line ends such as "\r\n" are compared byte for byte.
std::string contents(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll().toStdString();
}

// The bytes are captured by value, so the returned writer doesn't depend on the argument still
// being alive when it is called.
auto writing(const QByteArray& bytes)
{
    return [bytes](QIODevice& device) { write_fully(device, bytes); };
}

// Turns the outcome into a text that can be compared: the message of an OsError, or a marker that
// can't be mistaken for one when the write succeeds. Exceptions of other types pass through and
// fail the test.
std::string failure_of(const QString& path, const std::function<void(QIODevice&)>& write)
{
    try {
        write_whole_file(path, write);
    } catch (const OsError& error) {
        return error.what();
    }
    return "<written>";
}

// Caps the size of any file this process writes, as a full disk would, for its lifetime.
class FileSizeCap {
public:
    explicit FileSizeCap(rlim_t bytes)
    {
        // Must come before the limit is lowered. By default this signal ends the process when a
        // write passes the limit. Once it is ignored, the write fails with an error that the code
        // under test can report.
        previous_signal_ = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &previous_);
        rlimit capped = previous_;
        // Only the soft limit changes. The hard one stays, so the destructor may raise the soft
        // limit again without special rights.
        capped.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &capped);
    }
    ~FileSizeCap()
    {
        // Undone in reverse order, so that the cap is never in force while the signal could end
        // the process.
        setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previous_signal_);
    }
    // A copy would put the old limit and signal handler back a second time, and possibly too
    // early.
    FileSizeCap(const FileSizeCap&) = delete;
    FileSizeCap& operator=(const FileSizeCap&) = delete;

private:
    rlimit previous_{};
    void (*previous_signal_)(int) = nullptr;
};

class WholeFileTest : public ::testing::Test {
protected:
    QString path(const QString& name) const { return dir_.filePath(name); }
    // Hidden files are included so that a partial file with a name beginning with a dot is seen
    // too.
    QStringList files() const { return QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden); }

private:
    QTemporaryDir dir_;
};

TEST_F(WholeFileTest, MakesTheFileOrReplacesAnExistingOneWhole)
{
    const QString target = path("timesheet_2026-11-01_2026-11-30.csv");
    write_whole_file(target, writing("first version, rather longer\r\n"));
    EXPECT_EQ(contents(target), "first version, rather longer\r\n");

    // Shorter than the first version, so bytes left over from it would show at the end.
    write_whole_file(target, writing("second\r\n"));
    EXPECT_EQ(contents(target), "second\r\n");
    EXPECT_EQ(files(), QStringList{"timesheet_2026-11-01_2026-11-30.csv"});
}

TEST_F(WholeFileTest, AFileThatCannotBeMadeRaisesTheSystemsMessage)
{
    test::write_file(path("plain.txt"), "not a folder");
    // In the first case the parent folder doesn't exist. In the second a plain file stands where a
    // folder is needed, which gives a different system message.
    const struct {
        QString target;
        std::string message;
    } cases[] = {
        {path("missing/leave.csv"), ": No such file or directory"},
        {path("plain.txt/leave.csv"), ": Not a directory"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(failure_of(c.target, writing("x")),
                  "Could not create " + c.target.toStdString() + c.message);
    }
    EXPECT_EQ(files(), QStringList{"plain.txt"});
}

TEST_F(WholeFileTest, AWriteTheSystemCutsShortLeavesTheOldFileAndNoPartialOne)
{
    const QString target = path("leave.csv");
    test::write_file(target, "old content\r\n");
    std::string failure;
    {
        // The cap lets 16 of the 4096 bytes through, so the file can be created and the failure
        // comes while writing. The block ends the cap before the checks below.
        FileSizeCap cap(16);
        failure = failure_of(target, writing(QByteArray(4096, 'x')));
    }
    EXPECT_EQ(failure, "Could not write " + target.toStdString() + ": File too large");
    EXPECT_EQ(contents(target), "old content\r\n");
    EXPECT_EQ(files(), QStringList{"leave.csv"});
}

TEST_F(WholeFileTest, AFailingWriterLeavesNothingBehind)
{
    const QString target = path("leave.csv");
    test::write_file(target, "old content\r\n");
    // The writer's own exception must come out with its type unchanged, although part of the row
    // had already been written.
    EXPECT_THROW(write_whole_file(target,
                                  [](QIODevice& device) {
                                      write_fully(device, "half a row,");
                                      throw std::out_of_range("no leave type X");
                                  }),
                 std::out_of_range);
    EXPECT_EQ(contents(target), "old content\r\n");
    EXPECT_EQ(files(), QStringList{"leave.csv"});
}

}  // namespace
}  // namespace qm::documents
