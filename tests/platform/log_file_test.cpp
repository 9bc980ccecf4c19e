#include "platform/log_file.h"

#include "base/errors.h"
#include "base/local_time.h"
#include "base/private_files.h"

#include "support/file_rights.h"
#include "support/files.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <latch>
#include <memory>
#include <numeric>
#include <vector>

namespace qm::platform {
namespace {

const QDateTime AT = wall_time(QDate(2026, 11, 4), QTime(7, 58, 3, 42));

LogRecord record(const QString& message, LogLevel level = LogLevel::Info)
{
    return {AT, level, message, QString()};
}

class RotatingLogTest : public ::testing::Test {
protected:
    QString path() const { return dir.filePath("quillmere.log"); }

    QString read(const QString& name) const
    {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        return QString::fromUtf8(file.readAll());
    }

    bool exists(const QString& name) const { return QFile::exists(dir.filePath(name)); }

    // "2026-11-04 07:58:03,042 INFO " is 29 bytes; with a message of 10 a line is 40 bytes.
    static QString line(const QString& message) { return format_record(record(message)) + '\n'; }

    QTemporaryDir dir;
};

TEST_F(RotatingLogTest, RollsOverBeforeTheLimitKeepingThreeOldFilesNewestFirst)
{
    RotatingFileHandler handler(path(), 100, 3);
    for (int i = 1; i <= 9; ++i) {
        handler.handle(record(QStringLiteral("message %1").arg(i, 2, 10, QChar('0'))));
    }
    EXPECT_EQ(read("quillmere.log"), line("message 09"));
    EXPECT_EQ(read("quillmere.log.1"), line("message 07") + line("message 08"));
    EXPECT_EQ(read("quillmere.log.2"), line("message 05") + line("message 06"));
    EXPECT_EQ(read("quillmere.log.3"), line("message 03") + line("message 04"));
    EXPECT_FALSE(exists("quillmere.log.4"));
    for (const char* name :
         {"quillmere.log", "quillmere.log.1", "quillmere.log.2", "quillmere.log.3"}) {
        EXPECT_EQ(test::rights_of(dir.filePath(name)), PRIVATE_FILE) << name;
    }
}

TEST_F(RotatingLogTest, RecordThatWouldReachTheLimitGoesToANewFile)
{
    struct Case {
        qint64 max_bytes;
        bool rolled;
    };
    for (const Case c : {Case{80, true}, Case{81, false}}) {
        QTemporaryDir folder;
        RotatingFileHandler handler(folder.filePath("quillmere.log"), c.max_bytes, 3);
        handler.handle(record("message 01"));
        handler.handle(record("message 02"));
        EXPECT_EQ(QFile::exists(folder.filePath("quillmere.log.1")), c.rolled) << c.max_bytes;
    }
}

TEST_F(RotatingLogTest, LongRecordIsWrittenWholeAndTheNextOneRollsOver)
{
    const QString long_message(150, QChar('x'));
    {
        RotatingFileHandler handler(path(), 100, 3);
        handler.handle(record(long_message));
        EXPECT_FALSE(exists("quillmere.log.1"));  // an empty file is never rotated
        EXPECT_EQ(read("quillmere.log"), line(long_message));
        handler.handle(record("message 01"));
    }
    EXPECT_EQ(read("quillmere.log.1"), line(long_message));
    EXPECT_EQ(read("quillmere.log"), line("message 01"));
}

TEST_F(RotatingLogTest, AppendsToAnExistingFileInUtf8)
{
    test::write_file(path(), "earlier run\n");
    RotatingFileHandler handler(path(), 500000, 3);
    handler.handle(record(QStringLiteral("Café Ünit")));
    EXPECT_EQ(read("quillmere.log"), "earlier run\n" + line(QStringLiteral("Café Ünit")));
    EXPECT_EQ(QFile(path()).size(), 12 + 29 + 11 + 1);  // "é" and "Ü" take two bytes each
}

TEST_F(RotatingLogTest, FileThatCannotBeOpenedRaises)
{
    EXPECT_THROW(RotatingFileHandler(dir.filePath("missing/quillmere.log"), 100, 3), OsError);
}

TEST_F(RotatingLogTest, RecordsFromSeveralThreadsStayWhole)
{
    constexpr int THREADS = 4;
    constexpr int RECORDS = 100;
    RotatingFileHandler handler(path(), 3000, 3);
    std::vector<std::unique_ptr<QThread>> threads;
    for (int t = 0; t < THREADS; ++t) {
        threads.emplace_back(QThread::create([&handler, t] {
            for (int i = 0; i < RECORDS; ++i) {
                handler.handle(record(QStringLiteral("thread %1 %2").arg(t).arg(i, 3, 10, QChar('0'))));
            }
        }));
        threads.back()->start();
    }
    for (const auto& thread : threads) {
        thread->wait();
    }
    // A line is 42 bytes, so a full file holds 71 lines (2982 bytes) and 400 records fill
    // five files and 45 lines of a sixth; the newest four remain.
    const QRegularExpression whole(R"(^2026-11-04 07:58:03,042 INFO thread \d \d{3}$)");
    const std::vector<std::pair<QString, int>> files = {
        {"quillmere.log", 45}, {"quillmere.log.1", 71}, {"quillmere.log.2", 71}, {"quillmere.log.3", 71}};
    for (const auto& [name, count] : files) {
        const QStringList lines = read(name).split('\n');
        ASSERT_EQ(lines.size(), count + 1) << name.toStdString();
        EXPECT_TRUE(lines.back().isEmpty());
        for (int i = 0; i < count; ++i) {
            EXPECT_TRUE(whole.match(lines[i]).hasMatch()) << lines[i].toStdString();
        }
    }
}

// Two copies of the program (a terminal and a dashboard) each have a handler of their own
// on the same file, and both roll it over as they write. Run a few times, since the copies
// meet at a rollover only now and then.
TEST_F(RotatingLogTest, TwoCopiesWritingAndRollingOverAtOnceLoseNoLine)
{
    constexpr int ROUNDS = 10;
    constexpr int COPIES = 2;
    constexpr int RECORDS = 80;
    // A line is 41 bytes, so a full file holds 48 lines: the 160 records fill three old
    // files and 16 lines of the current one, and none falls off the end.
    constexpr qint64 MAX_BYTES = 2000;
    const QRegularExpression whole(R"(^2026-11-04 07:58:03,042 INFO copy (\d) (\d{4})$)");
    std::vector<int> every_record(RECORDS);
    std::iota(every_record.begin(), every_record.end(), 0);

    for (int round = 0; round < ROUNDS; ++round) {
        const QTemporaryDir folder;
        const QString log = folder.filePath("quillmere.log");
        std::latch ready(COPIES);
        std::vector<std::unique_ptr<QThread>> copies;
        for (int copy = 0; copy < COPIES; ++copy) {
            copies.emplace_back(QThread::create([&log, &ready, copy] {
                RotatingFileHandler handler(log, MAX_BYTES, 3);
                ready.arrive_and_wait();
                for (int i = 0; i < RECORDS; ++i) {
                    handler.handle(record(QStringLiteral("copy %1 %2").arg(copy).arg(i, 4, 10, QChar('0'))));
                }
            }));
            copies.back()->start();
        }
        for (const auto& copy : copies) {
            copy->wait();
        }

        // Oldest file first, each copy's records in the order it wrote them, every line whole.
        std::vector<std::vector<int>> written(COPIES);
        for (const QString& name : {log + ".3", log + ".2", log + ".1", log}) {
            QFile file(name);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
            EXPECT_LT(file.size(), MAX_BYTES) << name.toStdString();
            QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
            EXPECT_TRUE(lines.takeLast().isEmpty()) << name.toStdString();
            for (const QString& line : lines) {
                const QRegularExpressionMatch match = whole.match(line);
                ASSERT_TRUE(match.hasMatch()) << name.toStdString() << ": " << line.toStdString();
                written.at(match.captured(1).toUInt()).push_back(match.captured(2).toInt());
            }
        }
        for (int copy = 0; copy < COPIES; ++copy) {
            ASSERT_EQ(written[copy], every_record) << "round " << round << ", copy " << copy;
        }
    }
}

}  // namespace
}  // namespace qm::platform
