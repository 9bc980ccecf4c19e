#pragma once
// The one reader of numbers typed by users and the one set of number texts.
//
// Typed numbers are plain decimals: blanks around them are allowed, then an optional
// sign, digits with at most one decimal point ("12", "-3", "12.5", ".5", "5."). No
// exponents, no "nan" or "inf", no hex, no digit separators of any kind.

#include <QString>
#include <QStringView>

#include <optional>

namespace qm {

// Whether the character is one of the ASCII digits 0 to 9 (no other script's digits).
inline bool is_ascii_digit(QChar c) { return c >= u'0' && c <= u'9'; }

struct DecimalReading {
    enum class Kind {
        NotANumber,  // not a decimal at all
        Finite,      // a usable number, in `value`
        NotFinite,   // names infinity or not-a-number, or is too large for a double
    };
    Kind kind = Kind::NotANumber;
    double value = 0.0;
};

// Reads a typed decimal and says what kind of text it was.
DecimalReading read_decimal_text(QStringView text);

// A typed decimal as a finite number, or nothing.
std::optional<double> read_decimal(QStringView text);

// A typed whole number (blanks around it, an optional sign, digits), or nothing.
std::optional<qint64> read_whole(QStringView text);

// Rounds to `places` decimals the way a correctly rounded decimal conversion does: on
// the exact binary value, an exact half going to the even digit (0.125 gives 0.12,
// 0.375 gives 0.38, and 2.675 gives 2.67 because its binary value lies below the half).
// A value that rounds to zero keeps its sign (-0.001 gives -0.0).
double round_places(double value, int places);

// Rounds to a whole number, an exact half going to the even neighbour (457.5 gives 458,
// 472.5 gives 472).
qint64 round_even(double value);

// Whether a number text keeps the minus of a negative zero. Leave balances show it (in the
// leave report and the add-leave dialog), so that a balance rounded up to zero from below
// reads "-0"; every other text drops it.
enum class NegativeZero { Dropped, Shown };

// The short general form, that of printf's "%g": six significant digits, no trailing
// zeros and no trailing point (5, 0.5, 2.5, 12.1), an exponent from a million up and for
// sizes below 0.0001 (1e+06, 1.234e-05). A negative zero is "0" unless `zero` shows it.
QString short_text(double value, NegativeZero zero = NegativeZero::Dropped);

// Exactly `places` decimals, correctly rounded (7.50, 0.02). Never a negative zero.
QString fixed_text(double value, int places);

// A stored figure as a field shows it for editing: the shortest plain decimal that
// `read_decimal` reads back as the very same number, with ".0" on whole values (45.0,
// 37.5, 0.1, 1234567.89, 10000000000000000.0). Never an exponent, which the reader
// refuses, and never "-0".
QString exact_text(double value);

}  // namespace qm
