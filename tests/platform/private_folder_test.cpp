#include "platform/private_folder.h"

#include "core/errors.h"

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

namespace qm::platform {
namespace {

class PrivateFolderTest : public ::testing::Test {
protected:
    QTemporaryDir temp;
    test::ScopedEnv env{"TMPDIR", QFile::encodeName(temp.path())};
};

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
            QDir(path).mkdir("inner");
            QFile file(QDir(path).filePath("inner/copy.pdf"));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        EXPECT_FALSE(QFileInfo::exists(path));
    }
}

TEST_F(PrivateFolderTest, AFolderThatCannotBeMadeIsAnOperatingSystemError)
{
    const test::ScopedEnv missing("TMPDIR", QFile::encodeName(temp.filePath("missing")));
    EXPECT_THROW(PrivateFolder("quillmere_"), OsError);
}

TEST_F(PrivateFolderTest, FilePathsStayDirectlyInsideTheFolder)
{
    const PrivateFolder folder("quillmere_");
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
