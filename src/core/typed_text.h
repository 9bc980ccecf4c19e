#pragma once
// Rules for the one-line texts typed into staff records and user accounts.

#include <QString>
#include <QStringView>

namespace qm {

// A NUL, a line break, a tab and the like: never part of a number or a name, and a NUL
// would cut the text short where the database compares it.
bool has_control_characters(QStringView text);

// "<what> can't contain control characters."
QString control_characters_message(const QString& what);

// Refuses with control_characters_message(what), as a FieldError naming `field`, when the
// text holds a control character.
void check_one_line(const char* field, const QString& what, QStringView text);

// True when the text holds a character that is never drawn but changes the text: a format
// character (a zero-width space, a right-to-left mark), any other code point that Unicode
// says to draw as nothing (a variation selector, a Hangul filler), a braille blank, or half
// of a surrogate pair standing alone, which is no character at all.
bool has_invisible_characters(QStringView text);

// True for a text that shows nothing: empty, or only blanks and invisible characters.
bool shows_nothing(QStringView text);

}  // namespace qm
