#pragma once
// Company details, hours rules and pay rates, kept as key/value texts in the settings
// table. Defaults live here; a key reads as its default until it is first saved. Values
// are read afresh on every call.

#include "core/text_map.h"
#include "db/sqlite.h"

#include <QString>

namespace qm {

// The 18 known keys and their default texts, in form order.
extern const TextMap DEFAULTS;

// Every known key with its current text, in DEFAULTS order.
TextMap get_all();
// The same on the caller's connection, for an operation that reads more besides.
TextMap get_all(db::Connection& conn);

// The current value of a known key as a number; a stored text that is not a number reads
// as the key's default. A key that is not known is a programming error
// (std::out_of_range).
double get_float(const QString& key);
// The same on the caller's connection.
double get_float(db::Connection& conn, const QString& key);

// Refuses (ValueError) a value that the settings page would not save for `key`: for a
// numeric key a text that save_settings refuses, with its sentence; for a yes/no key, which
// the page saves from a switch, any text but "1" and "0". Other keys take any text.
void check_setting(const QString& key, const QString& value);

// Checks every numeric key present in `values` against its bounds, then stores every
// known key of `values` (trimmed) at once. A refusal (ValueError) stores nothing; keys
// that are not known are skipped.
void save_settings(const TextMap& values);

}  // namespace qm
