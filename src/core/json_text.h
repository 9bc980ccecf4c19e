#pragma once
// JSON text in the one form the program stores it: members in the order given, a comma and a
// blank between members and between elements, a colon and a blank after each key, no line
// breaks. Strings are plain ASCII: every character outside the printable ASCII range is a
// \uXXXX escape of its UTF-16 code unit in lower-case hex (so a character beyond U+FFFF is
// its two surrogates), and the slash is left as it is. Fractional numbers are written as the
// shortest text that reads back to the same double, always with a point ("1.0", "0.67").
//
// Each function gives the JSON text of one value, which the others take as a member or an
// element. Members are written in the order the caller lists them, never sorted.

#include <QString>
#include <QStringView>

#include <vector>

namespace qm::json {

// One member of an object: its key and the JSON text of its value.
struct Member {
    QString key;
    QString value;
};

// A string in double quotation marks.
QString string(QStringView text);

// A whole number in decimal digits.
QString whole(qint64 value);

// A finite double as its shortest round-trip text, with a decimal point and at least one
// digit after it below 10 to the 16th and down to 10 to the -4th (0.0, 15.0, -2.25), in
// exponent form outside that range (1e+16, 5e-05). Infinities and not-a-number, which JSON
// can't hold, are std::invalid_argument.
QString real(double value);

// The absent value.
QString null();

QString array(const std::vector<QString>& elements);
QString object(const std::vector<Member>& members);

}  // namespace qm::json
