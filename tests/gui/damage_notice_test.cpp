/*
 * Checks the wording of the notice about a damaged database, and whether it is given as a question
 * or as a warning. The expected texts are put together from shared sentences, chosen by whether
 * the file still opens, whether a good backup is known, whether the accounts can be read and who
 * is there to answer. No file is really damaged: each case hands a description of the damage to
 * the text function and then to the offer, whose dialogs are captured.
 */
#include "gui/damage_notice.h"

#include "base/paths.h"
#include "core/backup.h"
#include "gui/damage_offer.h"

#include "support/data_folder.h"
#include "support/fake_dialogs.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace qm::gui {
namespace {

class DamageNoticeTest : public test::DataFolderTest {
protected:
    // No answer is queued in this test, so each question counts as declined and no restore is
    // reached.
    test::FakeDialogs dialogs;
};

// Two lines on purpose: SQLite's finding must come through with its line break, unchanged.
const QString FOUND = "*** in database main ***\nOn tree page 10 cell 0: Extends off end of page";

TEST_F(DamageNoticeTest, SaysInPlainWordsWhatIsWrongTheWaysBackThatWorkAndThenWhatSQLiteFound)
{
    // Only a name for the text to quote; the test makes no such file.
    const QString good = "/data/backups/quillmere_2026-11-03_071502_auto.db";
    const QString sqlite = "\n\nWhat SQLite found, for whoever repairs the file:\n" + FOUND;
    // The opening when the file can still be read, the third field of the damage being true. With
    // false the text opens with `unreadable` instead.
    const QString damaged = "Quillmere's database file is damaged:\n" + db_path()
                            + "\n\nSome records may not show or save until a good backup is put "
                              "back.\n\n";
    const QString unreadable = "Quillmere can't open its database, because the file is "
                               "damaged:\n" + db_path() + "\n\nNothing can be shown or recorded "
                               "until a good backup is put back.\n\n";
    const QString none = "No backup in the backups folder passes the check. Please copy the "
                         "whole data folder somewhere safe and ask for help before more is "
                         "recorded.";
    const QString good_is = "The newest backup that passes the check is:\n" + good;
    // The shorter sentence is for when nobody could sign in to reach Settings; `both_ways` is for
    // when somebody can, or already has.
    const QString at_start = "\nQuillmere offers to put it back each time it starts.";
    const QString both_ways = "\nQuillmere offers to put it back each time it starts, and an "
                              "administrator can also do it from Settings, Backups, \"Restore "
                              "from a file...\".";
    const QString kept = "The damaged file is kept in the backups folder as a safety copy; "
                         "whatever was recorded after that backup was made stays only in the "
                         "safety copy.";
    // Asked when the Yes is enough by itself, either because the person may restore or because no
    // sign-in is possible. `signing_in` is for when an administrator can still be asked to sign
    // in.
    const QString asked = "\n\nPut it back now? " + kept;
    const QString signing_in = "\n\nPut it back now? An administrator signs in first. " + kept;
    // The last field says that the accounts can't be read. The cases that leave it out get the
    // texts in which signing in is possible.
    const DatabaseDamage accounts_damaged{FOUND, good, true, false};
    struct Case {
        DatabaseDamage damage;
        Answerer answerer;
        QString text;
        QString question;  // what follows the text when the notice asks; empty when it warns
    };
    // A text is the opening, then the good copy with its ways back or else `none`, then SQLite's
    // finding. The terminal alone adds a line sending staff to a manager.
    const std::vector<Case> cases = {
        {{FOUND, good, true}, Answerer::MayRestore, damaged + good_is + both_ways + sqlite, asked},
        {{FOUND, good, true}, Answerer::MustSignIn, damaged + good_is + both_ways + sqlite,
         signing_in},
        {{FOUND, good, true}, Answerer::Terminal,
         damaged + "Please tell a manager.\n\n" + good_is + both_ways + sqlite, signing_in},
        // Nobody can sign in: the notice puts it back on a Yes alone, and names the way from
        // Settings only to an administrator signed in already.
        {accounts_damaged, Answerer::MustSignIn, damaged + good_is + at_start + sqlite, asked},
        {accounts_damaged, Answerer::MayRestore, damaged + good_is + both_ways + sqlite, asked},
        {{FOUND, good, false}, Answerer::MustSignIn, unreadable + good_is + at_start + sqlite,
         asked},
        {{FOUND, std::nullopt, true}, Answerer::MayRestore, damaged + none + sqlite, {}},
        {{FOUND, std::nullopt, false}, Answerer::MustSignIn, unreadable + none + sqlite, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // Emptied for each case, since the checks below expect exactly one dialog and look at the
        // first.
        dialogs.messages.clear();
        dialogs.questions.clear();
        EXPECT_EQ(damage_notice_text(c.damage, c.answerer), c.text);
        if (c.answerer == Answerer::MustSignIn) {
            // Leaving out the answerer must mean the same as MustSignIn.
            EXPECT_EQ(damage_notice_text(c.damage), c.text);
        }
        EXPECT_FALSE(offer_good_copy(nullptr, c.damage, c.answerer));  // declined, or none
        if (!c.question.isEmpty()) {
            // An assertion that stops the test, because the next lines index the list and an empty
            // one would be undefined.
            ASSERT_EQ(dialogs.questions.size(), 1u);
            EXPECT_EQ(dialogs.questions[0].title, "The database is damaged");
            EXPECT_EQ(dialogs.questions[0].text, c.text + c.question);
            // A question comes alone; a warning beside it would tell the same damage twice.
            EXPECT_TRUE(dialogs.messages.empty());
        } else {
            // Without a good copy there is nothing to say Yes to, so the same text is a plain
            // warning.
            ASSERT_EQ(dialogs.messages.size(), 1u);
            EXPECT_EQ(dialogs.messages[0].kind, MessageKind::Warning);
            EXPECT_EQ(dialogs.messages[0].title, "The database is damaged");
            EXPECT_EQ(dialogs.messages[0].text, c.text);
        }
    }
}

}  // namespace
}  // namespace qm::gui
