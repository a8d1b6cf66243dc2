// Whole-text hash and exact comparison for the name tables, usable with views
// so that a look-up never copies the name.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>

namespace tarvex {

struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::wstring_view s) const noexcept { return std::hash<std::wstring_view>{}(s); }
};
struct NameEqual {
    using is_transparent = void;
    bool operator()(std::wstring_view a, std::wstring_view b) const noexcept { return a == b; }
};

using ElementNameSet = std::unordered_set<std::wstring, NameHash, NameEqual>;

} // namespace tarvex

#if defined(__GLIBCXX__)
// The standard library keeps each entry's hash only for hashes it considers
// slow. Without it every step along a bucket re-hashes a heap-held name, which
// made look-ups in tables of a million names several times slower.
template <> struct std::__is_fast_hash<tarvex::NameHash> : std::false_type {};
#endif
