/*
 * Points two environment variables at fresh temporary folders, then creates the database, and
 * gives the variables back in reverse order. The signed-in fixture wraps this: it sets the user
 * after the base set-up and clears it before the base tear-down.
 */
#include "support/data_folder.h"

#include "core/access.h"
#include "db/database.h"

#include <utility>

namespace qm::test {

void DataFolderTest::SetUp()
{
    ASSERT_TRUE(dir_.isValid());
    ASSERT_TRUE(config_dir_.isValid());
    env_ = std::make_unique<ScopedEnv>("QUILLMERE_DATA_DIR", dir_.path().toUtf8());
    config_env_ = std::make_unique<ScopedEnv>("XDG_CONFIG_HOME", config_dir_.path().toUtf8());
    // Comes after both variables are set, so that the database lands in this test's folder.
    db::initialize_database();
}

void DataFolderTest::TearDown()
{
    config_env_.reset();
    env_.reset();
}

SignedInTest::SignedInTest(QString username, QString role)
    : username_(std::move(username)), role_(std::move(role))
{
}

void SignedInTest::SetUp()
{
    DataFolderTest::SetUp();
    set_current_user(username_, role_);
}

void SignedInTest::TearDown()
{
    set_current_user(std::nullopt, std::nullopt);
    DataFolderTest::TearDown();
}

}  // namespace qm::test
