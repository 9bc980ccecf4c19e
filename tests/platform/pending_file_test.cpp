/*
 * Follows a pending file through its life: it is made beside its final path, written through
 * path(), and then either takes the final name or disappears with its object. The last test covers
 * pending files whose writer ended without doing either, which a separate sweep of the folder
 * removes.
 */
#include "platform/pending_file.h"

#include "base/errors.h"
#include "base/private_files.h"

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
    // Sorted by name, so whole lists can be compared, and with hidden files, so that no leftover
    // is missed.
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
        // A companion file named after the pending one with "-journal" added must go too.
        test::write_file(file.path() + "-journal", "journal");
    }
    EXPECT_TRUE(names().isEmpty());
}

TEST_F(PendingFileTest, KeptInPlaceNeverTakesTheNameOfAFile)
{
    const QString final_path = dir.filePath("copy.db");
    test::write_file(final_path, "first");
    PendingFile file(final_path);
    test::write_file(file.path(), "second");
    EXPECT_THROW(file.put_in_place(Existing::Kept), OsError);
    EXPECT_EQ(test::file_bytes(final_path), "first");

    QFile::remove(final_path);
    // The refusal above didn't use up the pending file: once the name is free, the same object can
    // still be put in place.
    file.put_in_place(Existing::Kept);
    EXPECT_EQ(test::file_bytes(final_path), "second");
    EXPECT_EQ(names(), QStringList{"copy.db"});
}

TEST_F(PendingFileTest, OnlyOwnLeftoversOfWritersThatAreGoneAreRemoved)
{
    // Its target ends in ".db" as well, so only its being held keeps it from removal.
    const PendingFile held(dir.filePath("current.db"));
    // The form is the target's name, a dot, six letters or digits and ".part", with an optional
    // "-journal".
    const QStringList gone = {"old.db.a1B2c3.part", "old.db.a1B2c3.part-journal"};
    // Another program's files of the same ending, and names that are no temporary ones.
    const QStringList others = {"holiday.mp4.part", "notes.txt.x1y2z3.part", "old.db.a1-2c3.part",
                                ".part", "kept.db"};
    for (const QString& name : gone + others) {
        test::write_file(dir.filePath(name), "left");
    }
    // The filter sees the target: "notes.txt.x1y2z3.part" has the right form, but "notes.txt" is
    // turned down. "old.db.a1-2c3.part" fails on its hyphen.
    remove_leftovers(dir.path(), [](const QString& target) { return target.endsWith(".db"); });
    QStringList expected = others;
    expected << QFileInfo(held.path()).fileName();
    expected.sort();
    EXPECT_EQ(names(), expected);
}

}  // namespace
}  // namespace qm::platform
