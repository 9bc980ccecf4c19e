#include "base/private_files.h"

#include "base/paths.h"

#include "support/data_folder.h"
#include "support/file_rights.h"
#include "support/files.h"

#include <QDir>
#include <QFile>

namespace qm {
namespace {

using Rights = QFileDevice::Permissions;

const Rights READABLE = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;

class PrivateFilesTest : public test::DataFolderTest {
protected:
    static void make(const QString& path, Rights rights)
    {
        test::write_file(path, {});
        ASSERT_TRUE(QFile::setPermissions(path, rights));
    }
};

TEST_F(PrivateFilesTest, NewFileIsTheOwnersAndAnExistingOneIsLeftAlone)
{
    const QString path = join_path(folder(), "new.db");
    EXPECT_TRUE(create_private_file(path));
    EXPECT_EQ(test::rights_of(path), PRIVATE_FILE);
    ASSERT_TRUE(QFile::setPermissions(path, READABLE));
    EXPECT_FALSE(create_private_file(path));
    EXPECT_EQ(test::rights_of(path), READABLE);
}

}  // namespace
}  // namespace qm
