/*
 * Keeps the fingerprint notice on the employee row and lists, counts and deletes the enrolled
 * fingers. Each function opens its own connection, and the two that write put their audit line in
 * the same transaction as the change. Withdrawing the notice goes on to delete_templates, so no
 * templates are meant to outlast it.
 */
#include "core/fingerprint.h"

#include "base/local_time.h"
#include "db/database.h"

namespace qm {

// Enrolment compares against these texts exactly and stores the chosen one in the finger column.
const std::vector<QString> FINGERS = {
    QStringLiteral("Right index"), QStringLiteral("Left index"),
    QStringLiteral("Right thumb"), QStringLiteral("Left thumb"),
    QStringLiteral("Right middle"), QStringLiteral("Left middle"),
};

void set_consent(qint64 employee_id, bool agreed, const std::optional<QString>& actor)
{
    {
        // Withdrawal sets both the time and the name to NULL; the actor then appears only in the
        // audit line.
        const std::optional<QString> now =
            agreed ? std::optional<QString>(stamp_text(cut_to_second(local_now())))
                   : std::nullopt;
        db::Connection conn = db::get_connection();
        db::Transaction transaction(conn);
        conn.execute(
            "UPDATE employees SET fingerprint_consent_at = ?, fingerprint_consent_by = ? "
            "WHERE id = ?",
            {now, agreed ? actor : std::nullopt, employee_id});
        db::log_action(conn, actor,
                       agreed ? QStringLiteral("Fingerprint notice recorded")
                              : QStringLiteral("Fingerprint notice withdrawn"),
                       QStringLiteral("Employee %1").arg(employee_id));
        transaction.commit();
    }
    // The withdrawal is already committed and its connection closed here, so has_consent refuses
    // new enrolments before the templates go.
    if (!agreed) {
        delete_templates(employee_id, actor);
    }
}

bool has_consent(qint64 employee_id)
{
    db::Connection conn = db::get_connection();
    const std::optional<db::Row> row = conn.query_one(
        "SELECT fingerprint_consent_at FROM employees WHERE id = ?", {employee_id});
    return row && !row->text("fingerprint_consent_at").isEmpty();
}

std::vector<FingerRecord> list_fingers(qint64 employee_id)
{
    db::Connection conn = db::get_connection();
    std::vector<FingerRecord> fingers;
    for (const db::Row& row : conn.query(
             "SELECT id, finger, scanner_name, enrolled_by, enrolled_at "
             "FROM fingerprint_templates WHERE employee_id = ? ORDER BY id",
             {employee_id})) {
        // Filled by position: scanner_name and enrolled_by have the same type, so swapping them
        // would still compile.
        fingers.push_back({row.integer("id"), row.text("finger"),
                           row.optional_text("scanner_name"), row.optional_text("enrolled_by"),
                           row.text("enrolled_at")});
    }
    return fingers;
}

std::map<qint64, qint64> enrolled_counts()
{
    return db::rows_per_employee("fingerprint_templates");
}

int delete_templates(qint64 employee_id, const std::optional<QString>& actor,
                     std::optional<qint64> finger_id)
{
    db::Connection conn = db::get_connection();
    db::Transaction transaction(conn);
    // A NULL ?2 matches all of the employee's rows. An id belonging to another employee matches
    // none, so the result is 0 and no audit line is written.
    const int removed = conn.execute(
        "DELETE FROM fingerprint_templates WHERE employee_id = ?1 AND (?2 IS NULL OR id = ?2)",
        {employee_id, finger_id});
    if (removed > 0) {
        db::log_action(conn, actor, QStringLiteral("Fingerprint removed"),
                       QStringLiteral("Employee %1: %2 finger(s)").arg(employee_id).arg(removed));
    }
    transaction.commit();
    return removed;
}

}  // namespace qm
