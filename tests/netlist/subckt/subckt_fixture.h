// The step of a run that turns a deck into its flat card list, for the
// subcircuit-expansion tests, and fixture decks read from the data folder.
#pragma once

#include "engine/expr/param_table.h"
#include "engine/netlist/cards/card.h"
#include "tests/support/card_list.h"
#include "tests/support/run_state.h"

#include <string>
#include <vector>

namespace tarvex::test_support {

// The lines of a fixture file in the data folder as a deck (empty lines left out).
CardList ReadFixtureDeck(const std::string& name);

// A solver state that flattens decks; the deck is freed afterwards (an expansion
// that fails has freed or handed on the cards it took).
struct Expander : TestState<B64> {
    std::vector<ParamTableElement> params;
    Card* deck = nullptr;

    Expander() = default;
    ~Expander() { FreeCardList(deck); }

    // The step of a run: top-level .param and .func cards are collected and
    // resolved, top-level braces substituted, then subcircuits are expanded.
    // The expander takes the deck over.
    std::vector<std::wstring> Flatten(CardList d);
    // The message of the error that flattening the deck raises.
    std::wstring ErrorOf(CardList d);
};

} // namespace tarvex::test_support
