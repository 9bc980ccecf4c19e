/*
 * Tests how a file is saved for the user: a name is proposed, the save dialog asks for a path, a
 * callback writes the file, and a message tells the outcome. The tests queue the path that the
 * fake dialog will return and pass a callback that records the path or throws. Together they cover
 * success, cancelling, a failed write and a documents folder that can't be made. A failure is
 * expected to end in a warning and not to leave save_export as an exception.
 */
#include "gui/export_flow.h"

#include "base/errors.h"
#include "base/paths.h"

#include "support/data_folder.h"
#include "support/fake_dialogs.h"
#include "support/log_capture.h"

#include <QDir>
#include <QFile>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace qm::gui {
namespace {

class ExportFlowTest : public test::DataFolderTest {
protected:
    // The parts are the dialog's caption, the start of the file name, the period and the
    // extension. They combine to leave_2025-01-01_2025-06-30.csv, and the extension also picks the
    // "CSV files" filter.
    const ExportFile leave_csv{"Save leave report", "leave", {QDate(2025, 1, 1), QDate(2025, 6, 30)},
                               "csv"};
    QWidget page;
    test::FakeDialogs dialogs;
};

TEST_F(ExportFlowTest, ProposesTheFileInTheDocumentsFolderAndConfirmsTheSave)
{
    // The answer has to be queued before the call, since the dialog is asked for inside it.
    dialogs.files.push_back("/somewhere/report");
    QString written;
    save_export(&page, leave_csv, [&](const QString& path) { written = path; });

    ASSERT_EQ(dialogs.file_choices.size(), 1u);
    const FileChoice& choice = dialogs.file_choices[0];
    EXPECT_EQ(choice.parent, &page);
    EXPECT_EQ(choice.caption, "Save leave report");
    EXPECT_EQ(choice.start, QDir(documents_dir()).filePath("leave_2025-01-01_2025-06-30.csv"));
    EXPECT_EQ(choice.filter, "CSV files (*.csv)");
    EXPECT_EQ(written, "/somewhere/report");  // as chosen: no extension added
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].kind, MessageKind::Information);
    EXPECT_EQ(dialogs.messages[0].title, "Saved");
    EXPECT_EQ(dialogs.messages[0].text, "Saved to:\n/somewhere/report");
}

TEST_F(ExportFlowTest, ACancelledDialogWritesAndShowsNothing)
{
    // No path is queued, which the fake dialog treats as the user cancelling. The callback must
    // then not run at all.
    bool wrote = false;
    save_export(&page, leave_csv, [&](const QString&) { wrote = true; });
    EXPECT_FALSE(wrote);
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(ExportFlowTest, ARefusedFileShowsTheSystemsMessageAndNoSavedBox)
{
    dialogs.files.push_back("/locked/payslips.pdf");
    // An OsError is the kind of failure that gets the hint about another program having the file
    // open. The other exceptions tested below get the shorter text without it.
    save_export(&page, {"Save", "payslips", {QDate(2025, 6, 1), QDate(2025, 6, 30)}, "pdf"},
                [](const QString&) { throw OsError("Permission denied"); });
    ASSERT_EQ(dialogs.file_choices.size(), 1u);
    EXPECT_EQ(dialogs.file_choices[0].filter, "PDF files (*.pdf)");
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].kind, MessageKind::Warning);
    EXPECT_EQ(dialogs.messages[0].title, "Please check");
    EXPECT_EQ(dialogs.messages[0].text,
              "Could not save the file. Is it open in another program?\n\nPermission denied");
}

// Whatever else goes wrong while the file is written is told too, never left to the crash
// guard with the user told nothing.
TEST_F(ExportFlowTest, AnyOtherFailureIsShownWithItsReason)
{
    // Wrapped as functions so that one loop can throw different exception types. The order matches
    // the reasons below, which are picked by the same index.
    const std::function<void()> failures[] = {
        [] { throw DataError("The pay setting sdl_liable holds 'x', which is not a number."); },
        [] { throw std::runtime_error("out of paper"); },
    };
    const QStringList reasons = {"The pay setting sdl_liable holds 'x', which is not a number.",
                                 "out of paper"};
    for (int i = 0; i < 2; ++i) {
        dialogs.files.push_back("/tmp/leave.csv");
        // Made anew in each round, so the single record expected belongs to this failure. The
        // messages are cleared at the end of the round for the same reason.
        const test::LogCapture log;
        save_export(&page, leave_csv, [&](const QString&) { failures[i](); });
        ASSERT_EQ(dialogs.messages.size(), 1u) << i;
        EXPECT_EQ(dialogs.messages[0].kind, MessageKind::Warning);
        EXPECT_EQ(dialogs.messages[0].title, "Please check");
        EXPECT_EQ(dialogs.messages[0].text, "Could not save the file.\n\n" + reasons[i]);
        ASSERT_EQ(log.records().size(), 1u) << i;
        EXPECT_EQ(log.records()[0].level, LogLevel::Error);
        dialogs.messages.clear();
    }
}

TEST_F(ExportFlowTest, ADocumentsFolderThatCantBeMadeIsToldAndNoDialogOpens)
{
    // With a plain file already using the name, the folder can't be created there. The failure
    // comes while the proposed path is worked out, before the dialog opens, so no choice is
    // recorded.
    QFile blocker(QDir(folder()).filePath("documents"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));  // a file where the folder should be
    blocker.close();
    bool wrote = false;
    save_export(&page, leave_csv, [&](const QString&) { wrote = true; });
    EXPECT_FALSE(wrote);
    EXPECT_TRUE(dialogs.file_choices.empty());
    ASSERT_EQ(dialogs.messages.size(), 1u);
    // Only the beginning is compared, because the rest depends on where the test's data folder
    // lies and on the system's own wording.
    EXPECT_TRUE(dialogs.messages[0].text.startsWith(
        "Could not save the file. Is it open in another program?\n\nCould not create the folder "))
        << dialogs.messages[0].text.toStdString();
}

// The dates go into the name in the order given and are not sorted, so 31 March stays ahead of 1
// March. No data folder or dialogs are needed, hence no fixture.
TEST(ExportFileName, LaterDateFirstStaysAsGiven)
{
    EXPECT_EQ(export_file_name({"Save timesheet", "timesheet", {QDate(2025, 3, 31), QDate(2025, 3, 1)},
                                "pdf"}),
              "timesheet_2025-03-31_2025-03-01.pdf");
}

}  // namespace
}  // namespace qm::gui
