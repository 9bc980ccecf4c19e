#pragma once
// Overloaded lambdas for std::visit.

namespace qm::documents {

template <typename... Handlers>
struct Overloaded : Handlers... {
    using Handlers::operator()...;
};

}  // namespace qm::documents
