#pragma once
// Exact decimal numbers: the arithmetic of money and of every figure that prices it.
//
// A Decimal is a sign, a whole coefficient of at most 28 digits and a power of ten, so 1.50
// is 150 times 10 to the -2 and keeps its two places. Each sum, difference, product and
// quotient is worked out exactly and then rounded to 28 significant digits, an exact half
// going to the even digit; a quotient is correctly rounded. Nothing else rounds: bringing a
// value to a number of places is always an explicit call (rounded), and a result that can't
// be held (a power of ten out of range, a division by zero, a rounding that needs more than
// 28 digits) is a DecimalError, never a wrapped or clipped value.
//
// Values never pass through binary floating point: text is read exactly, and a double
// becomes a Decimal only through from_double, by way of its shortest round-trip text.

#include <QString>
#include <QStringView>

#include <compare>
#include <concepts>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <type_traits>

namespace qm {

// A value that is no finite decimal number, or a result that a Decimal can't hold as asked.
// A fault, unless the caller turns it into a refusal of its own.
class DecimalError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// How an explicit rounding treats a value that lies exactly halfway between two neighbours.
enum class Rounding {
    HalfEven,  // to the even neighbour: 4.125 to two places gives 4.12
    HalfUp,    // away from zero: 0.125 gives 0.13, -0.125 gives -0.13
};

// The coefficient of a Decimal, a whole number below 10 to the 28th, as the two 64-bit
// halves of a 128-bit integer. The type keeps it in this form of its own, so that the
// files that use decimals need no wide-integer library: decimal.cpp alone works on it, in
// Boost's fixed-width integers, whatever the compiler.
struct DecimalCoefficient {
    std::uint64_t high = 0;
    std::uint64_t low = 0;

    constexpr bool is_zero() const { return high == 0 && low == 0; }
};

class Decimal {
    using Coefficient = DecimalCoefficient;

    // The magnitude of a whole number, worked out in the unsigned type of its width, so that
    // the most negative value has its magnitude too. Defined before the members that call
    // it: in a constant expression Clang can't evaluate a call to a member template that the
    // class defines only after the caller.
    template <std::integral T>
    static constexpr Coefficient magnitude(T whole)
    {
        static_assert(sizeof(T) <= sizeof(std::uint64_t), "a whole number of 64 bits at most");
        using Unsigned = std::make_unsigned_t<T>;
        const auto bits = static_cast<Unsigned>(whole);
        return {0, std::uint64_t(whole < 0 ? Unsigned(Unsigned(0) - bits) : bits)};
    }

public:
    // Significant digits of every result.
    static constexpr int PRECISION = 28;

    // Zero.
    constexpr Decimal() = default;

    // A whole number, exactly.
    template <std::integral T>
        requires(!std::same_as<T, bool>)
    constexpr Decimal(T whole) : negative_(whole < 0), coefficient_(magnitude(whole))
    {
    }

    // `units` times 10 to the -`places`: scaled(433, 2) is 4.33.
    static constexpr Decimal scaled(long long units, int places)
    {
        return Decimal(units < 0, magnitude(units), -places);
    }

    // Reads decimal text exactly: blanks at either end and underscores anywhere are
    // ignored; then an optional sign, digits with an optional point (a digit on at least one
    // side of it), and an optional exponent (e or E, an optional sign, digits). Anything
    // else, the names of infinity and not-a-number included, is a DecimalError, and so is a
    // value that needs more than 28 significant digits.
    static Decimal parse(QStringView text);

    // The value that parse reads, or nothing where parse would raise its DecimalError.
    static std::optional<Decimal> read(QStringView text);

    // Reads the text as parse does and rounds it to `places` decimals, however many digits
    // the text holds. A result of more than 28 digits is a DecimalError.
    static Decimal parse_rounded(QStringView text, int places, Rounding rounding);

    // The value of the double's shortest text that reads back to it (2.675 gives 2.675,
    // 0.1 gives 0.1, although neither is the double's exact binary value). A whole number
    // keeps one decimal place, as that text writes it: 20000 gives 20000.0. Infinities and
    // not-a-number are a DecimalError.
    static Decimal from_double(double value);

    // The value with exactly `places` decimals (negative zero keeps its sign: -0.001 gives
    // -0.00). A result of more than 28 digits is a DecimalError.
    Decimal rounded(int places, Rounding rounding) const;

    // Plain notation with the digits it holds, never an exponent: 1.50, -0.00, 1000, 0.0001.
    QString text() const;

    bool is_zero() const { return coefficient_.is_zero(); }

    // The sign flipped, also that of a zero.
    Decimal operator-() const { return Decimal(!negative_, coefficient_, exponent_); }

    friend Decimal operator+(const Decimal& a, const Decimal& b);
    friend Decimal operator-(const Decimal& a, const Decimal& b) { return a + -b; }
    friend Decimal operator*(const Decimal& a, const Decimal& b);
    friend Decimal operator/(const Decimal& a, const Decimal& b);

    Decimal& operator+=(const Decimal& other) { return *this = *this + other; }

    // Values compare by amount alone: 1.5 equals 1.50, and -0.00 equals 0.
    friend std::weak_ordering operator<=>(const Decimal& a, const Decimal& b);
    friend bool operator==(const Decimal& a, const Decimal& b) { return (a <=> b) == 0; }

private:
    constexpr Decimal(bool negative, Coefficient coefficient, int exponent)
        : negative_(negative), coefficient_(coefficient), exponent_(exponent)
    {
    }

    bool negative_ = false;
    Coefficient coefficient_;  // below 10 to the 28th
    int exponent_ = 0;             // the power of ten of the coefficient's last digit
};

}  // namespace qm
