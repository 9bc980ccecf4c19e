#pragma once
// The sentence of the refusal that a call raises, or "<accepted>" when it raises none.

#include "base/errors.h"

#include <string>

namespace qm::test {

template <typename Refusal = ValueError, typename Call>
std::string refusal_of(Call&& call)
{
    try {
        call();
    } catch (const Refusal& error) {
        return error.what();
    }
    return "<accepted>";
}

}  // namespace qm::test
