/*
 * Runs the functions that write whole files against a real temporary folder, checking both the
 * content under the final name and what else is in the folder. Listings include hidden files, so a
 * temporary file left behind by a success or a failure makes a test fail. Failures are provoked
 * for real, with a missing folder, a folder in the file's place, no free descriptors and a folder
 * without write permission, and the exact message is compared.
 */
#include "platform/new_file.h"

#include "base/errors.h"
#include "base/private_files.h"
#include "platform/pending_file.h"
#include "support/bound_account.h"
#include "support/file_rights.h"
#include "support/qt_printers.h"
#include "support/refusal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace qm::platform {
namespace {

// A file that can't be opened gives a marker text, so it isn't mistaken for an empty one.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

TEST(ReplaceFile, WritesANewFileAndReplacesAnOldOneKeepingItsPermissions)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("report.pdf");
    replace_file(path, "first");
    EXPECT_EQ(contents(path), "first");

    // The group may read, so a replacement that came out with owner-only rights would be noticed.
    const QFile::Permissions mode = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;  // 0640
    ASSERT_TRUE(QFile::setPermissions(path, mode));
    replace_file(path, "second, and longer than the first");
    EXPECT_EQ(contents(path), "second, and longer than the first");
    // QFileInfo also reports the current user's rights in flags of their own; the mask drops them
    // and leaves the nine owner, group and other bits to compare.
    const QFile::Permissions everyone = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                        | QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup
                                        | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    EXPECT_EQ(QFileInfo(path).permissions() & everyone, mode);
    // Nothing but the file itself is left in the folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"report.pdf"});
}

TEST(ReplaceFile, ReplacesASymbolicLinkWithoutWritingThroughIt)
{
    QTemporaryDir dir;
    const QString elsewhere = dir.filePath("elsewhere.txt");
    replace_file(elsewhere, "untouched");
    const QString link = dir.filePath("report.pdf");
    ASSERT_TRUE(QFile::link(elsewhere, link));
    replace_file(link, "new");
    EXPECT_FALSE(QFileInfo(link).isSymLink());
    EXPECT_EQ(contents(link), "new");
    EXPECT_EQ(contents(elsewhere), "untouched");
    // A link's own mode lets everyone do anything: the new file has the mode of any new one.
    EXPECT_EQ(test::rights_of(link), test::rights_of(elsewhere));
}

TEST(ReplaceFile, AFailureGivesTheSystemsMessageAndLeavesNothing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir("a folder"));
    struct Case {
        QString path;
        std::string message;
    };
    // The two paths fail at different steps: nothing can be created in a missing folder, while a
    // folder that already has the name is reported as a failure to store.
    const Case cases[] = {
        {dir.filePath("missing/report.pdf"),
         "Could not create " + dir.filePath("missing/report.pdf").toStdString()
             + ": No such file or directory"},
        {dir.filePath("a folder"),
         "Could not store " + dir.filePath("a folder").toStdString() + ": Is a directory"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(test::refusal_of<OsError>([&] { replace_file(c.path, "content"); }), c.message);
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"a folder"});
    // The folder in the way must not have received the content or a temporary file either.
    EXPECT_TRUE(QDir(dir.filePath("a folder")).isEmpty());
}

// The file that can't be made is the new one beside the file already there, in its folder.
TEST(ReplaceFile, ACopyThatCannotBeMadeBesideAFileThereNamesTheFolder)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("existing.pdf");
    replace_file(path, "old");
    {
        // No descriptor left for the new file, whoever runs the test.
        const int next = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        // The system hands out the lowest free descriptor, so all those below this number are in
        // use.
        ASSERT_GE(next, 0);
        ::close(next);
        rlimit saved{};
        ::getrlimit(RLIMIT_NOFILE, &saved);
        // A limit of n allows descriptors 0 to n - 1: if next is 5, then 0 to 4 are taken and the
        // next open fails. The hard limit stays as it was, so that the soft one can be raised
        // again without special rights.
        const rlimit none{rlim_t(next), saved.rlim_max};
        ::setrlimit(RLIMIT_NOFILE, &none);
        // Kept in a string and compared only after the limit is restored, so that reporting a
        // mismatch doesn't run short of descriptors.
        const std::string refusal = test::refusal_of<OsError>([&] { replace_file(path, "new"); });
        ::setrlimit(RLIMIT_NOFILE, &saved);
        EXPECT_EQ(refusal, "Could not create a file in " + dir.path().toStdString()
                               + ": Too many open files");
    }
    // A folder that its owner may not write.
    test::give_to_bound_account(dir.path());
    // Read and execute without write: names can be listed and looked up, but no entry can be
    // added.
    ASSERT_TRUE(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner));
    // Permission bits don't stop the superuser, so the refusals are provoked under the bound
    // account. With a file already at the path the message names the folder; with none it names
    // the path itself.
    test::as_bound_account(dir.path(), [&] {
        EXPECT_EQ(test::refusal_of<OsError>([&] { replace_file(path, "new"); }),
                  "Could not create a file in " + dir.path().toStdString() + ": Permission denied");
        EXPECT_EQ(test::refusal_of<OsError>([&] { replace_file(dir.filePath("new.pdf"), "new"); }),
                  "Could not create " + dir.filePath("new.pdf").toStdString() + ": Permission denied");
    });
    // Write permission is needed again for the temporary folder to be removed with its content.
    ASSERT_TRUE(QFile::setPermissions(dir.path(), test::OPEN_FOLDER));
    EXPECT_EQ(contents(path), "old");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"existing.pdf"});
}

TEST(CreateNewFile, MakesAPrivateFileOnlyWhereNoneHasItsName)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("user.secret");
    EXPECT_TRUE(create_new_file(path, "first"));
    // A name already taken is an ordinary answer, false, and not an exception; the first content
    // stays.
    EXPECT_FALSE(create_new_file(path, "second"));
    EXPECT_EQ(contents(path), "first");
    EXPECT_EQ(test::rights_of(path), PRIVATE_FILE);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"user.secret"});
}

// A temporary name made by adding to a full-length name would pass the 255-byte limit, so the name
// has to be shortened. The second name has just 129 characters but 254 bytes, which catches a
// length counted in characters.
TEST(TemporaryFiles, ANameAsLongAsAllowedStillGetsItsTemporaryFile)
{
    QTemporaryDir dir;
    // 255 bytes of plain letters, and 254 bytes of a letter written in two bytes each.
    const QStringList names = {QString(251, u'a') + ".pdf", QString(125, u'\u00e9') + ".pdf"};
    for (const QString& name : names) {
        const QString path = dir.filePath(name);
        ASSERT_NO_THROW(replace_file(path, "replaced")) << name.size();
        EXPECT_EQ(contents(path), "replaced");
        ASSERT_TRUE(QFile::remove(path));
        EXPECT_TRUE(create_new_file(path, "created"));
        EXPECT_EQ(contents(path), "created");
        ASSERT_TRUE(QFile::remove(path));
        {
            // Nothing is written here, so an empty file takes the name. The block ends the
            // object's life before the folder is listed.
            PendingFile pending(path);
            pending.put_in_place();
        }
        EXPECT_TRUE(QFileInfo(path).isFile());
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{name});
        ASSERT_TRUE(QFile::remove(path));
    }
}

}  // namespace
}  // namespace qm::platform
