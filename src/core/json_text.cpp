/*
 * Turns values into JSON text, piece by piece. The scalar functions give finished text, and array
 * and object only join such pieces through joined, without checking or escaping them again. A
 * plain string must therefore go through string before it is used as an element or a member's
 * value; keys are escaped here.
 */
#include "core/json_text.h"

#include <array>
#include <charconv>
#include <cmath>
#include <stdexcept>
#include <string>

namespace qm::json {
namespace {

// Fractional numbers are written out in full from 10 to the -4th up to below 10 to the 16th.
constexpr int LOWEST_PLAIN_EXPONENT = -4;
// The first exponent written with "e", so 1e15 is still spelled out in full.
constexpr int FIRST_EXPONENT_FORM = 16;

// The separator goes before every item but the first, so an empty list gives just the two
// brackets.
template <typename Items>
QString joined(QChar open, const Items& items, QChar close, auto&& text_of)
{
    QString text(open);
    bool first = true;
    for (const auto& item : items) {
        if (!first) {
            text += QStringLiteral(", ");
        }
        first = false;
        text += text_of(item);
    }
    text += close;
    return text;
}

QString member_text(const Member& member)
{
    return string(member.key) + QStringLiteral(": ") + member.value;
}

}  // namespace

QString string(QStringView text)
{
    QString quoted(u'"');
    quoted.reserve(text.size() + 2);
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'"':
            quoted += QStringLiteral("\\\"");
            break;
        case u'\\':
            quoted += QStringLiteral("\\\\");
            break;
        case u'\n':
            quoted += QStringLiteral("\\n");
            break;
        case u'\r':
            quoted += QStringLiteral("\\r");
            break;
        case u'\t':
            quoted += QStringLiteral("\\t");
            break;
        case u'\b':
            quoted += QStringLiteral("\\b");
            break;
        case u'\f':
            quoted += QStringLiteral("\\f");
            break;
        default:
            if (c.unicode() < 0x20 || c.unicode() > 0x7e) {
                quoted += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            } else {
                quoted += c;
            }
        }
    }
    quoted += u'"';
    return quoted;
}

QString whole(qint64 value)
{
    return QString::number(value);
}

QString real(double value)
{
    if (!std::isfinite(value)) {
        throw std::invalid_argument("JSON has no text for an infinite or not-a-number value");
    }
    // The shortest round-trip digits, as "-d.ddde+XX".
    std::array<char, 64> buffer{};
    // The shortest form has at most 17 digits plus sign, point and exponent, so 64 characters are
    // enough.
    const auto written = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                       std::chars_format::scientific);
    const std::string scientific(buffer.data(), written.ptr);
    const std::size_t e = scientific.find('e');
    const int exponent = std::stoi(scientific.substr(e + 1));
    const bool negative = scientific.front() == '-';
    std::string digits;
    // Keeps the digits alone, dropping sign and point: -2.25 gives "225" with exponent 0.
    for (const char c : scientific.substr(0, e)) {
        if (c >= '0' && c <= '9') {
            digits.push_back(c);
        }
    }

    std::string text = negative ? "-" : "";
    if (exponent < LOWEST_PLAIN_EXPONENT || exponent >= FIRST_EXPONENT_FORM) {
        text += digits.substr(0, 1);
        if (digits.size() > 1) {
            text += "." + digits.substr(1);
        }
        text += exponent < 0 ? "e-" : "e+";
        // Exponents have at least two digits: 5e-5 is written 5e-05.
        const std::string power = std::to_string(std::abs(exponent));
        text += (power.size() < 2 ? "0" : "") + power;
    } else if (exponent < 0) {
        // 0.00025 has digits "25" and exponent -4, so three zeros follow the point.
        text += "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    } else {
        // The point goes after exponent + 1 digits. 1234.5 has digits "12345" and exponent 3, so
        // it splits into "1234" and "5"; 1500 has only "15", is filled up to "1500" and gets ".0".
        const std::size_t whole_digits = static_cast<std::size_t>(exponent) + 1;
        if (digits.size() < whole_digits) {
            digits.append(whole_digits - digits.size(), '0');
        }
        const std::string fraction = digits.substr(whole_digits);
        text += digits.substr(0, whole_digits) + "." + (fraction.empty() ? "0" : fraction);
    }
    return QString::fromLatin1(text);
}

QString null()
{
    return QStringLiteral("null");
}

QString array(const std::vector<QString>& elements)
{
    return joined(u'[', elements, u']', [](const QString& element) { return element; });
}

QString object(const std::vector<Member>& members)
{
    return joined(u'{', members, u'}', member_text);
}

}  // namespace qm::json
