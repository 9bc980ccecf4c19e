#pragma once
// A period of whole days, as a report, a list or a screen's date boxes give it.

#include <QDate>

namespace qm {

struct Period {
    QDate start;
    QDate end;  // included
    bool operator==(const Period&) const = default;
};

}  // namespace qm
