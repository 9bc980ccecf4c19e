#include "gui/damage_notice.h"

#include "base/paths.h"
#include "gui/actions.h"
#include "gui/backup_work.h"
#include "gui/dialogs.h"
#include "gui/waiting.h"

namespace qm::gui {
namespace {

QString what_is_wrong(bool opens)
{
    return opens ? QStringLiteral("Quillmere's database file is damaged:\n%1\n\nSome records may "
                                  "not show or save until a good backup is put back.")
                       .arg(db_path())
                 : QStringLiteral("Quillmere can't open its database, because the file is "
                                  "damaged:\n%1\n\nNothing can be shown or recorded until a good "
                                  "backup is put back.")
                       .arg(db_path());
}

QString sqlite_found(const QString& finding)
{
    return QStringLiteral("What SQLite found, for whoever repairs the file:\n") + finding;
}

QString no_good_copy()
{
    return QStringLiteral("No backup in the backups folder passes the check. Please copy the "
                          "whole data folder somewhere safe and ask for help before more is "
                          "recorded.");
}

QString good_copy_is(const QString& path)
{
    return QStringLiteral("The newest backup that passes the check is:\n") + path;
}

// The way back that needs nothing of the damaged file, and the one that needs an
// administrator who can still sign in.
QString ways_back(bool from_settings)
{
    return QStringLiteral("Quillmere offers to put it back each time it starts")
           + (from_settings ? QStringLiteral(", and an administrator can also do it from "
                                             "Settings, Backups, \"Restore from a file...\".")
                            : QStringLiteral("."));
}

QString notice(const DatabaseDamage& damage, bool asking)
{
    QString text = what_is_wrong(damage.opens) + QStringLiteral("\n\n");
    if (!damage.good_copy) {
        return text + no_good_copy() + QStringLiteral("\n\n") + sqlite_found(damage.finding);
    }
    text += good_copy_is(*damage.good_copy) + QStringLiteral("\n") + ways_back(damage.opens)
            + QStringLiteral("\n\n") + sqlite_found(damage.finding);
    if (asking) {
        text += QStringLiteral("\n\nPut it back now? The damaged file is kept in the backups "
                               "folder as a safety copy; whatever was recorded after that backup "
                               "was made stays only in the safety copy.");
    }
    return text;
}

}  // namespace

QString damage_notice_text(const DatabaseDamage& damage)
{
    return notice(damage, false);
}

QString damage_reason(const QString& finding, const std::optional<DatabaseDamage>& known,
                      ToldAt at)
{
    QString reason = QStringLiteral("The database file is damaged. ");
    if (!known) {
        reason += QStringLiteral("Quillmere is looking for the newest good backup and will "
                                 "offer to put it back.");
    } else if (!known->good_copy) {
        reason += no_good_copy();
    } else {
        reason += good_copy_is(*known->good_copy) + u'\n'
                  + ways_back(known->opens && at == ToldAt::Screen);
    }
    return reason + QStringLiteral("\n\n") + sqlite_found(finding);
}

bool offer_good_copy(QWidget* parent, const DatabaseDamage& damage)
{
    const QString title = QString::fromLatin1(DAMAGE_NOTICE_TITLE);
    if (!damage.good_copy) {
        warn(parent, damage_notice_text(damage), title);
        return false;
    }
    if (!dialogs().ask_yes_no({.parent = parent, .title = title, .text = notice(damage, true)})) {
        return false;
    }
    try {
        wait_for(parent, QStringLiteral("Putting the newest good backup back..."),
                 [&damage] {
                     BackupWork::instance().exclusively([&damage] { restore_database(*damage.good_copy); });
                 });
    } catch (...) {
        warn(parent,
             failure_text(
                 QStringLiteral("The backup could not be restored; the records were not replaced.")),
             QStringLiteral("Restore failed"));
        return false;
    }
    inform(parent, QStringLiteral("Restored. Please open Quillmere again."),
           QStringLiteral("Restored"));
    return true;
}

}  // namespace qm::gui
