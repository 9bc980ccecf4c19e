/*
 * Calls create_private_file twice on one path: the first call makes the file and returns true, the
 * second returns false.
 */
#include "base/private_files.h"

#include "base/paths.h"

#include "support/data_folder.h"
#include "support/file_rights.h"

#include <QFile>

namespace qm {
namespace {

using PrivateFilesTest = test::DataFolderTest;

TEST_F(PrivateFilesTest, NewFileIsTheOwnersAndAnExistingOneIsLeftAlone)
{
    const QString path = join_path(folder(), "new.db");
    EXPECT_TRUE(create_private_file(path));
    EXPECT_EQ(test::rights_of(path), PRIVATE_FILE);
    // The rights are widened in between, so a second call that reset them would be noticed.
    ASSERT_TRUE(QFile::setPermissions(path, test::READABLE_FILE));
    EXPECT_FALSE(create_private_file(path));
    EXPECT_EQ(test::rights_of(path), test::READABLE_FILE);
}

}  // namespace
}  // namespace qm
