// The program started as its own process: the self-test and the start-up's failures.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QString PROGRAM = QStringLiteral(QUILLMERE_PROGRAM);

struct Outcome {
    int status = -1;
    QString errors;  // what the program wrote to its standard error stream
};

class StartupTest : public ::testing::Test {
protected:
    // No display, no Qt platform named, the data folder `data`, and the system's
    // temporary folder inside this test's folder.
    StartupTest()
    {
        environment.insert("TMPDIR", dir.path());
        environment.remove("DISPLAY");
        environment.remove("WAYLAND_DISPLAY");
        environment.remove("QT_QPA_PLATFORM");
        environment.insert("QUILLMERE_DATA_DIR", data());
    }

    Outcome run(const QStringList& arguments, const QString& program = PROGRAM) const
    {
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(program, arguments);
        EXPECT_TRUE(process.waitForFinished(60000)) << arguments.join(' ').toStdString();
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        return {process.exitCode(), QString::fromLocal8Bit(process.readAllStandardError())};
    }

    QString data() const { return dir.filePath("data"); }
    QString verdict_path() const { return dir.filePath("verdict.txt"); }

    QString verdict() const
    {
        QFile file(verdict_path());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    // A copy of the program in a folder of its own, with only the named assets beside it.
    QString copy_of_program(const QStringList& assets) const
    {
        const QString folder = dir.filePath("copy");
        EXPECT_TRUE(QDir().mkpath(folder + "/assests"));
        const QString copy = folder + "/quillmere";
        EXPECT_TRUE(QFile::copy(PROGRAM, copy));
        const QString source = QFileInfo(PROGRAM).absolutePath() + "/assests/";
        for (const QString& asset : assets) {
            EXPECT_TRUE(QFile::copy(source + asset, folder + "/assests/" + asset));
        }
        return copy;
    }

    QTemporaryDir dir;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
};

TEST_F(StartupTest, SelftestPassesWithoutDisplayAndWinsOverTheTerminal)
{
    QFile old(verdict_path());
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("an older verdict that is longer than the new one\n");
    old.close();

    for (int runs = 1; runs <= 2; ++runs) {
        const Outcome outcome = run({"--selftest", verdict_path(), "--terminal"});
        EXPECT_EQ(outcome.status, 0) << outcome.errors.toStdString();
        EXPECT_EQ(verdict(), "OK compiled=True\n");
        // Each run made its database in a new private folder, which stays behind.
        const QFileInfoList folders = QDir(dir.path()).entryInfoList({"quillmere-selftest-*"});
        ASSERT_EQ(folders.size(), runs);
        for (const QFileInfo& folder : folders) {
            EXPECT_EQ(folder.permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
            EXPECT_TRUE(QFileInfo::exists(folder.filePath() + "/quillmere.db"));
            // The empty timesheet it wrote stays in its own folder.
            QFile pdf(folder.filePath() + "/qm.pdf");
            ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
            EXPECT_TRUE(pdf.readAll().startsWith("%PDF-"));
        }
    }
    // Nothing was written into the shared temporary folder itself.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("qm.pdf")));
    // The user's data folder was never used: no log file, no database.
    EXPECT_FALSE(QFileInfo::exists(data()));
}

TEST_F(StartupTest, SelftestNamesTheFirstMissingAsset)
{
    struct Case {
        QStringList assets;
        QString missing;
    };
    for (const Case& c : {Case{{}, "logo.png"}, Case{{"logo.png"}, "quillmere.ico"}}) {
        QDir(dir.filePath("copy")).removeRecursively();
        const Outcome outcome = run({"--selftest", verdict_path()}, copy_of_program(c.assets));
        EXPECT_EQ(outcome.status, 1);
        EXPECT_EQ(verdict(), "FAILED RuntimeError('missing " + c.missing + "')\n");
        EXPECT_TRUE(outcome.errors.contains("RuntimeError: missing " + c.missing));
    }
}

TEST_F(StartupTest, SelftestWithoutAPlaceForItsVerdictFails)
{
    const QString path = dir.filePath("no such folder/verdict.txt");
    EXPECT_EQ(run({"--selftest", path}).status, 1);
    EXPECT_FALSE(QFileInfo::exists(path));

    const Outcome outcome = run({"--selftest"});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_TRUE(outcome.errors.contains("--selftest")) << outcome.errors.toStdString();
    EXPECT_FALSE(QFileInfo::exists(data() + "/logs"));
}

TEST_F(StartupTest, ErrorDuringTheStartIsLoggedAndEndsWithStatusOne)
{
    // A folder where the database file should be: the database cannot be opened.
    ASSERT_TRUE(QDir().mkpath(data() + "/quillmere.db"));
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    const Outcome outcome = run({});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_TRUE(outcome.errors.contains("DbError: ")) << outcome.errors.toStdString();

    QFile log(data() + "/logs/quillmere.log");
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(log.readAll()).split('\n');
    ASSERT_GE(lines.size(), 2);
    EXPECT_TRUE(lines[0].endsWith(" CRITICAL Unhandled error")) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].startsWith("DbError: ")) << lines[1].toStdString();
}

}  // namespace
