/*
 * Covers the parts of fingerprint handling that need neither scanner nor key: the consent notice,
 * the list and count of enrolled fingers, and their removal. Template rows are inserted directly
 * and then read or deleted through the functions under test, while the audit log shows what each
 * call recorded. Withdrawing consent ties the parts together, since it clears the notice and also
 * removes the employee's templates.
 */
#include "base/local_time.h"
#include "core/employees.h"
#include "core/fingerprint.h"
#include "db/database.h"

#include "support/data_folder.h"

namespace qm {
namespace {

class FingerprintTest : public test::DataFolderTest {
protected:
    void SetUp() override
    {
        test::DataFolderTest::SetUp();
        // Each of the two saves writes one audit line, with ids 1 and 2, and audit_lines() skips
        // those. Another employee saved here would need that limit raised.
        ann_ = save_employee(
            {{"employee_no", "E1"}, {"first_name", "Ann"}, {"last_name", "Bee"}, {"pin", "1234"}});
        bo_ = save_employee(
            {{"employee_no", "E2"}, {"first_name", "Bo"}, {"last_name", "Cele"}, {"pin", "5678"}});
    }

    // Writes the row without enrol(), so no consent is needed and no audit line appears. The two
    // template bytes are not an encrypted token, so rows made here suit tests that never decrypt.
    // Returns the row id that delete_templates() can take.
    static qint64 add_template(qint64 employee_id, const char* finger)
    {
        db::Connection conn = db::get_connection();
        conn.execute("INSERT INTO fingerprint_templates (employee_id, finger, template, "
                     "scanner_name, enrolled_by) VALUES (?, ?, x'0102', 'Test scanner', 'amy')",
                     {employee_id, finger});
        return conn.last_insert_id();
    }

    // The audit lines after the two employees' own, as "user|action|detail".
    static QStringList audit_lines()
    {
        db::Connection conn = db::get_connection();
        QStringList lines;
        for (const db::Row& row :
             conn.query("SELECT username, action, detail FROM audit_log WHERE id > 2 ORDER BY id")) {
            lines << row.text("username") + u'|' + row.text("action") + u'|' + row.text("detail");
        }
        return lines;
    }

    // The id must belong to an employee, because the result is dereferenced without a check.
    static db::Row consent_of(qint64 id)
    {
        db::Connection conn = db::get_connection();
        return *conn.query_one(
            "SELECT fingerprint_consent_at, fingerprint_consent_by FROM employees WHERE id = ?",
            {id});
    }

    qint64 ann_ = 0;
    qint64 bo_ = 0;
};

TEST_F(FingerprintTest, RecordingTheNoticeStoresTheTimeToTheSecondAndWhoRecordedIt)
{
    // The stored time has no fractions of a second. Uncut, a start at 10:00:05.4 would be later
    // than the 10:00:05 recorded after it.
    const QDateTime before = cut_to_second(local_now());
    set_consent(ann_, true, QStringLiteral("amy"));
    const QDateTime after = local_now();

    const db::Row row = consent_of(ann_);
    const QDateTime recorded = read_stamp(row.text("fingerprint_consent_at"));
    EXPECT_GE(recorded, before);
    EXPECT_LE(recorded, after);
    EXPECT_EQ(row.text("fingerprint_consent_by"), u"amy");
    EXPECT_TRUE(has_consent(ann_));
    EXPECT_FALSE(has_consent(bo_));
    // An id that no employee has counts as no consent and is not an error.
    EXPECT_FALSE(has_consent(ann_ + 100));
    EXPECT_EQ(audit_lines(),
              QStringList({QStringLiteral("amy|Fingerprint notice recorded|Employee %1").arg(ann_)}));
}

TEST_F(FingerprintTest, WithdrawingClearsTheNoticeAndRemovesEveryTemplate)
{
    set_consent(ann_, true, QStringLiteral("amy"));
    add_template(ann_, "Right index");
    add_template(ann_, "Left index");
    // Bo has a template but no recorded consent, which the direct insert allows. Ann's withdrawal
    // must leave it alone.
    add_template(bo_, "Right index");

    set_consent(ann_, false, QStringLiteral("bo"));
    const db::Row row = consent_of(ann_);
    EXPECT_TRUE(row.is_null("fingerprint_consent_at"));
    EXPECT_TRUE(row.is_null("fingerprint_consent_by"));
    EXPECT_FALSE(has_consent(ann_));
    EXPECT_TRUE(list_fingers(ann_).empty());
    EXPECT_EQ(list_fingers(bo_).size(), 1u);

    set_consent(bo_, false, QStringLiteral("bo"));  // never recorded, one template
    set_consent(ann_, false, QStringLiteral("bo"));  // nothing left to remove
    // A withdrawal is logged on each call, even when no notice was on record. The removal line
    // appears only when rows went, so Ann's second withdrawal adds one line and Bo's adds two.
    EXPECT_EQ(audit_lines(),
              QStringList({
                  QStringLiteral("amy|Fingerprint notice recorded|Employee %1").arg(ann_),
                  QStringLiteral("bo|Fingerprint notice withdrawn|Employee %1").arg(ann_),
                  QStringLiteral("bo|Fingerprint removed|Employee %1: 2 finger(s)").arg(ann_),
                  QStringLiteral("bo|Fingerprint notice withdrawn|Employee %1").arg(bo_),
                  QStringLiteral("bo|Fingerprint removed|Employee %1: 1 finger(s)").arg(bo_),
                  QStringLiteral("bo|Fingerprint notice withdrawn|Employee %1").arg(ann_),
              }));
}

TEST_F(FingerprintTest, EmptyConsentTextIsNoConsent)
{
    db::Connection conn = db::get_connection();
    // Puts empty text in the column instead of NULL; a check for NULL alone would take it for
    // consent.
    conn.execute("UPDATE employees SET fingerprint_consent_at = '', fingerprint_consent_by = 'amy'");
    EXPECT_FALSE(has_consent(ann_));
}

TEST_F(FingerprintTest, FingersAreListedInEnrolmentOrderAndCountedPerEmployee)
{
    const qint64 first = add_template(ann_, "Left thumb");
    const qint64 second = add_template(ann_, "Right index");
    add_template(bo_, "Right middle");
    {
        db::Connection conn = db::get_connection();
        conn.execute("UPDATE fingerprint_templates SET scanner_name = NULL WHERE id = ?", {second});
    }

    const std::vector<FingerRecord> fingers = list_fingers(ann_);
    ASSERT_EQ(fingers.size(), 2u);
    EXPECT_EQ(fingers[0].id, first);
    EXPECT_EQ(fingers[0].finger, u"Left thumb");
    EXPECT_EQ(fingers[0].scanner_name, u"Test scanner");
    EXPECT_EQ(fingers[0].enrolled_by, u"amy");
    EXPECT_TRUE(read_stamp(fingers[0].enrolled_at).isValid());
    EXPECT_EQ(fingers[1].id, second);
    // NULL in the column comes back as no value, not as empty text.
    EXPECT_FALSE(fingers[1].scanner_name.has_value());
    EXPECT_TRUE(list_fingers(ann_ + 100).empty());

    EXPECT_EQ(enrolled_counts(), (std::map<qint64, qint64>{{ann_, 2}, {bo_, 1}}));
}

TEST_F(FingerprintTest, RemovingOneFingerTouchesOnlyThatEmployeesRow)
{
    const qint64 anns = add_template(ann_, "Right index");
    const qint64 bos = add_template(bo_, "Right index");

    // The row id and the employee must both fit: Bo's row is not removed in Ann's name.
    EXPECT_EQ(delete_templates(ann_, QStringLiteral("amy"), bos), 0);
    // With no row id the call covers all of the employee's templates, and here there are none.
    EXPECT_EQ(delete_templates(ann_ + 100, QStringLiteral("amy")), 0);
    // Removing nothing leaves no audit line, unlike a withdrawal.
    EXPECT_TRUE(audit_lines().isEmpty());

    EXPECT_EQ(delete_templates(ann_, QStringLiteral("amy"), anns), 1);
    EXPECT_EQ(audit_lines(),
              QStringList({QStringLiteral("amy|Fingerprint removed|Employee %1: 1 finger(s)").arg(ann_)}));
    EXPECT_EQ(enrolled_counts(), (std::map<qint64, qint64>{{bo_, 1}}));
}

}  // namespace
}  // namespace qm
