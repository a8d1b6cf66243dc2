// Bipolar transistors run end to end: a common emitter stage (NPN and its PNP
// mirror) in an operating point against the hand calculation, the terminal
// currents summing to zero with and without terminal resistances, the "Bipolar
// Transistors" section of the listing and avalanche multiplication (the
// references from ngspice are in bjt_reference_run_test.cpp).
#include "engine/netlist/solver_globals.h"
#include "tests/run/option_defaults.h"
#include "tests/support/deck_run_fixture.h"
#include "tests/support/physical_constants.h"
#include "tests/support/raw_reader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

using namespace tarvex;
using namespace tarvex::test_support;
using ::testing::HasSubstr;

namespace {

using BjtRun = DeckRunFixture;

std::string CommonEmitter(int polarity, const std::string& extra = "") {
    const std::string sign = polarity > 0 ? "" : "-";
    return "common emitter\nVCC vcc 0 " + sign + "5\nVB b 0 " + sign + "0.7\nRC vcc c 1k\nQ1 c b 0 QN\n" +
           ".model QN " + (polarity > 0 ? "NPN" : "PNP") + "(is=1e-16 bf=100" + extra + ")\n.op\n.end\n";
}

// Ic = is (exp(vbe/vt) - 1) - 2 is (exp(vbc/vt) - 1) + gmin (vc - vb), with
// vc = 5 - 1k Ic solved by fixed point; Ib = Ic / bf plus its gmin terms.
struct Hand {
    double ic, ib;
};
Hand HandCalculation() {
    const double is = 1e-16, ebe = std::exp(0.7 / kVt);
    double ic = is * ebe;
    double vc = 5;
    for (int k = 0; k < 50; ++k) {
        vc = 5 - 1e3 * ic;
        const double ebc = std::exp((0.7 - vc) / kVt);
        ic = is * (ebe - 1) - 2 * is * (ebc - 1) + kGmin * (vc - 0.7);
    }
    const double ebc = std::exp((0.7 - vc) / kVt);
    const double ib = is * (ebe - 1) / 100 + is * (ebc - 1) + kGmin * 0.7 + kGmin * (0.7 - vc);
    return {ic, ib};
}

TEST_F(BjtRun, CommonEmitterAndItsMirror) {
    const Hand hand = HandCalculation();
    EXPECT_NEAR(hand.ic, 5.670e-5, 0.001e-5);
    for (const int polarity : {1, -1}) {
        SCOPED_TRACE(polarity > 0 ? "NPN" : "PNP");
        const std::vector<double> v =
            OperatingPoint(CommonEmitter(polarity), {L"Ic(q1)", L"Ib(q1)", L"Ie(q1)", L"V(c)"});
        ASSERT_EQ(v.size(), 4u);
        // The waveform file holds single-precision values.
        EXPECT_NEAR(v[0], polarity * hand.ic, 1e-6 * hand.ic);
        EXPECT_NEAR(v[1], polarity * hand.ib, 1e-6 * hand.ib);
        // Each value carries the rounding of a single-precision number of its size.
        EXPECT_NEAR(v[0] + v[1] + v[2], 0, 1e-6 * hand.ic);
        EXPECT_NEAR(v[3], polarity * (5 - 1e3 * hand.ic), 1e-6);
    }
}

TEST_F(BjtRun, ExtendedNumberTypeAgrees) {
    const Hand hand = HandCalculation();
    const std::vector<double> v = OperatingPoint<B80>(CommonEmitter(1), {L"Ic(q1)", L"Ib(q1)"});
    ASSERT_EQ(v.size(), 2u);
    EXPECT_NEAR(v[0], hand.ic, 1e-6 * hand.ic);
    EXPECT_NEAR(v[1], hand.ib, 1e-6 * hand.ib);
}

// With rb, re and rc each current is read across its own resistance; at the
// converged point they still sum to zero, the substrate junction included.
TEST_F(BjtRun, TerminalCurrentsSumToZeroWithResistances) {
    const std::vector<double> v = OperatingPoint(CommonEmitter(1, " rb=100 re=10 rc=50 cjs=1p iss=1e-15"),
                                                 {L"Ic(q1)", L"Ib(q1)", L"Ie(q1)", L"Is(q1)"});
    ASSERT_EQ(v.size(), 4u);
    EXPECT_GT(v[0], 1e-5);
    EXPECT_NEAR(v[0] + v[1] + v[2] + v[3], 0, 1e-6 * v[0]);
}

// A junction is no DC path: a substrate node that only the transistor touches
// (Gummel-Poon or Mextram) is floating, as a MOSFET's bulk is; one tied
// to ground through a resistor is not.
TEST_F(BjtRun, SubstrateTerminalIsNoDcPathForTheFloatingCheck) {
    struct Case {
        const char* cards;
        bool floating;
    };
    for (const Case& k : {Case{"Q1 c b 0 sub QN\n.model QN npn(cjs=1p)\n", true},
                          Case{"Q1 c b 0 sub QN\nRs sub 0 1k\n.model QN npn(cjs=1p)\n", false},
                          Case{"Q1 c b 0 sub QM\n.model QM npn(level=504)\n", true}}) {
        SCOPED_TRACE(k.cards);
        ASSERT_EQ(RunText(std::string("terminals\nV1 c 0 5\nV2 b 0 0.7\n") + k.cards + ".op\n.end\n"), 0)
            << common.errorText;
        EXPECT_EQ(TakeLog().find(L"Node sub is floating") != std::wstring::npos, k.floating);
    }
}

TEST_F(BjtRun, ListingOfTheOperatingPoint) {
    ASSERT_EQ(RunText(CommonEmitter(1)), 0) << common.errorText;
    const std::wstring log = LogText();
    EXPECT_THAT(log, HasSubstr(L"                        --- Bipolar Transistors ---\n"
                               L"Name:       q1\n"
                               L"Model:      qn\n"
                               L"Ib:       5.67e-07\n"
                               L"Ic:       5.67e-05\n"
                               L"Vbe:      7.00e-01\n"
                               L"Vbc:     -4.24e+00\n"
                               L"Vce:      4.94e+00\n"
                               L"BetaDC:   1.00e+02\n"
                               L"Gm:       2.19e-03\n"
                               L"Rpi:      4.56e+04\n"
                               L"Rx:       0.00e+00\n"));
    // Without junction capacitances Cbe, Cbc, Cjs and Cbx read 0, and so does Ft.
    EXPECT_THAT(log, HasSubstr(L"Cbe:      0.00e+00\n"
                               L"Cbc:      0.00e+00\n"
                               L"Cjs:      0.00e+00\n"
                               L"BetaAC:   1.00e+02\n"
                               L"Cbx:      0.00e+00\n"
                               L"Ft:       0.00e+00\n"));
}

// A disabled instance (area 0) still has its column, all zeros but its node
// voltages; the capacitances of the small-signal pass give the transition
// frequency gm / (2 pi (Cbe + Cbc)).
TEST_F(BjtRun, ListingShowsDisabledInstancesAndTheTransitionFrequency) {
    ASSERT_EQ(RunText("ce\nVCC vcc 0 5\nVB b 0 0.7 ac 1\nRC vcc c 1k\nQ1 c b 0 QN\nQ2 c b 0 QN 0\n"
                      ".model QN NPN(is=1e-16 bf=100 cje=1p cjc=1p)\n.op\n.end\n"),
              0)
        << common.errorText;
    const std::wstring log = LogText();
    // Cbe at vbe = 0.7 V, above fc vje: cje (1 - fc)^-(1 + mje) (1 - fc (1 + mje) + mje vbe / vje);
    // Cbc at vbc = -4.243 V: cjc (1 - vbc / vjc)^-mjc.
    const double cbe = 1e-12 * std::pow(0.5, -1.33) * (1 - 0.5 * 1.33 + 0.33 * 0.7 / 0.75);
    const double cbc = 1e-12 * std::pow(1 + 4.2433 / 0.75, -0.33);
    EXPECT_NEAR(cbe, 1.62e-12, 0.005e-12);
    EXPECT_NEAR(cbc, 5.35e-13, 0.005e-13);
    EXPECT_NEAR(2.192e-3 / (2 * std::numbers::pi * (cbe + cbc)), 1.62e8, 0.005e8);
    EXPECT_THAT(log, HasSubstr(L"Name:       q1          q2\n"
                               L"Model:      qn          qn\n"
                               L"Ib:       5.67e-07    0.00e+00\n"
                               L"Ic:       5.67e-05    0.00e+00\n"
                               L"Vbe:      7.00e-01    7.00e-01\n"));
    EXPECT_THAT(log, HasSubstr(L"Cbe:      1.62e-12    0.00e+00\n"
                               L"Cbc:      5.35e-13    0.00e+00\n"
                               L"Cjs:      0.00e+00    0.00e+00\n"
                               L"BetaAC:   1.00e+02    0.00e+00\n"
                               L"Cbx:      0.00e+00    0.00e+00\n"
                               L"Ft:       1.62e+08    0.00e+00\n"));
}

// Base-collector avalanche: the collector current is M times the transport
// current, M = 1/(1 - (-vbc/bvcbo)^nbvcbo), and the base gives up the
// multiplied part. Solved by fixed point with vc = 28 - 100 Ic, Early effect
// and high injection included (br = 1).
TEST_F(BjtRun, AvalancheMultipliesTheCollectorCurrent) {
    const double is = 1e-16, vbe = 0.72, ebe = std::exp(vbe / kVt), cbe = is * (ebe - 1);
    double vc = 28, ic = 0, ib = 0;
    for (int k = 0; k < 200; ++k) {
        const double vbc = vbe - vc, cbc = is * (std::exp(vbc / kVt) - 1);
        const double q1 = 1 / (1 - vbc / 80);
        const double qb = q1 * (1 + std::sqrt(1 + 4 * cbe / 20e-3)) / 2;
        const double cc = (cbe - cbc) / qb - cbc;
        const double mult = 1 / (1 - std::pow(-vbc / 30, 4));
        ic = cc * mult + kGmin * (vc - vbe);
        ib = cbe / 100 + cbc - cc * (mult - 1) + kGmin * vbe + kGmin * vbc;
        vc = 28 - 100 * ic;
    }
    const std::vector<double> v =
        OperatingPoint("avalanche\nVCC vcc 0 28\nVB b 0 0.72\nRC vcc c 100\nQ1 c b 0 QN\n"
                       ".model QN NPN(is=1e-16 bf=100 bvcbo=30 nbvcbo=4 vaf=80 ikf=20m)\n.op\n.end\n",
                       {L"Ic(q1)", L"Ib(q1)"});
    ASSERT_EQ(v.size(), 2u);
    EXPECT_GT(ic, 3 * 1.6e-4); // well multiplied
    EXPECT_NEAR(v[0], ic, 1e-6 * ic);
    EXPECT_NEAR(v[1], ib, 1e-6 * std::fabs(ib));
}

// The multiplication's slope goes with it into the Newton iteration: a sweep of the
// supply from 0 V into avalanche converges at every point, and its point at 28 V is
// the operating point of the stage above.
TEST_F(BjtRun, AvalancheSweepConvergesAtEveryPoint) {
    const std::string deck = "avalanche sweep\nVCC vcc 0 28\nVB b 0 0.72\nRC vcc c 100\nQ1 c b 0 QN\n"
                             ".model QN NPN(is=1e-16 bf=100 bvcbo=30 nbvcbo=4 vaf=80 ikf=20m)\n";
    const std::vector<double> op = OperatingPoint(deck + ".op\n.end\n", {L"Ic(q1)"});
    ASSERT_EQ(op.size(), 1u);
    TakeLog();
    ASSERT_EQ(RunText(deck + ".dc VCC 0 32 0.25\n.end\n"), 0) << common.errorText;
    EXPECT_EQ(TakeLog().find(L"failed"), std::wstring::npos);
    RawPlot plot;
    std::string error;
    ASSERT_TRUE(ReadRawFile(folder.path() / "deck.raw", plot, &error)) << error;
    const std::vector<double>* vcc = plot.Column(plot.names[0]);
    const std::vector<double>* ic = plot.Column(L"Ic(q1)");
    ASSERT_TRUE(vcc && ic);
    ASSERT_EQ(vcc->size(), 129u);
    EXPECT_NEAR((*vcc)[112], 28, 1e-12);
    EXPECT_NEAR((*ic)[112], op[0], 1e-6 * op[0]);
    // Past 28 V the multiplication keeps rising.
    EXPECT_GT((*ic)[128], (*ic)[112]);
}

// In AC the stage sees the same slope: at a low frequency the collector's
// small-signal current per volt of supply is the difference quotient of two
// operating points in avalanche.
TEST_F(BjtRun, AvalancheSlopeReachesTheSmallSignalLoad) {
    const auto deck = [](const std::string& supply, const std::string& analysis) {
        return "avalanche\nVCC vcc 0 " + supply +
               "\nVB b 0 0.72\nQ1 vcc b 0 QN\n"
               ".model QN NPN(is=1e-16 bf=100 bvcbo=30 nbvcbo=4 vaf=80 ikf=20m)\n"
               ".options reltol=1e-10 abstol=1e-18 vntol=1e-12\n" +
               analysis + "\n.end\n";
    };
    // The waveform file keeps single precision: h is wide enough for that, narrow
    // enough for the curvature.
    const double h = 1e-2;
    const std::vector<double> up = OperatingPoint(deck(std::to_string(25 + h), ".op"), {L"Ic(q1)"});
    const std::vector<double> down = OperatingPoint(deck(std::to_string(25 - h), ".op"), {L"Ic(q1)"});
    ASSERT_EQ(up.size(), 1u);
    ASSERT_EQ(down.size(), 1u);
    const double slope = (up[0] - down[0]) / (2 * h);
    ASSERT_EQ(RunText(deck("25 ac 1", ".ac list 10")), 0) << common.errorText;
    ComplexRawPlot plot;
    std::string error;
    ASSERT_TRUE(ReadComplexRawFile(folder.path() / "deck.raw", plot, &error)) << error;
    const auto* ic = plot.Column(L"Ic(q1)");
    ASSERT_NE(ic, nullptr);
    EXPECT_GT(slope, 0);
    EXPECT_NEAR((*ic)[0].real(), slope, 1e-3 * slope);
}

} // namespace
