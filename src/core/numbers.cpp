/*
 * Parses typed numbers strictly and writes doubles as text, independently of the locale. Both
 * decimal readers share one path: trim, set the sign aside, sort the digits around the point and
 * convert a canonical text; read_decimal then drops the reason for a refusal. The writers go
 * through format_double and differ in format, precision and what they do with a negative zero.
 * Rounding to places is itself a trip through such text, so its digits agree with those of
 * fixed_text.
 */
#include "core/numbers.h"

#include <array>
#include <charconv>
#include <cmath>
#include <string>

namespace qm {
namespace {

// Takes the sign, if any, off the front of `text`; gives whether it was a minus.
bool take_sign(QStringView& text)
{
    if (text.isEmpty() || (text.front() != u'+' && text.front() != u'-')) {
        return false;
    }
    const bool negative = text.front() == u'-';
    text = text.mid(1);
    return negative;
}

bool names_not_finite(QStringView word)
{
    // Strips one sign from this function's own copy of the view, so "-INF" matches and the
    // caller's text keeps its sign.
    take_sign(word);
    for (const char* name : {"nan", "inf", "infinity"}) {
        if (word.compare(QLatin1StringView(name), Qt::CaseInsensitive) == 0) {
            return true;
        }
    }
    return false;
}

// A negative zero, however many decimals it shows, is written without its sign.
QString without_negative_zero(QString text)
{
    // The first character other than 0 or the point settles it: "-0.00" becomes "0.00", while
    // "-0.01" and "-inf" keep their minus.
    if (text.startsWith(u'-')) {
        bool all_zero = true;
        for (QChar c : QStringView(text).mid(1)) {
            if (c != u'0' && c != u'.') {
                all_zero = false;
                break;
            }
        }
        if (all_zero) {
            text.remove(0, 1);
        }
    }
    return text;
}

// Without a precision, the shortest text of that format that reads back exactly. The
// buffer holds any finite double written so: at most 309 integer digits, or a sign, "0."
// and about 340 fraction digits. A negative zero keeps its sign here.
QString format_double(double value, std::chars_format format, std::optional<int> precision)
{
    std::array<char, 400> buffer{};
    char* const first = buffer.data();
    char* const last = first + buffer.size();
    const auto result = precision ? std::to_chars(first, last, value, format, *precision)
                                  : std::to_chars(first, last, value, format);
    return QString::fromLatin1(buffer.data(), static_cast<qsizetype>(result.ptr - buffer.data()));
}

}  // namespace

DecimalReading read_decimal_text(QStringView text)
{
    const QStringView trimmed = text.trimmed();
    if (names_not_finite(trimmed)) {
        return {DecimalReading::Kind::NotFinite, 0.0};
    }
    QStringView body = trimmed;
    const bool negative = take_sign(body);
    std::string integer_digits;
    std::string fraction_digits;
    bool seen_point = false;
    for (QChar c : body) {
        // A second point fails this test and is no digit either, so "1.2.3" ends as NotANumber.
        if (c == u'.' && !seen_point) {
            seen_point = true;
        } else if (is_ascii_digit(c)) {
            (seen_point ? fraction_digits : integer_digits).push_back(static_cast<char>(c.unicode()));
        } else {
            return {};
        }
    }
    if (integer_digits.empty() && fraction_digits.empty()) {
        return {};
    }
    // Both sides of the point get at least one digit: ".5" becomes "0.5" and "5." becomes "5.0".
    const std::string canonical = (integer_digits.empty() ? std::string("0") : integer_digits)
                                  + "." + (fraction_digits.empty() ? std::string("0") : fraction_digits);
    double value = 0.0;
    const auto [end, error] =
        std::from_chars(canonical.data(), canonical.data() + canonical.size(), value,
                        std::chars_format::fixed);
    // The same error stands for too large and too small, so the integer digits have to tell the
    // two apart.
    if (error == std::errc::result_out_of_range) {
        // Too many integer digits for a double is an infinity; a vanishing fraction is 0.
        const auto first_significant = integer_digits.find_first_not_of('0');
        if (first_significant != std::string::npos) {
            return {DecimalReading::Kind::NotFinite, 0.0};
        }
        value = 0.0;
    } else if (error != std::errc() || end != canonical.data() + canonical.size()) {
        return {};
    }
    return {DecimalReading::Kind::Finite, negative ? -value : value};
}

std::optional<double> read_decimal(QStringView text)
{
    const DecimalReading reading = read_decimal_text(text);
    if (reading.kind != DecimalReading::Kind::Finite) {
        return std::nullopt;
    }
    return reading.value;
}

std::optional<qint64> read_whole(QStringView text)
{
    QStringView body = text.trimmed();
    const bool negative = take_sign(body);
    if (body.isEmpty()) {
        return std::nullopt;
    }
    std::string digits;
    for (QChar c : body) {
        // Also refuses a second sign, which from_chars would otherwise accept as a minus in "+-5".
        if (!is_ascii_digit(c)) {
            return std::nullopt;
        }
        digits.push_back(static_cast<char>(c.unicode()));
    }
    qint64 value = 0;
    // The digits are read before the sign is applied, so for either sign they may reach
    // 9223372036854775807 and the negation can't overflow.
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size()) {
        return std::nullopt;
    }
    return negative ? -value : value;
}

double round_places(double value, int places)
{
    if (!std::isfinite(value)) {
        return value;
    }
    // The text is rounded from the exact binary value; scaling by a power of ten first could round
    // once more on the way.
    const QString text = format_double(value, std::chars_format::fixed, places);
    const std::string latin = text.toStdString();
    double rounded = 0.0;
    std::from_chars(latin.data(), latin.data() + latin.size(), rounded);
    return rounded;
}

qint64 round_even(double value)
{
    // Ties go to even under the default floating-point rounding mode, and the result must fit a
    // qint64 for the cast to be defined.
    return static_cast<qint64>(std::nearbyint(value));
}

QString short_text(double value, NegativeZero zero)
{
    const QString text = format_double(value, std::chars_format::general, 6);
    return zero == NegativeZero::Shown ? text : without_negative_zero(text);
}

QString fixed_text(double value, int places)
{
    return without_negative_zero(format_double(value, std::chars_format::fixed, places));
}

QString exact_text(double value)
{
    QString text =
        without_negative_zero(format_double(value, std::chars_format::fixed, std::nullopt));
    // The shortest fixed text of a whole value has no point, so 45 becomes "45.0"; the finite test
    // keeps "inf" from gaining a fraction.
    if (std::isfinite(value) && !text.contains(u'.')) {
        text += QStringLiteral(".0");
    }
    return text;
}

}  // namespace qm
