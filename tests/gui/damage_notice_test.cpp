#include "gui/damage_notice.h"

#include "support/fake_dialogs.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace qm::gui {
namespace {

TEST(DamageNotice, SaysWhatWasFoundAndHowToPutTheNewestGoodCopyBack)
{
    const QString found = "Quillmere found its database damaged, so today's backup was not "
                          "made:\nwrong # of entries in index idx_clock_emp_time\n\nRecords "
                          "may fail to save until a good backup is put back.\n\n";
    struct Case {
        std::optional<QString> good_copy;
        QString text;
    };
    const std::vector<Case> cases = {
        {"/data/backups/quillmere_2026-11-03_071502_auto.db",
         found + "The newest backup that passes the check is:\n"
                 "/data/backups/quillmere_2026-11-03_071502_auto.db\n\nTo put it back, sign "
                 "in as an administrator, open Settings, then Backups, press \"Restore from a "
                 "file...\" and choose that file."},
        {std::nullopt,
         found + "No backup in the backups folder passes the check. Please copy the whole data "
                 "folder somewhere safe and ask for help before more is recorded."},
    };
    for (const Case& c : cases) {
        const test::FakeDialogs dialogs;
        show_damage_notice({"wrong # of entries in index idx_clock_emp_time", c.good_copy});
        ASSERT_EQ(dialogs.messages.size(), 1u);
        EXPECT_EQ(dialogs.messages[0].kind, MessageKind::Warning);
        EXPECT_EQ(dialogs.messages[0].title, "The database is damaged");
        EXPECT_EQ(dialogs.messages[0].text, c.text);
    }
}

}  // namespace
}  // namespace qm::gui
