#pragma once
// How the keys typed into a date box make the parts of its text, so that the box can tell
// whether it took every key as typed. The parts are the runs of figures of a text such as
// "2026-11-05 08:00". The box moves on to the next part by itself once the part being
// typed can take no more figures; a separator ends the part being typed, and one typed
// just after the box moved on by itself belongs to the part before.

#include <QString>
#include <QStringList>

namespace qm::gui {

// A figure of a date box's text: one of the digits 0 to 9.
bool is_figure(QChar c);

// The figures of `text` between its separators: "2026-1-05" gives "2026", "1", "05".
QStringList date_parts(const QString& text);

// Whether two texts hold the same figures, part by part, a leading zero aside ("2026-1-5"
// and "2026-01-05" do).
bool same_figures(const QString& a, const QString& b);

// The parts that keys typed one after another from one place make.
class TypedParts {
public:
    // Typing began in the part `first`, after the figures `lead` of that part.
    TypedParts(qsizetype first, const QString& lead);

    // A figure typed; `moved_on` when the box went on to the next part after it.
    void add_figure(QChar figure, bool moved_on);
    // A separator typed. False when it ends no part: nothing has been typed in this one.
    bool add_separator();

    // Whether `text`, which the box is typing in its part `current`, holds these parts and
    // is typing the last of them.
    bool held_by(const QString& text, qsizetype current) const;

private:
    qsizetype first_;
    QStringList parts_;      // from the part `first_` on; the last is the one being typed
    bool moved_on_ = false;  // by the last key, a figure that filled the part before
};

}  // namespace qm::gui
