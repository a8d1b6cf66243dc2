/*
 * Turns a deck into the flattened card texts that the expansion tests compare. Flatten unlinks the
 * top-level parameter and function cards, resolves them into the params table, substitutes them in
 * the remaining cards and hands those to the expander. The order matters, since substitution and
 * expansion both take the resolved table. ErrorOf runs the same path and returns the raised
 * message.
 */
#include "tests/netlist/subckt/subckt_fixture.h"

#include "engine/netlist/params/param_collect.h"
#include "engine/netlist/params/param_substitute.h"
#include "engine/netlist/subckt/subckt_expand.h"

#include <utility>
#include "tests/support/error_text.h"

namespace tarvex::test_support {

CardList ReadFixtureDeck(const std::string& name) {
    return DeckFromFile(std::filesystem::path(TARVEX_TEST_DATA_DIR) / name);
}

std::vector<std::wstring> Expander::Flatten(CardList d) {
    deck = d.release();
    Card* paramCards = nullptr;
    Card* funcCards = nullptr;
    Card** paramLink = &paramCards;
    Card** funcLink = &funcCards;
    int depth = 0;
    // Looking at prev->next leaves the head card unexamined and lets a match be unlinked without a
    // special case.
    for (Card* prev = deck; prev->next;) {
        Card* c = prev->next;
        const std::wstring_view t(c->text);
        if (t.starts_with(L".subckt")) ++depth;
        if (t.starts_with(L".ends")) --depth;
        const bool param = depth == 0 && t.starts_with(L".param");
        const bool func = depth == 0 && t.starts_with(L".func");
        if (!param && !func) {
            prev = c;
            continue;
        }
        prev->next = c->next;
        c->next = nullptr;
        // Appending at the tail keeps the cards of each kind in deck order.
        Card**& link = param ? paramLink : funcLink;
        *link = c;
        link = &c->next;
    }
    CollectParams(params, g, paramCards, funcCards);
    FreeCardList(paramCards);
    FreeCardList(funcCards);
    ResolveParams(g, params);
    SubstituteParams(g, deck->next, params);
    // The expansion takes the cards over (and frees them when it stops with an error).
    Card* body = std::exchange(deck->next, nullptr);
    deck->next = ExpandSubcircuits(g, body, params);
    return Texts(deck->next);
}

std::wstring Expander::ErrorOf(CardList d) {
    return RaisedBy([&] { Flatten(std::move(d)); });
}

} // namespace tarvex::test_support
