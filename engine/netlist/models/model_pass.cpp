// AKO expansion finds base cards through a map from model name to card (the
// first card of that name in the model list), so the pass stays linear in the
// number of model cards; each card is expanded at most ten times.
#include "engine/netlist/models/model_pass.h"

#include "engine/circuit/circuit.h"
#include "engine/core/raise_format.h"
#include "engine/core/sized_alloc.h"
#include "engine/core/string_utils.h"
#include "engine/core/text_cursor.h"
#include "engine/netlist/cards/card.h"
#include "engine/netlist/cards/card_word_lists.h"
#include "engine/netlist/deck/savebias_cards.h"
#include "engine/netlist/models/model_card.h"
#include "engine/netlist/solver_globals.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace tarvex {

namespace {

using ModelIndex = std::unordered_map<std::wstring, Card*>;

// The text after the model name of the first card named `name` (or, for a name
// holding ':', of the card named by the text after its first ':').
const wchar_t* FindModelCard(const ModelIndex& models, std::wstring_view name) {
    // Each pass drops one prefix: "x1:x2:nm" is looked up as such, then as "x2:nm", then as "nm".
    // The name gets shorter every time, so the loop ends.
    for (;;) {
        const auto it = models.find(std::wstring(name));
        if (it != models.end()) {
            const wchar_t* p = it->second->text;
            NextWordView(&p);
            NextWordView(&p);
            // Points into the found card's own text, so it must be used before that text is
            // replaced.
            return SkipBlanksTabs(p);
        }
        const std::size_t colon = name.find(L':');
        if (colon == std::wstring_view::npos || colon + 1 >= name.size()) return nullptr;
        name = name.substr(colon + 1);
    }
}

// Null means there is nothing to expand: either the card has no "ako:" word or its base is not in
// the map. In the second case the word stays on the card, and the lookup of the model deals with
// it later.
const wchar_t* FindAkoBase(const ModelIndex& models, const Card* card) {
    const wchar_t* p = card->text;
    NextWordView(&p);
    NextWordView(&p);
    p = SkipBlanksTabs(p);
    if (std::wstring_view(p).substr(0, 4) != L"ako:") return nullptr;
    p += 4;
    const wchar_t* start = p;
    // The name ends at a blank, a tab or the end of the text, and is cut at 1023 characters.
    while (*p && *p != L' ' && *p != L'\t' && p - start < 1023)
        ++p;
    return FindModelCard(models, std::wstring_view(start, static_cast<std::size_t>(p - start)));
}

void ExpandOnce(Card* m, const wchar_t* base) {
    const wchar_t* p = m->text;
    NextWordView(&p);
    const std::wstring name(NextWordView(&p));
    NextWordView(&p); // the ako: word
    const std::wstring_view rest = SkipBlanksTabs(p);
    const std::wstring_view b = SkipBlanksTabs(base);
    const int t1 = ModelTypeOfWord(b);
    const int t2 = ModelTypeOfWord(rest);
    std::wstring text;
    // With different types the card's own keyword wins and the base gives only its parameters:
    // base "T1 a=1" and own text "T2 b=2" become "T2 a=1 b=2". The base comes first, so the card's
    // own values are read after it.
    if (t1 != 0 && t2 != 0 && t1 != t2) {
        const std::wstring_view k1 = kModelTypeKeywords[t1 - 1], k2 = kModelTypeKeywords[t2 - 1];
        text = FormatWide(L".model {:s} {:s} {:s} {:s}", name, k2, b.substr(std::min(k1.size(), b.size())),
                          rest.substr(std::min(k2.size(), rest.size())));
    } else {
        // The own keyword is dropped when it repeats the base's, as it would otherwise stand among
        // the parameters. If the base text itself starts with "ako:", the result does too and is
        // expanded again by the caller.
        std::wstring_view r = rest;
        if (t2 != 0 && t1 == t2) {
            r = r.substr(std::min(kModelTypeKeywords[t2 - 1].size(), r.size()));
            r = SkipBlanksTabsSV(r);
        }
        text = FormatWide(L".model {:s} {:s} {:s}", name, b, r);
    }
    // The new text must be complete by now, because for a card naming itself as base the base
    // pointer lies in the text being replaced.
    ReplaceCardText(m, SizedWcsdup(text.c_str()));
}

// '[' and ']' become '(' and ')' in the text after the model name.
void BracketsToParens(wchar_t* text) {
    const wchar_t* p = text;
    NextWordView(&p);
    NextWordView(&p);
    // The offset carries the read-only cursor back to the writable text; brackets in the model
    // name stay as they are.
    for (wchar_t* q = text + (p - text); *q; ++q) {
        if (*q == L'[') *q = L'(';
        if (*q == L']') *q = L')';
    }
}

} // namespace

// Gives the keyword's position counted from 1, so that 0 can mean "no type". Leading separators
// are skipped, and only the first 15 characters of the word are compared.
int ModelTypeOfWord(std::wstring_view text) {
    constexpr std::wstring_view kSeparators = L" \t()=,";
    std::size_t i = 0;
    while (i < text.size() && kSeparators.find(text[i]) != std::wstring_view::npos)
        ++i;
    std::size_t n = 0;
    while (i + n < text.size() && n < 15 && kSeparators.find(text[i + n]) == std::wstring_view::npos)
        ++n;
    const std::wstring_view word = text.substr(i, n);
    for (std::size_t k = 0; k < kModelTypeKeywords.size(); ++k)
        if (word == kModelTypeKeywords[k]) return static_cast<int>(k + 1);
    return 0;
}

void ExpandAkoModels(SolverGlobalsCommon&, Card* deck) {
    if (!deck) return;
    Card* models = nullptr;
    // The first card of the deck is never examined. After a removal prev stays where it is, since
    // its new successor has yet to be tested.
    for (Card* prev = deck; prev->next;) {
        Card* c = prev->next;
        if (c->text && StartsWithCStr(L".model", c->text)) {
            prev->next = c->next;
            // Pushing at the front reverses the order: cards a, b, c become c, b, a.
            c->next = models;
            models = c;
        } else {
            prev = c;
        }
    }
    if (!models) return;

    ModelIndex index;
    for (Card* m = models; m; m = m->next) {
        const wchar_t* p = m->text;
        NextWordView(&p);
        // emplace keeps the first entry of a name. As the list is reversed, that is the card
        // standing last in the deck.
        index.emplace(std::wstring(NextWordView(&p)), m);
    }
    try {
        for (Card* m = models; m; m = m->next) {
            int expansions = 0;
            // The base is looked up again after every expansion because the card's text has
            // changed. Cards expanded earlier are found with their new text, which shortens later
            // chains.
            for (const wchar_t* base = FindAkoBase(index, m); base; base = FindAkoBase(index, m)) {
                // Ten expansions pass and an eleventh raises, which also ends circular references.
                if (expansions == 10) RaiseTarvexError(L"Excessive AKO recursion");
                ExpandOnce(m, base);
                ++expansions;
            }
        }
    } catch (...) {
        // The model cards go back into the deck, whose owner frees them.
        Card* last = deck;
        while (last->next)
            last = last->next;
        last->next = models;
        throw;
    }

    Card* tail = models;
    while (tail->next)
        tail = tail->next;
    if (!deck->next) {
        deck->next = models;
        return;
    }
    // The models go in before the last card, which keeps its place at the end: cards t, r, e with
    // models m and n become t, r, m, n, e.
    Card* beforeLast = deck;
    while (beforeLast->next->next)
        beforeLast = beforeLast->next;
    tail->next = beforeLast->next;
    beforeLast->next = models;
}

// The steps depend on their order: AKO words are expanded before the cards are recorded, and
// element names are checked for duplicates before any bias request is added.
template <class T> void ProcessModelAndSaveBiasCards(CKTcircuit<T>* ckt, Card* deck, ParseTables<T>& tables) {
    SolverGlobals<T>& g = OwnerOf(ckt);
    ExpandAkoModels(g, deck);
    if (!deck) return;

    for (Card* c = deck->next; c; c = c->next) {
        if (c->text && StartsWithCStr(L".model", c->text)) {
            BracketsToParens(c->text);
            ParseModelCard(ckt, c, tables);
        }
    }

    struct ElementName {
        std::wstring_view name;
        const Card* card;
    };
    std::vector<ElementName> names;
    for (Card* c = deck->next; c; c = c->next) {
        // Only texts starting with a lower-case letter count as elements, which leaves out dot
        // cards and lines starting with '*'.
        if (!c->text || c->text[0] < L'a' || c->text[0] > L'z') continue;
        const wchar_t* cursor = c->text;
        const std::wstring_view token = NextTokenView(&cursor);
        // The name is a view into the card's text, so no element text may change until the
        // duplicate check is done.
        if (!token.empty() && token.data()) names.push_back({token, c});
    }
    // Of all names that occur twice, the error names the smallest, with its
    // first two cards in deck order. Found with one hashed pass: sorting a
    // million names cost more than reading their cards.
    const ElementName* dupFirst = nullptr;
    const ElementName* dupSecond = nullptr;
    {
        std::size_t capacity = 16;
        // Capacity stays a power of two, so the mask below works as a modulo, and at least half
        // the slots stay free, so every probe meets an end. For 20 names it grows from 16 to 64.
        while (capacity < 2 * names.size())
            capacity *= 2;
        std::vector<std::uint32_t> slots(capacity, 0); // index + 1 into names; 0 free
        std::vector<std::size_t> hashes(names.size());
        const std::hash<std::wstring_view> hasher;
        for (std::size_t k = 0; k < names.size(); ++k) {
            const std::size_t h = hasher(names[k].name);
            hashes[k] = h;
            std::size_t at = h & (capacity - 1);
            while (slots[at] != 0) {
                const std::size_t seen = slots[at] - 1;
                // Comparing the stored hashes first avoids most text comparisons.
                if (hashes[seen] == h && names[seen].name == names[k].name) break;
                at = (at + 1) & (capacity - 1);
            }
            if (slots[at] == 0) {
                slots[at] = static_cast<std::uint32_t>(k + 1);
                continue;
            }
            const ElementName& first = names[slots[at] - 1];
            // The strict comparison keeps the pair at the first two cards: a third card of the
            // same name is not smaller and changes nothing.
            if (!dupFirst || first.name < dupFirst->name) {
                dupFirst = &first;
                dupSecond = &names[k];
            }
        }
    }
    if (dupFirst) {
        // A name from a protected library is part of its text: name neither card then.
        const Card* one = dupFirst->card;
        const Card* other = dupSecond->card;
        std::wstring shown = one->origin != 0   ? MessageText(one)
                             : other->origin != 0 ? MessageText(other)
                                                  : std::wstring(dupFirst->name);
        // Only a plain element name gets a capital first letter. It has at least one character,
        // since empty tokens were never collected.
        if (one->origin == 0 && other->origin == 0) shown[0] = ToUpperLatin1(shown[0]);
        RaiseTarvexErrorStr(L"Multiple instances of \"{:s}\"", shown);
    }

    for (Card* c = deck->next; c; c = c->next) {
        if (!c->text || !StartsWithCStr(L".savebias", c->text)) continue;
        SaveBiasRequest request;
        if (ReadSaveBiasCard(g, c->text, MessageText(c), g.runDirectory, request))
            AddSaveBiasRequest(ckt, request);
        // Done even when no request was made from the card. The '*' keeps a later pass from
        // matching it as ".savebias" again.
        c->text[0] = L'*';
    }
}

template void ProcessModelAndSaveBiasCards(CKTcircuit<solver_traits::Binary64T>*, Card*,
                                           ParseTables<solver_traits::Binary64T>&);
template void ProcessModelAndSaveBiasCards(CKTcircuit<solver_traits::Binary80T>*, Card*,
                                           ParseTables<solver_traits::Binary80T>&);

} // namespace tarvex
