#pragma once
// Overloaded lambdas for std::visit.

namespace qm::documents {

template <typename... Handlers>
struct Overloaded : Handlers... {
    using Handlers::operator()...;
};
// The guide that C++20 gives an aggregate by itself, spelled out for Clang before 17.
template <typename... Handlers>
Overloaded(Handlers...) -> Overloaded<Handlers...>;

}  // namespace qm::documents
