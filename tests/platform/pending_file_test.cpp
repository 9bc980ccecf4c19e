#include "platform/pending_file.h"

#include "core/private_files.h"

#include "support/file_rights.h"
#include "support/files.h"
#include "support/qt_printers.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace qm::platform {
namespace {

class PendingFileTest : public ::testing::Test {
protected:
    QStringList names() const
    {
        return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

    QTemporaryDir dir;
};

TEST_F(PendingFileTest, TakesItsNameOnlyOnceWholeReplacingAnOlderFile)
{
    const QString final_path = dir.filePath("copy.db");
    test::write_file(final_path, "older");
    {
        PendingFile file(final_path);
        EXPECT_TRUE(file.path().startsWith(final_path + '.'));
        EXPECT_TRUE(file.path().endsWith(PENDING_SUFFIX));
        EXPECT_EQ(test::rights_of(file.path()), PRIVATE_FILE);
        test::write_file(file.path(), "whole");
        EXPECT_EQ(test::file_bytes(final_path), "older");
        file.put_in_place();
    }
    EXPECT_EQ(names(), QStringList{"copy.db"});
    EXPECT_EQ(test::file_bytes(final_path), "whole");
    EXPECT_EQ(test::rights_of(final_path), PRIVATE_FILE);
}

TEST_F(PendingFileTest, FileNeverPutInPlaceLeavesNothing)
{
    {
        PendingFile file(dir.filePath("copy.db"));
        test::write_file(file.path(), "half");
        test::write_file(file.path() + "-journal", "journal");
    }
    EXPECT_TRUE(names().isEmpty());
}

TEST_F(PendingFileTest, LeftoversOfWritersThatAreGoneAreRemoved)
{
    const PendingFile held(dir.filePath("current.db"));
    test::write_file(dir.filePath("old.db.a1b2c3.part"), "left by a crash");
    test::write_file(dir.filePath("old.db.a1b2c3.part-journal"), "its journal");
    test::write_file(dir.filePath("kept.db"), "a backup");
    remove_leftovers(dir.path());
    EXPECT_EQ(names(), QStringList({QFileInfo(held.path()).fileName(), "kept.db"}));
}

}  // namespace
}  // namespace qm::platform
