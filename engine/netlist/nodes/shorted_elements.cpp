// The shorted-element check reads the element name and its node fields with the
// card tokenizer, resolves node aliases, and compares the nodes exactly (the two
// ground names count as one).
#include "engine/netlist/nodes/shorted_elements.h"

#include "engine/circuit/hier_display_names.h"
#include "engine/core/number_format.h"
#include "engine/core/raise_format.h"
#include "engine/core/run_log.h"
#include "engine/core/string_utils.h"
#include "engine/core/text_cursor.h"
#include "engine/netlist/solver_globals.h"
#include "engine/netlist/subckt/net_alias.h"
#include "engine/netlist/subckt/subckt_node_counts.h"

#include <string>

namespace tarvex {

// The match is case-sensitive and takes an explicit length, so it works on views that are not
// null-terminated.
bool IsGroundToken(const wchar_t* text, std::size_t length) {
    const std::wstring_view t(text, length);
    return t == L"0" || t == L"gnd";
}

void CheckShortedElement(SolverGlobalsCommon& g, wchar_t* text) {
    if (!text || !*text) return;
    const wchar_t c = text[0];
    // The first letter is compared in lower case here, while the cardCounts table used further
    // down is indexed by upper-case letters.
    const std::int32_t n = c == L'm' ? 4 : ElementNodeCount(g, c);
    if (n < 1) return;
    if (n > 32) RaiseInternalError(0);

    // Runs for every element card: each node is compared with the first as it is
    // read, and the first that differs (or is missing) ends the check.
    const wchar_t* cursor = text;
    std::wstring name;
    NextCardToken(&name, &cursor, false, nullptr);
    std::wstring first, token;
    bool firstGround = false;
    for (std::int32_t i = 0; i < n; ++i) {
        NextCardToken(&token, &cursor, false, nullptr);
        if (token.empty()) return; // a missing node field: never shorted
        const std::wstring_view node = ResolveNetAlias(token, g);
        const bool ground = IsGroundToken(node.data(), node.size());
        if (i == 0) {
            // This has to be a copy: the alias result is only a view, and `token` is overwritten
            // in the next round.
            first = node;
            firstGround = ground;
        } else if (firstGround ? !ground : node != first) {
            // With ground as the first node, a second "0" or "gnd" passes, so "0 gnd" counts as
            // shorted; otherwise the resolved names must match exactly.
            return;
        }
    }

    cursor = SkipBlanksTabs(cursor);
    const std::wstring_view rest(cursor);
    // All nodes are equal from here on. The tests that follow pick out cards that are kept all the
    // same.
    if (c == L'g' && rest.find(L"table") != std::wstring_view::npos) return;
    if (c == L'b' && !rest.empty() && rest[0] == L'i') return;
    if (c == L'v') {
        const std::size_t at = rest.find(L"rser");
        if (at != std::wstring_view::npos) {
            std::size_t p = at + 4;
            while (p < rest.size() && (rest[p] == L' ' || rest[p] == L'\t' || rest[p] == L'='))
                ++p;
            const std::wstring_view value = rest.substr(p);
            std::size_t end = 0;
            while (end < value.size() && value[end] != L' ' && value[end] != L'\t')
                ++end;
            // A source with a non-zero series value is kept: for "v1 a a 5 rser=2" the scan steps
            // over "=", evaluates "2" and returns. With "rser=0" the card is dropped.
            if (INPevaluate(g, value.data(), end) != 0.0) return;
        }
    }

    g.shortedElements.push_back(name);
    std::wstring shown;
    HierVarNameCap(shown, name);
    LogWrite(g, FormatWide(n == 2 ? L"{:s}: both pins shorted together -- ignoring.\n"
                                  : L"{:s}: all pins shorted together -- ignoring.\n",
                           shown));
    text[0] = L'*';
}

void CheckNotOnlyCurrentSources(SolverGlobalsCommon& g) {
    if (g.cardCounts[L'I'] == 0) return;
    for (wchar_t letter = L'A'; letter <= L'Z'; ++letter)
        if (letter != L'I' && g.cardCounts[letter] != 0) return;
    RaiseTarvexError(L"A circuit can not consist solely of current sources.");
}

void ReportComponentCount(SolverGlobalsCommon& g) {
    // Silent when bit 0 is set and bit 1 is clear: flags 1 and 5 print nothing, 0, 2 and 3 print
    // the list.
    if ((g.stepFlags & 3) == 1) return;
    LogWrite(g, L"\n   --- Expanded Deck Component Count ---\n");
    std::uint64_t total = 0;
    for (wchar_t letter = L'A'; letter <= L'Z'; ++letter) {
        // Skipped before the sum, so N cards are missing from "tot" as well.
        if (letter == L'N') continue;
        const std::uint32_t count = g.cardCounts[letter];
        if (count == 0) continue;
        total += count;
        LogWrite(g, FormatWide(L"{:c}'s {:d}\n", letter, count));
    }
    LogWrite(g, FormatWide(L"tot: {:d}\n", total));
}

} // namespace tarvex
