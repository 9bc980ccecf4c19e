#include "core/decimal.h"

#include "core/numbers.h"

#include <boost/multiprecision/cpp_int.hpp>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

namespace qm {
namespace {

// A coefficient as Boost's 128-bit integer, the form every operation works on.
using Integer128 = boost::multiprecision::uint128_t;
// Wide enough for every exact intermediate: a product of two coefficients, or a dividend
// scaled for a quotient of 30 digits, is below 10 to the 85th.
using Wide = boost::multiprecision::uint512_t;

constexpr int PRECISION = Decimal::PRECISION;

Integer128 integer_of(DecimalCoefficient coefficient)
{
    return (Integer128(coefficient.high) << 64) | Integer128(coefficient.low);
}

Wide wide_of(DecimalCoefficient coefficient)
{
    return Wide(integer_of(coefficient));
}

DecimalCoefficient coefficient_of(const Integer128& value)
{
    const Integer128 low_bits = std::numeric_limits<std::uint64_t>::max();
    return {static_cast<std::uint64_t>(value >> 64), static_cast<std::uint64_t>(value & low_bits)};
}
// The largest adjusted exponent (the power of ten of the first digit) of a nonzero value,
// and the smallest exponent of its last digit.
constexpr long long MAX_ADJUSTED = 999'999;
constexpr long long MIN_EXPONENT = -999'999 - (PRECISION - 1);
// The powers of ten that the operations scale or divide by stay below this.
constexpr int POWERS = 100;

const Wide& power_of_ten(long long n)
{
    static const std::array<Wide, POWERS> powers = [] {
        std::array<Wide, POWERS> table;
        table[0] = 1;
        for (std::size_t i = 1; i < table.size(); ++i) {
            table[i] = table[i - 1] * 10;
        }
        return table;
    }();
    return powers.at(static_cast<std::size_t>(n));
}

int digits_of(const Wide& value)
{
    int digits = 1;
    while (digits < POWERS && value >= power_of_ten(digits)) {
        ++digits;
    }
    return digits;
}

// A value worked out exactly: coefficient times 10 to the exponent, and, when `below` is
// set, a further amount smaller than one unit of the coefficient's last digit.
struct Exact {
    bool negative = false;
    Wide coefficient;
    long long exponent = 0;
    bool below = false;
};

// A value ready to become a Decimal: a coefficient of at most 28 digits, within range.
struct Parts {
    bool negative = false;
    DecimalCoefficient coefficient;
    int exponent = 0;
};

Parts checked(bool negative, const Wide& coefficient, long long exponent)
{
    if (coefficient == 0) {
        exponent = std::clamp(exponent, MIN_EXPONENT, MAX_ADJUSTED);
    } else if (exponent + digits_of(coefficient) - 1 > MAX_ADJUSTED) {
        throw DecimalError("The number is too large for a decimal.");
    } else if (exponent < MIN_EXPONENT) {
        throw DecimalError("The number is too small for a decimal.");
    }
    return {negative, coefficient_of(static_cast<Integer128>(coefficient)),
            static_cast<int>(exponent)};
}

// The coefficient without its lowest `drop` digits, rounded on what was dropped.
Wide without_digits(const Exact& value, long long drop, Rounding rounding)
{
    if (drop > digits_of(value.coefficient)) {
        return 0;  // everything dropped lies below a tenth of the kept last digit
    }
    const Wide& divisor = power_of_ten(drop);
    Wide kept;
    Wide remainder;
    boost::multiprecision::divide_qr(value.coefficient, divisor, kept, remainder);
    const Wide twice = remainder * 2;
    bool up = twice > divisor;
    if (twice == divisor) {
        up = value.below || rounding == Rounding::HalfUp || (kept & 1) != 0;
    }
    return up ? kept + 1 : kept;
}

// The exact value rounded to 28 significant digits, an exact half going to the even digit.
Parts fitted(const Exact& value)
{
    Wide coefficient = value.coefficient;
    long long exponent = value.exponent;
    const int digits = digits_of(coefficient);
    if (digits > PRECISION) {
        const int drop = digits - PRECISION;
        coefficient = without_digits(value, drop, Rounding::HalfEven);
        exponent += drop;
        if (coefficient == power_of_ten(PRECISION)) {  // 99...9 rounded up
            coefficient /= 10;
            ++exponent;
        }
    }
    return checked(value.negative, coefficient, exponent);
}

// The exact value with its last digit at 10 to the `target`.
Parts quantized(const Exact& value, long long target, Rounding rounding)
{
    Wide coefficient;
    if (value.exponent >= target) {
        const long long shift = value.exponent - target;
        if (value.coefficient != 0) {
            if (shift > PRECISION) {
                throw DecimalError("The number has too many digits to round to that place.");
            }
            coefficient = value.coefficient * power_of_ten(shift);
        }
    } else {
        coefficient = without_digits(value, target - value.exponent, rounding);
    }
    if (coefficient >= power_of_ten(PRECISION)) {
        throw DecimalError("The number has too many digits to round to that place.");
    }
    return checked(value.negative, coefficient, target);
}

// A decimal text taken apart: its sign, its digits without leading zeros ("0" for zero)
// and the power of ten of the last digit.
struct DigitText {
    bool negative = false;
    std::string digits;
    long long exponent = 0;
};

// Exponents beyond any that a Decimal holds are kept at this size, so that reading them
// can't overflow; they are refused as out of range afterwards.
constexpr long long EXPONENT_CAP = 1'000'000'000'000LL;

std::optional<DigitText> read_digit_text(QStringView text)
{
    QString cleaned = text.trimmed().toString();
    cleaned.remove(u'_');
    const QStringView body = cleaned;
    qsizetype at = 0;
    DigitText result;
    if (at < body.size() && (body[at] == u'+' || body[at] == u'-')) {
        result.negative = body[at] == u'-';
        ++at;
    }
    std::string digits;
    long long fraction_digits = 0;
    bool point = false;
    for (; at < body.size(); ++at) {
        const QChar c = body[at];
        if (is_ascii_digit(c)) {
            digits.push_back(static_cast<char>(c.unicode()));
            fraction_digits += point ? 1 : 0;
        } else if (c == u'.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (digits.empty()) {
        return std::nullopt;
    }
    long long exponent = 0;
    if (at < body.size() && (body[at] == u'e' || body[at] == u'E')) {
        ++at;
        bool negative_exponent = false;
        if (at < body.size() && (body[at] == u'+' || body[at] == u'-')) {
            negative_exponent = body[at] == u'-';
            ++at;
        }
        const qsizetype first = at;
        for (; at < body.size() && is_ascii_digit(body[at]); ++at) {
            exponent = std::min(exponent * 10 + (body[at].unicode() - u'0'), EXPONENT_CAP);
        }
        if (at == first) {
            return std::nullopt;
        }
        exponent = negative_exponent ? -exponent : exponent;
    }
    if (at != body.size()) {
        return std::nullopt;
    }
    const std::size_t first_significant = digits.find_first_not_of('0');
    result.digits = first_significant == std::string::npos ? "0" : digits.substr(first_significant);
    result.exponent = exponent - fraction_digits;
    return result;
}

DigitText digit_text_of(QStringView text)
{
    std::optional<DigitText> parts = read_digit_text(text);
    if (!parts) {
        throw DecimalError("'" + text.toString().toStdString() + "' is not a decimal number.");
    }
    return *parts;
}

Wide wide_of(const std::string& digits)
{
    Wide value = 0;
    for (const char digit : digits) {
        value = value * 10 + static_cast<unsigned>(digit - '0');
    }
    return value;
}

// The exact value of the digits; trailing zeros give way to the exponent where the digits
// would not fit otherwise.
Parts exact_parts(DigitText parts)
{
    std::string& digits = parts.digits;
    while (digits.size() > static_cast<std::size_t>(PRECISION) && digits.back() == '0') {
        digits.pop_back();
        ++parts.exponent;
    }
    if (digits.size() > static_cast<std::size_t>(PRECISION)) {
        throw DecimalError("The number has more than 28 significant digits.");
    }
    return checked(parts.negative, wide_of(digits), parts.exponent);
}

std::string digit_string(Integer128 value)
{
    std::string digits;
    do {
        digits.push_back(static_cast<char>('0' + static_cast<int>(value % 10)));
        value /= 10;
    } while (value != 0);
    std::reverse(digits.begin(), digits.end());
    return digits;
}

// -1, 0 or 1 as the magnitude of coefficient a times 10 to ea is below, equal to or above
// that of b.
int compare_magnitudes(DecimalCoefficient a, int ea, DecimalCoefficient b, int eb)
{
    const Wide wa = wide_of(a);
    const Wide wb = wide_of(b);
    const long long adjusted_a = ea + digits_of(wa) - 1;
    const long long adjusted_b = eb + digits_of(wb) - 1;
    if (adjusted_a != adjusted_b) {
        return adjusted_a < adjusted_b ? -1 : 1;
    }
    // Equal first places: the exponents differ by less than 28, so aligning stays small.
    const Wide left = ea > eb ? wa * power_of_ten(ea - eb) : wa;
    const Wide right = eb > ea ? wb * power_of_ten(eb - ea) : wb;
    return left < right ? -1 : (left == right ? 0 : 1);
}

}  // namespace

Decimal Decimal::parse(QStringView text)
{
    const Parts parts = exact_parts(digit_text_of(text));
    return Decimal(parts.negative, parts.coefficient, parts.exponent);
}

std::optional<Decimal> Decimal::read(QStringView text)
{
    try {
        return parse(text);
    } catch (const DecimalError&) {
        return std::nullopt;
    }
}

Decimal Decimal::parse_rounded(QStringView text, int places, Rounding rounding)
{
    DigitText parts = digit_text_of(text);
    const long long target = -static_cast<long long>(places);
    // Digits more than one place below the last kept place only say whether the value lies
    // above a half: they are folded into `below`.
    bool below = false;
    const long long surplus = (target - 1) - parts.exponent;
    if (surplus > 0) {
        std::string& digits = parts.digits;
        const std::size_t cut = static_cast<std::size_t>(
            std::min<long long>(surplus, static_cast<long long>(digits.size())));
        below = digits.find_first_not_of('0', digits.size() - cut) != std::string::npos;
        digits.resize(digits.size() - cut);
        if (digits.empty()) {
            digits = "0";
        }
        parts.exponent = target - 1;
    }
    if (parts.digits.size() > static_cast<std::size_t>(PRECISION) + 2) {
        throw DecimalError("The number has too many digits to round to that place.");
    }
    const Parts result =
        quantized({parts.negative, wide_of(parts.digits), parts.exponent, below}, target, rounding);
    return Decimal(result.negative, result.coefficient, result.exponent);
}

Decimal Decimal::from_double(double value)
{
    if (!std::isfinite(value)) {
        throw DecimalError("The number is not finite.");
    }
    // The shortest round-trip digits, as "-d.ddde+XX".
    std::array<char, 64> buffer{};
    const auto written = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                       std::chars_format::scientific);
    const std::string text(buffer.data(), written.ptr);
    const std::size_t e = text.find('e');
    DigitText parts;
    parts.negative = text.front() == '-';
    for (const char c : text.substr(0, e)) {
        if (c >= '0' && c <= '9') {
            parts.digits.push_back(c);
        }
    }
    const long long first_place = std::stoll(text.substr(e + 1));
    parts.exponent = first_place - static_cast<long long>(parts.digits.size()) + 1;
    // Below 10 to the 16th the shortest text is written out in full, a whole number with
    // ".0" after it.
    if (parts.exponent >= 0 && first_place < 16) {
        parts.digits.append(static_cast<std::size_t>(parts.exponent + 1), '0');
        parts.exponent = -1;
    }
    const Parts exact = exact_parts(parts);
    return Decimal(exact.negative, exact.coefficient, exact.exponent);
}

Decimal Decimal::rounded(int places, Rounding rounding) const
{
    const Parts result =
        quantized({negative_, wide_of(coefficient_), exponent_, false}, -places, rounding);
    return Decimal(result.negative, result.coefficient, result.exponent);
}

QString Decimal::text() const
{
    std::string digits = digit_string(integer_of(coefficient_));
    std::string result = negative_ ? "-" : "";
    if (exponent_ >= 0) {
        result += digits;
        if (!coefficient_.is_zero()) {
            result.append(static_cast<std::size_t>(exponent_), '0');
        }
    } else {
        const std::size_t places = static_cast<std::size_t>(-static_cast<long long>(exponent_));
        if (digits.size() <= places) {
            digits.insert(0, places - digits.size() + 1, '0');
        }
        result += digits.substr(0, digits.size() - places) + "." + digits.substr(digits.size() - places);
    }
    return QString::fromLatin1(result);
}

Decimal operator+(const Decimal& a, const Decimal& b)
{
    const long long lowest = std::min(a.exponent_, b.exponent_);
    if (a.is_zero() && b.is_zero()) {
        return Decimal(a.negative_ && b.negative_, {}, static_cast<int>(lowest));
    }
    if (a.is_zero() || b.is_zero()) {
        // The other value, with its last digit no lower than the 29th digit needs.
        const Decimal& other = a.is_zero() ? b : a;
        const long long exponent = std::max(lowest, other.exponent_ - PRECISION - 1LL);
        const Parts sum = fitted(
            {other.negative_, wide_of(other.coefficient_) * power_of_ten(other.exponent_ - exponent),
             exponent, false});
        return Decimal(sum.negative, sum.coefficient, sum.exponent);
    }
    const bool a_higher = a.exponent_ >= b.exponent_;
    const Decimal& high = a_higher ? a : b;
    const Decimal& low = a_higher ? b : a;
    // A lower value that lies wholly below two places past the 28 digits that the higher
    // one can keep only decides the rounding: one unit at that place stands in for it.
    const int high_digits = digits_of(wide_of(high.coefficient_));
    const long long floor_exponent = high.exponent_ + std::min(-1, high_digits - PRECISION - 2);
    Wide low_coefficient = wide_of(low.coefficient_);
    long long low_exponent = low.exponent_;
    if (low_exponent + digits_of(low_coefficient) - 1 < floor_exponent) {
        low_coefficient = 1;
        low_exponent = floor_exponent;
    }
    const Wide high_coefficient =
        wide_of(high.coefficient_) * power_of_ten(high.exponent_ - low_exponent);
    Exact sum{high.negative_, 0, low_exponent, false};
    if (high.negative_ == low.negative_) {
        sum.coefficient = high_coefficient + low_coefficient;
    } else if (high_coefficient >= low_coefficient) {
        sum.coefficient = high_coefficient - low_coefficient;
        sum.negative = high_coefficient != low_coefficient && high.negative_;
    } else {
        sum.coefficient = low_coefficient - high_coefficient;
        sum.negative = low.negative_;
    }
    const Parts result = fitted(sum);
    return Decimal(result.negative, result.coefficient, result.exponent);
}

Decimal operator*(const Decimal& a, const Decimal& b)
{
    const Parts product =
        fitted({a.negative_ != b.negative_, wide_of(a.coefficient_) * wide_of(b.coefficient_),
                static_cast<long long>(a.exponent_) + b.exponent_, false});
    return Decimal(product.negative, product.coefficient, product.exponent);
}

Decimal operator/(const Decimal& a, const Decimal& b)
{
    if (b.is_zero()) {
        throw DecimalError("Division by zero.");
    }
    const bool negative = a.negative_ != b.negative_;
    // An exact quotient keeps the exponent of dividend over divisor where it can: 9.0 / 5
    // gives 1.8, 45.0 / 5 gives 9.0.
    const long long ideal = static_cast<long long>(a.exponent_) - b.exponent_;
    if (a.is_zero()) {
        const Parts zero = checked(negative, 0, ideal);
        return Decimal(zero.negative, zero.coefficient, zero.exponent);
    }
    // Scaled so that the quotient has 29 or 30 digits: one more than it keeps at least.
    const int shift =
        digits_of(wide_of(b.coefficient_)) - digits_of(wide_of(a.coefficient_)) + PRECISION + 1;
    Wide quotient;
    Wide remainder;
    boost::multiprecision::divide_qr(wide_of(a.coefficient_) * power_of_ten(shift),
                                     wide_of(b.coefficient_), quotient, remainder);
    long long exponent = ideal - shift;
    if (remainder == 0) {
        while (exponent < ideal && quotient % 10 == 0) {
            quotient /= 10;
            ++exponent;
        }
    }
    const Parts result = fitted({negative, quotient, exponent, remainder != 0});
    return Decimal(result.negative, result.coefficient, result.exponent);
}

std::weak_ordering operator<=>(const Decimal& a, const Decimal& b)
{
    const auto sign = [](const Decimal& d) { return d.is_zero() ? 0 : (d.negative_ ? -1 : 1); };
    const int sign_a = sign(a);
    const int sign_b = sign(b);
    if (sign_a != sign_b || sign_a == 0) {
        return sign_a <=> sign_b;
    }
    const int magnitude = compare_magnitudes(a.coefficient_, a.exponent_, b.coefficient_, b.exponent_);
    return (sign_a * magnitude) <=> 0;
}

}  // namespace qm
