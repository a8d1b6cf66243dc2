// The coupled lossy line (P element) run end to end: its operating point and its settling after
// a step against the DC closed form, its far-end step against the telegrapher closed form and
// against the TXL line, a symmetric pair against its even and odd modes, a line that starts from
// a biased operating point, and a pair of uneven losses coming back to rest.
#include "tests/devices/lines/telegrapher.h"
#include "tests/support/deck_run_fixture.h"
#include "tests/support/number_types.h"
#include "tests/support/reference_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

using namespace tarvex;
using namespace tarvex::test_support;

namespace {

template <class T> class CoupledLineRun : public TypedDeckRunFixture<T> {};

TYPED_TEST_SUITE(CoupledLineRun, test_support::NumberTypes);

template <class... Args> std::string Text(const char* pattern, Args... args) {
    char text[600];
    std::snprintf(text, sizeof text, pattern, args...);
    return text;
}

// One conductor between 50 Ohm and 50 Ohm, three lines at once: R only (the series resistance),
// R and G (cosh and sinh of len sqrt(R G)), and a long one with more of G.
TYPED_TEST(CoupledLineRun, TheOperatingPointIsTheLinesDcTwoPort) {
    const UniformLine lines[] = {
        {50, 250e-9, 0, 100e-12, 1}, {50, 250e-9, 0.01, 100e-12, 1}, {10, 250e-9, 0.002, 100e-12, 3}};
    std::string deck = "dc\n.options numdgt=7\nvin in 0 1\n";
    for (int k = 0; k < 3; ++k)
        deck += Text("rs%d in a%d 50\nrl%d b%d 0 50\np%d a%d 0 b%d 0 m%d\n.model m%d cpl r=%g l=250n g=%g "
                     "c=100p length=%g\n",
                     k, k, k, k, k, k, k, k, k, lines[k].r, lines[k].g, lines[k].length);
    deck += ".op\n.end\n";
    const std::vector<double> op = this->template OperatingPoint<TypeParam>(
        deck, {L"V(a0)", L"V(b0)", L"V(a1)", L"V(b1)", L"V(a2)", L"V(b2)"});
    for (int k = 0; k < 3; ++k) {
        const LineEnds dc = DcResponse(lines[k], 50, 50);
        EXPECT_NEAR(op[2 * k], dc.nearEnd, 1e-9) << k;
        EXPECT_NEAR(op[2 * k + 1], dc.farEnd, 1e-9) << k;
    }
    EXPECT_NEAR(op[1], 1.0 / 3, 1e-9);
}

// The 50 Ohm/m, 1 m line between 50 Ohm and 50 Ohm takes a 1 V step and settles where its DC
// closed form has it, V(b) = 50 / 150; with conductance too.
TYPED_TEST(CoupledLineRun, ALossyLineSettlesAtItsDcClosedForm) {
    struct Case {
        UniformLine line;
        double tolerance;
    };
    // Without conductance the fitted line holds its resistance in how its states move, and a
    // coarse step leaves a little of the edges in them, fading over microseconds: 0.05 % at 3 us
    // with the steps the delay allows.
    const Case cases[] = {{{50, 250e-9, 0, 100e-12, 1}, 1e-3 / 3}, {{50, 250e-9, 0.004, 100e-12, 1}, 1e-6}};
    for (const Case& c : cases) {
        const RawPlot plot = this->Transient(
            "settle\n.options numdgt=7 plotwinsize=0\nvin in 0 pulse(0 1 0 0.1n 0.1n 1 2)\nrs in a 50\n"
            "p1 a 0 b 0 line\nrl b 0 50\n" +
            Text(".model line cpl r=%g l=250n g=%g c=100p length=1\n.tran 0.05n 3u\n.end\n", c.line.r,
                 c.line.g));
        const LineEnds dc = DcResponse(c.line, 50, 50);
        EXPECT_NEAR(plot.At(L"V(b)", 3e-6), dc.farEnd, c.tolerance) << c.line.g;
        EXPECT_NEAR(plot.At(L"V(a)", 3e-6), dc.nearEnd, c.tolerance) << c.line.g;
    }
}

// The wave fronts arrive every delay (5 ns); between them both ends follow the closed form,
// turned back into time, and the far end the TXL line of the same constants.
bool AwayFromFronts(double t, double delay) {
    const double phase = std::fmod(t, delay);
    return t > 0.3e-9 && phase > 0.3e-9 && phase < delay - 0.1e-9;
}

TYPED_TEST(CoupledLineRun, TheStepResponseFollowsTheTelegrapherClosedFormAndTheTxlLine) {
    const UniformLine lines[] = {
        {10, 250e-9, 0, 100e-12, 1}, {50, 250e-9, 0.004, 100e-12, 1}, {5, 250e-9, 1e-3, 100e-12, 1}};
    for (const UniformLine& line : lines) {
        SCOPED_TRACE(line.r + line.g);
        const std::string model = Text("r=%g l=250n g=%g c=100p length=1", line.r, line.g);
        const RawPlot plot =
            this->Transient("step\n.options numdgt=7 plotwinsize=0\nvin in 0 pulse(0 1 0 10p 10p 1 2)\n"
                            "rs in a 50\np1 a 0 b 0 coupled\nrl b 0 50\nrs2 in a2 50\ny1 a2 0 b2 0 single\n"
                            "rl2 b2 0 50\n.model coupled cpl " +
                            model + "\n.model single txl " + model + "\n.tran 0.05n 120n 0 0.05n\n.end\n");
        std::size_t compared = 0;
        for (double t = 0.5e-9; t < 120e-9; t += 0.5e-9) {
            if (!AwayFromFronts(t, 5e-9)) continue;
            // The source's edge is 10 ps: the step taken at its middle.
            const LineEnds closed = StepResponse(line, 50, 50, t - 5e-12);
            EXPECT_NEAR(plot.At(L"V(b)", t), closed.farEnd, 1e-3) << t;
            EXPECT_NEAR(plot.At(L"V(a)", t), closed.nearEnd, 1e-3) << t;
            EXPECT_NEAR(plot.At(L"V(b)", t), plot.At(L"V(b2)", t), 0.01 * closed.farEnd + 1e-3) << t;
            ++compared;
        }
        EXPECT_GT(compared, 200u);
    }
}

// A symmetric pair driven on one conductor is the sum and the difference of its even mode
// (L11 + L12, C11 + C12, R11 + R12, G11 + G12) and its odd mode, each a single line driven by
// half the source.
TYPED_TEST(CoupledLineRun, ASymmetricPairIsItsEvenAndOddModes) {
    const double gs[] = {0, 2e-3};
    for (const double g : gs) {
        SCOPED_TRACE(g);
        const double gm = g / 4;
        const RawPlot plot = this->Transient(
            "pair\n.options numdgt=7 plotwinsize=0\nvin in 0 pulse(0 1 0 10p 10p 1 2)\nrs1 in a1 50\nrs2 a2 "
            "0 50\n"
            "p1 a1 a2 0 b1 b2 0 bus\nrl1 b1 0 50\nrl2 b2 0 50\n" +
            Text(".model bus cpl r=10 2 10 l=250n 50n 250n c=100p -10p 100p g=%g %g %g length=1\n", g, gm,
                 g) +
            ".tran 0.05n 120n 0 0.05n\n.end\n");
        const UniformLine even{12, 300e-9, g + gm, 90e-12, 1}, odd{8, 200e-9, g - gm, 110e-12, 1};
        const double delays[] = {std::sqrt(300e-9 * 90e-12), std::sqrt(200e-9 * 110e-12)};
        std::size_t compared = 0;
        for (double t = 0.5e-9; t < 120e-9; t += 0.5e-9) {
            if (!AwayFromFronts(t, delays[0]) || !AwayFromFronts(t, delays[1])) continue;
            const LineEnds e = StepResponse(even, 50, 50, t - 5e-12),
                           o = StepResponse(odd, 50, 50, t - 5e-12);
            EXPECT_NEAR(plot.At(L"V(a1)", t), (e.nearEnd + o.nearEnd) / 2, 1e-3) << t;
            EXPECT_NEAR(plot.At(L"V(a2)", t), (e.nearEnd - o.nearEnd) / 2, 1e-3) << t;
            EXPECT_NEAR(plot.At(L"V(b1)", t), (e.farEnd + o.farEnd) / 2, 1e-3) << t;
            EXPECT_NEAR(plot.At(L"V(b2)", t), (e.farEnd - o.farEnd) / 2, 1e-3) << t;
            ++compared;
        }
        EXPECT_GT(compared, 150u);
    }
}

// A line that carries a current at its operating point starts the transient there and stays:
// its history before time 0 holds the currents of that solution as well as its voltages.
TYPED_TEST(CoupledLineRun, ALineStartedFromABiasStaysThere) {
    const RawPlot plot = this->Transient(
        "bias\n.options numdgt=7 plotwinsize=0\nvin in 0 1\nrs in a 50\np1 a 0 b 0 one\nrl b 0 50\n"
        "rs1 in c1 50\nrs2 in c2 100\np2 c1 c2 0 d1 d2 0 bus\nrl1 d1 0 50\nrl2 d2 0 50\n"
        ".model one cpl r=50 l=250n c=100p length=1\n"
        ".model bus cpl r=10 2 20 l=300n 60n 200n c=90p -12p 120p length=1\n.tran 1n 200n\n.end\n");
    for (const wchar_t* name : {L"V(a)", L"V(b)", L"V(c1)", L"V(c2)", L"V(d1)", L"V(d2)"}) {
        const std::vector<double>* v = plot.Column(name);
        ASSERT_NE(v, nullptr);
        for (const double x : *v)
            EXPECT_NEAR(x, v->front(), 1e-9) << NarrowName(name);
    }
    EXPECT_NEAR(plot.At(L"V(b)", 100e-9), 1.0 / 3, 1e-9);
}

// Losses that differ from conductor to conductor couple the lossless modes: the line keeps each
// mode's own losses, stays a passive two-port and comes back to rest after a pulse.
TYPED_TEST(CoupledLineRun, AnUnevenlyLossyPairComesBackToRest) {
    const RawPlot plot = this->Transient(
        "uneven\n.options numdgt=7 plotwinsize=0\nvin in 0 pulse(0 1 0 0.5n 0.5n 20n 1)\nrs1 in a1 50\n"
        "rs2 a2 0 50\np1 a1 a2 0 b1 b2 0 bus\nrl1 b1 0 50\nrl2 b2 0 50\n"
        ".model bus cpl r=5 0 20 l=300n 60n 200n c=90p -12p 120p length=1\n.tran 1n 2u 0 1n\n.end\n");
    for (const wchar_t* name : {L"V(a1)", L"V(a2)", L"V(b1)", L"V(b2)"}) {
        const std::vector<double>* v = plot.Column(name);
        ASSERT_NE(v, nullptr);
        double largest = 0;
        for (const double x : *v)
            largest = std::max(largest, std::fabs(x));
        EXPECT_LT(largest, 0.7) << NarrowName(name);
        EXPECT_LT(std::fabs(plot.At(name, 2e-6)), 0.01) << NarrowName(name);
    }
}

} // namespace
