/*
 * Composes the texts that tell of a damaged database and works out who can answer them.
 * damage_notice_text joins what is wrong, the newest good backup if there is one, and SQLite's
 * finding, and can end in a question; damage_reason gives a shorter text without one. A window is
 * marked with its Answerer through a property, which answerer_at finds by walking up from a
 * widget. The two texts share helpers, so they describe the ways back in the same words.
 */
#include "gui/damage_notice.h"

#include "base/paths.h"
#include "core/access.h"

#include <QVariant>
#include <QWidget>

namespace qm::gui {
namespace {

// The property by which a window is marked with who answers its notices.
constexpr char ANSWERER_PROPERTY[] = "damage_notice_answerer";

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
// administrator at the dashboard.
QString ways_back(bool from_settings)
{
    return QStringLiteral("Quillmere offers to put it back each time it starts")
           + (from_settings ? QStringLiteral(", and an administrator can also do it from "
                                             "Settings, Backups, \"Restore from a file...\".")
                            : QStringLiteral("."));
}

// An administrator can restore from Settings once signed in, or as signed in now, while
// the database still opens.
bool settings_way_works(const DatabaseDamage& damage, bool may_restore)
{
    // A database that can't be opened rules Settings out, even for a user who may restore. While
    // it opens, one of the two is enough: the accounts could be read, or the present user may
    // restore.
    return damage.opens && (damage.accounts_read || may_restore);
}

}  // namespace

bool signs_in_first(const DatabaseDamage& damage, Answerer answerer)
{
    // One who may restore already needs no sign-in; from the others it is asked only while the
    // accounts are readable.
    return answerer != Answerer::MayRestore && damage.accounts_readable();
}

QString damage_notice_text(const DatabaseDamage& damage, Answerer answerer, bool asking)
{
    QString text = what_is_wrong(damage.opens) + QStringLiteral("\n\n");
    if (answerer == Answerer::Terminal) {
        text += QStringLiteral("Please tell a manager.\n\n");
    }
    // Without a good backup the text ends here, so the question below is not added even when
    // `asking` is true.
    if (!damage.good_copy) {
        return text + no_good_copy() + QStringLiteral("\n\n") + sqlite_found(damage.finding);
    }
    text += good_copy_is(*damage.good_copy) + QStringLiteral("\n")
            + ways_back(settings_way_works(damage, answerer == Answerer::MayRestore))
            + QStringLiteral("\n\n") + sqlite_found(damage.finding);
    if (asking) {
        text += QStringLiteral("\n\nPut it back now? ")
                + (signs_in_first(damage, answerer)
                       ? QStringLiteral("An administrator signs in first. ")
                       : QString())
                + QStringLiteral("The damaged file is kept in the backups folder as a safety "
                                 "copy; whatever was recorded after that backup was made stays "
                                 "only in the safety copy.");
    }
    return text;
}

void answers_notices_as(QWidget& window, Answerer answerer)
{
    // Kept as an int, which answerer_at turns back into the enum.
    window.setProperty(ANSWERER_PROPERTY, static_cast<int>(answerer));
}

Answerer answerer_at(const QWidget* widget)
{
    // The nearest mark wins: a marked dialog answers for its own widgets, and an unmarked one
    // takes the mark of a parent further up. A null widget, or a chain without a mark, gives
    // MustSignIn, so a forgotten mark never counts as the right to restore.
    for (; widget != nullptr; widget = widget->parentWidget()) {
        const QVariant marked = widget->property(ANSWERER_PROPERTY);
        if (marked.isValid()) {
            return static_cast<Answerer>(marked.toInt());
        }
    }
    return Answerer::MustSignIn;
}

QString damage_reason(const QString& finding, const std::optional<DatabaseDamage>& known,
                      ToldAt at)
{
    QString reason = QStringLiteral("The database file is damaged. ");
    // Nothing is known yet, so the text promises the search's result instead of naming a backup.
    if (!known) {
        reason += QStringLiteral("Quillmere is looking for the newest good backup and will "
                                 "offer to put it back.");
    } else if (!known->good_copy) {
        reason += no_good_copy();
    } else {
        // The permission is asked for only when the text is told on a screen; told elsewhere, the
        // text leaves out the way through Settings.
        const bool signed_in_may_restore = at == ToldAt::Screen && can(Permission::SettingsManage);
        reason += good_copy_is(*known->good_copy) + u'\n'
                  + ways_back(at == ToldAt::Screen
                              && settings_way_works(*known, signed_in_may_restore));
    }
    // Shows the finding passed in, not the one kept in `known`.
    return reason + QStringLiteral("\n\n") + sqlite_found(finding);
}

}  // namespace qm::gui
