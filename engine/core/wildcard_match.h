// The "*" and "?" name patterns of .save lists, trace and FFT dialogs. Letters
// are compared after Latin-1 upper-casing; ':' separates hierarchy levels and a
// "*" never reaches past one; the first occurrence of a literal run is taken and
// never revised (no backtracking).
#pragma once

#include <string_view>

namespace tarvex {

// True when the pattern matches the whole text; an empty pattern or text never matches.
bool WildcardMatch(std::wstring_view pattern, std::wstring_view text);

} // namespace tarvex
