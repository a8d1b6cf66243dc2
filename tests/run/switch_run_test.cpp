// The switches end to end: the smooth law of the voltage-controlled switch and
// the current law of the second switch model against their closed forms, the
// current-controlled switch's hysteresis in a transient and its smooth law
// diverting its own control current against the root of that circuit, and the
// messages of the decks the switches refuse.
#include "tests/run/refused_card.h"
#include "tests/support/deck_run_fixture.h"
#include "tests/support/raw_reader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

using namespace tarvex;
using namespace tarvex::test_support;
using ::testing::HasSubstr;

namespace {

class SwitchRun : public PlotRunFixture {
protected:
    double At(std::wstring_view trace, std::size_t point) const {
        const std::vector<double>* v = plot.Column(trace);
        EXPECT_NE(v, nullptr);
        return v && point < v->size() ? (*v)[point] : std::nan("");
    }
    // The value of the trace at the first written time at or after t.
    double AtTime(std::wstring_view trace, double t) const {
        for (std::size_t k = 0; k < plot.Points(); ++k)
            if (plot.columns[0][k] >= t) return At(trace, k);
        return std::nan("");
    }
};

// von = 1, voff = 0: ln g is a cubic in x = vc - 0.5 over |x| < 0.5, flat at its
// ends, from ln goff (roff = 1 MOhm) to ln gon (ron = 1 Ohm); the switch pulls
// node a down from 1 V through 1 kOhm.
TEST_F(SwitchRun, SmoothLawFollowsItsCubicThroughTheBand) {
    RunAndRead("smooth switch\n"
               ".model swm sw von=1 voff=0 ron=1 roff=1meg\n"
               "v2 x 0 1\n"
               "r1 x a 1k\n"
               "s1 a 0 c 0 swm\n"
               "vc c 0 0\n"
               ".options reltol=1e-9 abstol=1e-15 vntol=1e-12 numdgt=7\n"
               ".dc vc 0 1 0.125\n"
               ".end\n");
    const double h = -0.5;
    const double lgon = 0.0, lgoff = std::log(1e-6);
    const double a = (lgon - lgoff) / (4 * h * h * h);
    const double b = 2 * a * h * h * h + lgoff;
    const double c = -3 * a * h * h;
    ASSERT_EQ(plot.Points(), 9u);
    for (std::size_t k = 0; k < plot.Points(); ++k) {
        const double x = plot.columns[0][k] - 0.5;
        const double g = (x <= h ? 1e-6 : x >= -h ? 1.0 : std::exp(a * x * x * x + c * x + b)) + 1e-12;
        const double expected = (1 / g) / (1000 + 1 / g);
        EXPECT_NEAR(At(L"V(a)", k), expected, 1e-9 * expected + 1e-12) << "vc " << plot.columns[0][k];
    }
    // Half way: the geometric mean of the two conductances, 1 mS.
    EXPECT_NEAR(At(L"V(a)", 4), 0.5, 1e-6);
}

// Level 2: I = ilimit tanh(g u) from N2 to N1 with g = exp(a atan((vc - vt)/vh) + b);
// at vc = vt the small-signal conductance is 1/sqrt(ron roff).
TEST_F(SwitchRun, SecondSwitchModelFollowsItsCurrentLaw) {
    RunAndRead("level 2 switch\n"
               ".model s3 sw level=2 vh=1\n"
               "v1 in 0 dc 0\n"
               "vc c 0 1.5\n"
               "s1 0 in c 0 s3\n"
               ".options reltol=1e-9 abstol=1e-15 numdgt=7\n"
               ".dc v1 -0.02 0.02 0.01\n"
               ".end\n");
    const double ron = 1e-3, roff = 1e7, limit = 10;
    const double slope = std::log(roff / ron) / std::numbers::pi;
    const double mid = (std::log(1 / (limit * roff)) + std::log(1 / (limit * ron))) / 2;
    const double g = std::exp(slope * std::atan(1.5) + mid);
    ASSERT_EQ(plot.Points(), 5u);
    for (std::size_t k = 0; k < plot.Points(); ++k) {
        const double u = plot.columns[0][k];
        const double expected = limit * std::tanh(g * u) + 1e-12 * u;
        EXPECT_NEAR(At(L"I(S1)", k), expected, 1e-7 * std::fabs(expected) + 1e-15) << "u " << u;
    }
}

TEST_F(SwitchRun, SecondSwitchModelAtItsThresholdConductsTheGeometricMean) {
    RunAndRead("level 2 switch at its threshold\n"
               ".model s3 sw level=2 vh=-1\n"
               "v1 in 0 1m\n"
               "s1 0 in 0 0 s3\n"
               ".op\n"
               ".end\n");
    EXPECT_NEAR(At(L"I(S1)", 0), 10 * std::tanh(1e-3 / (10 * std::sqrt(1e-3 * 1e7))), 1e-12);
}

// it = 1 mA, ih = 0.2 mA: on above 1.2 mA, off below 0.8 mA, the state kept in
// between; the control current ramps up to 2 mA and down again.
TEST_F(SwitchRun, CurrentControlledSwitchHoldsItsStateBetweenThresholds) {
    RunAndRead("current-controlled switch\n"
               ".model wm csw it=1m ih=0.2m ron=1 roff=1meg\n"
               "i1 0 s pwl(0 0 2m 2m 4m 0)\n"
               "vs s 0 0\n"
               "v1 x 0 1\n"
               "r1 x a 1k\n"
               "w1 a 0 vs wm\n"
               ".options plotwinsize=0\n"
               ".tran 10u 4m 0 10u\n"
               ".end\n");
    const double on = 1.0 / 1001;
    const double off = 1e6 / (1e6 + 1000);
    EXPECT_NEAR(AtTime(L"V(a)", 1.0e-3), off, 1e-6);  // 1 mA rising
    EXPECT_NEAR(AtTime(L"V(a)", 1.3e-3), on, 1e-6);   // 1.3 mA rising
    EXPECT_NEAR(AtTime(L"V(a)", 3.0e-3), on, 1e-6);   // 1 mA falling
    EXPECT_NEAR(AtTime(L"V(a)", 3.3e-3), off, 1e-6);  // 0.7 mA falling
}

// ion = 10 mA, ioff = 0: a smooth switch that diverts its own control current.
// 1S feeds node 1, from which 100 Ohm carries the control current ic to ground
// through vmon, and the switch with another 100 Ohm the rest; so ic solves
// ic (200 + 1/g(ic)) = IS (100 + 1/g(ic)), one root for every IS (the left side
// grows with ic faster than the right). Between about 6 and 12 mA the switch
// needs its slope by the control current: without it each iteration maps ic to
// a point farther from the root than it came from.
constexpr const char* kDivertingSwitch = "diverting switch\n"
                                         "is 0 1 dc 0\n"
                                         "r1 1 3 100\n"
                                         "vmon 3 0 0\n"
                                         "w1 1 2 vmon sw off\n"
                                         "r2 2 0 100\n"
                                         ".model sw iswitch(ion=10ma ioff=0ma ron=1 roff=1e6)\n";

// The control current of that deck at the source current `is`, by bisection.
double DivertedControlCurrent(double is) {
    const double h = -5e-3, lgon = 0, lgoff = std::log(1e-6);
    const double a = (lgon - lgoff) / (4 * h * h * h), b = 2 * a * h * h * h + lgoff, c = -3 * a * h * h;
    const auto rsw = [&](double ic) {
        const double x = ic - 5e-3;
        return 1 / (x <= h ? 1e-6 : x >= -h ? 1.0 : std::exp(a * x * x * x + c * x + b));
    };
    double lo = 0, hi = is;
    for (int k = 0; k < 200; ++k) {
        const double mid = (lo + hi) / 2;
        (mid * (200 + rsw(mid)) > is * (100 + rsw(mid)) ? hi : lo) = mid;
    }
    return (lo + hi) / 2;
}

TEST_F(SwitchRun, CurrentControlledSwitchDivertingItsControlSolvesEveryPointOfASweep) {
    // The deck as it comes (the node voltages within reltol; the switch current,
    // steep in ic, is not held to a tolerance there), and with tolerances tight
    // enough to show the root.
    const struct {
        const char* options;
        double relative;
        bool switchCurrent;
    } cases[] = {{"", 1e-3, false}, {".options reltol=1e-9 abstol=1e-15 vntol=1e-12\n", 1e-7, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options);
        RunAndRead(std::string(kDivertingSwitch) + c.options +
                   ".options plotwinsize=0\n.dc is 0 40ma 1ma\n.end\n");
        ASSERT_EQ(plot.Points(), 41u);
        for (std::size_t k = 0; k < plot.Points(); ++k) {
            const double is = plot.columns[0][k];
            const double ic = DivertedControlCurrent(is);
            EXPECT_NEAR(At(L"I(vmon)", k), ic, c.relative * ic + 1e-12) << "is " << is;
            EXPECT_NEAR(At(L"V(1)", k), 100 * ic, c.relative * 100 * ic + 1e-9) << "is " << is;
            if (c.switchCurrent) {
                EXPECT_NEAR(At(L"I(w1)", k), is - ic, c.relative * is + 1e-12) << "is " << is;
            }
        }
    }
}

TEST_F(SwitchRun, CurrentControlledSwitchDivertingItsControlFindsItsOperatingPointByNewton) {
    for (const char* is : {"6ma", "8ma", "10ma", "12ma"}) {
        SCOPED_TRACE(is);
        std::string deck = kDivertingSwitch;
        deck.replace(deck.find("dc 0"), 4, std::string("dc ") + is);
        deck += ".options reltol=1e-9 abstol=1e-15 vntol=1e-12\n.op\n.end\n";
        const double ic = DivertedControlCurrent(std::stod(is) * 1e-3);
        RunAndRead(deck);
        EXPECT_THAT(LogText(), HasSubstr(L"Direct Newton iteration for .op point succeeded."));
        EXPECT_NEAR(At(L"I(vmon)", 0), ic, 1e-7 * ic);
        RunAndRead<B80>(deck);
        EXPECT_NEAR(At(L"I(vmon)", 0), ic, 1e-7 * ic);
    }
}

class SwitchRefusalRun : public DeckRunFixture, public ::testing::WithParamInterface<Refusal> {};

TEST_P(SwitchRefusalRun, StopsWithItsMessage) {
    const Refusal& r = GetParam();
    EXPECT_NE(RunText(std::string("switch deck\nv1 x 0 1\nr1 x a 1k\nvc c 0 1\n") + r.card + ".op\n.end\n"), 0);
    EXPECT_THAT(common.errorText, HasSubstr(r.message));
}

INSTANTIATE_TEST_SUITE_P(
    Cards, SwitchRefusalRun,
    ::testing::Values(
        Refusal{".model sw1 sw ron=0\ns1 a 0 c 0 sw1\n",
                L"Voltage Controlled switch model \"sw1\" cannot have zero on resistance."},
        Refusal{".model sw1 sw roff=0\ns1 a 0 c 0 sw1\n",
                L"Voltage Controlled switch model \"sw1\" cannot have zero off resistance."},
        Refusal{".model s3 sw level=2\ns1 a 0 c 0 s3\n", L"Missing negative hysteresis in model s3\n"},
        Refusal{".model wm csw ron=0\nw1 a 0 v1 wm\n",
                L"Current Controlled switch model \"wm\" cannot have zero on resistance."},
        Refusal{".model wm csw\nr5 c 0 1k\nw1 a 0 r5 wm\n", L"w1: Unknown controlling source r5"},
        Refusal{"s1 a 0 c\n", L"s1: Missing node(s)."},
        Refusal{"s1 a 0 c 0\n", L"Missing model value for S1"}));

} // namespace
