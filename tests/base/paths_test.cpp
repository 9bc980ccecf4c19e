/*
 * Checks where the program keeps its files and who may read them. The tests steer data_dir through
 * environment variables that ScopedEnv sets, with folders below a temporary root, and the other
 * paths are expected to follow from it. The last test covers the version texts and the path of a
 * resource.
 */
#include "base/errors.h"
#include "base/paths.h"
#include "base/private_files.h"

#include "support/file_rights.h"
#include "support/scoped_env.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

using test::ScopedEnv;

// Each test gets a new `root`, which is removed with the fixture, so no folder made by one test is
// found by another.
class PathsTest : public ::testing::Test {
protected:
    QTemporaryDir root;
};

TEST_F(PathsTest, DataFolderFromTheVariableIsMadeWithEveryMissingLevel)
{
    const QString folder = root.path() + QStringLiteral("/a/b/c");
    ScopedEnv env("QUILLMERE_DATA_DIR", folder.toUtf8());
    EXPECT_EQ(data_dir(), folder);
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_EQ(QFileInfo(folder).permissions() & (QFile::ReadOther | QFile::ReadGroup),
              QFile::Permissions());
    // A second call finds the folder already there and must give the same path without failing.
    EXPECT_EQ(data_dir(), folder);
}

TEST_F(PathsTest, EmptyVariableFallsBackToAppDataThenHome)
{
    ScopedEnv data("QUILLMERE_DATA_DIR", QByteArray());
    {
        // The inner block ends this setting before APPDATA is emptied below, where HOME has to
        // take over.
        ScopedEnv appdata("APPDATA", root.path().toUtf8());
        EXPECT_EQ(data_dir(), root.path() + QStringLiteral("/Quillmere"));
    }
    ScopedEnv appdata("APPDATA", QByteArray());
    ScopedEnv home("HOME", (root.path() + QStringLiteral("/home")).toUtf8());
    QDir().mkpath(root.path() + QStringLiteral("/home"));
    EXPECT_EQ(data_dir(), root.path() + QStringLiteral("/home/Quillmere"));
}

TEST_F(PathsTest, SubFoldersAndDatabaseFile)
{
    const QString folder = root.path() + QStringLiteral("/data");
    ScopedEnv env("QUILLMERE_DATA_DIR", folder.toUtf8());
    EXPECT_EQ(db_path(), folder + QStringLiteral("/quillmere.db"));
    // db_path only names the file and must not create it, unlike backups_dir, whose folder exists
    // after the call.
    EXPECT_FALSE(QFileInfo::exists(db_path()));
    EXPECT_EQ(backups_dir(), folder + QStringLiteral("/backups"));
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/backups")).isDir());
    EXPECT_EQ(logs_dir(), folder + QStringLiteral("/logs"));
    EXPECT_EQ(documents_dir(), folder + QStringLiteral("/documents"));
}

TEST_F(PathsTest, SubFoldersMadeInAnOpenDataFolderAreTheOwnersOnly)
{
    const QString folder = root.path() + QStringLiteral("/data");
    ASSERT_TRUE(QDir().mkpath(folder));
    // The data folder is made beforehand with open rights, so that subfolders which merely took
    // over its rights would fail the check below.
    ASSERT_TRUE(QFile::setPermissions(folder, test::OPEN_FOLDER));
    ScopedEnv env("QUILLMERE_DATA_DIR", folder.toUtf8());
    for (const QString& sub : {logs_dir(), documents_dir(), backups_dir()}) {
        EXPECT_EQ(test::rights_of(sub), PRIVATE_FOLDER) << sub.toStdString();
    }
    EXPECT_EQ(test::rights_of(folder), test::OPEN_FOLDER);  // the user's own folder stays as it was
}

TEST_F(PathsTest, FolderThatCannotBeMadeRaises)
{
    QFile blocker(root.path() + QStringLiteral("/file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The parent of the wanted folder is an ordinary file, so making it fails whatever rights the
    // user running the tests has.
    ScopedEnv env("QUILLMERE_DATA_DIR", (root.path() + QStringLiteral("/file/data")).toUtf8());
    EXPECT_THROW(data_dir(), OsError);
}

TEST(Version, TitleAndLabel)
{
    EXPECT_STREQ(VERSION_LABEL, "v0.3.0");
    EXPECT_EQ(full_title(), u"Quillmere v0.3.0");
    // The test build counts as frozen as well, so this is not a sign of an installed program.
    EXPECT_TRUE(is_frozen());
    EXPECT_EQ(resource_path({QStringLiteral("assests"), QStringLiteral("logo.png")}),
              app_root() + QStringLiteral("/assests/logo.png"));
}

}  // namespace
}  // namespace qm
