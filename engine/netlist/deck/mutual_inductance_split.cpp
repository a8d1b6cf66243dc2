// Coupling cards that name more than two inductors become one coupling card per
// pair of inductors, each with the coefficient and settings of the original; the
// pair cards are named after the coupling with the suffix "_A" and the pair number.
#include "engine/core/ident_letter.h"
#include "engine/core/raise_format.h"
#include "engine/core/sized_alloc.h"
#include "engine/core/text_cursor.h"
#include "engine/netlist/cards/card.h"
#include "engine/netlist/deck/step_deck_rewrite.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace tarvex {

namespace {

struct CouplingCard {
    std::wstring_view name;
    std::vector<std::wstring_view> inductors; // in written order
    std::wstring_view remainder;              // after the last inductor, leading blanks kept
};

// The inductor names run up to the first word that cannot start a name (the
// coefficient, a brace, a digit).
CouplingCard ReadCouplingCard(const wchar_t* text) {
    CouplingCard card;
    const wchar_t* p = text;
    card.name = NextWordView(&p);
    for (;;) {
        const wchar_t* before = p;
        const std::wstring_view word = NextWordView(&p);
        if (word.empty() || !IsExprIdentLetter(word[0])) {
            p = before;
            break;
        }
        card.inductors.push_back(word);
    }
    card.remainder = p;
    return card;
}

void CheckInductorNames(const Card* card, const CouplingCard& coupling) {
    std::vector<std::wstring_view> sorted = coupling.inductors;
    std::sort(sorted.begin(), sorted.end());
    const auto repeat = std::adjacent_find(sorted.begin(), sorted.end());
    if (repeat != sorted.end())
        RaiseTarvexErrorArgs(L"{:s}: Duplicate inductor, {:s}, mentioned on K-statement.", coupling.name,
                             *repeat);
    if (sorted.size() < 2)
        RaiseTarvexErrorArgs(L"Mutual Inductance card missing coupled inductor: {:s}", MessageText(card));
}

// Replaces the coupling card by its pair cards; returns the last of them.
Card* SplitIntoPairs(Card* card, const CouplingCard& coupling) {
    const std::size_t n = coupling.inductors.size();
    std::vector<std::wstring> texts;
    texts.reserve(n * (n - 1) / 2);
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = i + 1; j < n; ++j)
            texts.push_back(FormatWide(L"{:s}_A{:d} {:s} {:s} {:s}", coupling.name, texts.size(),
                                       coupling.inductors[i], coupling.inductors[j], coupling.remainder));
    // Every new text exists before the list changes, so a failure leaves the deck as it was.
    CardListOwner pairs;
    for (std::size_t k = texts.size() - 1; k > 0; --k) {
        Card* pair =
            NewCard(SizedWcsdup(texts[k].c_str()), card->lineNumber, card->origin, card->fromLibrary);
        pair->next = pairs.release();
        pairs.reset(pair);
    }
    ReplaceCardText(card, SizedWcsdup(texts[0].c_str()));
    card->message.clear();
    Card* chain = pairs.release();
    Card* last = chain;
    while (last->next)
        last = last->next;
    last->next = card->next;
    card->next = chain;
    return last;
}

} // namespace

void ExpandMutualInductances(Card* deck) {
    if (!deck) return;
    for (Card* card = deck->next; card; card = card->next) {
        if (!card->text || card->text[0] != L'k') continue;
        const CouplingCard coupling = ReadCouplingCard(card->text);
        CheckInductorNames(card, coupling);
        if (coupling.inductors.size() > 2) card = SplitIntoPairs(card, coupling);
    }
}

} // namespace tarvex
