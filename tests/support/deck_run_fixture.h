// Whole decks run by SpiceMain in a folder of their own, with the run log kept
// for the test. A run works in its deck's folder; every test starts again in the
// folder the previous one started in.
#pragma once

#include "engine/run/spice_main.h"
#include "tests/support/deck_folder.h"
#include "tests/support/run_state.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace tarvex::test_support {

class DeckRunFixture : public ::testing::Test, public LoggedState {
protected:
    SolverGlobals<B64>& g = g64;
    DeckFolder folder{common, "tarvex_deck_run_"};
    std::filesystem::path cwd = std::filesystem::current_path();

    // As a batch run: no window follows the waveform while it is written.
    DeckRunFixture() {
        common.outputFile = common.logFile;
        common.marchState = 0;
    }
    ~DeckRunFixture() override {
        common.outputFile = nullptr;
        common.parseOnlyPath = nullptr;
        common.cancelRequested.store(0);
        std::filesystem::current_path(cwd);
    }

    // Writes a file of the deck folder; its path.
    std::string Write(const std::string& name, const std::string& text) {
        std::ofstream(folder.path() / name, std::ios::binary) << text;
        return (folder.path() / name).string();
    }
    // Runs the deck at that path with deck.raw beside it; SpiceMain's result.
    template <class T = B64> int Run(const std::string& deck) {
        return SpiceMain<T>(deck, (folder.path() / "deck.raw").string(), Of<T>());
    }
    template <class T = B64> int RunText(const std::string& text) { return Run<T>(Write("deck.cir", text)); }
};

} // namespace tarvex::test_support
