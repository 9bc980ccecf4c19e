#include "gui/program_work.h"

#include "base/local_time.h"
#include "core/access.h"
#include "core/backup.h"
#include "db/database.h"
#include "gui/backup_tab.h"
#include "gui/dashboard.h"
#include "gui/windows.h"

#include "support/data_folder.h"
#include "support/fake_dialogs.h"
#include "support/seed.h"

#include <QApplication>
#include <QProgressDialog>
#include <QTimer>

#include <gtest/gtest.h>

namespace qm::gui {
namespace {

class ProgramWorkTest : public test::DataFolderTest {
protected:
    void TearDown() override
    {
        set_current_user(std::nullopt, std::nullopt);
        DataFolderTest::TearDown();
    }

    test::FakeDialogs dialogs;
};

// The window by which the program's end says what it waits for, once there is one.
QProgressDialog* closing_window()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* closing = qobject_cast<QProgressDialog*>(window);
            closing && closing->objectName() == u"closing") {
            return closing;
        }
    }
    return nullptr;
}

// The dashboard is closed while its restore waits for another program's write lock: the
// event loop ends, and the program's end says what it waits for and waits until the
// restore has put the records in place; nothing waits on the window's thread meanwhile.
TEST_F(ProgramWorkTest, ADashboardClosedDuringARestoreEndsOnceTheRestoreHasEnded)
{
    test::seed_employee("E1", "Ann", "Bee");
    const QString chosen = backup_database("chosen");
    test::seed_employee("E2", "Sipho", "Dlamini");
    ProgramWork work(local_now);  // the program's own, the test's meanwhile
    auto* dashboard = new_window<Dashboard>(QStringLiteral("alice"), QStringLiteral("admin"));
    dashboard->show();
    auto writer = std::make_unique<db::Connection>(db::get_connection());
    writer->exec("BEGIN IMMEDIATE");
    dialogs.files.push_back(chosen);
    dialogs.answers.push_back(true);
    dashboard->findChild<BackupTab*>()->restore();
    ASSERT_TRUE(work.backups().busy());

    QString told;
    QTimer looking;
    QObject::connect(&looking, &QTimer::timeout, [&] {
        if (QProgressDialog* closing = closing_window(); closing && writer) {
            told = closing->labelText();
            writer.reset();  // the other program's write goes, and the restore goes on
        }
    });
    looking.start(10);
    QTimer::singleShot(0, dashboard, [dashboard] { dashboard->close(); });
    EXPECT_EQ(run_to_the_end(work), 0);

    EXPECT_FALSE(tasks_running());
    EXPECT_TRUE(told.startsWith("Quillmere closes once this has ended:\n")) << told.toStdString();
    EXPECT_EQ(test::count_rows("employees"), 1);  // the restored records
    EXPECT_TRUE(dialogs.messages.empty());        // its tab went with the dashboard
    EXPECT_EQ(closing_window(), nullptr);
}

}  // namespace
}  // namespace qm::gui
