#pragma once
// A strict reader of comma-separated text as RFC 4180 lays it out, to read the exports
// back the way a spreadsheet does: every row ends in CRLF, a quoted cell ends in a quote
// followed by a comma or the row's end and doubles its inner quotes, and a bare cell holds
// no quote, carriage return or line feed.

#include <QStringList>
#include <QStringView>

#include <optional>
#include <vector>

namespace qm::test {

// The rows of the text (without its byte-order mark), or nothing when it breaks the rules.
std::optional<std::vector<QStringList>> read_csv(QStringView text);

}  // namespace qm::test
