#include "gui/damage_notice.h"

#include "gui/dialogs.h"

namespace qm::gui {

QString damage_notice_text(const DatabaseDamage& damage)
{
    const QString found =
        QStringLiteral("Quillmere found its database damaged, so today's backup was not made:\n")
        + damage.finding + QStringLiteral("\n\nRecords may fail to save until a good backup is "
                                          "put back.\n\n");
    if (!damage.good_copy) {
        return found + QStringLiteral("No backup in the backups folder passes the check. Please "
                                      "copy the whole data folder somewhere safe and ask for "
                                      "help before more is recorded.");
    }
    return found + QStringLiteral("The newest backup that passes the check is:\n")
           + *damage.good_copy
           + QStringLiteral("\n\nTo put it back, sign in as an administrator, open Settings, "
                            "then Backups, press \"Restore from a file...\" and choose that "
                            "file.");
}

void show_damage_notice(const DatabaseDamage& damage)
{
    warn(nullptr, damage_notice_text(damage), QString::fromLatin1(DAMAGE_NOTICE_TITLE));
}

}  // namespace qm::gui
