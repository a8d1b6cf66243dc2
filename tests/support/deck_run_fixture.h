// Whole decks run by SpiceMain in a folder of their own, with the run log kept
// for the test. A run works in its deck's folder; every test starts again in the
// folder the previous one started in.
#pragma once

#include "engine/run/spice_main.h"
#include "tests/support/deck_folder.h"
#include "tests/support/raw_reader.h"
#include "tests/support/run_state.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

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

    // Runs the deck and reads the operating point's value of each named trace
    // from its waveform file (NaN, with a failure, for a trace it lacks).
    template <class T = B64>
    std::vector<double> OperatingPoint(const std::string& deck,
                                       std::initializer_list<std::wstring_view> traces) {
        std::vector<double> values;
        EXPECT_EQ(RunText<T>(deck), 0) << common.errorText;
        RawPlot plot;
        std::string error;
        EXPECT_TRUE(ReadRawFile(folder.path() / "deck.raw", plot, &error)) << error;
        for (std::wstring_view name : traces) {
            const std::vector<double>* v = plot.Column(name);
            EXPECT_NE(v, nullptr) << std::string(name.begin(), name.end());
            values.push_back(v && !v->empty() ? v->front() : std::nan(""));
        }
        return values;
    }
};

// The fixture of tests typed on the number type T: a transient deck run, its waveform file read
// back (failures for a run or a file that fails).
template <class T> class TypedDeckRunFixture : public DeckRunFixture {
protected:
    RawPlot Transient(const std::string& deck) {
        RawPlot plot;
        EXPECT_EQ(this->template RunText<T>(deck), 0) << common.errorText;
        std::string error;
        EXPECT_TRUE(ReadRawFile(folder.path() / "deck.raw", plot, &error)) << error;
        return plot;
    }
};

} // namespace tarvex::test_support
