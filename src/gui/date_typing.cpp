/*
 * Splits a date text into runs of figures and compares runs with leading zeros dropped. TypedParts
 * builds such runs from the keys themselves, and held_by matches them to the box's text. Keys must
 * be reported in typing order, as a separator's meaning depends on the key before it.
 */
#include "gui/date_typing.h"

#include <utility>

namespace qm::gui {
namespace {

QString without_leading_zeros(const QString& figures)
{
    qsizetype zeros = 0;
    // A run of zeros ends up empty, so "00", "0" and "" all compare equal.
    while (zeros < figures.size() && figures[zeros] == u'0') {
        ++zeros;
    }
    return figures.mid(zeros);
}

bool same_figure(const QString& a, const QString& b)
{
    return without_leading_zeros(a) == without_leading_zeros(b);
}

}  // namespace

bool is_figure(QChar c)
{
    return c >= u'0' && c <= u'9';
}

QStringList date_parts(const QString& text)
{
    QStringList parts{QString()};
    for (const QChar c : text) {
        if (is_figure(c)) {
            parts.last() += c;
        } else {
            parts.append(QString());
        }
    }
    return parts;
}

bool same_figures(const QString& a, const QString& b)
{
    const QStringList first = date_parts(a);
    const QStringList second = date_parts(b);
    if (first.size() != second.size()) {
        return false;
    }
    for (qsizetype i = 0; i < first.size(); ++i) {
        if (!same_figure(first[i], second[i])) {
            return false;
        }
    }
    return true;
}

TypedParts::TypedParts(qsizetype first, const QString& lead) : first_(first), parts_{lead} {}

void TypedParts::add_figure(QChar figure, bool moved_on)
{
    parts_.last() += figure;
    moved_on_ = moved_on;
    if (moved_on) {
        parts_.append(QString());
    }
}

bool TypedParts::add_separator()
{
    // After "2026" moves the box on, parts_ is already {"2026", ""}: the first "-" only clears the
    // flag, a second one is refused.
    if (std::exchange(moved_on_, false)) {
        return true;
    }
    if (parts_.last().isEmpty()) {
        return false;
    }
    parts_.append(QString());
    return true;
}

bool TypedParts::held_by(const QString& text, qsizetype current) const
{
    if (current != first_ + parts_.size() - 1) {
        return false;
    }
    const QStringList shown = date_parts(text);
    for (qsizetype i = 0; i < parts_.size(); ++i) {
        const QString& part = parts_[i];
        // An empty part was merely reached, not typed, so whatever the box shows there is
        // accepted.
        if (!part.isEmpty() && (first_ + i >= shown.size() || !same_figure(shown[first_ + i], part))) {
            return false;
        }
    }
    return true;
}

}  // namespace qm::gui
