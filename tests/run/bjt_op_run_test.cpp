// Bipolar transistors run end to end: a common emitter stage (NPN and its PNP
// mirror) in an operating point against the hand calculation, the terminal
// currents summing to zero with and without terminal resistances, the "Bipolar
// Transistors" section of the listing, and a switching transient with charges
// against reference values.
#include "engine/netlist/solver_globals.h"
#include "tests/support/deck_run_fixture.h"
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

constexpr double kVt = 300.15 * 8.617342301212761e-5;
constexpr double kGmin = 1e-12;

class BjtRun : public DeckRunFixture {
protected:
    // The operating point's value of each named trace, read from its waveform file.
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

// Quasi-saturation with the epi charge, terminal resistances, a substrate diode
// in reverse and both leakage currents. The reference values come from the
// Debian ngspice binary run as a black box on the same deck ("op", "set
// numdgt=12", then "print v(c) v(b) @q1[ic] @q1[ib] i(vs)"), with its
// temperature and tnom set to 27.0004167176054 so that its thermal voltage
// (other physical constants) equals ours. Both run with tight tolerances, so
// the Newton iterations end at the same solution.
TEST_F(BjtRun, QuasiSaturationMatchesReference) {
    const std::vector<double> v = OperatingPoint(
        "quasi saturation\nVCC vcc 0 5\nVB in 0 1.2\nRB in b 1k\nRC vcc c 2k\nQ1 c b 0 s QN\nVS s 0 -2\n"
        ".model QN NPN(is=1e-16 bf=100 rco=200 gamma=1e-10 vo=5 qco=1e-12 rc=10 rb=20 re=1 iss=1e-15 cjs=1p "
        "bvcbo=30 nbvcbo=4 ise=1e-14 ne=2 isc=1e-14 nc=2)\n"
        ".options reltol=1e-9 abstol=1e-18 vntol=1e-12\n.op\n.end\n",
        {L"V(c)", L"V(b)", L"Ic(q1)", L"Ib(q1)", L"Is(q1)"});
    ASSERT_EQ(v.size(), 5u);
    const double reference[] = {1.943062581928e-01, 8.141037657018e-01, 2.402846868844e-03,
                                3.858962342982e-04, -2.059963179707e-12};
    for (std::size_t k = 0; k < 5; ++k)
        EXPECT_NEAR(v[k], reference[k], 1e-6 * std::fabs(reference[k])) << "trace " << k;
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

// A saturating switch with depletion and transit-time charges, base, emitter and
// collector resistances, Early effect and high injection; then the same with
// excess phase and the bias-dependent transit time. The reference values of
// V(c) come from the Debian ngspice binary run as a black box on the same deck
// ("ngspice -b", "meas tran x find v(c) at=..."); the two time-step sequences
// differ, so they agree to 2 mV.
TEST_F(BjtRun, SwitchingTransientMatchesReference) {
    struct Point {
        double time, volts;
    };
    struct Case {
        const char* extra;
        std::vector<Point> points;
    };
    const Case cases[] = {
        {"", {{1.2107e-8, 4.410039}, {1.7215e-8, 3.546018}, {2.2322e-8, 2.785341}}},
        {" ptf=40 xtf=2 vtf=3 itf=5m",
         {{1.19902e-8, 4.454730}, {1.72441e-8, 3.598370}, {2.24980e-8, 2.899726}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extra);
        ASSERT_EQ(RunText(std::string("transient switch\nVCC vcc 0 5\nVIN in 0 PULSE(0 2 1n 1n 1n 20n 50n)\n"
                                      "RB in b 10k\nRC vcc c 1k\nQ1 c b 0 QN\n.model QN NPN(is=1e-16 bf=100 "
                                      "cje=1p cjc=0.5p tf=0.3n tr=5n rb=50 re=2 rc=20 vaf=50 ikf=10m") +
                          c.extra + ")\n.tran 0.1n 60n\n.end\n"),
                  0)
            << common.errorText;
        RawPlot plot;
        std::string error;
        ASSERT_TRUE(ReadRawFile(folder.path() / "deck.raw", plot, &error)) << error;
        for (const Point p : c.points)
            EXPECT_NEAR(plot.At(L"V(c)", p.time), p.volts, 2e-3) << "at " << p.time;
    }
}

} // namespace
