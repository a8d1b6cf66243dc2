// Shared helpers of the netlist tests: a solver state whose run log goes to an
// anonymous file, deck reading from fixture files or from text, the card
// texts of a list, the message of a raised error and a front end that says yes.
#pragma once

#include "engine/core/callbacks.h"
#include "engine/netlist/cards/card.h"
#include "engine/netlist/solver_globals.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tarvex::test {

using G64 = SolverGlobals<solver_traits::Binary64T>;

struct NetlistFixture : ::testing::Test {
    std::unique_ptr<SolverGlobalsUnion> state = std::make_unique<SolverGlobalsUnion>();
    G64& g = *state;
    std::filesystem::path data = TARVEX_TEST_DATA_DIR;
    std::filesystem::path savedCwd;

    void SetUp() override;
    void TearDown() override;

    // The run log written so far, decoded from its 16-bit units.
    std::wstring Log();
    // Reads a fixture deck (path relative to the data folder) as a top-level deck.
    // The error text, if any, goes to `error`.
    Card* ReadDeck(const std::string& name, std::wstring* error = nullptr);
    // Reads a deck given as bytes.
    Card* ReadBytes(const std::string& bytes, std::wstring* error = nullptr);
    Card* ReadOpenFile(std::FILE* f, const std::wstring& name, std::wstring* error);
};

std::vector<std::wstring> Texts(const Card* list);

// Frees a card list when it goes out of scope (also when a test's call raises).
struct OwnedCards {
    Card* head = nullptr;
    explicit OwnedCards(Card* list) : head(list) {}
    OwnedCards(const OwnedCards&) = delete;
    OwnedCards& operator=(const OwnedCards&) = delete;
    ~OwnedCards() { FreeCardList(head); }
};
// A card list made of texts (the first is the title).
Card* MakeDeck(const std::vector<std::wstring>& texts);

// The message of the TarvexError that `f` raises, or "<no error>".
std::wstring RaisedBy(const std::function<void()>& f);

// A front end that answers yes to every missing-value question and counts them.
struct AnswerYes : CallBacks {
    int asked = 0;
    bool AskMissingModel(std::wstring_view, std::wstring_view) override {
        ++asked;
        return true;
    }
};

} // namespace tarvex::test
