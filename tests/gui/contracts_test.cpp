/*
 * Drives the contracts dialog of one employee through its buttons, table and keys, and checks what
 * the user sees, what the database holds and which files are left on disk. Tests that need
 * existing contracts store them before opening the dialog, since an open list does not follow
 * changes made elsewhere. The fake dialogs take the place of the file chooser, the questions, the
 * messages and the desktop: a test queues paths or answers, clicks, then reads what was recorded.
 * Records pile up until a test clears them, so an exact match on the messages also proves that no
 * earlier step showed one.
 */
#include "gui/contracts.h"

#include "db/database.h"

#include "support/data_folder.h"
#include "support/fake_dialogs.h"
#include "support/files.h"
#include "support/screens.h"
#include "support/seed.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace qm::gui {
namespace {

const QString NO_SELECTION = "Please select a contract first.";

class ContractsDialogTest : public test::SignedInTest {
protected:
    void SetUp() override
    {
        SignedInTest::SetUp();
        ann = test::seed_employee("E1", "Ann", "Bee");
    }

    // A file of `size` bytes, ready to upload.
    QString file(const QString& name, qint64 size, char fill = 'x')
    {
        const QString path = files.filePath(name);
        // A size of 0 gives an empty array and so an empty file, while MAX_BYTES + 1 really writes
        // 15728641 bytes.
        test::write_file(path, QByteArray(size, fill));
        return path;
    }

    // A contract stored under any name, as a restored backup may hold it.
    qint64 stored_as(const QString& file_name, const QByteArray& content = "%PDF-1.4")
    {
        // The row is written directly instead of through add_contract, so names such as "run.sh"
        // or "../../outside.pdf" reach the table as they are. No uploader is given.
        db::Connection conn = db::get_connection();
        conn.execute("INSERT INTO employee_documents (employee_id, file_name, content, size_bytes) "
                     "VALUES (?, ?, ?, ?)",
                     {ann, file_name, content, content.size()});
        // Asked of the connection that ran the insert, as the last id belongs to a connection.
        return conn.last_insert_id();
    }

    // The employee is read from the database at this call, so a change to the row must come before
    // it. Without a parent the dialog belongs to the test, and goes before the temporary folders
    // of the fixture do.
    std::unique_ptr<ContractsDialog> open_dialog()
    {
        return std::make_unique<ContractsDialog>(nullptr, test::stored_employee(ann));
    }

    static QTableView* table(const QDialog& dialog) { return dialog.findChild<QTableView*>(); }

    static QStringList column(const QDialog& dialog, int c) { return test::shown_column(*table(dialog), c); }

    // The dialogs' private folders in the temporary folder.
    QStringList private_folders() const
    {
        return QDir(temp.path()).entryList({"quillmere_*"}, QDir::Dirs | QDir::NoDotAndDotDot);
    }

    static mode_t mode_of(const QString& path)
    {
        struct stat info {};
        // A failed stat doesn't stop the test, but info starts zeroed, so the result is 0 and the
        // caller's comparison fails too.
        EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0) << path.toStdString();
        // The mask drops the file type and keeps the permissions with the setuid, setgid and
        // sticky bits, so equality with 0700 also rules those three out.
        return info.st_mode & 07777;
    }

    QStringList texts() const
    {
        QStringList shown;
        for (const Message& message : dialogs.messages) {
            // Checked here so that each test comparing the texts checks the title as well.
            EXPECT_EQ(message.title, "Please check");
            shown << message.text;
        }
        return shown;
    }

    qint64 ann = 0;
    QTemporaryDir files;
    // Must stay above temp_env, whose initializer takes this path. Members are destroyed in
    // reverse order, so temp_env goes first and the folder after it.
    QTemporaryDir temp;
    test::ScopedEnv temp_env{"TMPDIR", QFile::encodeName(temp.path())};
    test::FakeDialogs dialogs;
};

TEST_F(ContractsDialogTest, ListsTheEmployeesContractsNewestFirstWithTheirSizes)
{
    // Sizes on both sides of a whole KB, plus the largest allowed, 15 * 1024 * 1024 = 15728640
    // bytes. Only the 1-byte file has no uploader.
    const qint64 sizes[] = {1, 1023, 1024, 2047, 2048, MAX_BYTES};
    for (const qint64 size : sizes) {
        add_contract(ann, file(QStringLiteral("c%1.pdf").arg(size), size), size == 1 ? std::nullopt
                                                                                     : std::optional<QString>("boss"));
    }
    // Bob's contract must not show in Ann's list, which is compared whole below.
    const qint64 bob = test::seed_employee("E2", "Bob", "Cox");
    add_contract(bob, file("bob.pdf", 10), "boss");

    const auto dialog = open_dialog();
    EXPECT_EQ(dialog->windowTitle(), "Contract: Ann Bee");
    EXPECT_EQ(dialog->minimumSize(), QSize(560, 340));
    EXPECT_EQ(test::column_headers(*table(*dialog)), QStringList({"File", "Size (KB)", "Uploaded by", "When"}));
    // Uploaded within the same second: the higher id first.
    EXPECT_EQ(column(*dialog, 0),
              QStringList({"c15728640.pdf", "c2048.pdf", "c2047.pdf", "c1024.pdf", "c1023.pdf", "c1.pdf"}));
    // Sizes are rounded down but never to 0: 2047 / 1024 gives 1, and 1 and 1023 bytes show as 1
    // too. 15728640 / 1024 is 15360.
    EXPECT_EQ(column(*dialog, 1), QStringList({"15360", "2", "1", "1", "1", "1"}));
    EXPECT_EQ(column(*dialog, 2), QStringList({"boss", "boss", "boss", "boss", "boss", ""}));
    EXPECT_TRUE(QRegularExpression("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$")
                    .match(column(*dialog, 3).at(0))
                    .hasMatch());

    // "Remove" alone at the left, "Upload contract" at the right, the only main button.
    const auto* row = dialog->findChild<QHBoxLayout*>();
    ASSERT_NE(row, nullptr);
    QStringList order;
    for (int i = 0; i < row->count(); ++i) {
        // A stretch in the layout has no widget, so the cast gives null and the gap is noted as
        // "|".
        if (auto* button = qobject_cast<QPushButton*>(row->itemAt(i)->widget())) {
            order << button->text();
            // An unset property reads as false, so each button except "Upload contract" has to set
            // it explicitly.
            EXPECT_EQ(button->property("secondary").toBool(), button->text() != "Upload contract");
        } else {
            order << "|";
        }
    }
    EXPECT_EQ(order, QStringList({"Remove", "|", "Close", "Save a copy", "Open", "Upload contract"}));
}

TEST_F(ContractsDialogTest, UploadAsksForAFileAndShowsARefusal)
{
    const auto dialog = open_dialog();
    QPushButton* upload = test::find_button(dialog.get(), "Upload contract");
    upload->click();  // cancelled
    ASSERT_EQ(dialogs.file_choices.size(), 1u);
    EXPECT_EQ(dialogs.file_choices[0].caption, "Choose the contract");
    EXPECT_EQ(dialogs.file_choices[0].start, "");
    EXPECT_EQ(dialogs.file_choices[0].filter, "Contracts (*.pdf *.doc *.docx *.jpg *.jpeg *.png)");
    EXPECT_TRUE(dialogs.messages.empty());

    struct Case {
        QString path;
        std::optional<QString> refusal;
    };
    // All files are written while this list is built, before the first click. gone.pdf is only a
    // path and never exists, big.pdf is one byte over the limit, and offer.PDF shows that the case
    // of the ending doesn't matter.
    for (const Case& c : {
             Case{file("notes.txt", 10), "Please choose a PDF, Word document or picture."},
             Case{file("big.pdf", MAX_BYTES + 1), "That file is over 15 MB. Please scan it at a lower quality."},
             Case{file("empty.png", 0), "That file is empty."},
             Case{files.filePath("gone.pdf"), "That file couldn't be opened. Is it open in another program?"},
             Case{file("offer.PDF", 5), std::nullopt},
         }) {
        dialogs.messages.clear();
        dialogs.files.push_back(c.path);
        upload->click();
        EXPECT_EQ(texts(), c.refusal ? QStringList{*c.refusal} : QStringList{}) << c.path.toStdString();
    }
    // The accepted file appears without reopening the dialog, and the single stored row shows that
    // the four refusals left nothing behind.
    EXPECT_EQ(column(*dialog, 0), QStringList({"offer.PDF"}));
    EXPECT_EQ(column(*dialog, 2), QStringList({"boss"}));
    EXPECT_EQ(test::count_rows("employee_documents"), 1);
}

TEST_F(ContractsDialogTest, EveryActionOnASelectedContractWarnsWithoutOne)
{
    const auto dialog = open_dialog();
    EXPECT_EQ(table(*dialog)->model()->rowCount(), 0);
    for (const char* button : {"Open", "Save a copy", "Remove"}) {
        test::find_button(dialog.get(), button)->click();
    }
    EXPECT_EQ(texts(), QStringList({NO_SELECTION, NO_SELECTION, NO_SELECTION}));
    // The warning comes before any file chooser or question is shown.
    EXPECT_TRUE(dialogs.file_choices.empty());
    EXPECT_TRUE(dialogs.questions.empty());
    dialog->accept();
    EXPECT_TRUE(private_folders().isEmpty());  // no Open, no folder
}

TEST_F(ContractsDialogTest, OpenCopiesIntoOnePrivateFolderThatGoesWithTheDialog)
{
    const qint64 offer = add_contract(ann, file("offer.pdf", 3000, 'o'), "boss");
    // Stored second, so it has the higher id and shows in row 0, with the offer in row 1. The name
    // uses backslashes, and only what follows the last one may end up in the name of the copy.
    const qint64 older = stored_as("C:\\Users\\ann\\..\\scan.JPG", "jpeg bytes");

    struct Ending {
        const char* how;
        std::function<void(QDialog&)> end;
    };
    // Each ending gets a dialog of its own. Finding exactly one folder in the second and third
    // rounds also shows that the round before cleaned up.
    for (const Ending& ending : {
             Ending{"Close", [](QDialog& d) { test::find_button(&d, "Close")->click(); }},
             Ending{"Escape", [](QDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); }},
             Ending{"close box", [](QDialog& d) { d.close(); }},
         }) {
        dialogs.opened.clear();
        const auto dialog = open_dialog();
        // Without this the dialog would never be visible, and the isVisible check after the ending
        // would prove nothing.
        dialog->show();
        table(*dialog)->selectRow(1);  // the newest first: the scan, stored last, above the offer
        test::find_button(dialog.get(), "Open")->click();
        table(*dialog)->selectRow(0);
        test::find_button(dialog.get(), "Open")->click();
        table(*dialog)->selectRow(1);
        test::find_button(dialog.get(), "Open")->click();  // the same copy again
        EXPECT_TRUE(dialogs.messages.empty()) << ending.how;

        const QStringList folders = private_folders();
        ASSERT_EQ(folders.size(), 1) << ending.how;
        EXPECT_TRUE(QRegularExpression("^quillmere_[a-z0-9_]{8}$").match(folders[0]).hasMatch());
        const QDir folder(temp.filePath(folders[0]));
        EXPECT_EQ(mode_of(folder.path()), mode_t(0700));
        // The id in front keeps two contracts with the same file name apart.
        const QString scan_copy = folder.filePath(QStringLiteral("%1_scan.JPG").arg(older));
        const QString offer_copy = folder.filePath(QStringLiteral("%1_offer.pdf").arg(offer));
        EXPECT_EQ(dialogs.opened, (std::vector<QString>{offer_copy, scan_copy, offer_copy}));
        // Three opens leave two files, as the third uses the first copy's path again. The names
        // sort as text, so the order here relies on ids that compare alike as text and as numbers,
        // as 1 and 2 do.
        EXPECT_EQ(folder.entryList(QDir::Files, QDir::Name),
                  QStringList({QFileInfo(offer_copy).fileName(), QFileInfo(scan_copy).fileName()}));
        EXPECT_EQ(mode_of(offer_copy), mode_t(0600));
        QFile copy(offer_copy);
        ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
        EXPECT_EQ(copy.readAll(), QByteArray(3000, 'o'));

        ending.end(*dialog);
        EXPECT_FALSE(dialog->isVisible()) << ending.how;
        EXPECT_TRUE(private_folders().isEmpty()) << ending.how;
    }
}

TEST_F(ContractsDialogTest, OpenUsesOnlyTheLastPartOfAStoredNameAndOnlyContractTypes)
{
    const qint64 escaping = stored_as("../../outside.pdf");
    stored_as("run.sh");
    // Nothing follows the last slash, so the last part is empty and has no ending that could be
    // accepted.
    stored_as("notes.pdf/");
    const auto dialog = open_dialog();
    QStringList names = column(*dialog, 0);
    for (int row = 0; row < names.size(); ++row) {
        table(*dialog)->selectRow(row);
        test::find_button(dialog.get(), "Open")->click();
    }
    const QString refused = "Could not open the contract.\n\nOnly PDF, Word and picture files are opened.";
    EXPECT_EQ(texts(), QStringList({refused, refused}));  // notes.pdf/ and run.sh
    ASSERT_EQ(dialogs.opened.size(), 1u);
    const QFileInfo opened(dialogs.opened[0]);
    EXPECT_EQ(opened.fileName(), QStringLiteral("%1_outside.pdf").arg(escaping));
    // The copy lies directly in the private folder, so the "../" parts had no effect. The dialog
    // must still be open here, because the folder goes with it.
    EXPECT_EQ(opened.absolutePath(), QDir(temp.path()).absoluteFilePath(private_folders().at(0)));
    EXPECT_EQ(QDir(temp.path()).entryList(QDir::Files), QStringList());
    EXPECT_EQ(QDir(files.path()).entryList(QDir::Files), QStringList());
}

TEST_F(ContractsDialogTest, AnOpenThatCannotWriteItsCopySaysWhy)
{
    const qint64 offer = add_contract(ann, file("offer.pdf", 10), "boss");
    const auto dialog = open_dialog();
    table(*dialog)->selectRow(0);
    test::find_button(dialog.get(), "Open")->click();
    ASSERT_EQ(dialogs.opened.size(), 1u);

    // The copy in use by another program stands in the way of a new one.
    const QString copy = dialogs.opened[0];
    QFile::remove(copy);
    // A folder of the same name can't be opened for writing, whatever rights the user running the
    // tests has.
    QDir().mkdir(copy);
    test::find_button(dialog.get(), "Open")->click();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_TRUE(dialogs.messages[0].text.startsWith("Could not open the contract.\n\n"));
    // The reason after the heading is not fixed text, so only its presence is checked.
    EXPECT_GT(dialogs.messages[0].text.size(), QString("Could not open the contract.\n\n").size());
    // Clears the path again, so that the next failure can only come from the missing row.
    QDir().rmdir(copy);

    // Removed elsewhere after the list was filled: the row stays.
    delete_contract(offer, "boss");
    dialogs.messages.clear();
    // The signal is emitted directly, which also covers opening by double click without needing a
    // shown window.
    emit table(*dialog)->doubleClicked(table(*dialog)->model()->index(0, 0));
    EXPECT_EQ(texts(), QStringList({"Could not open the contract.\n\nThat contract is no longer there."}));
    EXPECT_EQ(dialogs.opened.size(), 1u);
    EXPECT_EQ(column(*dialog, 0), QStringList({"offer.pdf"}));
}

TEST_F(ContractsDialogTest, AnOpenWithNoProgramForTheTypeSaysSoAndPointsToSaveACopy)
{
    add_contract(ann, file("offer.docx", 10), "boss");
    const auto dialog = open_dialog();
    table(*dialog)->selectRow(0);
    dialogs.desktop_opens = false;
    test::find_button(dialog.get(), "Open")->click();
    // The attempt is recorded even though the desktop refused it, so the copy had been handed over
    // before the message appeared.
    EXPECT_EQ(dialogs.opened.size(), 1u);
    EXPECT_EQ(texts(), QStringList({"Could not open the contract.\n\nNo program on this computer "
                                    "could open it. Use \"Save a copy\" to keep a copy that you "
                                    "can open with another program or on another computer."}));

    dialogs.messages.clear();
    // The same dialog and selection work once a program is there, so a failed open leaves nothing
    // that blocks the next.
    dialogs.desktop_opens = true;
    test::find_button(dialog.get(), "Open")->click();
    EXPECT_EQ(dialogs.opened.size(), 2u);
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(ContractsDialogTest, SaveACopyWritesTheStoredBytesWhereTheUserChooses)
{
    // The stored name has a folder in front, and only "offer.pdf" may be suggested to the user.
    const qint64 offer = stored_as("folder/offer.pdf", "the stored bytes");
    const auto dialog = open_dialog();
    table(*dialog)->selectRow(0);
    QPushButton* save = test::find_button(dialog.get(), "Save a copy");
    save->click();  // cancelled
    ASSERT_EQ(dialogs.file_choices.size(), 1u);
    EXPECT_EQ(dialogs.file_choices[0].caption, "Save a copy");
    EXPECT_EQ(dialogs.file_choices[0].start, "offer.pdf");
    EXPECT_EQ(dialogs.file_choices[0].filter, "");

    const QString target = files.filePath("copy.pdf");
    // Used up in order, one for each click. The folder "missing" doesn't exist, so the second file
    // can't be created.
    dialogs.files = {target, files.filePath("missing/copy.pdf")};
    save->click();
    save->click();
    QFile written(target);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), "the stored bytes");
    ASSERT_EQ(dialogs.messages.size(), 1u);  // no confirmation for the first
    EXPECT_TRUE(dialogs.messages[0].text.startsWith("Could not save the file.\n\n"));

    delete_contract(offer, "boss");
    dialogs.messages.clear();
    dialogs.files = {target};
    save->click();
    EXPECT_EQ(texts(), QStringList({"Could not save the file.\n\nThat contract is no longer there."}));
    // Saving writes straight to the chosen place and needs no private folder.
    EXPECT_TRUE(private_folders().isEmpty());
}

TEST_F(ContractsDialogTest, RemoveAsksAndReloadsWhateverTheOutcome)
{
    add_contract(ann, file("offer.pdf", 10), "boss");
    add_contract(ann, file("id.png", 10), "boss");
    const auto dialog = open_dialog();
    // The newest is first, so id.png is in row 0 and offer.pdf in row 1.
    table(*dialog)->selectRow(1);  // offer.pdf
    QPushButton* remove = test::find_button(dialog.get(), "Remove");
    remove->click();  // answered No
    ASSERT_EQ(dialogs.questions.size(), 1u);
    EXPECT_EQ(dialogs.questions[0].title, "Remove contract");
    EXPECT_EQ(dialogs.questions[0].text, "Permanently remove offer.pdf? Older backups may still hold it.");
    EXPECT_EQ(test::count_rows("employee_documents"), 2);

    dialogs.answers = {true};
    remove->click();
    EXPECT_EQ(column(*dialog, 0), QStringList({"id.png"}));
    EXPECT_TRUE(list_contracts(ann).size() == 1 && list_contracts(ann)[0].file_name == "id.png");
    {
        db::Connection conn = db::get_connection();
        // The highest id is the latest entry, here the removal just confirmed. Joining both fields
        // lets one comparison check who did it and what was done.
        const auto line = conn.query_one("SELECT username, action FROM audit_log ORDER BY id DESC LIMIT 1");
        EXPECT_EQ(line->text("username") + u'|' + line->text("action"), "boss|Contract removed");
    }

    EXPECT_FALSE(table(*dialog)->selectionModel()->hasSelection());  // not the next contract

    // Removed elsewhere meanwhile: refused, and the list catches up.
    table(*dialog)->selectRow(0);
    // Deleted after the row was selected, so the dialog still holds the id of a contract that is
    // gone.
    delete_contract(list_contracts(ann)[0].id, "boss");
    dialogs.answers = {true};
    remove->click();
    EXPECT_EQ(texts(), QStringList({"That contract is no longer there."}));
    EXPECT_EQ(table(*dialog)->model()->rowCount(), 0);
}

// Return on a chosen contract presses no button, so it never starts a removal.
TEST_F(ContractsDialogTest, NoButtonIsADefaultOne)
{
    add_contract(ann, file("offer.pdf", 10), "boss");
    const auto dialog = open_dialog();
    dialog->show();
    // The click below needs a window that is laid out on screen, or the cell would have no
    // dependable position.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    // Sent to the viewport, because visualRect gives its coordinates and the viewport receives the
    // mouse events of the cells.
    QTest::mouseClick(table(*dialog)->viewport(), Qt::LeftButton, {},
                      table(*dialog)->visualRect(table(*dialog)->model()->index(0, 0)).center());
    ASSERT_TRUE(table(*dialog)->selectionModel()->hasSelection());
    for (const QPushButton* button : dialog->findChildren<QPushButton*>()) {
        EXPECT_FALSE(button->isDefault()) << button->text().toStdString();
        // Qt turns autoDefault on for push buttons inside a dialog, and Return could then press
        // one of them, so each button has to turn it off.
        EXPECT_FALSE(button->autoDefault()) << button->text().toStdString();
    }
    // Return goes to the table first and then to the dialog itself, as the two handle keys
    // separately.
    QTest::keyClick(table(*dialog), Qt::Key_Return);
    QTest::keyClick(dialog.get(), Qt::Key_Return);
    EXPECT_TRUE(dialogs.questions.empty());
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(list_contracts(ann).size(), 1u);
}

// A long name shows whole in the title bar as well as in the heading.
TEST_F(ContractsDialogTest, OpensWideEnoughForItsTitleAndName)
{
    db::Connection conn = db::get_connection();
    // Changed before the dialog opens, since the name is read at that moment.
    conn.execute("UPDATE employees SET last_name = ? WHERE id = ?",
                 {QString("Ndlovu-Mthembu-Khumalo van der Westhuizen-Oosthuizen"), ann});
    const auto dialog = open_dialog();
    dialog->show();
    QFont bold = dialog->font();
    bold.setBold(true);
    // The title is measured in the dialog's own font made bold, and the width must exceed that,
    // not just equal it.
    EXPECT_GT(dialog->width(), QFontMetrics(bold).horizontalAdvance(dialog->windowTitle()));
    const auto* name = dialog->findChild<QLabel*>();
    EXPECT_GE(name->width(), name->sizeHint().width());
    // The extra width comes from the size at opening. The minimum stays the same as for a short
    // name, so the user can still make the window smaller.
    EXPECT_EQ(dialog->minimumSize(), QSize(560, 340));
}

}  // namespace
}  // namespace qm::gui
