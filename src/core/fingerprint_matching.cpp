/*
 * Matches scanner samples against the decrypted templates and stores new fingers. enrol first runs
 * the checks that need no scanner, then uses identify to look for another owner, and only then
 * merges the samples, encrypts the result and writes it with an audit line. A refusal at any check
 * leaves the database unchanged.
 */
#include "core/fingerprint_matching.h"

#include "base/errors.h"
#include "core/fingerprint.h"
#include "core/fingerprint_key.h"
#include "db/database.h"

#include <algorithm>

namespace qm {

std::optional<qint64> identify(Scanner& scanner, const QByteArray& sample)
{
    std::optional<qint64> best_employee;
    std::optional<double> best_score;
    for (const StoredTemplate& stored : all_templates()) {
        const double score = scanner.match(sample, stored.template_bytes);
        // The strict comparison keeps the earlier of two equal scores. With a threshold of 40,
        // scores of 30, 55 and 55 give the second employee.
        if (score >= scanner.threshold() && (!best_score || score > *best_score)) {
            best_employee = stored.employee_id;
            best_score = score;
        }
    }
    return best_employee;
}

void enrol(Scanner& scanner, qint64 employee_id, const QString& finger,
           const std::vector<QByteArray>& samples, const std::optional<QString>& actor)
{
    if (!has_consent(employee_id)) {
        throw FingerprintError(
            QStringLiteral("Please record that the employee has been told and agrees first."));
    }
    if (std::find(FINGERS.begin(), FINGERS.end(), finger) == FINGERS.end()) {
        throw FingerprintError(QStringLiteral("Please choose a finger."));
    }
    if (samples.size() < static_cast<std::size_t>(SCANS_PER_FINGER)) {
        throw FingerprintError(
            QStringLiteral("Please scan the finger %1 times.").arg(SCANS_PER_FINGER));
    }
    const std::vector<FingerRecord> enrolled = list_fingers(employee_id);
    if (std::any_of(enrolled.begin(), enrolled.end(),
                    [&](const FingerRecord& record) { return record.finger == finger; })) {
        throw FingerprintError(QStringLiteral(
            "That finger is already enrolled. Remove it first to enrol it again."));
    }
    if (enrolled.size() >= static_cast<std::size_t>(MAX_FINGERS)) {
        throw FingerprintError(
            QStringLiteral("An employee can have %1 fingers enrolled.").arg(MAX_FINGERS));
    }
    // Every sample is checked, not just the first. A match with the same employee is allowed,
    // since their two fingers may resemble each other. identify sees active employees only and
    // decrypts all their templates anew for each sample.
    for (const QByteArray& sample : samples) {
        const std::optional<qint64> owner = identify(scanner, sample);
        if (owner && *owner != employee_id) {
            throw FingerprintError(
                QStringLiteral("That fingerprint is already enrolled for another employee."));
        }
    }
    const QByteArray merged = scanner.merge(samples);
    // An empty merge result is taken to mean that the scans don't belong together.
    if (merged.isEmpty()) {
        throw FingerprintError(
            QStringLiteral("Those scans didn't match each other. Please try again."));
    }
    // Encrypting before the transaction opens means a key failure can't interrupt a write.
    const QByteArray token = fingerprint_cipher().encrypt(merged);
    db::Connection conn = db::get_connection();
    db::Transaction transaction(conn);
    // The enrolment time isn't passed here, so list_fingers relies on the table to fill
    // enrolled_at.
    conn.execute("INSERT INTO fingerprint_templates (employee_id, finger, template, scanner_name, "
                 "enrolled_by) VALUES (?, ?, ?, ?, ?)",
                 {employee_id, finger, token, scanner.name(), actor});
    db::log_action(conn, actor, QStringLiteral("Fingerprint enrolled"),
                   QStringLiteral("Employee %1: %2").arg(employee_id).arg(finger));
    transaction.commit();
}

}  // namespace qm
