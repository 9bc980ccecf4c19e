/*
 * Corrections to clock records and breaks, made in a person's name with a reason, are run against
 * a database and read back through the listings, the audit log and the list of who is in. The
 * fixture seeds one employee, Ann, and at(0, ...) gives times on 2 November 2026. The order of
 * refusals matters, as some inputs break several rules at once and must be answered by the first.
 */
#include "base/errors.h"
#include "base/local_time.h"
#include "core/clock_records.h"
#include "core/clocking.h"
#include "core/settings.h"
#include "db/database.h"

#include "support/data_folder.h"
#include "support/refusal.h"
#include "support/scoped_zone.h"
#include "support/seed.h"

#include <functional>

namespace qm {
namespace {

using test::at;

class ClockRecordsTest : public test::DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        ann = test::seed_employee(QStringLiteral("E1"), QStringLiteral("Ann"), QStringLiteral("Bee"));
    }


    // Gives the audit lines as user|action|detail in the order written. Actions that begin with
    // "Employee " are left out, so the tests can index the lines that their own corrections made.
    static QStringList audit_details()
    {
        db::Connection conn = db::get_connection();
        QStringList lines;
        for (const db::Row& row : conn.query("SELECT * FROM audit_log WHERE action NOT LIKE 'Employee %' ORDER BY id")) {
            lines << row.text("username") + u'|' + row.text("action") + u'|' + row.text("detail");
        }
        return lines;
    }

    const std::optional<QString> boss = QStringLiteral("boss");
    qint64 ann = 0;
};

TEST_F(ClockRecordsTest, ManualClockRecordRefusalsInOrder)
{
    // A second later than now, so it breaks the time rule. The cases pair it with other faults to
    // show which is reported first: reason, then type, then time.
    const QDateTime future = local_now().addSecs(1);
    const struct {
        std::optional<QString> reason;
        const char* type;
        QDateTime when;
        const char* message;
    } cases[] = {
        {QStringLiteral("   "), "in", future, "Please give a reason for the correction."},
        {std::nullopt, "IN", at(0, 8, 0), "Please give a reason for the correction."},
        {QStringLiteral("Forgot"), "in", future, "Choose clock in or clock out."},
        {QStringLiteral("Forgot"), "OUT", future, "A correction can't be in the future."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(test::refusal_of<ValueError>([&] { add_manual_event(ann, c.when, QString::fromLatin1(c.type), c.reason, boss); }),
                  c.message);
    }
    // A refusal leaves no trace, neither a record nor an audit line.
    EXPECT_EQ(test::count_rows("clock_events"), 0);
    EXPECT_TRUE(audit_details().isEmpty());

    // The limit lets the present moment through: only a time after now is refused.
    add_manual_event(ann, local_now(), QStringLiteral("IN"), QStringLiteral("Now"), boss);
    // The stored time is cut to whole seconds, so 08:00:30.700 becomes 08:00:30, and the reason is
    // trimmed before it becomes the note and goes into the audit line.
    add_manual_event(ann, at(0, 8, 0, 30).addMSecs(700), QStringLiteral("OUT"),
                     QStringLiteral("  Forgot to clock out  "), boss);
    const std::vector<ClockRecord> records = list_events(ann, QDate(2026, 11, 2), QDate(2026, 11, 2));
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].event_time.value(), at(0, 8, 0, 30));
    EXPECT_EQ(records[0].source, ClockSource::Manual);
    EXPECT_EQ(records[0].note, u"Forgot to clock out");
    EXPECT_EQ(records[0].created_by, u"boss");
    EXPECT_EQ(audit_details().last(),
              QStringLiteral("boss|Clock record added|Employee %1: OUT 2026-11-02 08:00:30. "
                             "Reason: Forgot to clock out").arg(ann));
}

TEST_F(ClockRecordsTest, ManualBreakRefusalsAndAnOvernightBreak)
{
    // The cases show the order: type, then start against end, then the future. With both times
    // ahead of now and the end 60 seconds before the start, the backwards break is what gets
    // reported. A start in the past doesn't help when the end lies ahead.
    const QDateTime soon = local_now().addSecs(3600);
    const struct {
        const char* type;
        QDateTime start;
        QDateTime end;
        const char* message;
    } cases[] = {
        {"lunch", at(0, 12, 0), at(0, 12, 30), "Choose lunch or tea."},
        {"LUNCH", at(0, 12, 0), at(0, 12, 0), "The break must end after it starts."},
        {"LUNCH", soon.addSecs(60), soon, "The break must end after it starts."},
        {"TEA", local_now().addSecs(-60), soon, "A correction can't be in the future."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(test::refusal_of<ValueError>([&] {
                      add_manual_break(ann, QString::fromLatin1(c.type), c.start, c.end,
                                       QStringLiteral("Missed"), boss);
                  }),
                  c.message);
    }
    add_manual_break(ann, QStringLiteral("LUNCH"), at(0, 23, 50), at(1, 0, 20),
                     QStringLiteral("Night shift"), boss);
    const std::vector<BreakRecord> breaks = list_breaks(ann, QDate(2026, 11, 2), QDate(2026, 11, 2));
    ASSERT_EQ(breaks.size(), 1u);
    EXPECT_EQ(breaks[0].start_time.value(), at(0, 23, 50));
    ASSERT_TRUE(breaks[0].end_time);
    EXPECT_EQ(breaks[0].end_time->value(), at(1, 0, 20));
    EXPECT_EQ(breaks[0].source, ClockSource::Manual);
    // The whole list is compared, so the refused breaks must have logged nothing. The end is
    // written as a time alone, 00:20, even though it falls on the next day.
    EXPECT_EQ(audit_details(),
              QStringList(QStringLiteral("boss|Break added|Employee %1: LUNCH 2026-11-02 23:50 to "
                                         "00:20. Reason: Night shift").arg(ann)));
}

TEST_F(ClockRecordsTest, VoidingIsFinalAndLogged)
{
    punch_employee(ann, at(0, 8, 0));
    const qint64 event = list_events(ann, QDate(2026, 11, 2), QDate(2026, 11, 2))[0].id;
    // Both faults are present here, an unknown id and no reason, and the reason is asked for
    // first.
    EXPECT_EQ(test::refusal_of<ValueError>([&] { void_event(999, QString(), boss); }),
              "Please give a reason for the correction.");
    void_event(event, QStringLiteral(" Wrong person "), boss);
    EXPECT_EQ(test::refusal_of<ValueError>([&] { void_event(event, QStringLiteral("Again"), QStringLiteral("other")); }),
              "That record has already been removed.");
    EXPECT_EQ(test::refusal_of<ValueError>([&] { void_event(999, QStringLiteral("x"), boss); }),
              "That record has already been removed.");
    // Voided records stay in the listing by default, and the refused second voiding has not
    // replaced the first name and reason.
    const ClockRecord voided = list_events(ann, QDate(2026, 11, 2), QDate(2026, 11, 2))[0];
    EXPECT_TRUE(voided.voided);
    EXPECT_EQ(voided.voided_by, u"boss");
    EXPECT_EQ(voided.void_reason, u"Wrong person");
    EXPECT_TRUE(voided.voided_at.value());

    add_manual_break(ann, QStringLiteral("TEA"), at(0, 10, 0), at(0, 10, 15), QStringLiteral("x"), boss);
    const qint64 tea = list_breaks(ann, QDate(2026, 11, 2), QDate(2026, 11, 2))[0].id;
    void_break(tea, QStringLiteral("Duplicate"), boss);
    EXPECT_EQ(test::refusal_of<ValueError>([&] { void_break(tea, QStringLiteral("Again"), boss); }),
              "That break has already been removed.");
    const QStringList lines = audit_details();
    EXPECT_EQ(lines[0], QStringLiteral("boss|Clock record voided|Employee %1: IN 2026-11-02 08:00:00. "
                                       "Reason: Wrong person").arg(ann));
    EXPECT_EQ(lines[2], QStringLiteral("boss|Break removed|Employee %1: TEA 2026-11-02 10:00:00. "
                                       "Reason: Duplicate").arg(ann));
}

TEST_F(ClockRecordsTest, ListingsTakeWholeDaysInTimeThenIdOrder)
{
    db::Connection conn = db::get_connection();
    // The ids follow the order of insertion, 1 to 6. Ids 1 and 6 are the first second after 2
    // November and the last one before it, while 3 and 2 are that day's own first and last. Ids 4
    // and 5 share 09:00:00, so only the id can order them.
    for (const char* time : {"2026-11-03 00:00:00", "2026-11-02 23:59:59", "2026-11-02 00:00:00",
                             "2026-11-02 09:00:00", "2026-11-02 09:00:00", "2026-11-01 23:59:59"}) {
        conn.execute("INSERT INTO clock_events (employee_id, event_time, event_type) VALUES (?, ?, 'IN')",
                     {ann, time});
    }
    conn.execute("UPDATE clock_events SET voided = 1 WHERE id = 3");
    // One lunch runs out of 2 November and the other runs into it; only the one that starts on the
    // day is to be listed.
    conn.execute("INSERT INTO break_events (employee_id, break_type, start_time, end_time) VALUES "
                 "(?, 'LUNCH', '2026-11-02 23:30:00', '2026-11-03 00:30:00'), "
                 "(?, 'LUNCH', '2026-11-01 23:30:00', '2026-11-02 00:30:00')",
                 {ann, ann});
    std::vector<qint64> ids;
    for (const ClockRecord& record : list_events(ann, QDate(2026, 11, 2), QDate(2026, 11, 2))) {
        ids.push_back(record.id);
    }
    EXPECT_EQ(ids, (std::vector<qint64>{3, 4, 5, 2}));
    ids.clear();
    for (const ClockRecord& record : list_events(ann, QDate(2026, 11, 2), QDate(2026, 11, 2), false)) {
        ids.push_back(record.id);
    }
    EXPECT_EQ(ids, (std::vector<qint64>{4, 5, 2}));
    const std::vector<BreakRecord> breaks = list_breaks(ann, QDate(2026, 11, 2), QDate(2026, 11, 2));
    ASSERT_EQ(breaks.size(), 1u);
    EXPECT_EQ(breaks[0].start_time.value(), at(0, 23, 30));
}

TEST_F(ClockRecordsTest, WhoIsInJudgesTheLastRecordAgainstTheLongestShift)
{
    const qint64 cat = test::seed_employee(QStringLiteral("E2"), QStringLiteral("Cat"), QStringLiteral("Abel"));
    const qint64 dan = test::seed_employee(QStringLiteral("E3"), QStringLiteral("Dan"), QStringLiteral("Cole"));
    // Eve is seeded as inactive but gets a clock-in as her last record, so she would show up if
    // the records alone were looked at.
    const qint64 eve = test::seed_employee(QStringLiteral("E4"), QStringLiteral("Eve"), QStringLiteral("Dow"),
                                           QStringLiteral("1234"), false);
    {
        db::Connection conn = db::get_connection();
        conn.execute("UPDATE employees SET department = 'Bakery' WHERE id = ?", {cat});
        conn.execute("INSERT INTO clock_events (employee_id, event_time, event_type) "
                     "VALUES (?, '2026-11-02 08:00:00', 'IN')", {eve});
    }
    punch_employee(ann, at(0, 6, 0));
    punch_employee(cat, at(0, 8, 0));
    break_employee(cat, QStringLiteral("LUNCH"), at(0, 12, 0));
    punch_employee(dan, at(0, 7, 0));
    punch_employee(dan, at(0, 15, 0));

    std::vector<WhoIsInRow> rows = who_is_in(at(0, 22, 0));  // Ann exactly 16 hours in
    // Cat Abel comes before Ann Bee, so the rows go by surname. Dan has clocked out and Eve is
    // inactive, which leaves two.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].name, u"Cat Abel");
    EXPECT_EQ(rows[0].department, u"Bakery");
    EXPECT_EQ(rows[0].on_break, u"Lunch");
    EXPECT_EQ(rows[0].since, at(0, 8, 0));
    EXPECT_EQ(rows[1].employee_no, u"E1");
    EXPECT_EQ(rows[1].department, u"");
    EXPECT_EQ(rows[1].on_break, u"");

    EXPECT_EQ(who_is_in(at(0, 22, 0, 1)).size(), 1u);

    // A voided clock-out leaves Dan in; voiding Cat's lunch empties her break.
    const std::vector<ClockRecord> dans = list_events(dan, QDate(2026, 11, 2), QDate(2026, 11, 2));
    // The second of Dan's records is his 15:00 clock-out. With it voided the 07:00 clock-in is his
    // last record again, 9 hours old at 16:00.
    void_event(dans[1].id, QStringLiteral("Wrong"), boss);
    void_break(list_breaks(cat, QDate(2026, 11, 2), QDate(2026, 11, 2))[0].id, QStringLiteral("x"), boss);
    rows = who_is_in(at(0, 16, 0));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].on_break, u"");
    EXPECT_EQ(rows[2].name, u"Dan Cole");
}

// The date-time boxes of the screens give times in the computer's zone; they are compared
// and stored as the wall-clock times they show, like every stored time.
TEST_F(ClockRecordsTest, TimesInTheComputersZoneCompareAsTheWallClockShowsThem)
{
    const test::ScopedTimeZone zone("Africa/Johannesburg");  // two hours ahead of UTC
    const QDateTime now = QDateTime::currentDateTime();
    ASSERT_EQ(now.offsetFromUtc(), 2 * 3600);
    // Say it is 14:00 here, which is 12:00 UTC. An hour ahead reads 15:00 but is the instant 13:00
    // UTC; set against a wall-clock 14:00 taken as UTC, it would look past and be accepted.
    const QDateTime hour_ahead = now.addSecs(3600);
    const QDateTime minute_ago = now.addSecs(-60);
    const char* future = "A correction can't be in the future.";

    EXPECT_EQ(test::refusal_of([&] { add_manual_event(ann, hour_ahead, "IN", "Late", boss); }),
              future);
    EXPECT_EQ(test::refusal_of([&] {
                  add_manual_break(ann, "TEA", minute_ago, hour_ahead, "Late", boss);
              }),
              future);
    // The start carries the zone, and the end is a wall-clock time one minute earlier. Both have
    // to be reduced to what they show, or the two hours between the zone and UTC could make the
    // end seem later.
    EXPECT_EQ(test::refusal_of([&] {
                  add_manual_break(ann, "TEA", now, wall_time(now.date(), now.time()).addSecs(-60),
                                   "Backwards", boss);
              }),
              "The break must end after it starts.");
    EXPECT_EQ(test::count_rows("clock_events") + test::count_rows("break_events"), 0);

    add_manual_event(ann, minute_ago, "IN", "Forgot", boss);
    // The day is taken from the time itself: just after midnight, a minute ago is still yesterday.
    const std::vector<ClockRecord> stored = list_events(ann, minute_ago.date(), minute_ago.date());
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(shown_time(stored[0].event_time), minute_ago.toString("yyyy-MM-dd HH:mm:ss"));

    // Who is in, judged by a time in the zone: the clock-in exactly 16 hours before still
    // counts, one second more does not.
    const QDateTime clocked_in = minute_ago.addMSecs(-minute_ago.time().msec());
    // The clock-in is stored without milliseconds, so they are taken off above; left in, they
    // would put this question up to 999 ms past the 16 hours.
    EXPECT_EQ(who_is_in(clocked_in.addSecs(16 * 3600)).size(), 1u);
    EXPECT_TRUE(who_is_in(clocked_in.addSecs(16 * 3600 + 1)).empty());
}

}  // namespace
}  // namespace qm
