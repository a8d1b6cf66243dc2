// The filter of the trace pickers: a text that occurs anywhere in a name, or a
// pattern of literals separated by '*' (any run of characters) and '?' (one
// character), the text before the first literal and after the last one free;
// letters compared without regard to case.
#pragma once

#include <string_view>

namespace tarvex {

bool MatchesTraceFilter(std::wstring_view name, std::wstring_view pattern);

} // namespace tarvex
