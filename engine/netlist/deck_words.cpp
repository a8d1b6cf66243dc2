// Bracket matching on card texts: the character after the opening bracket in the
// pair list is its closing partner.
#include "engine/netlist/deck_words.h"

#include "engine/core/raise_format.h"
#include "engine/core/tarvex_error.h"

#include <cwchar>
#include <string_view>

namespace tarvex {

const wchar_t* MatchClosingBracket(const wchar_t* p) {
    static constexpr std::wstring_view kPairs = L"{}()[]<>";
    const std::size_t at = kPairs.find(*p);
    if (*p == 0 || at == std::wstring_view::npos) RaiseInternalError(39);
    if (at == kPairs.size() - 1) RaiseInternalError(40);
    const wchar_t open = kPairs[at];
    const wchar_t close = kPairs[at + 1];
    int depth = 0;
    for (const wchar_t* q = p; *q; ++q) {
        if (*q == open) {
            ++depth;
        } else if (*q == close) {
            if (--depth == 0) return q;
        }
    }
    RaiseTarvexErrorArgs(L"Missing closing '{:c}' in \"{:s}\"", close, std::wstring_view(p));
}

} // namespace tarvex
