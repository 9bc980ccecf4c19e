/*
 * Checks folders that live as long as their object, and the sweep that clears those whose program
 * ended without removing them. The fixture points TMPDIR at a folder of its own, so both work
 * there and not in the system's temporary folder. The sweep is tried on a folder left by a killed
 * child process, among look-alikes that must survive. The remaining tests cover a folder that
 * can't be made and the file names a folder accepts.
 */
#include "platform/private_folder.h"

#include "base/errors.h"

#include "support/bound_account.h"
#include "support/qt_printers.h"
#include "support/scoped_env.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <set>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace qm::platform {
namespace {

class PrivateFolderTest : public ::testing::Test {
protected:
    // Must be declared before env, which reads its path; env is also destroyed first, while the
    // folder still exists.
    QTemporaryDir temp;
    test::ScopedEnv env{"TMPDIR", QFile::encodeName(temp.path())};
};

// The mask drops the file type and keeps the permission and special bits, so a plain owner-only
// folder gives exactly 0700.
mode_t mode_of(const QString& path)
{
    struct stat info {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0) << path.toStdString();
    return info.st_mode & 07777;
}

TEST_F(PrivateFolderTest, ANewOwnerOnlyFolderUnderARandomNameRemovedWithItsFiles)
{
    const QRegularExpression name("^quillmere_[a-z0-9_]{8}$");
    std::set<QString> seen;
    for (int i = 0; i < 20; ++i) {
        QString path;
        {
            const PrivateFolder folder("quillmere_");
            path = folder.path();
            EXPECT_EQ(QFileInfo(path).absolutePath(), QFileInfo(temp.path()).absoluteFilePath());
            EXPECT_TRUE(name.match(QFileInfo(path).fileName()).hasMatch()) << path.toStdString();
            EXPECT_EQ(mode_of(path), mode_t(0700));
            EXPECT_TRUE(seen.insert(path).second);
            // A folder within the folder, so that removal has to go deeper than one level.
            QDir(path).mkdir("inner");
            QFile file(QDir(path).filePath("inner/copy.pdf"));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        EXPECT_FALSE(QFileInfo::exists(path));
    }
}

TEST_F(PrivateFolderTest, OnlyFoldersThatNoProgramHoldsAnyLongerAreRemovedAsLeftovers)
{
    const QDir base(temp.path());
    test::give_to_bound_account(temp.path());
    // Another account's folder, which only the superuser can give away: an id of no account,
    // neither the one that runs the tests nor the one the superuser runs them as.
    constexpr uid_t SOMEONE_ELSE = test::NOBODY - 1;
    ASSERT_TRUE(base.mkdir("quillmere_someones"));
    // Without the right to change owners chown fails and this is false. It is also false when the
    // tests run as that very id, since the folder would then be their own.
    const bool given_away = ::geteuid() != SOMEONE_ELSE
                            && ::chown(QFile::encodeName(base.filePath("quillmere_someones")).constData(),
                                       SOMEONE_ELSE, SOMEONE_ELSE)
                                   == 0;
    if (!given_away) {
        // Still owned by the tests, it would pass for a real leftover: "someones" has the eight
        // lower-case letters of a random part.
        ASSERT_TRUE(base.rmdir("quillmere_someones"));
    }

    test::as_bound_account(temp.path(), [&] {
        // A folder with a copy in it, left by a program that was killed.
        const QString told = temp.filePath("left.txt");
        // The child is a program of its own that ends while its folder exists. It writes the path
        // to a file, since its memory isn't shared with the parent.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            const PrivateFolder folder("quillmere_");
            QFile copy(QDir(folder.path()).filePath("1_offer.pdf"));
            QFile path(told);
            const bool written = copy.open(QIODevice::WriteOnly)
                                 && path.open(QIODevice::WriteOnly)
                                 && path.write(QFile::encodeName(folder.path())) > 0;
            // Closed by hand because _exit runs no destructors, and the buffered path would be
            // lost.
            path.close();
            ::_exit(written ? 0 : 1);  // without removing the folder
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        QFile told_file(told);
        ASSERT_TRUE(told_file.open(QIODevice::ReadOnly));
        const QString left = QFile::decodeName(told_file.readAll());
        ASSERT_TRUE(QFileInfo(left).isDir());

        // What stays: a folder still in use, another account's, and whatever only looks alike.
        const PrivateFolder in_use("quillmere_");
        // In turn: held by a living object, a random part of three characters instead of eight,
        // capitals, and a hyphen where the prefix has an underscore.
        QStringList kept = {QFileInfo(in_use.path()).fileName(), "quillmere_abc",
                            "quillmere_ABCDEFGH", "quillmere-selftest-abcdef"};
        for (const QString& name : kept.mid(1)) {
            ASSERT_TRUE(base.mkdir(name));
        }
        if (given_away) {
            kept << "quillmere_someones";
        }
        // "a_file_x" and "linked_x" both have eight fitting characters, so these two must be
        // spared for being a file and a link, not for their names.
        QFile file(base.filePath("quillmere_a_file_x"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(base.mkdir("target"));
        ASSERT_TRUE(QFile::link(base.filePath("target"), base.filePath("quillmere_linked_x")));
        kept << "quillmere_a_file_x" << "quillmere_linked_x" << "target";

        remove_abandoned_folders("quillmere_");
        EXPECT_FALSE(QFileInfo::exists(left));
        // QFileInfo follows links, so the linked name passes only if its target is still there
        // too.
        for (const QString& name : kept) {
            EXPECT_TRUE(QFileInfo(base.filePath(name)).exists()) << name.toStdString();
        }
    });
}

TEST_F(PrivateFolderTest, AFolderThatCannotBeMadeIsAnOperatingSystemError)
{
    // Overrides the fixture's TMPDIR with a path where no folder exists; it must be refused, not
    // created.
    const test::ScopedEnv missing("TMPDIR", QFile::encodeName(temp.filePath("missing")));
    EXPECT_THROW(PrivateFolder("quillmere_"), OsError);
}

TEST_F(PrivateFolderTest, FilePathsStayDirectlyInsideTheFolder)
{
    const PrivateFolder folder("quillmere_");
    // Dots are harmless as part of a longer name, as in "12_..". A separator is refused even in
    // "x/../12_offer.pdf", which would lead back into the folder.
    const std::pair<const char*, bool> cases[] = {
        {"12_offer.pdf", true},  {"12_..", true},   {"a\\b.pdf", true},  // no separator here
        {"", false},             {".", false},      {"..", false},
        {"../12_offer.pdf", false}, {"sub/12_offer.pdf", false}, {"/etc/passwd", false},
        {"x/../12_offer.pdf", false},
    };
    for (const auto& [name, inside] : cases) {
        const std::optional<QString> path = folder.file_path(QString::fromUtf8(name));
        EXPECT_EQ(path.has_value(), inside) << name;
        if (path) {
            EXPECT_EQ(*path, QDir(folder.path()).filePath(QString::fromUtf8(name)));
        }
    }
}

}  // namespace
}  // namespace qm::platform
