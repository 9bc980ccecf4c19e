/*
 * Punches and breaks, made with a number and PIN or by employee id, are run against a database and
 * judged by the result, the refusal text and the stored rows. The last unvoided record decides a
 * punch: within a minute it is refused, up to the longest shift an IN is followed by an OUT, and
 * after that by a new IN. Two clocks are at work, the time given to the punch and the fixture's
 * clock_seconds, which drives the PIN lock-out. The later tests add threads and a read-only
 * database file.
 */
#include "base/errors.h"
#include "base/paths.h"
#include "core/clock_records.h"
#include "core/clocking.h"
#include "core/longest_shift.h"
#include "core/pin_lockout.h"
#include "core/settings.h"
#include "db/database.h"

#include "support/bound_account.h"
#include "support/data_folder.h"
#include "support/refusal.h"
#include "support/seed.h"

#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <functional>
#include <latch>
#include <thread>

namespace qm {
namespace {

using test::at;

const char* const CLOCK_BEHIND =
    "This computer's clock is behind your last record. Please call a supervisor.";

class ClockingTest : public test::DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        pin_lockout().reset();
        // The lock-out reads this object's field, so a test moves its time by setting
        // clock_seconds. The lambda holds a pointer to the fixture, and TearDown has to take it
        // out again before the fixture is gone.
        pin_lockout().set_clock([this] { return clock_seconds; });
        ann = test::seed_employee(QStringLiteral("E1"), QStringLiteral("Ann"), QStringLiteral("Bee"));
    }

    void TearDown() override
    {
        pin_lockout().reset();
        pin_lockout().set_clock(&PinLockout::monotonic_seconds);
        DataFolderTest::TearDown();
    }


    // Rows come in id order, the order they were stored in, which need not be that of their times.
    // Voided rows are included.
    static std::vector<db::Row> clock_rows()
    {
        db::Connection conn = db::get_connection();
        return conn.query("SELECT * FROM clock_events ORDER BY id");
    }

    static std::vector<db::Row> break_rows()
    {
        db::Connection conn = db::get_connection();
        return conn.query("SELECT * FROM break_events ORDER BY id");
    }

    double clock_seconds = 1000.0;
    qint64 ann = 0;
};

TEST_F(ClockingTest, DirectionAndTimingRulesAtTheirEdges)
{
    // The number is trimmed and put in capitals before the lookup, so " e1 " finds E1.
    const PunchResult first = punch(QStringLiteral(" e1 "), QStringLiteral("1234"), at(0, 8, 0));
    EXPECT_EQ(first.employee_name, u"Ann Bee");
    EXPECT_EQ(first.event_type, PunchEvent::In);
    EXPECT_EQ(first.note, u"");

    const auto punch_at = [](const QDateTime& when) {
        return test::refusal_of<ClockError>([&] { punch(QStringLiteral("E1"), QStringLiteral("1234"), when); });
    };
    // Within a minute of the last record a punch is a double tap: 59 seconds and 0 seconds are
    // refused, while 60 seconds, at 08:01, is accepted. One second before the record is answered
    // as a clock that went back.
    EXPECT_EQ(punch_at(at(0, 8, 0, 59)), "Ann Bee, you already clocked IN at 08:00.");
    EXPECT_EQ(punch_at(at(0, 8, 0, 0)), "Ann Bee, you already clocked IN at 08:00.");
    EXPECT_EQ(punch_at(at(0, 7, 59, 59)),
              "This computer's clock is behind your last record. Please call a supervisor.");
    EXPECT_EQ(punch(QStringLiteral("E1"), QStringLiteral("1234"), at(0, 8, 1)).event_type, PunchEvent::Out);
    EXPECT_EQ(punch_at(at(0, 8, 1, 30)), "Ann Bee, you already clocked OUT at 08:01.");
    EXPECT_EQ(clock_rows().size(), 2u);
}

TEST_F(ClockingTest, LongestShiftDecidesBetweenOutAndAMissedClockOut)
{
    punch_employee(ann, at(0, 6, 0));
    EXPECT_EQ(punch_employee(ann, at(0, 22, 0)).event_type, PunchEvent::Out);

    punch_employee(ann, at(1, 6, 0));
    db::Connection conn = db::get_connection();
    conn.execute("INSERT INTO break_events (employee_id, break_type, start_time) "
                 "VALUES (?, 'LUNCH', ?)", {ann, "2026-11-03 12:00:00"});
    // One second over 16 hours, so the 06:00 clock-in is given up as a missed clock-out and the
    // punch opens a new shift. The running lunch stays open, and the warning goes back with the
    // result: the stored note still says how Ann was identified.
    const PunchResult late = punch_employee(ann, at(1, 22, 0, 1));
    EXPECT_EQ(late.event_type, PunchEvent::In);
    EXPECT_EQ(late.note, u"Your last clock-out was missed. Please tell your supervisor.");
    EXPECT_TRUE(break_rows().back().is_null("end_time"));
    EXPECT_EQ(clock_rows().back().text("note"), u"Fingerprint");
}

TEST_F(ClockingTest, StoredRecordsCarryHowTheEmployeeWasIdentified)
{
    const qint64 audit_lines = test::count_rows("audit_log");
    const QDateTime fraction = at(0, 8, 0, 30).addMSecs(700);
    const PunchResult result = punch(QStringLiteral("E1"), QStringLiteral("1234"), fraction);
    EXPECT_EQ(result.event_time, at(0, 8, 0, 30));
    punch_employee(ann, at(0, 17, 0));
    const std::vector<db::Row> rows = clock_rows();
    EXPECT_EQ(rows[0].text("event_time"), u"2026-11-02 08:00:30");
    // A punch with number and PIN has no note; one by id is noted as Fingerprint.
    EXPECT_TRUE(rows[0].is_null("note"));
    EXPECT_EQ(rows[0].text("source"), u"TERMINAL");
    EXPECT_TRUE(rows[0].is_null("created_by"));
    EXPECT_EQ(rows[1].text("note"), u"Fingerprint");
    EXPECT_EQ(test::count_rows("audit_log"), audit_lines);
}

// "É" typed as one character or as "E" and a combining accent, against a number stored in
// either form (numbers stored before they were stored composed may be decomposed).
TEST_F(ClockingTest, ANumberIsFoundAsTypedInEitherNormalForm)
{
    const QString composed = QString::fromUtf8("\u00c9001");
    const QString decomposed = QString::fromUtf8("E\u0301001");
    const qint64 eve = test::seed_employee(decomposed, QStringLiteral("Eve"), QStringLiteral("Dee"));
    EXPECT_EQ(test::stored_employee(eve).employee_no, composed);
    const qint64 old = test::seed_employee(QStringLiteral("X2"), QStringLiteral("Old"), QStringLiteral("Dee"));
    {
        db::Connection conn = db::get_connection();
        conn.execute("UPDATE employees SET employee_no = ? WHERE id = ?",
                     {QString::fromUtf8("E\u0301002"), old});
    }
    int minute = 0;
    // The accent may be typed either way, in small letters and with spaces around the number. Each
    // punch comes two minutes after the last, clear of the one-minute double tap, and Eve goes in
    // and out in turn.
    for (const char* typed : {"\u00c9001", "E\u0301001", "\u00e9001", " e\u0301001 "}) {
        EXPECT_EQ(punch(QString::fromUtf8(typed), QStringLiteral("1234"), at(0, 8, minute += 2)).employee_name,
                  u"Eve Dee") << typed;
    }
    for (const char* typed : {"\u00c9002", "E\u0301002"}) {
        EXPECT_EQ(punch(QString::fromUtf8(typed), QStringLiteral("1234"), at(0, 8, minute += 2)).employee_name,
                  u"Old Dee") << typed;
    }
}

// A number is the employee's whose stored number it is, in capitals: never another
// employee's that it only looks like, as a fullwidth number stored before look-alikes were
// refused looks like a plain one.
TEST_F(ClockingTest, ANumberClocksOnlyTheEmployeeWhoseNumberItIs)
{
    const QString fullwidth = QString::fromUtf8("\uff25\uff10\uff10\uff11");  // Ｅ００１
    test::seed_employee(QStringLiteral("E001"), QStringLiteral("Pat"), QStringLiteral("Dee"),
                        QStringLiteral("1111"));
    const qint64 wide = test::seed_employee(QStringLiteral("X1"), QStringLiteral("Wes"),
                                            QStringLiteral("Dee"), QStringLiteral("2222"));
    {
        db::Connection conn = db::get_connection();
        conn.execute("UPDATE employees SET employee_no = ? WHERE id = ?", {fullwidth, wide});
    }
    struct Case {
        const char* typed;
        const char* pin;
        const char* clocked;  // the name, or nothing when the punch is refused
    };
    // The PINs differ, so the PIN that works shows whose number was matched. Capitals are made
    // within the fullwidth letters, U+FF45 to U+FF25, but a fullwidth character isn't turned into
    // its plain twin: with Pat's PIN the fullwidth number is refused.
    const Case cases[] = {
        {"\uff45\uff10\uff10\uff11", "2222", "Wes Dee"},  // ｅ００１
        {"\uff25\uff10\uff10\uff11", "2222", "Wes Dee"},
        {"\uff45\uff10\uff10\uff11", "1111", nullptr},
        {"e001", "1111", "Pat Dee"},
        {"E001", "2222", nullptr},
        {"\uff25001", "1111", nullptr},  // a fullwidth Ｅ alone is no one's number
    };
    int minute = 0;
    for (const Case& c : cases) {
        const QString typed = QString::fromUtf8(c.typed);
        minute += 2;
        if (c.clocked) {
            EXPECT_EQ(punch(typed, QString::fromLatin1(c.pin), at(0, 8, minute)).employee_name,
                      QString::fromLatin1(c.clocked))
                << c.typed;
        } else {
            EXPECT_EQ(test::refusal_of([&] { punch(typed, QString::fromLatin1(c.pin), at(0, 8, minute)); }),
                      BAD_LOGIN)
                << c.typed;
        }
    }
    pin_lockout().reset();
    EXPECT_EQ(test::count_rows("clock_events"), 3);
}

TEST_F(ClockingTest, EmptyFieldsAreRefusedWithoutCounting)
{
    const std::pair<std::optional<QString>, std::optional<QString>> cases[] = {
        {QString(), QStringLiteral("1234")},
        {QStringLiteral("   "), QStringLiteral("1234")},
        {QStringLiteral("E1"), QString()},
        {std::nullopt, std::nullopt},
    };
    // Three of the four cases have a blank number, so two rounds make six attempts under it. Were
    // they counted as wrong PINs, the sixth would be answered with the lock-out message.
    for (int round = 0; round < 2; ++round) {
        for (const auto& [number, pin] : cases) {
            EXPECT_EQ(test::refusal_of<ClockError>([&, number = number, pin = pin] { punch(number, pin, at(0, 8, 0)); }),
                      "Please enter your employee number and PIN.");
        }
    }
    EXPECT_EQ(punch(QStringLiteral("E1"), QStringLiteral("1234"), at(0, 8, 0)).event_type, PunchEvent::In);
}

TEST_F(ClockingTest, FiveWrongPinsLockTheNumberForFiveMinutes)
{
    const auto wrong = [] {
        return test::refusal_of<ClockError>([] { punch(QStringLiteral("E1"), QStringLiteral("9999"), at(0, 8, 0)); });
    };
    const auto right = [](const QDateTime& when) {
        return test::refusal_of<ClockError>([&] { punch(QStringLiteral("E1"), QStringLiteral("1234"), when); });
    };
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(wrong(), BAD_LOGIN);
    }
    EXPECT_EQ(right(at(0, 8, 0)), "<accepted>");  // clears the four failures
    // Had the four earlier failures not been cleared, the first of these would be the fifth, and
    // the next would find the number locked.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(wrong(), BAD_LOGIN);
    }
    EXPECT_EQ(wrong(), BAD_LOGIN);  // the fifth: refused as wrong, and locks
    // The punch says 09:00, an hour on, but the lock runs on clock_seconds, which has not moved.
    // While it lasts, the right PIN is refused like a wrong one.
    EXPECT_EQ(right(at(0, 9, 0)), "Too many wrong PINs. Try again in 5 minute(s).");
    EXPECT_EQ(wrong(), "Too many wrong PINs. Try again in 5 minute(s).");
    const double locked_at = clock_seconds;
    // The text gives the whole minutes left plus one: 240 s is 4 + 1 = 5, 239.9 s is 3 + 1 = 4, 61
    // s is 1 + 1 = 2 and 59 s is 0 + 1 = 1. The full 300 s just after locking reads 5 as well.
    const std::pair<double, const char*> waits[] = {
        {60.0, "5"},   // 240 s left
        {60.1, "4"},   // 239.9 s left
        {239.0, "2"},  // 61 s left
        {241.0, "1"},  // 59 s left
    };
    for (const auto& [waited, minutes] : waits) {
        clock_seconds = locked_at + waited;
        EXPECT_EQ(right(at(0, 9, 0)),
                  std::string("Too many wrong PINs. Try again in ") + minutes + " minute(s).");
    }
    clock_seconds = locked_at + LOCKOUT_SECONDS;  // the lock has run out
    // The end of the lock also clears the count: one more wrong PIN doesn't lock again, and the
    // right one is accepted after it.
    EXPECT_EQ(wrong(), BAD_LOGIN);
    EXPECT_EQ(right(at(0, 17, 0)), "<accepted>");
    EXPECT_EQ(clock_rows().size(), 2u);
}

TEST_F(ClockingTest, UnknownAndInactiveNumbersAreRefusedAndLockedAlike)
{
    test::seed_employee(QStringLiteral("E2"), QStringLiteral("Old"), QStringLiteral("Hand"),
                        QStringLiteral("5555"), false);
    // E2 is given its right PIN and NOBODY has no record, yet both get the wrong-PIN answer and
    // lock after five tries, so the replies don't tell whether a number exists.
    for (const char* number : {"NOBODY", "E2"}) {
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(test::refusal_of<ClockError>([&] {
                          punch(QString::fromLatin1(number), QStringLiteral("5555"), at(0, 8, 0));
                      }),
                      BAD_LOGIN)
                << number;
        }
        EXPECT_EQ(test::refusal_of<ClockError>([&] {
                      punch(QString::fromLatin1(number), QStringLiteral("5555"), at(0, 8, 0));
                  }),
                  "Too many wrong PINs. Try again in 5 minute(s).");
    }
}

TEST_F(ClockingTest, FingerprintPunchIgnoresTheLockOut)
{
    // Failures at a break count towards the same lock as those at a punch, and e1 and E1 are one
    // number to it.
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(test::refusal_of<ClockError>([] {
                      break_punch(QStringLiteral("e1"), QStringLiteral("0000"), QStringLiteral("TEA"),
                                  at(0, 8, 0));
                  }),
                  BAD_LOGIN);
    }
    // A punch by id asks for no PIN, so the lock on the number doesn't reach it. An unknown id has
    // its own refusal.
    EXPECT_EQ(punch_employee(ann, at(0, 8, 0)).event_type, PunchEvent::In);
    EXPECT_EQ(test::refusal_of<ClockError>([] { punch(QStringLiteral("E1"), QStringLiteral("1234"), at(0, 9, 0)); }),
              "Too many wrong PINs. Try again in 5 minute(s).");
    EXPECT_EQ(test::refusal_of<ClockError>([] { punch_employee(424242, at(0, 9, 0)); }),
              "Fingerprint not recognised. Please use your number and PIN.");
}

TEST_F(ClockingTest, SimultaneousPunchesForOneEmployeeCannotBothBeStored)
{
    std::atomic<int> accepted{0};
    std::atomic<int> refused{0};
    // One press is stored first; the other then finds a record of the same second and is refused
    // as a double tap, whether the threads overlap or run one after the other. Any exception but
    // ClockError would leave the thread and end the program through std::terminate.
    const auto press = [&] {
        try {
            punch_employee(ann, at(0, 8, 0));
            ++accepted;
        } catch (const ClockError&) {
            ++refused;
        }
    };
    std::thread first(press);
    std::thread second(press);
    first.join();
    second.join();
    EXPECT_EQ(accepted, 1);
    EXPECT_EQ(refused, 1);
    EXPECT_EQ(clock_rows().size(), 1u);
}

TEST_F(ClockingTest, BreakRulesInOrder)
{
    struct Step {
        QDateTime when;
        const char* type;
        const char* outcome;  // the note of the result, or the refusal
    };
    const Step before_clock_in[] = {
        {at(0, 7, 0), "LUNCH", "Ann Bee, please clock in first."},
    };
    for (const Step& step : before_clock_in) {
        EXPECT_EQ(test::refusal_of<ClockError>([&] { break_employee(ann, QString::fromLatin1(step.type), step.when); }),
                  step.outcome);
    }
    punch_employee(ann, at(0, 8, 0));
    // The steps build on each other, so their order matters. Lunch runs from 12:00:00 to 12:30:59,
    // told as 30 minutes. The next break must wait a full minute: 12:31:58 is 59 seconds after the
    // return, 12:31:59 is 60. The tea begun at midnight is still running when the last step comes
    // a second later, yet being past 16 hours is what gets reported.
    const Step steps[] = {
        {at(0, 8, 0), "COFFEE", "Please choose lunch or tea."},
        {at(0, 7, 59, 59), "LUNCH", CLOCK_BEHIND},
        {at(0, 12, 0), "LUNCH", "Started lunch"},
        {at(0, 11, 59, 59), "LUNCH", CLOCK_BEHIND},  // before the running lunch began
        {at(0, 11, 59, 59), "TEA", CLOCK_BEHIND},
        {at(0, 12, 0, 59), "LUNCH", "Ann Bee, you started lunch at 12:00."},
        {at(0, 12, 0, 30), "TEA", "Ann Bee, you're on lunch. Please end that first."},
        {at(0, 12, 30, 59), "LUNCH", "Back from lunch after 30 minute(s)"},
        {at(0, 12, 31, 58), "TEA", "Ann Bee, you've just come back from a break."},
        {at(0, 12, 31, 59), "TEA", "Started tea"},
        {at(0, 12, 33, 0), "TEA", "Back from tea after 1 minute(s)"},
        {at(1, 0, 0, 0), "TEA", "Started tea"},  // 16 hours after the clock-in: still in
        {at(1, 0, 0, 1), "TEA", "Ann Bee, please clock in first."},
    };
    for (const Step& step : steps) {
        std::string outcome;
        try {
            outcome = break_employee(ann, QString::fromLatin1(step.type), step.when).note.toStdString();
        } catch (const ClockError& error) {
            outcome = error.what();
        }
        EXPECT_EQ(outcome, step.outcome) << step.when.toString().toStdString();
    }
    const std::vector<db::Row> rows = break_rows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].text("end_time"), u"2026-11-02 12:30:59");
    EXPECT_EQ(rows[0].text("note"), u"Fingerprint");
}

TEST_F(ClockingTest, AClockPunchBeforeABreakOfTheShiftIsAClockBehind)
{
    punch_employee(ann, at(0, 8, 0));
    break_employee(ann, QStringLiteral("LUNCH"), at(0, 12, 0));
    // Before the running lunch began, then before the lunch ended: the computer's clock went
    // back, and a clock-out there would end the lunch before it began or inside it.
    EXPECT_EQ(test::refusal_of<ClockError>([this] { punch_employee(ann, at(0, 11, 0)); }), CLOCK_BEHIND);
    break_employee(ann, QStringLiteral("LUNCH"), at(0, 12, 30));
    EXPECT_EQ(test::refusal_of<ClockError>([this] { punch_employee(ann, at(0, 12, 15)); }), CLOCK_BEHIND);
    EXPECT_EQ(clock_rows().size(), 1u);

    // The very second the lunch ended is allowed, as only a time before it is a clock behind. The
    // clock-out leaves the end of a finished break as it was.
    EXPECT_EQ(punch_employee(ann, at(0, 12, 30)).event_type, PunchEvent::Out);
    const std::vector<db::Row> breaks = break_rows();
    ASSERT_EQ(breaks.size(), 1u);
    EXPECT_EQ(breaks[0].text("start_time"), u"2026-11-02 12:00:00");
    EXPECT_EQ(breaks[0].text("end_time"), u"2026-11-02 12:30:00");
}

TEST_F(ClockingTest, BreakPunchChecksThePinFirst)
{
    // PIN and type are both wrong here, and the PIN is reported. With the PIN right, the type is
    // judged next, before it matters that Ann has not clocked in.
    EXPECT_EQ(test::refusal_of<ClockError>([] {
                  break_punch(QStringLiteral("E1"), QStringLiteral("0000"), QStringLiteral("COFFEE"),
                              at(0, 8, 0));
              }),
              BAD_LOGIN);
    EXPECT_EQ(test::refusal_of<ClockError>([] {
                  break_punch(QStringLiteral("E1"), QStringLiteral("1234"), QStringLiteral("COFFEE"),
                              at(0, 8, 0));
              }),
              "Please choose lunch or tea.");
    punch_employee(ann, at(0, 8, 0));
    const PunchResult started =
        break_punch(QStringLiteral("E1"), QStringLiteral("1234"), QStringLiteral("LUNCH"), at(0, 8, 0));
    EXPECT_EQ(started.event_type, PunchEvent::BreakStart);
    EXPECT_TRUE(break_rows()[0].is_null("note"));
}

TEST_F(ClockingTest, ClockOutEndsOnlyTheBreaksBegunSinceTheClockIn)
{
    const qint64 cat = test::seed_employee(QStringLiteral("E3"), QStringLiteral("Cat"), QStringLiteral("Dee"));
    punch_employee(ann, at(0, 6, 0));
    break_employee(ann, QStringLiteral("LUNCH"), at(0, 7, 0));  // left running
    punch_employee(ann, at(1, 8, 0));                           // missed clock-out: a new IN
    punch_employee(cat, at(1, 8, 0));
    break_employee(cat, QStringLiteral("TEA"), at(1, 10, 0));
    {
        // One voided tea and one running tea are put in directly, both after the clock-in at 08:00
        // on 3 November. The clock-out at 17:00 may end just the second: it is Ann's, not voided
        // and begun in this shift.
        db::Connection conn = db::get_connection();
        conn.execute("INSERT INTO break_events (employee_id, break_type, start_time, voided) "
                     "VALUES (?, 'TEA', '2026-11-03 09:00:00', 1)", {ann});
        conn.execute("INSERT INTO break_events (employee_id, break_type, start_time) "
                     "VALUES (?, 'TEA', '2026-11-03 09:30:00')", {ann});
    }
    punch_employee(ann, at(1, 17, 0));
    const std::vector<db::Row> rows = break_rows();
    EXPECT_TRUE(rows[0].is_null("end_time"));  // begun before the clock-in
    EXPECT_TRUE(rows[1].is_null("end_time"));  // another employee's
    EXPECT_TRUE(rows[2].is_null("end_time"));  // voided
    EXPECT_EQ(rows[3].text("end_time"), u"2026-11-03 17:00:00");

    // The lunch left running across the missed clock-out is ended by the next Lunch press.
    punch_employee(ann, at(2, 8, 0));
    // The running lunch is found although it began on 2 November and the shift on the 4th, so this
    // press ends it and doesn't start another.
    EXPECT_EQ(break_employee(ann, QStringLiteral("LUNCH"), at(2, 9, 0)).event_type, PunchEvent::BreakEnd);
}

TEST_F(ClockingTest, ManualAndVoidedRecordsCountAsTheLastRecordOrNot)
{
    punch_employee(ann, at(0, 8, 0));
    {
        db::Connection conn = db::get_connection();
        conn.execute("INSERT INTO clock_events (employee_id, event_time, event_type, source) "
                     "VALUES (?, '2026-11-02 12:00:00', 'OUT', 'MANUAL')", {ann});
        conn.execute("INSERT INTO clock_events (employee_id, event_time, event_type, voided) "
                     "VALUES (?, '2026-11-02 12:30:00', 'IN', 1)", {ann});
    }
    // The manual OUT at 12:00 is the last record, 30 seconds back. If the voided IN at 12:30
    // counted, the punch would lie before it and be answered as a clock behind.
    EXPECT_EQ(test::refusal_of<ClockError>([&] { punch_employee(ann, at(0, 12, 0, 30)); }),
              "Ann Bee, you already clocked OUT at 12:00.");
    EXPECT_EQ(punch_employee(ann, at(0, 13, 0)).event_type, PunchEvent::In);
    {
        db::Connection conn = db::get_connection();
        // Same second as the IN just punched, but stored later. If the tie went to the IN, the
        // punch at 14:00 would be an OUT.
        conn.execute("INSERT INTO clock_events (employee_id, event_time, event_type, source) "
                     "VALUES (?, '2026-11-02 13:00:00', 'OUT', 'MANUAL')", {ann});
    }
    // Two records of the same second: the one stored later is the last.
    EXPECT_EQ(punch_employee(ann, at(0, 14, 0)).event_type, PunchEvent::In);
}

// Settings whose hours, times the milliseconds of an hour, are no whole number in binary
// floating point, with the exact length they stand for.
TEST_F(ClockingTest, TheLongestShiftIsExactlyAsLongAsItsSetting)
{
    // For example, 8.2 hours is 8.2 × 3600 = 29520 seconds. A length even one millisecond short
    // would put the last moment outside the shift, and the punch there would become a new
    // clock-in.
    const struct {
        const char* hours;
        int seconds;
    } settings[] = {{"8.2", 29520}, {"4.1", 14760}, {"4.6", 16560}, {"16.4", 59040}, {"12.7", 45720}};
    for (const auto& setting : settings) {
        SCOPED_TRACE(setting.hours);
        save_settings({{Setting::MaxShiftHours, QString::fromLatin1(setting.hours)}});
        {
            db::Connection conn = db::get_connection();
            EXPECT_EQ(max_shift_msecs(conn), setting.seconds * 1000LL);
            // Each round starts again at 08:00 on the same day, so records of the round before
            // would lie after its first punch and make it a clock behind.
            conn.exec("DELETE FROM break_events; DELETE FROM clock_events");
        }
        // Exactly the longest shift after the clock-in: still in, a break is taken, and the
        // punch is a clock-out.
        const QDateTime last_moment = at(0, 8, 0).addSecs(setting.seconds);
        punch_employee(ann, at(0, 8, 0));
        EXPECT_EQ(who_is_in(last_moment).size(), 1u);
        EXPECT_TRUE(who_is_in(last_moment.addSecs(1)).empty());
        EXPECT_EQ(break_employee(ann, QStringLiteral("TEA"), last_moment).event_type, PunchEvent::BreakStart);
        EXPECT_EQ(punch_employee(ann, last_moment).event_type, PunchEvent::Out);

        // One second more: no longer clocked in, and the punch is a new clock-in.
        punch_employee(ann, at(1, 8, 0));
        const QDateTime too_late = at(1, 8, 0).addSecs(setting.seconds + 1);
        EXPECT_EQ(test::refusal_of<ClockError>([&] { break_employee(ann, QStringLiteral("TEA"), too_late); }),
                  "Ann Bee, please clock in first.");
        const PunchResult late = punch_employee(ann, too_late);
        EXPECT_EQ(late.event_type, PunchEvent::In);
        EXPECT_EQ(late.note, u"Your last clock-out was missed. Please tell your supervisor.");
    }
}

// Terminals punching one employee at once, each clocking in or out and then pressing
// Lunch: a punch reads its time only once it holds the write lock, so the stored times
// follow the order in which the punches were stored.
TEST_F(ClockingTest, PunchesThatWaitForEachOtherStoreTimesInTheOrderTheyAreStored)
{
    // Each reading of the shared clock is 61 seconds on from the one before, so no punch is
    // refused as a double tap.
    std::atomic<int> readings{0};
    // The atomic count gives each reading its own time, whichever thread asks: 06:01:01, 06:02:02
    // and so on. Four terminals with 12 rounds of 2 presses make 96 presses; at one reading each
    // that is 96 × 61 s, about 98 minutes, far below 16 hours.
    const PunchClock clock([&readings] { return at(0, 6, 0).addSecs(61 * ++readings); });
    std::atomic<int> clock_behind{0};
    const auto attempt = [&](const std::function<void()>& press) {
        try {
            press();
        } catch (const ClockError& refusal) {
            // Other refusals are normal here: a terminal may press Lunch just after another has
            // clocked Ann out. A clock behind is counted because it would show times read in one
            // order and stored in another.
            clock_behind += refusal.message() == QString::fromLatin1(CLOCK_BEHIND);
        }
    };
    constexpr int TERMINALS = 4;
    std::latch ready(TERMINALS);
    const auto terminal = [&] {
        ready.arrive_and_wait();
        for (int i = 0; i < 12; ++i) {
            attempt([&] { punch_employee(ann, clock); });
            attempt([&] { break_employee(ann, QStringLiteral("LUNCH"), clock); });
        }
    };
    std::vector<std::thread> terminals;
    for (int i = 0; i < TERMINALS; ++i) {
        terminals.emplace_back(terminal);
    }
    for (std::thread& running : terminals) {
        running.join();
    }
    EXPECT_EQ(clock_behind, 0);

    const std::vector<db::Row> clocks = clock_rows();
    ASSERT_GT(clocks.size(), 2u);
    for (std::size_t i = 1; i < clocks.size(); ++i) {
        // Rows come in stored order, and the text of a time, year first and zero-padded, sorts as
        // the time does, so comparing strings is enough.
        EXPECT_LT(clocks[i - 1].text("event_time"), clocks[i].text("event_time"));
    }
    const std::vector<db::Row> breaks = break_rows();
    ASSERT_FALSE(breaks.empty());
    for (const db::Row& lunch : breaks) {
        const QString start = lunch.text("start_time");
        // The clock record just before the lunch began is a clock-in, and the lunch ends
        // after it began and no later than the clock-out that follows.
        std::optional<QString> clocked_in;
        std::optional<QString> clocked_out;
        // The clock rows run in time order, as checked above, so the last one up to the lunch's
        // start decides: an OUT there empties clocked_in again. The first one after the start is
        // kept as the clock-out.
        for (const db::Row& record : clocks) {
            const QString time = record.text("event_time");
            if (time <= start) {
                clocked_in = record.text("event_type") == u"IN" ? std::optional(time) : std::nullopt;
            } else if (!clocked_out) {
                clocked_out = time;
            }
        }
        EXPECT_TRUE(clocked_in) << start.toStdString();
        // A lunch may still be running at the end, but only if no clock record follows it, because
        // a clock-out ends the running break.
        if (lunch.is_null("end_time")) {
            EXPECT_FALSE(clocked_out) << start.toStdString();
            continue;
        }
        const QString end = lunch.text("end_time");
        EXPECT_LT(start, end);
        if (clocked_out) {
            EXPECT_LE(end, *clocked_out) << start.toStdString();
        }
    }
}

// A database file that another program kept read-only for a while: SQLite makes the log's
// index with the file's rights meanwhile, and keeps it. Punches fail while the file is
// read-only, and go on without a new start once it is writable again.
TEST_F(ClockingTest, PunchesGoOnOnceAReadOnlyDatabaseIsWritableAgain)
{
    // File rights don't hold back a superuser on Unix, who could write the read-only file all the
    // same, so the body runs under an account that they do bind.
    test::give_to_bound_account(folder());
    test::as_bound_account(folder(), [] {
        const auto punched = [] {
            try {
                punch(QStringLiteral("E1"), QStringLiteral("1234"));
                return true;
            } catch (...) {
                return false;
            }
        };
        const QString database = db_path();
        QFile::setPermissions(database, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
        EXPECT_FALSE(punched()) << "stored while read-only";
        EXPECT_FALSE(QFileInfo(database + "-shm").isWritable()) << "the index kept its rights";
        // Only the database file gets its write permission back. The -shm index beside it is not
        // touched, and the punch has to succeed without anything here removing or changing it.
        QFile::setPermissions(database, QFile::ReadOwner | QFile::WriteOwner);
        EXPECT_TRUE(punched()) << "no punch after";
        EXPECT_EQ(clock_rows().size(), 1u);
    });
}

}  // namespace
}  // namespace qm
