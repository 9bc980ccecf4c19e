#pragma once
// The program's error kinds.
//
// A refusal is a ValueError: its what() is the exact sentence to show the user, and
// screens catch ValueError (or one of its kinds) and show that sentence. Everything
// else is a fault: it is not shown as a refusal and ends up in the crash guard.

#include <QString>

#include <stdexcept>
#include <utility>

namespace qm {

class ValueError : public std::runtime_error {
public:
    explicit ValueError(const QString& message)
        : std::runtime_error(message.toStdString()) {}

    QString message() const { return QString::fromUtf8(what()); }
};

// A refusal of one value that a screen handed on: `field` is the key under which the screen
// gave it ("start_date"), so that the screen can show the user where the value is.
class FieldError : public ValueError {
public:
    FieldError(QString field, const QString& message)
        : ValueError(message), field_(std::move(field)) {}

    const QString& field() const { return field_; }

private:
    QString field_;
};

class ClockError : public ValueError {
public:
    using ValueError::ValueError;
};

class FingerprintError : public ValueError {
public:
    using ValueError::ValueError;
};

class PayrollError : public ValueError {
public:
    using ValueError::ValueError;
};

// A failure of the operating system (a folder that cannot be made, a file that cannot
// be read or written), carrying the system's own message.
class OsError : public std::runtime_error {
public:
    explicit OsError(const QString& message)
        : std::runtime_error(message.toStdString()) {}

    QString message() const { return QString::fromUtf8(what()); }
};

// Stored data that does not read as the program wrote it (a time text that is not in
// the stored form, for example). A fault, never a refusal.
class DataError : public std::runtime_error {
public:
    explicit DataError(const QString& message)
        : std::runtime_error(message.toStdString()) {}
};

}  // namespace qm
