#pragma once
// Reading the audit log, which the program's changes write line by line (db/database.h,
// log_action) and which only the settings page's "Audit log" tab reads.

#include <QString>

#include <vector>

namespace qm {

// One line of the log, as stored.
struct AuditLine {
    QString logged_at;
    QString username;
    QString action;
    QString detail;
};

// The newest `count` lines, newest first.
std::vector<AuditLine> newest_audit_lines(int count);

}  // namespace qm
