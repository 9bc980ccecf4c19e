#include "core/data_files.h"

#include "base/paths.h"
#include "base/private_files.h"

#include "support/data_folder.h"
#include "support/file_rights.h"
#include "support/files.h"

#include <QDir>
#include <QFile>

namespace qm {
namespace {

using Rights = QFileDevice::Permissions;

constexpr Rights READABLE = test::READABLE_FILE;

class DataFilesTest : public test::DataFolderTest {
protected:
    static void make(const QString& path, Rights rights)
    {
        test::write_file(path, {});
        ASSERT_TRUE(QFile::setPermissions(path, rights));
    }
};

TEST_F(DataFilesTest, DatabaseJournalsBackupsAndLogsAreTakenFromOthers)
{
    struct Case {
        QString path;
        Rights before;
        Rights after;
    };
    const QString backups = backups_dir();
    const QString logs = logs_dir();
    ASSERT_TRUE(QFile::setPermissions(logs, test::OPEN_FOLDER));
    const QString outside = join_path(folder(), "elsewhere.txt");
    make(outside, READABLE);
    ASSERT_TRUE(QFile::link(outside, join_path(backups, "quillmere_2020-01-03_000000.db")));
    const Rights READ_ONLY = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
    const std::vector<Case> cases = {
        // The database and its journals, whatever mode another program left them in.
        {db_path(), QFile::ReadOwner, PRIVATE_FILE},
        {db_path() + "-wal", READABLE | QFile::WriteGroup | QFile::WriteOther, PRIVATE_FILE},
        {db_path() + "-shm", READ_ONLY, PRIVATE_FILE},
        {db_path() + "-journal", PRIVATE_FILE | QFile::ExeOwner, PRIVATE_FILE},
        {join_path(backups, "quillmere_2020-01-01_000000.db"), READABLE, PRIVATE_FILE},
        // The owner's own rights of a backup stay as they were.
        {join_path(backups, "quillmere_2020-01-02_000000_auto.db"), READ_ONLY, QFile::ReadOwner},
        // Another program's files in a shared backups folder are its own.
        {join_path(backups, "notes.txt"), READABLE, READABLE},
        {join_path(backups, "OLD.DB"), READABLE, READABLE},
        {join_path(logs, "quillmere.log"), READABLE, PRIVATE_FILE},
        {join_path(logs, "quillmere.log.1"), READABLE, PRIVATE_FILE},
        {join_path(folder(), "documents.txt"), READABLE, READABLE},  // not a data file
    };
    for (const Case& c : cases) {
        make(c.path, c.before);
    }
    restrict_database_files();
    restrict_kept_files();
    for (const Case& c : cases) {
        EXPECT_EQ(test::rights_of(c.path), c.after) << c.path.toStdString();
    }
    EXPECT_EQ(test::rights_of(logs), PRIVATE_FOLDER);
    EXPECT_EQ(test::rights_of(outside), READABLE);  // a link is not followed out of the folder
}

// A logs folder that links to a folder of the user's elsewhere: that folder is theirs.
TEST_F(DataFilesTest, ALogsFolderThatIsALinkLeavesTheFolderItLinksToAsItWas)
{
    const QString logs = join_path(folder(), "logs");
    ASSERT_TRUE(QDir(logs).removeRecursively());
    const QString shared = join_path(folder(), "shared");
    ASSERT_TRUE(QDir().mkdir(shared));
    ASSERT_TRUE(QFile::setPermissions(shared, test::OPEN_FOLDER));
    ASSERT_TRUE(QFile::link(shared, logs));
    restrict_kept_files();
    EXPECT_EQ(test::rights_of(shared), test::OPEN_FOLDER);
}

}  // namespace
}  // namespace qm
