// Subcircuit port currents: decks with .subckt instances solved to their
// operating point, whose listing shows each pin's current as the sum of the
// currents of the devices inside that reach the outside through the pin.
#include "engine/core/interface_vars.h"
#include "engine/netlist/subckt/subckt_records.h"
#include "engine/output/port_currents.h"
#include "tests/support/deck_run_fixture.h"
#include "tests/support/error_text.h"
#include "tests/support/number_types.h"
#include "tests/support/passive_circuit.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>

namespace tarvex {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using test_support::DeckRunFixture;

// The listing line of a quantity: its name, padding, value and type.
MATCHER_P2(ListsAs, name, value, "") {
    const std::wstring& log = arg;
    const std::size_t at = log.find(std::wstring(L"\n") + name + L" ");
    if (at == std::wstring::npos) return false;
    const std::size_t end = log.find(L'\n', at + 1);
    const std::wstring line = log.substr(at + 1, end - at - 1);
    *result_listener << "line: " << ::testing::PrintToString(line);
    return line.find(std::wstring(L" ") + value + L"   subckt_current") != std::wstring::npos;
}

// The netlist reader keeps instance x1 under the path "1".
class PortCurrentDeck : public DeckRunFixture {};

TEST_F(PortCurrentDeck, APinCarriesTheSumOfTheCurrentsOfTheDevicesBehindIt) {
    // 2 V at a; r1 (1k) from in to out and r3 (1k) outside give V(b) = 1 V:
    // 1 mA through r1, 2 mA through r2, so 3 mA flow into IN and 1 mA out of OUT.
    ASSERT_EQ(RunText("ports\nv1 a 0 2\nx1 a b div\nr3 b 0 1k\n"
                      ".subckt div in out\nr1 in out 1k\nr2 in 0 1k\n.ends\n.op\n.end\n"),
              0)
        << common.errorText;
    const std::wstring log = LogText();
    EXPECT_THAT(log, ListsAs(L"Ix(1:IN)", L"0.003"));
    EXPECT_THAT(log, ListsAs(L"Ix(1:OUT)", L"-0.001"));
}

TEST_F(PortCurrentDeck, TwoPinsOnOneNodeShareItsCurrentsEvenly) {
    // Both pins on a: each takes half of the currents of the devices annotated with it.
    ASSERT_EQ(RunText("pair\nv1 a 0 2\nx1 a a two\n.subckt two p q\nr1 p 0 1k\nr2 q 0 500\n.ends\n.op\n.end\n"), 0)
        << common.errorText;
    const std::wstring log = LogText();
    EXPECT_THAT(log, ListsAs(L"Ix(1:P)", L"0.001"));
    EXPECT_THAT(log, ListsAs(L"Ix(1:Q)", L"0.002"));
}

TEST_F(PortCurrentDeck, APinTiedToNothingInsideIsLoggedAndLeftOut) {
    ASSERT_EQ(RunText("lone\nv1 a 0 1\nr8 a 0 1k\nr9 c 0 1k\nx1 a c lone\n.subckt lone in out\nr1 out 0 1k\n.ends\n.op\n.end\n"),
              0)
        << common.errorText;
    const std::wstring log = LogText();
    EXPECT_THAT(log, HasSubstr(L"Ignoring empty pin current: Ix(1:in)\n"));
    EXPECT_THAT(log, Not(HasSubstr(L"Ix(1:IN)")));
}

template <class T> struct PortCompile : ::testing::Test, test_support::PassiveCircuit<T> {};
TYPED_TEST_SUITE(PortCompile, test_support::NumberTypes);

TYPED_TEST(PortCompile, TheCancelFlagEndsTheCompilationAndTheStatusTextComesBack) {
    auto& g = this->g;
    this->Resistor(L"r:x1:1", L"a", L"0", 1000);
    g.InstanceNames = {L"x1"};
    g.PinAnnotations.push_back(PinAnnotationRecord{L"in", L"a sub", L"sub", L"x1"});
    ShowStatusText(g, [] { return std::wstring(L"before"); });
    g.cancelRequested.store(1);
    RunDesc<TypeParam> plot;
    plot.circuit = this->ckt;
    EXPECT_EQ(test_support::RaisedBy([&] { CompilePortCurrents(plot, g, {}, {}, true); }),
              L"Simulation canceled");
    EXPECT_EQ(g.cancelRequested.load(), 0);
    EXPECT_EQ(ReadStatusText(g), L"before");
    EXPECT_TRUE(plot.vectors.empty());
    g.InstanceNames.clear();
    g.PinAnnotations.clear();
}

TYPED_TEST(PortCompile, WithSteadyStateDetectionAVetoedTopLevelInstanceIsStillCompiledHidden) {
    auto& g = this->g;
    auto& r = this->Resistor(L"r:1:1", L"a", L"0", 0);
    r.conductance = RealOf<TypeParam>(1e-3);
    r.Leg(1) = L":in"; // reaches the outside through pin in; its ground end through none
    this->ckt->CKTrhsOld.assign(this->ckt->CKTnodes.size(), 0);
    this->ckt->CKTrhsOld[static_cast<std::size_t>(this->Node(L"a"))] = 2;
    g.InstanceNames = {L"1"};
    g.PinAnnotations.push_back(PinAnnotationRecord{L"in out", L"a b sub", L"sub", L"1"});
    this->ckt->CKTsteadyKinds = 1;
    RunDesc<TypeParam> plot;
    plot.circuit = this->ckt;
    plot.isTransient = 1;
    CompilePortCurrents(plot, g, {}, {L"1"}, true);
    // The pin without contributions is kept too: the efficiency figures want every pin.
    ASSERT_EQ(plot.vectors.size(), 2u);
    EXPECT_EQ(plot.vectors[0].name, L"Ix(1:in)");
    EXPECT_EQ(plot.vectors[0].kind, kVecReal | kVecPortCurrent | kVecHidden);
    EXPECT_EQ(plot.variableCount, 0);
    EXPECT_NEAR(PortCurrentValue(plot, plot.vectors[0]), 2e-3, 1e-15);
    EXPECT_EQ(PortCurrentValue(plot, plot.vectors[1]), 0.0);
    this->ckt->CKTsteadyKinds = 0;
    g.InstanceNames.clear();
    g.PinAnnotations.clear();
}

// n instances "0" to "n-1" of one resistor each, from a node of its own to
// ground, reaching the outside through pin in.
struct PortCircuit : test_support::PassiveCircuit<solver_traits::Binary64T> {
    explicit PortCircuit(int n) {
        for (int i = 0; i < n; ++i) {
            const std::wstring path = std::to_wstring(i), node = L"n" + path;
            auto& r = Resistor((L"r:" + path + L":1").c_str(), node.c_str(), L"0", 1000);
            r.Leg(1) = L":in";
            g.InstanceNames.push_back(path);
            g.PinAnnotations.push_back(PinAnnotationRecord{L"in", node + L" sub", L"sub", path});
        }
    }
    ~PortCircuit() {
        g.InstanceNames.clear();
        g.PinAnnotations.clear();
    }
    // The best of five compilations, in seconds; each gives every instance its pin.
    double CompileSeconds() {
        double best = 1e30;
        for (int round = 0; round < 5; ++round) {
            RunDesc<solver_traits::Binary64T> plot;
            plot.circuit = ckt;
            const auto start = std::chrono::steady_clock::now();
            CompilePortCurrents(plot, g, {}, {}, true);
            best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
            EXPECT_EQ(plot.vectors.size(), g.InstanceNames.size());
            EXPECT_EQ(plot.vectors.back().name, L"Ix(" + g.InstanceNames.back() + L":in)");
            EXPECT_EQ(plot.vectors.back().port->added.size(), 1u);
        }
        return best;
    }
};

TEST(PortCompileScale, FourTimesTheInstancesTakeAboutFourTimesAsLong) {
    // Work that grows with the square of the count would take 16 times as long.
    constexpr int kSmall = 4000;
    const double small = PortCircuit(kSmall).CompileSeconds();
    const double large = PortCircuit(4 * kSmall).CompileSeconds();
    EXPECT_LT(large, 9 * small) << small << " s for " << kSmall << ", " << large << " s for " << 4 * kSmall;
}

} // namespace
} // namespace tarvex
