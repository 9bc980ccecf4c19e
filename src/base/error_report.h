#pragma once
// How an error is told in the log, on the standard error stream and in the self-test's
// verdict: its kind, its message, a one-line form and a report of several lines.

#include <QString>

#include <exception>

namespace qm {

// The error's kind: its class name without namespaces, standard library names in the
// program's own spelling ("std::runtime_error" gives "RuntimeError", "qm::db::DbError"
// gives "DbError"). An error that is not a std::exception is an "UnknownError".
QString error_kind(const std::exception_ptr& error);

// The error's message (empty for an error that is not a std::exception).
QString error_message(const std::exception_ptr& error);

// One line: the kind and, in parentheses, the message in single quotes with quotes,
// back-slashes and control characters escaped: "RuntimeError('missing logo.png')".
QString error_repr(const std::exception_ptr& error);

// What follows a record that carries an error: "DbError: unable to open database file".
QString error_report(const std::exception_ptr& error);

}  // namespace qm
