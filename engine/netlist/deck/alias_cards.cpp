// Alias cards of a pass. `globalNodes` is rebuilt on every call; the cards it
// turns into comments ('*' as first character) are dropped later with the
// other comment cards.
#include "engine/netlist/deck/alias_cards.h"

#include "engine/core/sized_alloc.h"
#include "engine/core/text_cursor.h"
#include "engine/core/string_utils.h"
#include "engine/netlist/cards/card.h"
#include "engine/netlist/cards/end_card.h"
#include "engine/netlist/deck/poly_source.h"
#include "engine/netlist/solver_globals.h"

#include <cwchar>
#include <string>

namespace tarvex {

namespace {

void CollectGlobalNodes(SolverGlobalsCommon& g, Card* cards) {
    g.globalNodes.clear();
    for (Card* card = cards; card; card = card->next) {
        if (!card->text || !StartsWithCStr(L".global", card->text)) continue;
        card->text[0] = L'*';
        const wchar_t* p = card->text;
        NextWordView(&p);
        for (std::wstring_view word = NextWordView(&p); !word.empty(); word = NextWordView(&p))
            g.globalNodes.emplace_back(word);
    }
}

// "ako : q1" and "ako q1" after the model name and type become "ako:q1" and "akoq1".
void TightenAko(wchar_t* text) {
    const wchar_t* p = text;
    NextWordView(&p);
    NextWordView(&p);
    p = SkipBlanksTabs(p);
    if (std::wcsncmp(p, L"ako", 3) != 0 || !(IsBlankOrTab(p[3]) || p[3] == L':')) return;
    wchar_t* out = text + (p - text) + 3;
    const wchar_t* in = SkipBlanksTabs(out);
    if (*in == L':') {
        *out++ = L':';
        in = SkipBlanksTabs(in + 1);
    }
    if (out != in) std::wmemmove(out, in, std::wcslen(in) + 1);
}

// An .aliases block runs through its .endaliases card; a block without one runs to the end.
void DropAliasBlocksAndTightenAko(Card* cards) {
    bool inBlock = false;
    for (Card* card = cards; card; card = card->next) {
        if (!card->text) continue;
        if (inBlock || StartsWithCStr(L".aliases", card->text)) {
            if (card->text[0] == L'.') inBlock = !StartsWithCStr(L".endaliases", card->text);
            CommentOutCard(card);
        } else if (StartsWithCStr(L".model", card->text)) {
            TightenAko(card->text);
        }
    }
}

} // namespace

template <class T> void ProcessAliasCards(SolverGlobals<T>& g, Card* cards) {
    CollectGlobalNodes(g, cards);
    DropAliasBlocksAndTightenAko(cards);
    // Cards after the end card are never read as elements, so they stay as written.
    for (Card* card = cards; card; card = card->next) {
        if (!card->text) continue;
        const wchar_t first = card->text[0];
        if (first == L'e' || first == L'f' || first == L'g' || first == L'h') {
            if (wchar_t* expanded = ExpandPolySource(g, card->text, card->origin))
                ReplaceCardText(card, expanded);
        } else if (StartsWithCStr(L".backanno", card->text)) {
            card->text[0] = L'*';
            g.backAnnotate = 1;
        }
        if (IsEndCard(card->text)) break;
    }
}

template void ProcessAliasCards(SolverGlobals<solver_traits::Binary64T>&, Card*);
template void ProcessAliasCards(SolverGlobals<solver_traits::Binary80T>&, Card*);

} // namespace tarvex
