#pragma once
// Turning scanner samples into decisions: which active employee a sample belongs to, and
// enrolling a new finger for an employee.

#include "core/scanner.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace qm {

// The employee whose stored template scores best at or above the scanner's threshold;
// of equal best scores the first read wins. Nothing when no score reaches the threshold.
std::optional<qint64> identify(Scanner& scanner, const QByteArray& sample);

// Stores a new finger for the employee, encrypted, after the notice, finger, scan-count,
// finger-count and other-employee checks. Refusals are FingerprintErrors.
void enrol(Scanner& scanner, qint64 employee_id, const QString& finger,
           const std::vector<QByteArray>& samples, const std::optional<QString>& actor);

}  // namespace qm
