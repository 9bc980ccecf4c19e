/*
 * Takes whoever answers the notice from the question through any sign-in to the restore.
 * give_damage_notice picks the window and who answers there, and offer_good_copy does the rest. A
 * No, an abandoned sign-in or a failed restore each ends it with false, so true is reached only
 * after the restore has run without an exception.
 */
#include "gui/damage_offer.h"

#include "gui/backup_work.h"
#include "gui/dialogs.h"
#include "gui/manager_login.h"
#include "gui/restore_failure.h"
#include "gui/task.h"

#include <QApplication>
#include <QWidget>

namespace qm::gui {
namespace {

// An administrator's sign-in over `parent`, which only unlocks the putting back.
bool restorer_signed_in(QWidget* parent)
{
    ManagerLoginDialog sign_in(parent, ManagerLoginDialog::Unlocks::Restore);
    return sign_in.exec() == QDialog::Accepted;
}

// The window over which the notice is told: the active one, else the first one shown.
QWidget* notice_window()
{
    if (QWidget* active = QApplication::activeWindow()) {
        return active;
    }
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible()) {
            return window;
        }
    }
    return nullptr;
}

}  // namespace

bool offer_good_copy(QWidget* parent, const DatabaseDamage& damage, Answerer answerer)
{
    const QString title = QString::fromLatin1(DAMAGE_NOTICE_TITLE);
    if (!damage.good_copy) {
        warn(parent, damage_notice_text(damage, answerer), title);
        return false;
    }
    // Only damage with a good copy gets this far, as the text with its question requires.
    if (!dialogs().ask_yes_no(
            {.parent = parent, .title = title, .text = damage_notice_text(damage, answerer, true)})) {
        return false;
    }
    if (signs_in_first(damage, answerer) && !restorer_signed_in(parent)) {
        return false;
    }
    BackupWork& work = BackupWork::instance();
    try {
        wait_for(parent, QStringLiteral("Putting the newest good backup back..."),
                 [&work, &damage] {
                     // The turn is taken inside the task, so waiting for another copy to finish
                     // doesn't hold up the window's thread.
                     work.exclusively([&damage] { restore_database(*damage.good_copy); });
                 });
    } catch (...) {
        tell_failed_restore(parent, std::current_exception());
        return false;
    }
    inform(parent, QStringLiteral("Restored. Please open Quillmere again."),
           QStringLiteral("Restored"));
    return true;
}

bool give_damage_notice(const DatabaseDamage& damage)
{
    // An active dialog takes its answerer from its parents: one opened over an administrator's
    // dashboard gives MayRestore.
    QWidget* over = notice_window();
    return offer_good_copy(over, damage, answerer_at(over));
}

}  // namespace qm::gui
