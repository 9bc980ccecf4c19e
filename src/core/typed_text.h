#pragma once
// Rules for the one-line texts typed into staff records and user accounts.

#include <QString>
#include <QStringView>

#include <initializer_list>

namespace qm {

// A NUL, a line break, a tab and the like: never part of a number or a name, and a NUL
// would cut the text short where the database compares it.
bool has_control_characters(QStringView text);

// "<what> can't contain control characters."
QString control_characters_message(const QString& what);

// Refuses (ValueError) with control_characters_message(what) when any of `texts` holds a
// control character.
void check_one_line(const QString& what, std::initializer_list<QStringView> texts);

// True when the text holds a character that is never drawn but changes the text, such as a
// zero-width space or a right-to-left mark (Unicode's format characters).
bool has_format_characters(QStringView text);

// True for a text that shows nothing: empty, or only blanks and characters that are never
// drawn, such as a zero-width space.
bool shows_nothing(QStringView text);

}  // namespace qm
