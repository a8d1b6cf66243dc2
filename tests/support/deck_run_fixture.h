// Whole decks run by SpiceMain in a folder of their own, with the run log kept
// for the test. A run works in its deck's folder; every test starts again in the
// folder the previous one started in.
#pragma once

#include "engine/run/spice_main.h"
#include "tests/support/deck_folder.h"
#include "tests/support/raw_reader.h"
#include "tests/support/run_state.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace tarvex::test_support {

inline bool ReadPlotFile(const std::filesystem::path& path, RawPlot& plot, std::string* error) {
    return ReadRawFile(path, plot, error);
}
inline bool ReadPlotFile(const std::filesystem::path& path, ComplexRawPlot& plot, std::string* error) {
    return ReadComplexRawFile(path, plot, error);
}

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

    // The waveform file every run writes beside its deck.
    std::filesystem::path RawPath() const { return folder.path() / "deck.raw"; }
    // Writes a file of the deck folder; its path.
    std::string Write(const std::string& name, const std::string& text) {
        std::ofstream(folder.path() / name, std::ios::binary) << text;
        return (folder.path() / name).string();
    }
    // Runs the deck at that path with deck.raw beside it; SpiceMain's result.
    template <class T = B64> int Run(const std::string& deck) {
        return SpiceMain<T>(deck, RawPath().string(), Of<T>());
    }
    template <class T = B64> int RunText(const std::string& text) { return Run<T>(Write("deck.cir", text)); }
    // Runs the deck text and reads its waveform file into `plot`, a RawPlot or a
    // ComplexRawPlot (failures for a run or a file that fails).
    template <class T = B64, class Plot> void RunAndReadInto(const std::string& text, Plot& plot) {
        ASSERT_EQ(RunText<T>(text), 0) << common.errorText;
        std::string error;
        ASSERT_TRUE(ReadPlotFile(RawPath(), plot, &error)) << error;
    }

    // Runs the deck and reads the operating point's value of each named trace
    // from its waveform file (NaN, with a failure, for a trace it lacks).
    template <class T = B64>
    std::vector<double> OperatingPoint(const std::string& deck,
                                       std::initializer_list<std::wstring_view> traces) {
        std::vector<double> values;
        EXPECT_EQ(RunText<T>(deck), 0) << common.errorText;
        RawPlot plot;
        std::string error;
        EXPECT_TRUE(ReadRawFile(RawPath(), plot, &error)) << error;
        for (std::wstring_view name : traces) {
            const std::vector<double>* v = plot.Column(name);
            EXPECT_NE(v, nullptr) << std::string(name.begin(), name.end());
            values.push_back(v && !v->empty() ? v->front() : std::nan(""));
        }
        return values;
    }
};

// The fixture of tests that read each run's waveform file back into `plot`, of real
// values (RawPlot) or of complex ones (ComplexRawPlot); the accessors below `RunAndRead`
// are those of real plots.
template <class Plot> class PlotRunFixtureOf : public DeckRunFixture {
protected:
    Plot plot;

    // Runs the deck text and reads its waveform file (failures for a run or a file that fails).
    template <class T = B64> void RunAndRead(const std::string& text) { RunAndReadInto<T>(text, plot); }
    // The same for an operating point's deck: its file holds one point.
    template <class T = B64> void RunOperatingPoint(const std::string& deck) {
        RunAndRead<T>(deck);
        ASSERT_EQ(plot.Points(), 1u);
    }
    // The operating point's value of a trace (a failure and 1e300 for a trace it lacks).
    double Value(std::wstring_view name) const {
        const std::vector<double>* v = plot.Column(name);
        EXPECT_NE(v, nullptr) << "no trace";
        return v ? v->front() : 1e300;
    }
    // The whole trace (a failure naming it, and no values, for a trace the file lacks).
    const std::vector<double>& Trace(std::wstring_view name) const {
        static const std::vector<double> none;
        const std::vector<double>* v = plot.Column(name);
        EXPECT_NE(v, nullptr) << std::string(name.begin(), name.end());
        return v ? *v : none;
    }
    // The largest deviation of `trace` from f(t) over the written points from `from` on.
    template <class F> double WorstError(std::wstring_view trace, F f, double from = 0) const {
        const std::vector<double>* v = plot.Column(trace);
        EXPECT_NE(v, nullptr) << "no trace";
        if (!v) return 1e300;
        double worst = 0;
        for (std::size_t k = 0; k < plot.Points(); ++k) {
            const double t = plot.columns[0][k];
            if (t < from) continue;
            worst = std::max(worst, std::fabs((*v)[k] - f(t)));
        }
        return worst;
    }
};
using PlotRunFixture = PlotRunFixtureOf<RawPlot>;
using ComplexPlotRunFixture = PlotRunFixtureOf<ComplexRawPlot>;

// The fixture of tests typed on the number type T: a transient deck run, its waveform file read
// back (failures for a run or a file that fails).
template <class T> class TypedDeckRunFixture : public DeckRunFixture {
protected:
    RawPlot Transient(const std::string& deck) {
        RawPlot plot;
        EXPECT_EQ(this->template RunText<T>(deck), 0) << common.errorText;
        std::string error;
        EXPECT_TRUE(ReadRawFile(RawPath(), plot, &error)) << error;
        return plot;
    }
};

} // namespace tarvex::test_support
