// Parameter-word scans over the rest of an element card.
#include "engine/netlist/elements/element_param_words.h"
#include "engine/core/string_utils.h"
#include "engine/core/text_cursor.h"
#include "engine/netlist/cards/card_word_lists.h"

namespace tarvex {

namespace {

// Steps through word and value pairs until the target appears. The end of the text or a word that
// isWord refuses gives false.
template <class IsWord>
bool ReachesWord(const wchar_t* rest, std::wstring_view target, std::wstring_view flagWord, bool needsAssign,
                 IsWord isWord) {
    if (!rest) return false;
    const wchar_t* p = rest;
    for (;;) {
        std::wstring_view w = NextAssignWordView(&p);
        if (w.empty()) return false;
        if (w == target) {
            if (!needsAssign) return true;
            // An "r" without '=' is no hit; it goes on to the isWord test like another word.
            if (*SkipCardWhite(p) == L'=') return true;
        }
        if (!isWord(w)) return false;
        // Skips the value. In "noiseless q=2" the flag has none, and skipping one would swallow
        // the "q" and miss the expression form.
        if (w != flagWord) NextAssignWordView(&p);
    }
}

} // namespace

bool CapacitorParamName(const wchar_t* rest) {
    return ReachesWord(rest, L"q", L"noiseless", false, IsCapacitorParamWord);
}

bool InductorParamName(const wchar_t* rest) {
    return ReachesWord(rest, L"flux", L"noiseless", false,
                       [](std::wstring_view w) { return IsInductorParam(w.data(), w.size()); });
}

bool ASRCparamName(const wchar_t* rest) {
    return ReachesWord(rest, L"r", L"nojacob", true, IsBSourceParamWord);
}

} // namespace tarvex
