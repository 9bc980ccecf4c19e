#pragma once
// Fingerprint enrolment records: the fingerprint notice (whether an employee has been
// told how fingerprints are used and agrees), the enrolled fingers, and the removal of
// templates. Only encrypted templates are ever stored, never fingerprint images; this
// part never reads a template's content.

#include <QString>

#include <map>
#include <optional>
#include <vector>

namespace qm {

// The finger names accepted for enrolment, in the order the enrolment dialog offers them.
extern const std::vector<QString> FINGERS;

// The most fingers one employee may have enrolled.
inline constexpr int MAX_FINGERS = 2;

// The scans taken to enrol one finger, and the fewest that enrolment accepts.
inline constexpr int SCANS_PER_FINGER = 3;

// One enrolled finger, without its template.
struct FingerRecord {
    qint64 id = 0;
    QString finger;
    std::optional<QString> scanner_name;
    std::optional<QString> enrolled_by;
    QString enrolled_at;
};

// Records (`agreed`) or withdraws the fingerprint notice, with one audit line. A
// withdrawal then removes all of the employee's templates in a transaction of its own.
void set_consent(qint64 employee_id, bool agreed, const std::optional<QString>& actor);

// Whether the employee's notice is recorded; false for an employee that does not exist.
bool has_consent(qint64 employee_id);

// The employee's enrolled fingers in the order of enrolment.
std::vector<FingerRecord> list_fingers(qint64 employee_id);

// The number of stored templates of each employee that has any.
std::map<qint64, qint64> enrolled_counts();

// Removes all of the employee's templates, or only the one with id `finger_id` when it is
// the employee's, and gives how many were removed. Writes one audit line when any were.
int delete_templates(qint64 employee_id, const std::optional<QString>& actor,
                     std::optional<qint64> finger_id = std::nullopt);

}  // namespace qm
