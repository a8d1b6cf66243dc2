// Instance-name matching that ignores generated prefixes: everything up to and
// including the last section sign (U+00A7) is dropped before two names are
// compared, so "b§e1" is found as "e1". No case folding, nothing allocated.
#pragma once

#include <cstdint>
#include <utility>

namespace tarvex {

inline constexpr wchar_t kSectionSign = L'\u00A7';

// The compared part of a name: the characters after its last section sign; the
// whole name when it has none or ends with one; (null, 0) for an empty name.
std::pair<const wchar_t*, std::uint64_t> UnprefixedName(const wchar_t* name, std::uint64_t length);

bool NamesEqual(const wchar_t* a, std::uint64_t lengthA, const wchar_t* b, std::uint64_t lengthB);

} // namespace tarvex
