/*
 * Checks that sealed bytes come back only for the user who sealed them, and that damaged or empty
 * input throws. A user here is just a temporary XDG_CONFIG_HOME, so changing that variable
 * switches users within one process.
 */
#include "platform/user_protection.h"

#include "support/scoped_env.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include "support/qt_printers.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace qm::platform {
namespace {

TEST(UserProtection, OnlyTheSameUserTurnsTheBytesBack)
{
    QTemporaryDir first_user;
    QTemporaryDir second_user;
    const QByteArray secret("0123456789abcdef0123456789abcdef0123456789ab");
    QByteArray sealed;
    {
        test::ScopedEnv env("XDG_CONFIG_HOME", first_user.path().toUtf8());
        sealed = protect_for_user(secret);
        EXPECT_FALSE(sealed.contains(secret));
        EXPECT_EQ(unprotect_for_user(sealed), secret);
        EXPECT_NE(protect_for_user(secret), sealed);
        const QFileInfo file(user_secret_path());
        EXPECT_EQ(file.size(), 32);
        // With the owner's read and write bits masked out nothing may remain: 0600 leaves nothing,
        // 0640 would leave ReadGroup.
        EXPECT_EQ(file.permissions() & ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser
                                         | QFile::WriteUser),
                  QFile::Permissions());
        EXPECT_EQ(QFileInfo(file.path()).permissions() & (QFile::ReadGroup | QFile::ReadOther),
                  QFile::Permissions());
    }
    test::ScopedEnv env("XDG_CONFIG_HOME", second_user.path().toUtf8());
    EXPECT_THROW(unprotect_for_user(sealed), std::runtime_error);
    // The second user seals something too, so the refusal is tried both before and after that.
    protect_for_user("another secret");
    EXPECT_THROW(unprotect_for_user(sealed), std::runtime_error);
}

TEST(UserProtection, DamagedDataIsRefused)
{
    QTemporaryDir user;
    test::ScopedEnv env("XDG_CONFIG_HOME", user.path().toUtf8());
    QByteArray sealed = protect_for_user("secret text");
    // Flipping the lowest bit of the last byte keeps the length, so only the content shows the
    // damage.
    sealed[sealed.size() - 1] = static_cast<char>(sealed[sealed.size() - 1] ^ 1);
    EXPECT_THROW(unprotect_for_user(sealed), std::runtime_error);
    EXPECT_THROW(unprotect_for_user(QByteArray()), std::runtime_error);
}

}  // namespace
}  // namespace qm::platform
