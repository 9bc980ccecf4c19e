/*
 * Drives the two dialogs that add a missed clock record or a missed break, working their real
 * widgets by object name and comparing what comes out as plain strings. Every test runs signed in
 * as a supervisor with one seeded employee. A press of the dialog's button ends either in a
 * captured warning, with the dialog still open, or in acceptance, and the rows are then read back
 * from the database. Times are set relative to the current minute or to yesterday, because the
 * dialogs refuse a time in the future.
 */
#include "gui/correction_dialogs.h"

#include "base/local_time.h"
#include "db/database.h"

#include "support/data_folder.h"
#include "support/fake_dialogs.h"
#include "support/scoped_zone.h"
#include "support/screens.h"
#include "support/seed.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace qm::gui {
namespace {

const QString NO_REASON = "Please give a reason for the correction.";
const QString FUTURE = "A correction can't be in the future.";
const QString BACKWARDS = "The break must end after it starts.";
const QString ACCEPTED = "<accepted>";

// A box's value for a wall-clock time: the local date and time that it shows.
QDateTime shown(const QDateTime& wall)
{
    // Rebuilt from the date and time alone, the result is in Qt's local time whatever time spec
    // the argument carries, which is the kind of value a QDateTimeEdit is given here.
    return QDateTime(wall.date(), wall.time());
}

// The wall-clock minute now, `minutes` later.
QDateTime minute_from_now(int minutes)
{
    // The clock is read once, so that the date and the minute belong to the same moment even
    // around midnight.
    const QDateTime now = local_now();
    // Seconds are dropped before the offset is added: at 23:58:40 an offset of 5 gives 00:03:00 on
    // the next day. Negative offsets go back the same way.
    return wall_time(now.date(), QTime(now.time().hour(), now.time().minute())).addSecs(60 * minutes);
}

class CorrectionDialogsTest : public test::SignedInTest {
protected:
    // The name given here is the one the stored rows must carry in created_by.
    CorrectionDialogsTest() : SignedInTest(QStringLiteral("mary"), QStringLiteral("supervisor")) {}

    void SetUp() override
    {
        SignedInTest::SetUp();
        test::seed_employee("E1", "Ann", "Bee");
        // The list holds just the employee seeded above, so front() is that one; on an empty list
        // it would be undefined, hence the seeding first.
        employee = list_employees().front();
    }

    // Each form row as "label=field": a label's text, or the field's object name.
    static QStringList form_rows(const QDialog& dialog)
    {
        // Every row must have a label and a field widget. A row that spans both columns would give
        // a null item here and crash the test rather than fail it.
        const auto* form = dialog.findChild<QFormLayout*>();
        QStringList rows;
        for (int row = 0; row < form->rowCount(); ++row) {
            const auto* label = qobject_cast<QLabel*>(form->itemAt(row, QFormLayout::LabelRole)->widget());
            QWidget* field = form->itemAt(row, QFormLayout::FieldRole)->widget();
            // A field that is itself a label has its text listed, an input its object name:
            // "Employee:=Ann Bee", but "Reason:=reason".
            const auto* text = qobject_cast<QLabel*>(field);
            rows << label->text() + u'=' + (text ? text->text() : field->objectName());
        }
        return rows;
    }

    // Each choice of the type box as "text=data". The data is what reaches the database, as the
    // stored "OUT" and "TEA" show further down.
    static QStringList items(const QDialog& dialog)
    {
        const auto* kind = dialog.findChild<QComboBox*>("kind");
        QStringList shown;
        for (int i = 0; i < kind->count(); ++i) {
            shown << kind->itemText(i) + u'=' + kind->itemData(i).toString();
        }
        return shown;
    }

    static QDateTimeEdit* box(const QDialog& dialog, const char* name)
    {
        // Gives null for an unknown name, and the callers don't check, so a renamed box crashes
        // the test.
        return dialog.findChild<QDateTimeEdit*>(name);
    }

    // Presses the dialog's button and says what happened: the warning shown, or ACCEPTED.
    QString press(QDialog& dialog, const QString& button)
    {
        // Messages pile up over the whole test, so a new warning shows as a longer list, not as a
        // list that isn't empty.
        const std::size_t before = dialogs.messages.size();
        test::find_button(&dialog, button)->click();
        if (dialogs.messages.size() > before) {
            EXPECT_EQ(dialogs.messages.back().title, "Please check");
            EXPECT_EQ(dialogs.messages.back().parent, &dialog);
            // A warning must leave the dialog unaccepted; otherwise the entry would be refused and
            // taken at once.
            EXPECT_NE(dialog.result(), QDialog::Accepted);
            return dialogs.messages.back().text;
        }
        // A press that neither warns nor accepts gets a text of its own, so the caller's
        // comparison fails with something readable. The result stays Accepted once set, so a
        // dialog is of no more use to this method after it was accepted.
        return dialog.result() == QDialog::Accepted ? ACCEPTED : QStringLiteral("<nothing>");
    }

    // Gives each row as its cells joined by "|", so that a whole table can be compared with a list
    // of strings in one check.
    static QStringList stored(const char* sql)
    {
        db::Connection conn = db::get_connection();
        QStringList rows;
        for (const db::Row& row : conn.query(sql)) {
            QStringList cells;
            for (const QString& name : row.names()) {
                cells << row.text(name.toStdString());
            }
            rows << cells.join(u'|');
        }
        return rows;
    }

    EmployeeRecord employee;
    QWidget page;
    test::FakeDialogs dialogs;
};

TEST_F(CorrectionDialogsTest, TheirFieldsTypesAndBoxes)
{
    const AddRecordDialog record(&page, employee);
    EXPECT_EQ(record.windowTitle(), "Add missed clock record");
    EXPECT_EQ(record.minimumWidth(), 380);
    EXPECT_EQ(record.parentWidget(), &page);
    EXPECT_EQ(form_rows(record),
              QStringList({"Employee:=Ann Bee", "Date and time:=when", "Type:=kind", "Reason:=reason"}));
    EXPECT_EQ(items(record), QStringList({"Clock in=IN", "Clock out=OUT"}));
    EXPECT_EQ(record.findChild<QLineEdit*>("reason")->placeholderText(),
              "e.g. Forgot to clock out, confirmed by supervisor");

    const AddBreakDialog pause(&page, employee);
    EXPECT_EQ(pause.windowTitle(), "Add missed break");
    EXPECT_EQ(pause.minimumWidth(), 380);
    EXPECT_EQ(form_rows(pause), QStringList({"Employee:=Ann Bee", "Type:=kind", "Started:=start",
                                             "Ended:=end", "Reason:=reason"}));
    EXPECT_EQ(items(pause), QStringList({"Lunch=LUNCH", "Tea=TEA"}));
    EXPECT_EQ(pause.findChild<QLineEdit*>("reason")->placeholderText(),
              "e.g. Break not ended, confirmed by supervisor");
    // A new break has no length until one of its times is changed, which is why it can't be stored
    // as it opens.
    EXPECT_EQ(box(pause, "start")->dateTime(), box(pause, "end")->dateTime());

    for (const QDateTimeEdit* edit : {box(record, "when"), box(pause, "start"), box(pause, "end")}) {
        EXPECT_EQ(edit->displayFormat(), "yyyy-MM-dd HH:mm");
        EXPECT_TRUE(edit->calendarPopup());
        // A box that shows whole minutes can lag the clock by up to 59 seconds, so a minute's
        // difference is allowed.
        EXPECT_LE(std::abs(edit->dateTime().secsTo(QDateTime::currentDateTime())), 60);
    }
    // The list's type is spelled out because the two addresses have different types, from which
    // none could be deduced.
    for (const QDialog* dialog : std::initializer_list<const QDialog*>{&record, &pause}) {
        EXPECT_EQ(dialog->findChildren<QPushButton*>().size(), 1);  // no cancel button
        EXPECT_EQ(dialog->findChild<QComboBox*>("kind")->currentIndex(), 0);
    }
}

TEST_F(CorrectionDialogsTest, TheReasonsPlaceholdersShowWhole)
{
    const test::ProgramLook look;
    AddRecordDialog record(&page, employee);
    AddBreakDialog pause(&page, employee);
    for (QDialog* dialog : std::initializer_list<QDialog*>{&record, &pause}) {
        // Shown first, so that the layout has given the field its real width before the
        // placeholder is measured against it.
        dialog->show();
        EXPECT_TRUE(test::shows_whole_placeholder(*dialog->findChild<QLineEdit*>("reason")))
            << dialog->windowTitle().toStdString();
    }
}

// Stored to the minute as the boxes show it, in a zone far from UTC, in the name of the
// signed-in user and with the reason trimmed.
TEST_F(CorrectionDialogsTest, CorrectionsAreStoredAsTheBoxesShowThem)
{
    // Set before any date is worked out. Auckland is 12 or 13 hours ahead of UTC, so 09:41 there
    // is still the evening before in UTC, and a time stored in UTC by mistake would show in both
    // date and hour.
    const test::ScopedTimeZone zone("Pacific/Auckland");
    // Yesterday keeps all the times below in the past, at whatever hour the test runs.
    const QDate yesterday = local_today().addDays(-1);
    const QDate before = yesterday.addDays(-1);

    AddRecordDialog record(&page, employee);
    // The 27 seconds are there to be lost: the row must say 09:41:00.
    box(record, "when")->setDateTime(QDateTime(yesterday, QTime(9, 41, 27)));
    record.findChild<QComboBox*>("kind")->setCurrentIndex(1);
    record.findChild<QLineEdit*>("reason")->setText("  Forgot to clock out  ");
    EXPECT_EQ(press(record, "Add record"), ACCEPTED);

    AddBreakDialog pause(&page, employee);
    pause.findChild<QComboBox*>("kind")->setCurrentIndex(1);
    // From 23:50:59 to 00:10:30 must be stored as 23:50:00 to 00:10:00. The end has the earlier
    // time of day, so the break is accepted only if the dates are compared too.
    box(pause, "start")->setDateTime(QDateTime(before, QTime(23, 50, 59)));
    box(pause, "end")->setDateTime(QDateTime(yesterday, QTime(0, 10, 30)));  // after midnight
    pause.findChild<QLineEdit*>("reason")->setText("Tea not ended");
    EXPECT_EQ(press(pause, "Add break"), ACCEPTED);

    const QString day = iso_text(yesterday);
    EXPECT_EQ(stored("SELECT employee_id, event_time, event_type, source, note, created_by FROM clock_events"),
              QStringList({"1|" + day + " 09:41:00|OUT|MANUAL|Forgot to clock out|mary"}));
    EXPECT_EQ(stored("SELECT break_type, start_time, end_time, source, note, created_by FROM break_events"),
              QStringList({"TEA|" + iso_text(before) + " 23:50:00|" + day + " 00:10:00|MANUAL|Tea not ended|mary"}));
}

TEST_F(CorrectionDialogsTest, RefusalsAreShownAndTheDialogStaysOpen)
{
    // Each case goes through both dialogs. Rows accepted in one case stay for the next, so the
    // record five minutes back is entered twice and must be accepted both times.
    const struct {
        int start;  // minutes from now; the record dialog uses only `end`
        int end;
        QString reason;
        QString break_outcome;
        QString record_outcome;
    } cases[] = {
        {-5, -5, "x", BACKWARDS, ACCEPTED},     // a break of no length
        {-5, -6, "x", BACKWARDS, ACCEPTED},
        {-6, -5, "x", ACCEPTED, ACCEPTED},      // one minute
        {-5, 0, "x", ACCEPTED, ACCEPTED},       // this minute: its seconds are zero
        {-5, 1, "x", FUTURE, FUTURE},
        {1, 2, "x", FUTURE, FUTURE},            // the start is not checked on its own
        {-5, 1, "   ", NO_REASON, NO_REASON},  // the reason comes first
        {-5, -1, "", NO_REASON, NO_REASON},
    };
    for (const auto& c : cases) {
        // Taken anew for each case, to keep the offsets counted from the current minute.
        const QDateTime now = minute_from_now(0);
        AddBreakDialog pause(&page, employee);
        box(pause, "start")->setDateTime(shown(now.addSecs(60 * c.start)));
        // At 14:30:20 an offset of 0 gives 14:30:00, which has already passed, and an offset of 1
        // gives 14:31:00, which is in the future.
        box(pause, "end")->setDateTime(shown(now.addSecs(60 * c.end)));
        pause.findChild<QLineEdit*>("reason")->setText(c.reason);
        EXPECT_EQ(press(pause, "Add break"), c.break_outcome) << c.start << ' ' << c.end;

        AddRecordDialog record(&page, employee);
        box(record, "when")->setDateTime(shown(minute_from_now(c.end)));
        record.findChild<QLineEdit*>("reason")->setText(c.reason);
        EXPECT_EQ(press(record, "Add record"), c.record_outcome) << c.end;
    }
}

TEST_F(CorrectionDialogsTest, AfterARefusalTheSameButtonStoresWhatIsThenEntered)
{
    AddBreakDialog pause(&page, employee);
    const QDateTime opened = box(pause, "start")->dateTime();
    EXPECT_EQ(press(pause, "Add break"), NO_REASON);
    // The refusal must come before anything is written, not be followed by an undo that could
    // fail.
    EXPECT_EQ(test::count_rows("break_events"), 0);
    pause.findChild<QLineEdit*>("reason")->setText("Lunch not punched");
    EXPECT_EQ(press(pause, "Add break"), BACKWARDS);  // both boxes still hold the time they opened with
    // Neither refusal may reset what was entered, so the user corrects only the field complained
    // of.
    EXPECT_EQ(box(pause, "end")->dateTime(), opened);
    EXPECT_EQ(pause.findChild<QLineEdit*>("reason")->text(), "Lunch not punched");
    // Only the start moves, half an hour back; the end stays at the opening time, which is not in
    // the future.
    box(pause, "start")->setDateTime(opened.addSecs(-30 * 60));
    EXPECT_EQ(press(pause, "Add break"), ACCEPTED);
    // One row after three presses: the two refusals left nothing behind.
    EXPECT_EQ(test::count_rows("break_events"), 1);
}

}  // namespace
}  // namespace qm::gui
