// The special-function device (A cards) end to end: a buffer's output levels
// and terminal currents at the operating point, its output stage (Norton
// levels, output capacitance, rise time with its clamp) and its inertial delay
// in transients, and the messages of the decks set-up refuses.
#include "tests/run/refused_card.h"
#include "tests/run/special_function_run_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace tarvex;
using namespace tarvex::test_support;
using ::testing::HasSubstr;

namespace {

// A buffer of levels 0 and 5 V (1 Ohm Norton sources) into 1 MOhm.
TEST_F(SpecialFunctionRun, BufferDrivesItsLevelsIntoALoad) {
    for (const char* input : {"5", "0"}) {
        RunAndRead(
            std::string("buffer\nv1 in 0 ") + input +
            "\na1 in 0 0 0 0 0 out 0 buf vlow=0 vhigh=5\nr1 out 0 1meg\n.options numdgt=7\n.op\n.end\n");
        const double expected = input[0] == '5' ? 5 * 1e6 / (1e6 + 1) : 0.0;
        EXPECT_NEAR(Trace(L"V(out)").at(0), expected, 1e-9) << input;
        // Terminal currents: into the main output, out of the common terminal.
        EXPECT_NEAR(Trace(L"I7(a1)").at(0), -expected / 1e6, 1e-15) << input;
        EXPECT_NEAR(Trace(L"I8(a1)").at(0), expected / 1e6, 1e-15) << input;
        // The second output is on the common terminal: it has no current, nor have the inputs.
        EXPECT_EQ(plot.Column(L"I6(a1)"), nullptr);
        EXPECT_EQ(plot.Column(L"I2(a1)"), nullptr);
        EXPECT_EQ(plot.Column(L"I1(a1)"), nullptr);
    }
}

// rout sets both levels' resistance: 5 V behind 100 Ohm into 100 Ohm; the
// second output carries the complement.
TEST_F(SpecialFunctionRun, OutputResistanceSetsBothLevels) {
    RunAndRead("buffer with rout\nv1 in 0 5\n"
               "a1 in 0 0 0 0 inv out 0 buf vhigh=5 vlow=0 rout=100\n"
               "r1 out 0 100\nr2 inv 0 100\n.options numdgt=7\n.op\n.end\n");
    EXPECT_NEAR(Trace(L"V(out)").at(0), 2.5, 1e-9);
    EXPECT_NEAR(Trace(L"V(inv)").at(0), 0.0, 1e-9);
    EXPECT_NE(plot.Column(L"I6(a1)"), nullptr);
}

// An output capacitance with 1 kOhm levels: after the input step at 1 us the
// output rises as 1 - exp(-t/1us) towards 1 V.
TEST_F(SpecialFunctionRun, OutputCapacitanceGivesAnRcEdge) {
    RunAndRead("buffer with cout\nv1 in 0 pwl(0 0 1u 0 1.001u 1)\n"
               "a1 in 0 0 0 0 0 out 0 buf rout=1k cout=1n\n"
               ".options reltol=1e-6 plotwinsize=0 numdgt=7\n.tran 10n 5u 0 10n\n.end\n");
    const std::vector<double>& v = Trace(L"V(out)");
    double worst = 0;
    for (std::size_t k = 0; k < v.size(); ++k) {
        const double t = plot.columns[0][k];
        if (t < 1.2e-6) continue;
        worst = std::max(worst, std::fabs(v[k] - (1 - std::exp(-(t - 1.0005e-6) / 1e-6))));
    }
    EXPECT_LT(worst, 1e-4); // 2.3e-5 measured
    EXPECT_NEAR(v.back(), 1 - std::exp(-(5e-6 - 1.0005e-6) / 1e-6), 2e-3);
}

// Started with uic on 0..5 V levels (1 kOhm, 1 nF, 1 MOhm load): the output
// capacitor starts at the voltage of the initial state, 5 V for ic=5 (set-up
// keeps ic as the state 1), and then relaxes to the divider 5 MOhm/1.001 MOhm
// with tau = 1 nF times 1 kOhm || 1 MOhm.
TEST_F(SpecialFunctionRun, UicStartsTheOutputCapacitorAtItsInitialLevel) {
    const double final = 5 * 1e6 / (1e6 + 1e3), tau = 1e-9 * 1e3 * 1e6 / (1e6 + 1e3);
    for (const double ic : {5.0, 0.0}) {
        RunAndRead("buffer started from ic\nv1 in 0 5\n"
                   "a1 in 0 0 0 0 0 out 0 buf vlow=0 vhigh=5 rout=1k cout=1n ic=" +
                   std::to_string(ic) +
                   "\nr1 out 0 1meg\n.options plotwinsize=0 numdgt=7\n.tran 10n 3u 0 10n uic\n.end\n");
        EXPECT_NEAR(plot.At(L"V(out)", 0), ic, 1e-6) << ic;
        for (const double t : {0.1e-6, 1e-6, 3e-6})
            EXPECT_NEAR(plot.At(L"V(out)", t), final + (ic - final) * std::exp(-t / tau), 2e-3)
                << ic << " " << t;
    }
}

// trise = 10 ns alone: cout 100 nF charged by 10 A, so the output slews at
// 1e8 V/s and reaches 0.5 V 5 ns after the input edge; the clamp (0.005 Ohm at
// 0.95 V) holds it at 1 V.
TEST_F(SpecialFunctionRun, RiseTimeSlewsToTheClampedLevel) {
    RunAndRead("buffer with trise\nv1 in 0 pwl(0 0 100n 0 100.01n 1)\n"
               "a1 in 0 0 0 0 0 out 0 buf trise=10n\n"
               ".options plotwinsize=0 numdgt=7\n.tran 0.1n 200n 0 0.1n\n.end\n");
    EXPECT_NEAR(Crossing(L"V(out)", 0.5, true), 105e-9, 0.3e-9);
    EXPECT_NEAR(Trace(L"V(out)").back(), 1.0, 1e-6);
}

// td = 1 us: the output follows a 3 us input pulse 1 us later with the same
// width, with time points closing in on both delayed edges (ttol asks for them); a 0.5 us
// pulse never reaches the output.
TEST_F(SpecialFunctionRun, InertialDelayShiftsLongPulsesAndSwallowsShortOnes) {
    RunAndRead("delayed buffer\n"
               "v1 in 0 pwl(0 0 2u 0 2.001u 1 5u 1 5.001u 0 8u 0 8.001u 1 8.5u 1 8.501u 0)\n"
               "a1 in 0 0 0 0 0 out 0 buf td=1u ttol=1n\nr1 out 0 1k\n"
               ".options plotwinsize=0 numdgt=7\n.tran 0.1u 12u 0 0.1u\n.end\n");
    const double up = Crossing(L"V(out)", 0.5, true);
    const double down = Crossing(L"V(out)", 0.5, false, up);
    EXPECT_NEAR(up, 3.0005e-6, 5e-9);
    EXPECT_NEAR(down, 6.0005e-6, 5e-9);
    // The steps close in on each delayed edge (0.1 us elsewhere).
    EXPECT_LT(up - Before(up), 2e-9);
    EXPECT_LT(down - Before(down), 2e-9);
    // Nothing after the short pulse.
    EXPECT_TRUE(std::isnan(Crossing(L"V(out)", 0.5, true, 7e-6)));
}

class SpecialFunctionRefusalRun : public DeckRunFixture, public ::testing::WithParamInterface<Refusal> {};

TEST_P(SpecialFunctionRefusalRun, StopsWithItsMessage) {
    const Refusal& r = GetParam();
    EXPECT_NE(
        RunText(std::string("special function deck\nv1 in 0 1\nr1 out 0 1k\n") + r.card + ".op\n.end\n"), 0);
    EXPECT_THAT(common.errorText, HasSubstr(r.message));
}

INSTANTIATE_TEST_SUITE_P(
    Cards, SpecialFunctionRefusalRun,
    ::testing::Values(
        Refusal{"a1 in 0 0 0 0 0 out 0 nand\n", L"Unknown special function name: \"nand\""},
        Refusal{"a1 in 0 0 0 0 0 out 0 counter\n", L"a1: Missing value of cycles"},
        Refusal{"a1 in 0 0 0 0 0 out 0 buf tau=1u cout=1p\n", L"Please specify only one of Cout and Tau: a1"},
        Refusal{"a1 in 0 0 0 0 0 out 0 buf table=(1 2 3)\n",
                L"a1: a table needs to be followed by pairs of numbers"},
        Refusal{"a1 in 0 0 0 0 0 out 0 buf table=(1 2)\n",
                L"a1: a table needs to be followed by at least two pairs of numbers"},
        Refusal{"a1 in 0 0 0 0 0 out\n", L"a1: Missing node(s)."},
        Refusal{"a1 in 0 0 0 0 0 out 0 buf wide=1\n", L"Unknown parameter \"wide\""}));

} // namespace
