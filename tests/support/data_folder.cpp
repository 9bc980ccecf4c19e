#include "support/data_folder.h"

#include "db/database.h"

namespace qm::test {

void DataFolderTest::SetUp()
{
    ASSERT_TRUE(dir_.isValid());
    env_ = std::make_unique<ScopedEnv>("QUILLMERE_DATA_DIR", dir_.path().toUtf8());
    db::initialize_database();
}

void DataFolderTest::TearDown()
{
    env_.reset();
}

}  // namespace qm::test
