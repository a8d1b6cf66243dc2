// The logic functions of the A element in transients: each gate's truth table
// and propagation delay, the Schmitt trigger's two thresholds, and the
// flip-flops' set, reset, clocked, preset, clear and toggling behaviour, and the initial
// states the operating point holds.
#include "tests/run/special_function_run_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tarvex::test_support;

namespace {

struct GateCase {
    const char* function;
    std::vector<int> truth; // inputs (a, b) = 00, 01, 10, 11
    double firstRise;       // the input edge (ramp midpoint) that first raises the output
};

class GateRun : public SpecialFunctionRun, public ::testing::WithParamInterface<GateCase> {};

// b steps through 0 1 0 1 and a through 0 0 1 1, one microsecond each, with
// 1 ns ramps; td = 100 ns delays every output edge.
TEST_P(GateRun, FollowsItsTruthTableOneDelayLate) {
    const GateCase& g = GetParam();
    RunAndRead(std::string("gate\nva a 0 pulse(0 5 2u 1n 1n 2u 4u)\nvb b 0 pulse(0 5 1u 1n 1n 1u 2u)\n") +
               "a1 a b 0 0 0 0 out 0 " + g.function + " vlow=0 vhigh=5 td=100n ttol=1n\nr1 out 0 1meg\n" +
               ".options plotwinsize=0 numdgt=7\n.tran 10n 4u 0 10n\n.end\n");
    for (int k = 0; k < 4; ++k)
        EXPECT_NEAR(plot.At(L"V(out)", k * 1e-6 + 0.75e-6), 5 * g.truth[static_cast<std::size_t>(k)] * 1e6 / (1e6 + 1),
                    1e-6)
            << g.function << " inputs " << k;
    EXPECT_NEAR(Crossing(L"V(out)", 2.5, true), g.firstRise + 100e-9, 5e-9) << g.function;
}

INSTANTIATE_TEST_SUITE_P(Functions, GateRun,
                         ::testing::Values(GateCase{"and", {0, 0, 0, 1}, 3.0005e-6},
                                           GateCase{"or", {0, 1, 1, 1}, 1.0005e-6},
                                           GateCase{"buf", {0, 1, 1, 1}, 1.0005e-6},
                                           GateCase{"xor", {0, 1, 1, 0}, 1.0005e-6}),
                         [](const auto& info) { return std::string(info.param.function); });

// A gate with one connected input is a buffer; with none an and is high and an
// or low (the complement output shows the other level).
TEST_F(SpecialFunctionRun, UnconnectedGateInputsTakeTheNeutralLevel) {
    RunAndRead("open gates\nv1 in 0 5\n"
               "a1 0 0 0 0 0 0 andout 0 and vlow=0 vhigh=5\n"
               "a2 0 0 0 0 0 0 orout 0 or vlow=0 vhigh=5\n"
               "a3 in 0 0 0 0 0 one 0 and vlow=0 vhigh=5\n"
               "r1 andout 0 1meg\nr2 orout 0 1meg\nr3 one 0 1meg\n.options numdgt=7\n.op\n.end\n");
    EXPECT_NEAR(Trace(L"V(andout)").at(0), 5e6 / (1e6 + 1), 1e-6);
    EXPECT_NEAR(Trace(L"V(orout)").at(0), 0.0, 1e-9);
    EXPECT_NEAR(Trace(L"V(one)").at(0), 5e6 / (1e6 + 1), 1e-6);
}

// An initial state given by ic holds in the operating point on any levels: set-up makes ic
// the logic state (ic = 5 on 0 .. 5 V levels is high), so a gate forced high and a set-reset
// flip-flop forced high show their high level on the main output and the low one on the
// complement; a gate forced low the other way round. (Compared with the 2.5 V threshold, the
// state 1 read low: the gate came out low and the flip-flop had both outputs high.)
TEST_F(SpecialFunctionRun, AnInitialStateHoldsInTheOperatingPointOnAnyLevels) {
    RunAndRead("initial states\nvin in 0 0\n"
               "a1 in in in in in out2 out 0 and vlow=0 vhigh=5 ic=5\n"
               "a2 in 0 0 0 0 q2 q 0 srflop vlow=0 vhigh=5 ic=5\n"
               "a3 in in in in in low2 low 0 or vlow=0 vhigh=5 ic=1\n"
               "r1 out 0 1meg\nr2 out2 0 1meg\nr3 q 0 1meg\nr4 q2 0 1meg\nr5 low 0 1meg\nr6 low2 0 1meg\n"
               ".options numdgt=7\n.op\n.end\n");
    const double high = 5e6 / (1e6 + 1);
    EXPECT_NEAR(Trace(L"V(out)").at(0), high, 1e-6);
    EXPECT_NEAR(Trace(L"V(out2)").at(0), 0.0, 1e-9);
    EXPECT_NEAR(Trace(L"V(q)").at(0), high, 1e-6);
    EXPECT_NEAR(Trace(L"V(q2)").at(0), 0.0, 1e-9);
    EXPECT_NEAR(Trace(L"V(low)").at(0), 0.0, 1e-9);
    EXPECT_NEAR(Trace(L"V(low2)").at(0), high, 1e-6);
}

struct SchmittCase {
    double vt, vh;
};

class SchmittRun : public SpecialFunctionRun, public ::testing::WithParamInterface<SchmittCase> {};

// A 0-2-0 V triangle of 2 us per side: the output rises where the input passes
// vt + vh and falls where it passes vt - vh on the way down.
TEST_P(SchmittRun, SwitchesAtItsTwoThresholds) {
    const SchmittCase& c = GetParam();
    RunAndRead("schmitt\nv1 in 0 pwl(0 0 2u 2 4u 0)\na1 in 0 0 0 0 0 out 0 schmitt vlow=0 vhigh=5 vt=" +
               std::to_string(c.vt) + " vh=" + std::to_string(c.vh) +
               "\nr1 out 0 1meg\n.options plotwinsize=0 numdgt=7\n.tran 1n 4u 0 1n\n.end\n");
    const double up = Crossing(L"V(out)", 2.5, true);
    EXPECT_NEAR(up, (c.vt + c.vh) * 1e-6, 2e-9) << c.vt << " " << c.vh;
    EXPECT_NEAR(Crossing(L"V(out)", 2.5, false, up), 4e-6 - (c.vt - c.vh) * 1e-6, 2e-9) << c.vt << " " << c.vh;
}

INSTANTIATE_TEST_SUITE_P(Thresholds, SchmittRun, ::testing::Values(SchmittCase{1, 0.2}, SchmittCase{0.5, 0.3},
                                                                   SchmittCase{1.2, 0}));

// Set alone, reset alone and both together (reset wins); in between the
// output holds.
TEST_F(SpecialFunctionRun, SrFlopSetsResetsAndHolds) {
    RunAndRead("sr flop\n"
               "vs s 0 pwl(0 0 1u 0 1.001u 5 2u 5 2.001u 0 7u 0 7.001u 5 9u 5 9.001u 0)\n"
               "vr r 0 pwl(0 0 3u 0 3.001u 5 4u 5 4.001u 0 8u 0 8.001u 5 9u 5 9.001u 0)\n"
               "a1 s r 0 0 0 0 q 0 srflop vlow=0 vhigh=5\nr1 q 0 1meg\n"
               ".options plotwinsize=0 numdgt=7\n.tran 10n 10u 0 10n\n.end\n");
    for (const TimedValue& s : {TimedValue{0.5e-6, 0}, TimedValue{1.5e-6, 1}, TimedValue{2.5e-6, 1}, TimedValue{3.5e-6, 0},
                            TimedValue{4.5e-6, 0}, TimedValue{7.5e-6, 1}, TimedValue{8.5e-6, 0}, TimedValue{9.5e-6, 0}})
        EXPECT_NEAR(plot.At(L"V(q)", s.time), 5 * s.value * 1e6 / (1e6 + 1), 1e-6) << s.time;
}

// Clock edges at 1, 3, 5, 7 and 9 us take D (high, low, high, low, low);
// clear, preset and both together (hold) act without a clock. A second flop
// whose D is its own complement output divides the clock by two.
TEST_F(SpecialFunctionRun, DFlopTakesEdgesPresetClearAndToggles) {
    RunAndRead("d flop\nvc clk 0 pulse(0 5 1u 1n 1n 1u 2u)\n"
               "vd d 0 pwl(0 5 2u 5 2.001u 0 4u 0 4.001u 5 6u 5 6.001u 0)\n"
               "vp pre 0 pwl(0 0 7.5u 0 7.501u 5 8u 5 8.001u 0 8.2u 0 8.201u 5 8.6u 5 8.601u 0)\n"
               "vk clr 0 pwl(0 0 5.5u 0 5.501u 5 6u 5 6.001u 0 8.2u 0 8.201u 5 8.6u 5 8.601u 0)\n"
               "a1 d 0 clk pre clr 0 q 0 dflop vlow=0 vhigh=5\nr1 q 0 1meg\n"
               "a2 qb 0 clk 0 0 qb half 0 dflop vlow=0 vhigh=5\nr2 qb 0 1meg\nr3 half 0 1meg\n"
               ".options plotwinsize=0 numdgt=7\n.tran 10n 12.5u 0 10n\n.end\n");
    for (const TimedValue& s : {TimedValue{0.5e-6, 0}, TimedValue{1.5e-6, 1}, TimedValue{2.5e-6, 1}, TimedValue{3.5e-6, 0},
                            TimedValue{4.5e-6, 0}, TimedValue{5.25e-6, 1}, TimedValue{5.75e-6, 0}, TimedValue{6.5e-6, 0},
                            TimedValue{7.25e-6, 0}, TimedValue{7.75e-6, 1}, TimedValue{8.1e-6, 1}, TimedValue{8.4e-6, 1},
                            TimedValue{8.8e-6, 1}, TimedValue{9.5e-6, 0}})
        EXPECT_NEAR(plot.At(L"V(q)", s.time), 5 * s.value * 1e6 / (1e6 + 1), 1e-6) << s.time;
    // Six clock edges: the divided output rises at 1, 5 and 9 us.
    EXPECT_EQ(RisingCount(L"V(half)", 2.5), 3);
    EXPECT_NEAR(Crossing(L"V(half)", 2.5, true), 1.0005e-6, 2e-8);
    EXPECT_NEAR(Crossing(L"V(half)", 2.5, true, 4e-6), 5.0005e-6, 2e-8);
}

} // namespace
