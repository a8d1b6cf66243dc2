// The netlist tests' fixture: a solver state (as constructed, not reset) whose
// run log goes to an anonymous file, with the working directory and the deck's
// folder set to this program's data folder, and deck reading from its fixture
// files or from bytes.
#pragma once

#include "engine/netlist/cards/card.h"
#include "tests/support/card_list.h"
#include "tests/support/error_text.h"
#include "tests/support/run_state.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace tarvex::test_support {

using G64 = SolverGlobals<B64>;

struct NetlistFixture : ::testing::Test, TestState<B64> {
    std::filesystem::path data = TARVEX_TEST_DATA_DIR;
    std::filesystem::path savedCwd;

    NetlistFixture() : TestState<B64>(Start::Untouched) {}
    void SetUp() override;
    void TearDown() override;

    // Reads a fixture deck (path relative to the data folder) as a top-level deck.
    // The error text, if any, goes to `error`.
    CardList ReadDeck(const std::string& name, std::wstring* error = nullptr);
    // Reads a deck given as bytes.
    CardList ReadBytes(const std::string& bytes, std::wstring* error = nullptr);
    CardList ReadOpenFile(std::FILE* f, const std::wstring& name, std::wstring* error);
};

} // namespace tarvex::test_support
