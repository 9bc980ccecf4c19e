#include "gui/daily_copy.h"

#include "base/paths.h"
#include "core/backup.h"
#include "gui/backup_tab.h"
#include "gui/backup_work.h"
#include "gui/damage_offer.h"
#include "gui/damage_watch.h"

#include "support/damaged_index.h"
#include "support/data_folder.h"
#include "support/fake_dialogs.h"
#include "support/files.h"
#include "support/screens.h"
#include "support/seed.h"

#include <QDir>
#include <QSignalSpy>
#include <QTimer>

#include <gtest/gtest.h>

namespace qm::gui {
namespace {

class DailyCopyTest : public test::DataFolderTest {
protected:
    static QStringList automatic_copies()
    {
        return QDir(backups_dir()).entryList({"*_auto.db"}, QDir::Files, QDir::Name);
    }

    // What the copy's timer does each minute, and the copy or check it starts, to its end.
    static void look(DailyCopy& copy)
    {
        QSignalSpy done(&copy, &DailyCopy::done);
        QMetaObject::invokeMethod(copy.findChild<QTimer*>(), "timeout");
        ASSERT_TRUE(done.wait(30000)) << "no copy was made";
    }

    test::FakeDialogs dialogs;
    DamageWatch watch{give_damage_notice};
};

// A terminal left running from one day to the next makes each day's copy, prunes the old
// ones, and tells of damage, as a start does; within a day it makes no second copy.
TEST_F(DailyCopyTest, AProgramLeftRunningMakesTheCopyOfEachNewDay)
{
    const qint64 employee = test::seed_employee("E1", "Thandi", "Mokoena");
    for (int day = 1; day <= KEEP_AUTO_BACKUPS; ++day) {
        test::write_file(join_path(backups_dir(), QStringLiteral("quillmere_2026-10-%1_070000_auto.db")
                                                      .arg(day, 2, 10, QChar(u'0'))),
                         QByteArray());
    }
    QDateTime now(QDate(2026, 11, 2), QTime(7, 30));
    DailyCopy copy([&now] { return now; });
    EXPECT_EQ(copy.findChild<QTimer*>()->interval(), DailyCopy::LOOK_EVERY_MS);
    EXPECT_TRUE(copy.findChild<QTimer*>()->isActive());
    look(copy);
    QStringList copies = automatic_copies();
    ASSERT_EQ(copies.size(), KEEP_AUTO_BACKUPS);
    EXPECT_EQ(copies.last(), "quillmere_2026-11-02_073000_auto.db");
    EXPECT_EQ(copies.first(), "quillmere_2026-10-02_070000_auto.db");

    // Later the same day: nothing is started.
    now = now.addSecs(8 * 3600);
    QSignalSpy done(&copy, &DailyCopy::done);
    QMetaObject::invokeMethod(copy.findChild<QTimer*>(), "timeout");
    QCoreApplication::processEvents();
    EXPECT_EQ(done.count(), 0);
    EXPECT_EQ(automatic_copies(), copies);

    // Past midnight, with a record damaged since.
    test::seed_clock(employee, "2026-11-02 16:30:00", "OUT");
    test::damage_clock_index(db_path());
    now = QDateTime(QDate(2026, 11, 3), QTime(0, 1));
    QSignalSpy told(&watch, &DamageWatch::told);
    look(copy);
    EXPECT_EQ(automatic_copies(), copies);  // a damaged database gives no copy, and none goes
    ASSERT_TRUE(watch.known().has_value());
    EXPECT_EQ(watch.known()->finding, "wrong # of entries in index idx_clock_emp_time");
    EXPECT_EQ(watch.known()->good_copy, join_path(backups_dir(), copies.last()));
    ASSERT_TRUE(told.wait(30000));
    ASSERT_EQ(dialogs.questions.size(), 1u);
    EXPECT_EQ(dialogs.questions[0].title, "The database is damaged");
}

// "Back up now" is under way as the day begins: the day's copy is let wait, and the next
// look makes it.
TEST_F(DailyCopyTest, TheDaysCopyLetWaitForAnotherCopyIsMadeAtTheNextLook)
{
    BackupTab tab;
    DailyCopy copy([] { return QDateTime(QDate(2026, 11, 2), QTime(7, 30)); });
    QSignalSpy copied(&tab, &BackupTab::work_finished);
    test::find_button(&tab, "Back up now")->click();
    QSignalSpy done(&copy, &DailyCopy::done);
    copy.check_day();
    ASSERT_TRUE(copied.wait(30000));
    EXPECT_EQ(done.count(), 0);
    EXPECT_TRUE(automatic_copies().isEmpty());

    QMetaObject::invokeMethod(copy.findChild<QTimer*>(), "timeout");
    ASSERT_TRUE(BackupWork::instance().busy()) << "the next look made no copy";
    ASSERT_TRUE(done.wait(30000));
    EXPECT_EQ(automatic_copies(), QStringList({"quillmere_2026-11-02_073000_auto.db"}));
}

}  // namespace
}  // namespace qm::gui
