// A transient driven in pieces through SimulationContext: the calls refused in
// each state, decks the interface cannot run, a failing advance (logged, the run
// released, and thrown), and an RC circuit advanced twice with PWL points fed in
// between, compared with its exact response.
#include "engine/core/tarvex_error.h"
#include "engine/run/simulation_context.h"
#include "tests/support/error_text.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

using namespace tarvex;
using tarvex::test_support::RaisedBy;
using ::testing::HasSubstr;

namespace {

// The interface changes to the deck's folder; every test goes back where it started.
class SimulationContextTest : public ::testing::Test {
protected:
    // Taken while the fixture is constructed, before a test can load a deck and change the folder,
    // so the destructor knows where to return.
    std::filesystem::path cwd = std::filesystem::current_path();
    std::filesystem::path folder;

    SimulationContextTest() {
        // The process id separates test processes running at the same time, and the counter
        // separates fixtures within one process: the third one in process 4242 gets
        // tarvex_context_4242_2.
        static std::atomic<int> serial{0};
        folder = std::filesystem::temp_directory_path() /
                 ("tarvex_context_" + std::to_string(::getpid()) + "_" + std::to_string(serial++));
        std::filesystem::create_directories(folder);
    }
    ~SimulationContextTest() override {
        // Leaves the folder before deleting it, so the process does not keep a removed directory
        // as its current one. The error code keeps remove_all from throwing out of the destructor
        // when something cannot be deleted.
        std::filesystem::current_path(cwd);
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    std::filesystem::path Deck(const std::string& text, const std::string& name = "deck.cir") {
        // The temporary stream is destroyed at the end of this statement, so the text is flushed
        // and the file closed before the path is returned. A second call with the same name
        // overwrites the first deck.
        std::ofstream(folder / name, std::ios::binary) << text;
        return folder / name;
    }
    std::filesystem::path Raw() const { return folder / "deck.raw"; }
    // The log beside the deck once the interface closed it (UTF-8 by then).
    std::string Log(const std::string& name = "deck.log") const {
        // A log that does not exist reads as an empty string, so a text check on it fails instead
        // of throwing.
        std::ifstream in(folder / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

// The time constant is 1k times 1u, or 1 ms, as long as the ramp itself. The output at the end of
// the ramp is therefore 1 - (1 - exp(-1)) = exp(-1), about 0.368 V.
constexpr const char* kRc = "rc\nv1 in 0 pwl(0 0 1m 1)\nr1 in out 1k\nc1 out 0 1u\n.end\n";

TEST_F(SimulationContextTest, CallsOutOfOrderAreRefused) {
    struct Case {
        const char* state;
        std::function<void(SimulationContext&)> call;
        const wchar_t* message;
    };
    // r1 exists in the deck but is a resistor, so it must get the same answer as v9, which does
    // not exist at all.
    const Case cases[] = {
        {"new", [](SimulationContext& c) { c.setupTransientSimulation({}); }, L"No circuits loaded."},
        {"new", [](SimulationContext& c) { c.transientSimulation(1e-3); },
         L"'setupTransientSimulation' must be called first."},
        {"new", [](SimulationContext& c) { c.finishTransientSimulation(); },
         L"'transientSimulation' must be called first."},
        {"new", [](SimulationContext& c) { c.variableNames(); }, L"'transientSimulation' must be called first."},
        {"new", [](SimulationContext& c) { c.variableValues(L"time"); },
         L"'transientSimulation' must be called first."},
        {"new", [](SimulationContext& c) { c.appendVoltageSourcePwl(L"v1", {0}, {1}); }, L"No circuits loaded."},
        {"loaded", [](SimulationContext& c) { c.appendVoltageSourcePwl(L"v9", {0}, {1}); },
         L"No voltage source named 'v9'."},
        {"loaded", [](SimulationContext& c) { c.appendVoltageSourcePwl(L"r1", {0}, {1}); },
         L"No voltage source named 'r1'."},
        {"loaded", [](SimulationContext& c) { c.appendVoltageSourcePwl(L"v1", {2e-3, 3e-3}, {1}); },
         L"PWL vectors must have the same size (instance 'v1')."},
        {"loaded", [](SimulationContext& c) { c.appendVoltageSourcePwl(L"v1", {}, {}); },
         L"Missing time points in PWL source v1"},
        {"loaded", [](SimulationContext& c) { c.finishTransientSimulation(); },
         L"'transientSimulation' must be called first."},
        {"set up", [](SimulationContext& c) { c.variableNames(); }, L"'transientSimulation' must be called first."},
        {"set up", [](SimulationContext& c) { c.variableValues(L"V(out)"); },
         L"'transientSimulation' must be called first."},
        {"set up", [](SimulationContext& c) { c.finishTransientSimulation(); },
         L"'transientSimulation' must be called first."},
    };
    for (const Case& k : cases) {
        SimulationContext context;
        // The states build on each other: "loaded" stops after this line, while "set up" also
        // passes through the next one. Every row gets a new context, so no refused call can affect
        // a later row.
        if (std::string(k.state) != "new") context.loadCircuit(Deck(kRc), Raw());
        if (std::string(k.state) == "set up") context.setupTransientSimulation({0, 1e-5, 0});
        EXPECT_EQ(RaisedBy([&] { k.call(context); }), k.message) << k.state;
    }
}

TEST_F(SimulationContextTest, ASecondLoadWhileATransientIsSetUpIsRefusedAndChangesNothing) {
    SimulationContext context;
    context.loadCircuit(Deck(kRc), Raw());
    context.setupTransientSimulation({0, 1e-5, 0});
    // The two decks share no source name, so asking for v1 and v7 below tells which circuit is
    // loaded.
    const std::filesystem::path other = Deck("other\nv7 a 0 1\nr7 a 0 1k\n.end\n", "other.cir");
    EXPECT_EQ(RaisedBy([&] { context.loadCircuit(other, folder / "other.raw"); }),
              L"A transient simulation is in progress; call 'finishTransientSimulation' first.");
    // The first circuit and its transient are still there.
    EXPECT_EQ(RaisedBy([&] { context.appendVoltageSourcePwl(L"v1", {2e-3}, {0}); }), L"(no error)");
    EXPECT_EQ(RaisedBy([&] { context.appendVoltageSourcePwl(L"v7", {2e-3}, {0}); }),
              L"No voltage source named 'v7'.");
    // This message, rather than the one asking for a setup, shows that the transient is still set
    // up but has not advanced.
    EXPECT_EQ(RaisedBy([&] { context.variableNames(); }), L"'transientSimulation' must be called first.");
    // The refusal has to come before the second deck's log is opened.
    EXPECT_FALSE(std::filesystem::exists(folder / "other.log"));
}

TEST_F(SimulationContextTest, DecksThatNeedTheRunLoopAreRefusedWithAFatalErrorLine) {
    struct Case {
        const char* deck;
        const wchar_t* message;
        const char* logged;
    };
    const Case cases[] = {
        {"stepped\nv1 a 0 1\nr1 a 0 {r}\n.param r=1k\n.step param r list 1k 2k\n.end\n", L".step not supported",
         "Fatal Error: .step not supported\n"},
        {"measured\nv1 a 0 1\nr1 a 0 1k\n.meas tran x max v(a)\n.end\n", L".measure not supported",
         "Fatal Error: .measure not supported\n"},
    };
    for (const Case& k : cases) {
        SimulationContext context;
        // The same context is used again after the refusal, so a failed load must leave it usable
        // and back in the state of a new one.
        EXPECT_EQ(RaisedBy([&] { context.loadCircuit(Deck(k.deck), Raw()); }), k.message);
        EXPECT_THAT(Log(), HasSubstr(k.logged)) << k.deck;
        // Nothing of the refused deck stays loaded.
        EXPECT_EQ(RaisedBy([&] { context.setupTransientSimulation({}); }), L"No circuits loaded.");
    }
}

TEST_F(SimulationContextTest, AFailingAdvanceIsLoggedReleasesTheRunAndIsThrown) {
    SimulationContext context;
    context.loadCircuit(Deck(kRc), Raw());
    // Output would start after the time advanced to.
    context.setupTransientSimulation({2e-3, 1e-5, 0});
    std::wstring message;
    try {
        // Advancing to 1 ms with a start time of 2 ms leaves no interval to output. The setup call
        // accepts such a start time, because the end time is only known here.
        context.transientSimulation(1e-3);
        ADD_FAILURE() << "the advance did not report its failure";
    } catch (const TarvexError& e) {
        message = e.message();
    }
    EXPECT_EQ(message, L"The .TRAN start time, 0.002, is not chronologically before the end time, 0.001\n"
                       L"No data would be generated.");
    EXPECT_THAT(Log(), HasSubstr("Fatal Error: The .TRAN start time, 0.002, is not chronologically before the "
                                 "end time, 0.001\nNo data would be generated.\n"));
    // The raw file may be missing or may hold data, but must not be left behind empty. The
    // existence test comes first because file_size throws for a missing file.
    EXPECT_FALSE(std::filesystem::exists(Raw()) && std::filesystem::file_size(Raw()) == 0);
    // The circuit has to be loaded again.
    EXPECT_EQ(RaisedBy([&] { context.transientSimulation(2e-3); }),
              L"'setupTransientSimulation' must be called first.");
    // Both the setup and the circuit are gone after the failure, yet the same context accepts a
    // new load and setup below.
    EXPECT_EQ(RaisedBy([&] { context.setupTransientSimulation({}); }), L"No circuits loaded.");
    context.loadCircuit(Deck(kRc), Raw());
    EXPECT_EQ(RaisedBy([&] { context.setupTransientSimulation({0, 1e-5, 0}); }), L"(no error)");
}

// Exact response of an RC low-pass (time constant tau, starting at 0 V) to a
// piecewise-linear input given by its corner points, held after the last one.
double RcResponse(const std::vector<std::pair<double, double>>& corners, double tau, double t) {
    // Holds the output at the start of the current segment. The corners must be non-empty and
    // strictly increasing in time, since the slope divides by the segment's length.
    double v = 0;
    for (std::size_t k = 0; k + 1 < corners.size() && corners[k].first < t; ++k) {
        const auto [t0, u0] = corners[k];
        const auto [t1, u1] = corners[k + 1];
        const double b = (u1 - u0) / (t1 - t0);
        // Clipped to the segment's end, so v becomes the starting value of the next segment, or
        // the result if t lies inside this one.
        const double s = std::min(t, t1) - t0;
        // Solves tau*v' + v = u0 + b*s for the v reached so far; at s = 0 it gives back that v.
        // For the ramp from 0 to 1 V in 1 ms with tau = 1 ms, the first part cancels and exp(-1),
        // about 0.368, remains. Falling to 0 V at 1.5 ms then has b = -2000 and gives 2 -
        // 2.632*exp(-0.5), about 0.404.
        v = u0 + b * (s - tau) + (v - u0 + b * tau) * std::exp(-s / tau);
    }
    const auto [tl, ul] = corners.back();
    // Past the last corner the input is constant, so the distance to it just decays: 0.404 V at
    // 1.5 ms becomes about 0.245 V at 2 ms.
    if (t > tl) v = ul + (v - ul) * std::exp(-(t - tl) / tau);
    return v;
}

TEST_F(SimulationContextTest, AdvancesFollowTheAppendedPointsAndHoldOnlyTheirOwnPoints) {
    SimulationContext context;
    context.loadCircuit(Deck(kRc), Raw());
    context.setupTransientSimulation({0, 1e-5, 1e-5});
    context.transientSimulation(1e-3);
    const std::vector<double> first = context.variableValues(L"time");
    ASSERT_FALSE(first.empty());
    EXPECT_DOUBLE_EQ(first.front(), 0.0);
    EXPECT_DOUBLE_EQ(first.back(), 1e-3);
    // The ramp response at the end of the ramp: exp(-1) V.
    EXPECT_NEAR(context.variableValues(L"V(out)").back(), std::exp(-1.0), 1e-3 * std::exp(-1.0));

    // Down to 0 V at 1.5 ms, then held.
    context.appendVoltageSourcePwl(L"v1", {1.5e-3}, {0});
    // The argument is an absolute time, not a duration: this call covers 1 ms to 2 ms and takes in
    // the corner just appended at 1.5 ms.
    context.transientSimulation(2e-3);
    const std::vector<std::wstring_view> names = context.variableNames();
    ASSERT_GE(names.size(), 2u);
    EXPECT_EQ(names[0], L"time");
    EXPECT_NE(std::find(names.begin(), names.end(), std::wstring_view(L"V(out)")), names.end());
    // Names are matched with their case, so the spelling returned by variableNames has to be used.
    EXPECT_EQ(RaisedBy([&] { context.variableValues(L"v(out)"); }), L"Unknown name 'v(out)'.");

    const std::vector<double> time = context.variableValues(L"time");
    const std::vector<double> out = context.variableValues(L"V(out)");
    ASSERT_EQ(time.size(), out.size());
    ASSERT_FALSE(time.empty());
    // Strictly greater: the point at 1 ms belongs to the first advance and must not be repeated in
    // the second.
    EXPECT_GT(time.front(), 1e-3);
    EXPECT_DOUBLE_EQ(time.back(), 2e-3);
    // The two points of the deck followed by the appended one, since the output after 1 ms still
    // depends on the ramp before it.
    const std::vector<std::pair<double, double>> corners = {{0, 0}, {1e-3, 1}, {1.5e-3, 0}};
    for (std::size_t k = 0; k < time.size(); ++k) {
        const double exact = RcResponse(corners, 1e-3, time[k]);
        // A purely relative tolerance works here because the exact output stays above 0.24 V over
        // the whole interval.
        EXPECT_NEAR(out[k], exact, 1e-3 * std::fabs(exact)) << "t = " << time[k];
    }

    context.finishTransientSimulation();
    EXPECT_GT(std::filesystem::file_size(Raw()), 0u);
    const std::string log = Log();
    // Plain 8-bit text: the log was turned into UTF-8 when it closed.
    EXPECT_THAT(log, HasSubstr("\nDate: "));
    // Finishing ends the transient, so a second finish is refused just like one before any
    // advance.
    EXPECT_EQ(RaisedBy([&] { context.finishTransientSimulation(); }), L"'transientSimulation' must be called first.");
}

TEST_F(SimulationContextTest, ATransientSetUpAgainAfterTheFirstFinishedRunsWithItsOwnTimes) {
    SimulationContext context;
    context.loadCircuit(Deck(kRc), Raw());
    context.setupTransientSimulation({0, 1e-5, 1e-5});
    context.transientSimulation(0.5e-3);
    // Having advanced does not free the context for a new setup; only finishing does.
    EXPECT_EQ(RaisedBy([&] { context.setupTransientSimulation({0, 1e-5, 1e-5}); }),
              L"A transient simulation is in progress; call 'finishTransientSimulation' first.");
    context.finishTransientSimulation();

    // No load is needed in between, because finishing keeps the circuit.
    context.setupTransientSimulation({0.5e-3, 1e-5, 1e-5});
    context.transientSimulation(1e-3);
    const std::vector<double> time = context.variableValues(L"time");
    const std::vector<double> out = context.variableValues(L"V(out)");
    ASSERT_FALSE(time.empty());
    // With a start time of 0.5 ms, earlier points must not appear in the output. The factor allows
    // for rounding of the first time recorded.
    EXPECT_GE(time.front(), 0.5e-3 * (1 - 1e-9));
    EXPECT_DOUBLE_EQ(time.back(), 1e-3);
    // A run from 0 again: the same ramp response, exp(-1) V at 1 ms.
    EXPECT_NEAR(out.back(), std::exp(-1.0), 1e-3 * std::exp(-1.0));
    context.finishTransientSimulation();
}

TEST_F(SimulationContextTest, ALoadAfterAFinishedTransientReplacesTheCircuit) {
    SimulationContext context;
    context.loadCircuit(Deck(kRc), Raw());
    context.setupTransientSimulation({0, 1e-5, 1e-5});
    context.transientSimulation(0.5e-3);
    context.finishTransientSimulation();

    // Two equal resistors divide 2 V, so V(b) is 1 V at any time, a value that the first circuit
    // has no node for.
    context.loadCircuit(Deck("other\nv7 a 0 2\nr7 a b 1k\nr8 b 0 1k\n.end\n", "other.cir"), folder / "other.raw");
    EXPECT_EQ(RaisedBy([&] { context.appendVoltageSourcePwl(L"v1", {0}, {1}); }), L"No voltage source named 'v1'.");
    context.setupTransientSimulation({0, 1e-5, 1e-5});
    context.transientSimulation(0.1e-3);
    const std::vector<double> b = context.variableValues(L"V(b)");
    ASSERT_FALSE(b.empty());
    EXPECT_NEAR(b.back(), 1.0, 1e-9);
    context.finishTransientSimulation();
    // The log takes its name from the deck, so the second load writes other.log beside the first
    // circuit's deck.log.
    EXPECT_THAT(Log("other.log"), HasSubstr("\nDate: "));
}

} // namespace
