// Node aliases of a run. Look-ups are linear over the table in card order, so
// the first card that names a node decides its alias.
#include "engine/netlist/subckt/net_alias.h"

#include "engine/core/raise_format.h"
#include "engine/core/run_log.h"
#include "engine/core/string_utils.h"
#include "engine/core/text_cursor.h"
#include "engine/netlist/cards/card.h"
#include "engine/netlist/solver_globals.h"
#include "engine/netlist/subckt/hierarchy_names.h"

#include <algorithm>
#include <vector>

namespace tarvex {

// Turns alias cards into a table of name pairs and resolves node names through it. ApplyNetAliases
// starts from an empty table, so it has to run before look-ups and the listing. LookupNetAlias
// takes one step, and ResolveNetAlias repeats it until a name maps to itself. The views they
// return point into the table or the caller's name and last no longer than these.
void ApplyNetAliases(Card* aliasCards, SolverGlobalsCommon& g) {
    g.netAliases.clear();
    for (Card* card = aliasCards; card; card = card->next) {
        if (!card->text) continue;
        // The card's own text is changed, so "a=b c=d" reads as the pairs a, b and c, d.
        std::replace(card->text, card->text + std::wcslen(card->text), L'=', L' ');
        std::wstring_view rest = card->text;
        NextDelimitedTokenSV(rest); // the keyword
        for (;;) {
            const std::wstring_view name = NextDelimitedTokenSV(rest);
            const std::wstring_view alias = NextDelimitedTokenSV(rest);
            if (name.empty() || alias.empty()) break;
            if (name == L"0") RaiseTarvexError(L"Attempt to rename global node \"0\"\n");
            if (EqualsNoCaseSV(name, L"GND")) RaiseTarvexError(L"Attempt to rename global node \"GND\"\n");
            g.netAliases.push_back({std::wstring(name), std::wstring(alias)});
        }
    }
}

std::wstring_view LookupNetAlias(std::wstring_view name, const SolverGlobalsCommon& g) {
    for (const NetAlias& entry : g.netAliases)
        if (CutPinAnnotation(entry.name) == name) return entry.alias;
    return name;
}

std::wstring_view ResolveNetAlias(std::wstring_view name, const SolverGlobalsCommon& g) {
    std::size_t lookups = 0;
    // With a=b and b=c, "a" takes three look-ups: b, c, then c again, which ends it. With a=b and
    // b=a the third look-up still differs and exceeds the two entries, so it raises.
    for (std::wstring_view current = name;;) {
        const std::wstring_view next = LookupNetAlias(current, g);
        ++lookups;
        if (next == current) return next;
        // A chain through every entry ends within entries + 1 look-ups.
        if (lookups > g.netAliases.size()) RaiseTarvexError(L"Recursive .netalias situation detected.");
        current = next;
    }
}

void PrintNetAliases(std::FILE* file, const SolverGlobalsCommon& g) {
    if (!file || g.netAliases.empty()) return;
    std::wstring line = L".netalias";
    for (const NetAlias& entry : g.netAliases) {
        line += L' ';
        line += entry.name;
        line += L'=';
        line += entry.alias;
    }
    line += L'\n';
    FWriteUTF16(file, line);
}

void ClearNetAliases(SolverGlobalsCommon& g) {
    // Swapping with an empty temporary frees the storage, which clear() would keep as capacity.
    std::vector<NetAlias>().swap(g.netAliases);
}

} // namespace tarvex
