// Decks for the subcircuit-expansion tests: card lists made from texts or read
// from a fixture file (UTF-8, one card per line, first line the title), and the
// step of a run that turns such a deck into its flat card list.
#pragma once

#include "engine/expr/param_table.h"
#include "engine/netlist/cards/card.h"
#include "tests/support/netlist2_fixture.h"

#include <string>
#include <vector>

namespace tarvex::testing {

// A card list of these texts; the first card is the title. Line numbers count from 1.
Card* DeckFromTexts(const std::vector<std::wstring>& texts);
// The lines of a fixture file in the data folder as a deck (empty lines left out).
Card* ReadFixtureDeck(const std::string& name);
std::vector<std::wstring> Texts(const Card* list);

// A solver state that flattens decks; the deck is freed afterwards unless its
// expansion failed (then part of its cards belong to the state's owned lists).
struct Expander : TestState<B64> {
    std::vector<ParamTableElement> params;
    Card* deck = nullptr;
    bool flattened = false;

    Expander() = default;
    ~Expander() {
        // After a failed expansion the deck's cards belong partly to the owned lists.
        if (flattened) FreeCardList(deck);
    }

    // The step of a run: top-level .param and .func cards are collected and
    // resolved, top-level braces substituted, then subcircuits are expanded.
    std::vector<std::wstring> Flatten(Card* d);
    // The message of the error that flattening the deck raises.
    std::wstring ErrorOf(Card* d);
};

} // namespace tarvex::testing
