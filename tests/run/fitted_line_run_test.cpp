// The fitted lines. TXL: its responses against their closed forms at low and high frequency,
// the lossless line against the T line, the DC series resistance and leaky two-port, a line
// started from a bias, a distortionless line, a resistive line that settles and stays, a leaky line with a
// complex pair,
// the RC network of a very resistive line, a very lossy line, a run past 2^31 picoseconds, gshunt beside its
// branch currents, lines in a subcircuit and the cards it refuses. CPL: the kernels of
// its modal analysis, a single conductor against the T line, the DC resistance matrix, the Y
// card handing over, and the lines and cards it refuses.
#include "engine/devices/lines/cpl/cpl_device.h"
#include "engine/devices/lines/txl/txl_device.h"
#include "tests/support/deck_run_fixture.h"
#include "tests/support/number_types.h"
#include "tests/support/reference_run.h"
#include "tests/support/raw_reader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <string>
#include <utility>
#include <vector>

using namespace tarvex;
using namespace tarvex::test_support;

namespace {

struct LineConstants {
    double r, l, g, c, len;
};

// Y(s) = Y0 + sum a / (s - p) and H(s) e^(s delay) = H0 + sum h / (s - q): at s = 0 they are
// sqrt(G / R) and e^(-len sqrt(R G)); their 1/s terms are those of sqrt((G + sC) / (R + sL))
// = Y0 (1 + (G/C - R/L) / (2s) + ...) and of e^(-len sqrt((R + sL)(G + sC))), whose exponent
// is -len sqrt(LC) (s + m - ((G/C - R/L) / 2)^2 / (2s) + ...) with m the mean of G/C and R/L.
TEST(TxlLine, FittedResponsesKeepTheirLowAndHighFrequencyLimits) {
    const LineConstants lines[] = {
        {10, 250e-9, 0, 100e-12, 1},      // R only
        {50, 300e-9, 1e-3, 120e-12, 0.5}, // R and G
        {2, 400e-9, 0.02, 50e-12, 3},     // G dominant
        {10, 250e-9, 4e-3, 100e-12, 2},   // distortionless: G/C = R/L
    };
    for (const LineConstants& k : lines) {
        SCOPED_TRACE(k.r);
        TxlLine<double> line;
        TXLfitLine(k.r, k.l, k.g, k.c, k.len, line);
        const double y = k.r / k.l, x = k.g / k.c, lc = std::sqrt(k.l * k.c);
        EXPECT_NEAR(line.delay, lc * k.len * 1e12, 1e-9 * line.delay);
        EXPECT_DOUBLE_EQ(line.admittanceDirect, std::sqrt(k.c / k.l));
        EXPECT_DOUBLE_EQ(line.currentTransferDirect, std::exp(-lc * (x + y) / 2 * k.len));
        EXPECT_DOUBLE_EQ(line.voltageTransferDirect, line.admittanceDirect * line.currentTransferDirect);

        double y0 = line.admittanceDirect, sumA = 0;
        for (const auto& t : line.admittanceTerms) {
            y0 -= t.coefficient / t.pole;
            sumA += t.coefficient;
        }
        const double yScale = line.admittanceDirect * std::max(x, y);
        EXPECT_NEAR(y0, std::sqrt(k.g / k.r), 1e-9 * line.admittanceDirect);
        EXPECT_NEAR(sumA, line.admittanceDirect * (x - y) / 2, 1e-9 * yScale);
        EXPECT_NEAR(line.admittanceSum, sumA, 1e-12 * yScale);

        const auto& h = line.currentTransferTerms;
        double h0 = line.currentTransferDirect, sumH = 0;
        if (line.complexPair) {
            h0 -= h[0].coefficient / h[0].pole;
            const std::complex<double> pair(h[1].coefficient, h[2].coefficient), pole(h[1].pole, h[2].pole);
            h0 -= 2 * (pair / pole).real();
            sumH = h[0].coefficient + 2 * h[1].coefficient;
        } else {
            for (const auto& t : h) {
                h0 -= t.coefficient / t.pole;
                sumH += t.coefficient;
            }
        }
        const double hScale = line.currentTransferDirect * std::max(x, y);
        EXPECT_NEAR(h0, std::exp(-k.len * std::sqrt(k.r * k.g)), 1e-7);
        EXPECT_NEAR(sumH, line.currentTransferDirect * k.len * lc * (x - y) * (x - y) / 8, 1e-7 * hScale);
    }
}

// The pulse and its echoes on two lines of delay 5 ns, each between a 25 Ohm source and a
// 200 Ohm load: both ends of line 1 (a1, b1) follow those of line 2 (a2, b2) within
// `tolerance` where the waveforms are flat, from 0.3 ns after each edge (at 1 ns and
// 9.2 ns plus multiples of 5 ns) to 0.1 ns before the next.
void ExpectLinesAlike(const RawPlot& plot, double tolerance) {
    const auto flat = [](double t, double edge) {
        const double phase = std::fmod(t - edge + 20e-9, 5e-9);
        return phase > 0.3e-9 && phase < 4.9e-9;
    };
    std::size_t compared = 0;
    for (const double t : plot.columns[0]) {
        if (t < 1.3e-9 || !flat(t, 1e-9) || !flat(t, 9.2e-9)) continue;
        EXPECT_NEAR(plot.At(L"V(b1)", t), plot.At(L"V(b2)", t), tolerance) << t;
        EXPECT_NEAR(plot.At(L"V(a1)", t), plot.At(L"V(a2)", t), tolerance) << t;
        ++compared;
    }
    EXPECT_GT(compared, 500u);
}

// The deck of those two lines: line 1 the card `line` (a1 0 b1 0) of `model`, line 2 the
// T line of Z0 = 50 Ohm, over 40 ns.
std::string BesideTheTLine(const std::string& title, const std::string& line, const std::string& model) {
    return title + "\n.options numdgt=7 plotwinsize=0\nvin in 0 pulse(0 1 1n 0.2n 0.2n 8n 100n)\n" +
           "rs1 in a1 25\n" + line + "\nrl1 b1 0 200\nrs2 in a2 25\nt1 a2 0 b2 0 z0=50 td=5n\nrl2 b2 0 200\n" +
           model + "\n.tran 0.02n 40n 0 0.02n\n.end\n";
}

template <class T> class TxlLineRun : public TypedDeckRunFixture<T> {};

TYPED_TEST_SUITE(TxlLineRun, test_support::NumberTypes);

// Without loss the TXL line is the T line of the same Z0 = 50 Ohm and delay 5 ns: both carry
// the pulse and its echoes between a 25 Ohm source and a 200 Ohm load alike.
TYPED_TEST(TxlLineRun, ALosslessLineIsTheTLine) {
    const RawPlot plot = this->Transient(
        BesideTheTLine("lossless", "y1 a1 0 b1 0 ideal", ".model ideal txl l=250n c=100p length=1"));
    ExpectLinesAlike(plot, 1e-6);
}

// In DC a line is its series resistance r x length; a line of R/L above 1.6e10 per second is
// three resistors in series (with four capacitors to N2), and two of them stay apart.
TYPED_TEST(TxlLineRun, InDcALineIsItsSeriesResistance) {
    const std::vector<double> op = this->template OperatingPoint<TypeParam>(
        "dc\n.options numdgt=7\nvin in 0 1\nrs in a 50\ny1 a 0 b 0 lossy length 2\nrl b 0 100\n"
        "y2 in 0 c 0 rc\nrl2 c 0 100\ny3 in 0 d 0 rc length=3\nrl3 d 0 100\n"
        ".model lossy txl r=10 l=250n c=100p\n.model rc txl r=100 l=1n c=1p length=1\n.op\n.end\n",
        {L"V(b)", L"V(c)", L"V(d)"});
    EXPECT_NEAR(op[0], 100.0 / 170.0, 1e-9);
    EXPECT_NEAR(op[1], 100.0 / 200.0, 1e-9);
    EXPECT_NEAR(op[2], 100.0 / 400.0, 1e-9);
}

// With leakage the DC line is its exact two-port, u1 = cosh(x) u2 - Zc sinh(x) i2 and
// i1 = sinh(x) / Zc u2 - cosh(x) i2 with x = sqrt(r g) len and Zc = sqrt(r / g), which is
// also what the transient settles to (the series resistance alone put V(b) 2.7 % high).
TYPED_TEST(TxlLineRun, InDcALeakyLineIsItsExactTwoPort) {
    const std::vector<double> op = this->template OperatingPoint<TypeParam>(
        "dc\n.options numdgt=7\nvin in 0 1\nrs in a 50\ny1 a 0 b 0 leaky\nrl b 0 50\n"
        ".model leaky txl r=10 l=250n g=1m c=100p length=1\n.op\n.end\n",
        {L"V(a)", L"V(b)"});
    const double x = std::sqrt(10 * 1e-3), zc = std::sqrt(10 / 1e-3);
    const double a = std::cosh(x), b = zc * std::sinh(x), c = std::sinh(x) / zc;
    const double ib = 1 / ((a * 50 + b) + 50 * (c * 50 + a));
    EXPECT_NEAR(op[1], 50 * ib, 1e-9);
    EXPECT_NEAR(op[0], a * 50 * ib + b * ib, 1e-9);
}

// A line carrying a DC current when the transient starts has carried it for all time: its
// delayed end currents are the DC ones, so a biased line, matched or leaky, stays at its
// operating point (it jumped from V(b) = 5/11 to 0.227 V at the first step, as if the far
// end had carried no current before t = 0).
TYPED_TEST(TxlLineRun, ALineStartedFromABiasStaysThere) {
    for (const char* model : {"r=10 l=250n c=100p length=1", "r=10 l=250n g=1m c=100p length=1"}) {
        SCOPED_TRACE(model);
        const RawPlot plot = this->Transient(std::string("bias\n.options numdgt=7 plotwinsize=0\nvin in 0 1\n"
                                                         "rs in a 50\ny1 a 0 b 0 line\nrl b 0 50\n.model line txl ") +
                                             model + "\n.tran 0.1n 100n\n.end\n");
        const std::vector<double>& vb = *plot.Column(L"V(b)");
        ASSERT_GT(vb.size(), 10u);
        for (const double v : vb) EXPECT_NEAR(v, vb.front(), 1e-5);
    }
}

// A periodic pulse through a 1 us TXL line and a 1 us coupled line of one conductor, run for
// 5 ms: past 2^31 ps (2.147 ms) the delayed values still come from the right time, so each
// period repeats the one 3 ms earlier. The TXL line of so little resistance per inductance is
// lossless; the coupled line is given none (it keeps 1e-4 per length), since a lossy one's
// echoes would differ from period to period with the 1 us steps.
TYPED_TEST(TxlLineRun, ALongRunRepeatsItsPeriodsPastTwoMilliseconds) {
    const RawPlot plot =
        this->Transient("long run\n.options numdgt=7 plotwinsize=0\nvin in 0 pulse(0 1 0 2u 2u 30u 100u)\nrs in a 50\n"
                        "y1 a 0 b 0 line\nrl b 0 200\n.model line txl r=0.05 l=250n c=100p length=200\n"
                        "rs2 in a2 50\np1 a2 0 b2 0 bus\nrl2 b2 0 200\n"
                        ".model bus cpl r=0 l=250n c=100p g=0 length=200\n"
                        ".tran 1u 5m 0 1u\n.end\n");
    ASSERT_GT(plot.columns[0].back(), 4.99e-3);
    // Phases where the pulse and its echoes (every 2 us, fading) have settled: high, then low.
    for (const double phase : {20e-6, 25e-6, 30e-6, 60e-6, 75e-6, 90e-6}) {
        const double t = 4.5e-3 + phase;
        EXPECT_NEAR(plot.At(L"V(b)", t), plot.At(L"V(b)", t - 3e-3), 1e-6) << t;
        EXPECT_NEAR(plot.At(L"V(a)", t), plot.At(L"V(a)", t - 3e-3), 1e-6) << t;
        EXPECT_NEAR(plot.At(L"V(b2)", t), plot.At(L"V(b2)", t - 3e-3), 1e-5) << t;
        EXPECT_NEAR(plot.At(L"V(a2)", t), plot.At(L"V(a2)", t - 3e-3), 1e-5) << t;
    }
}

// A distortionless line (G/C = R/L) has Z0 = sqrt(L/C) = sqrt(R/G) = 50 Ohm at every frequency
// and only attenuates and delays: between matched 50 Ohm ends a 1 V step arrives after 5 ns as
// 0.5 e^(-len sqrt(R G)) = 0.5 e^(-0.2) (its fit once divided zero by zero, the first step
// failing with 'Time step too small').
TYPED_TEST(TxlLineRun, ADistortionlessLineOnlyAttenuatesAndDelays) {
    const RawPlot plot = this->Transient("distortionless\n.options numdgt=7 plotwinsize=0\n"
                                         "vin in 0 pulse(0 1 0 0.5n 0.5n 1 2)\nrs in a 50\ny1 a 0 b 0 line\nrl b 0 50\n"
                                         ".model line txl r=10 l=250n g=4m c=100p length=1\n.tran 0.1n 60n\n.end\n");
    ASSERT_GT(plot.columns[0].back(), 59.9e-9);
    for (const double t : {2e-9, 4.5e-9}) EXPECT_NEAR(plot.At(L"V(b)", t), 0, 1e-6) << t;
    for (const double t : {1e-9, 20e-9, 59e-9}) EXPECT_NEAR(plot.At(L"V(a)", t), 0.5, 1e-4) << t;
    for (const double t : {6e-9, 10e-9, 30e-9, 59e-9}) EXPECT_NEAR(plot.At(L"V(b)", t), 0.5 * std::exp(-0.2), 1e-4) << t;
}

// A resistive line between 50 Ohm ends settles and stays settled while the steps grow to
// the line delay: every term of the fitted responses keeps its DC gain at any step (with
// trapezoidal terms the 50 Ohm/m line sank from 0.31 V to 0.26 V by 3 us). Where it settles
// is the fitted responses' own low-frequency limit, a few per cent below the DC divider
// 50 / (100 + r len).
TYPED_TEST(TxlLineRun, AResistiveLineSettlesAndStays) {
    for (const double r : {20.0, 50.0}) {
        SCOPED_TRACE(r);
        const RawPlot plot = this->Transient("resistive\n.options numdgt=7 plotwinsize=0\n"
                                             "vin in 0 pulse(0 1 0 1n 1n 1 2)\nrs in a 50\ny1 a 0 b 0 line\nrl b 0 50\n"
                                             ".model line txl r=" + std::to_string(r) +
                                             " l=250n c=100p length=1\n.tran 1n 3u\n.end\n");
        ASSERT_GT(plot.columns[0].back(), 2.99e-6);
        const double settled = plot.At(L"V(b)", 2e-6);
        EXPECT_NEAR(settled, 50 / (100 + r), 0.07 * 50 / (100 + r));
        for (const double t : {2.5e-6, 2.99e-6}) EXPECT_NEAR(plot.At(L"V(b)", t), settled, 1e-4 * settled) << t;
    }
}

// A leaky line whose propagation fit has a complex pair of poles (r = 2, g = 0.05, 3 m) and a
// step into it between 50 Ohm ends: the pair's states carry the pulse and the line settles to
// its exact DC two-port (x = sqrt(r g) len, Zc = sqrt(r / g)), as its operating point does.
TYPED_TEST(TxlLineRun, ALeakyLineWithAComplexPairSettlesToItsDcTwoPort) {
    const RawPlot plot = this->Transient("complex pair\n.options numdgt=7 plotwinsize=0\n"
                                         "vin in 0 pulse(0 1 0 1n 1n 1 2)\nrs in a 50\ny1 a 0 b 0 line\nrl b 0 50\n"
                                         ".model line txl r=2 l=250n g=0.05 c=100p length=3\n.tran 1n 1u\n.end\n");
    ASSERT_GT(plot.columns[0].back(), 0.99e-6);
    const double x = std::sqrt(2 * 0.05) * 3, zc = std::sqrt(2 / 0.05);
    const double a = std::cosh(x), b = zc * std::sinh(x), c = std::sinh(x) / zc;
    const double ib = 1 / ((a * 50 + b) + 50 * (c * 50 + a));
    for (const double t : {0.9e-6, 0.99e-6}) EXPECT_NEAR(plot.At(L"V(b)", t), 50 * ib, 1e-6) << t;
    EXPECT_THAT(this->LogText(), ::testing::HasSubstr(L"WARNING: KSPICE device has two Imaginary Roots."));
}

// A line of 500 Ohm/m (loss factor len sqrt(LC) R/L / 2 = 5) is past what the fit of its
// propagation factor holds: the fit had a pole at +3.4e9 /s, V(b) ran away and the step fell
// below its minimum at 0.22 us. It runs as a coupled line of one conductor, which settles at
// the DC divider 50 / (100 + 500) and never grows past it.
TYPED_TEST(TxlLineRun, AVeryLossyLineSettlesAtItsDcDivider) {
    const RawPlot plot = this->Transient(
        "very lossy\n.options numdgt=7 plotwinsize=0\nvin in 0 pulse(0 1 0 1n 1n 1 2)\nrs in a 50\n"
        "y1 a 0 b 0 lossy\nrl b 0 50\n.model lossy txl r=500 l=250n c=100p length=1\n.tran 1n 2u\n.end\n");
    ASSERT_GT(plot.columns[0].back(), 1.99e-6);
    for (const double t : {0.5e-6, 1e-6, 1.99e-6}) EXPECT_NEAR(plot.At(L"V(b)", t), 50.0 / 600, 1e-3) << t;
    for (const double v : *plot.Column(L"V(b)")) EXPECT_LT(std::fabs(v), 0.085);
}

// A TXL line and a coupled line inside a subcircuit find the model the subcircuit defines
// (they stopped with "Unable to find definition of model"), in each of two calls; a very
// lossy one too, in its coupled-line form. Each end is its series resistance in DC: two
// calls of 5 Ohm + 50 Ohm in parallel behind 50 Ohm give V(b) = (27.5 / 77.5) (50 / 55).
TYPED_TEST(TxlLineRun, LinesInASubcircuitFindItsModels) {
    for (const char* line : {"y1 a 0 b 0 lossy\n.model lossy txl r=5 l=250n c=100p length=1",
                             "p1 a 0 b 0 lossy\n.model lossy cpl r=5 l=250n c=100p length=1",
                             "y1 a 0 b 0 lossy\n.model lossy txl r=5 l=2.5n c=10n length=1"}) {
        const std::vector<double> op = this->template OperatingPoint<TypeParam>(
            std::string("subcircuit lines\n.options numdgt=10\n.subckt seg a b\n") + line +
                "\n.ends\nvin in 0 1\nrs in a 50\nx1 a b1 seg\nrl1 b1 0 50\nx2 a b2 seg\nrl2 b2 0 50\n.op\n.end\n",
            {L"V(b1)", L"V(b2)"});
        for (const double v : op) EXPECT_NEAR(v, 27.5 / 77.5 * 50 / 55, 1e-9) << line;
    }
}

TYPED_TEST(TxlLineRun, CardsItCannotRunAreRefused) {
    const std::pair<const char*, const char*> cases[] = {
        {"y1 a 0 b 0", "Missing model name in TXL statement"},
        {"y1 a 0 b 0 lossy length 0\n.model lossy txl r=10 l=250n c=100p", "TXL: transmission line of zero length"},
    };
    for (const auto& [card, message] : cases) {
        const std::string deck = std::string("refusal\nvin a 0 1\nrl b 0 50\n") + card + "\n.tran 1n 10n\n.end\n";
        EXPECT_NE(this->template RunText<TypeParam>(deck), 0) << card;
        EXPECT_THAT(NarrowName(this->common.errorText), ::testing::HasSubstr(message)) << card;
    }
}

// A symmetric matrix's eigenpairs; a cubic's and a geometric series' coefficients from their
// values at the sample nodes.
TEST(CplLine, KernelsOfTheModalAnalysis) {
    CplMatrix<double> a{}, s{};
    a[0] = {4, 1, 0.5};
    a[1][1] = 3, a[1][2] = 0.25;
    a[2][2] = 2;
    const CplMatrix<double> kept = a;
    std::array<double, kCplMaxConductors> d{};
    CplJacobiEigen(3, a, d, s);
    for (int k = 0; k < 3; ++k)
        for (int i = 0; i < 3; ++i) {
            double av = 0;
            for (int j = 0; j < 3; ++j) av += (i <= j ? kept[i][j] : kept[j][i]) * s[j][k];
            EXPECT_NEAR(av, d[k] * s[i][k], 1e-6) << k << " " << i;
        }
    const std::array<double, kCplSamples> t = CplSampleNodes<double>();
    std::array<double, kCplSamples> cubic{}, geometric{};
    for (int m = 0; m < kCplSamples; ++m) {
        cubic[m] = 2 - 3 * t[m] + 0.5 * t[m] * t[m] + 0.01 * t[m] * t[m] * t[m];
        geometric[m] = 1 / (1 - t[m] / 4);
    }
    const std::array<double, 8> c = CplSeriesFromSamples(cubic);
    const double expected[8] = {2, -3, 0.5, 0.01, 0, 0, 0, 0};
    // Degree 7 takes T_15's coefficients, of some thousands: rounding of 3e-11 in binary64.
    for (int j = 0; j < 8; ++j) EXPECT_NEAR(c[j], expected[j], 1e-10) << j;
    // 1 / (1 - t/4) = sum (t/4)^k: the polynomial through its samples keeps the series.
    const std::array<double, 8> g = CplSeriesFromSamples(geometric);
    for (int j = 0; j < 8; ++j) EXPECT_NEAR(g[j], std::pow(0.25, j), 1e-8) << j;
}

// One nearly lossless conductor (r is raised to 1e-4 per length) is the T line of its Z0 and delay.
TYPED_TEST(TxlLineRun, ASingleConductorIsTheTLine) {
    const RawPlot plot = this->Transient(
        BesideTheTLine("one conductor", "p1 a1 0 b1 0 one", ".model one cpl r=0 l=250n c=100p g=0 length=1"));
    ExpectLinesAlike(plot, 1e-4);
}

// In DC the conductors are their resistance matrix r x length, the mutual resistance
// included; a Y card naming a coupled-line model is a coupled line. The pair's currents solve
// (50 + 20 + 100) i1 + 2 i2 = 1 and 2 i1 + (50 + 40 + 100) i2 = 1.
TYPED_TEST(TxlLineRun, InDcEachConductorIsItsSeriesResistance) {
    const std::vector<double> op = this->template OperatingPoint<TypeParam>(
        "dc\n.options numdgt=7\nvin in 0 1\nr1 in a1 50\nr2 in a2 50\np1 a1 a2 0 b1 b2 0 bus length=2\n"
        "rl1 b1 0 100\nrl2 b2 0 100\ny1 in 0 c 0 one\nrl3 c 0 100\n"
        ".model bus cpl r=10 1 20 l=250n 50n 250n c=100p -10p 100p\n"
        ".model one cpl r=50 l=250n c=100p\n.op\n.end\n",
        {L"V(b1)", L"V(b2)", L"V(c)"});
    const double det = 170.0 * 190.0 - 2.0 * 2.0;
    EXPECT_NEAR(op[0], 100 * (190.0 - 2.0) / det, 1e-7);
    EXPECT_NEAR(op[1], 100 * (170.0 - 2.0) / det, 1e-7);
    EXPECT_NEAR(op[2], 100.0 / 150.0, 1e-7);
}

// A conductor carries DC from end to end, so a node that only lines and a capacitor
// reach is not floating; behind the capacitor alone it still is.
TYPED_TEST(TxlLineRun, ANodeReachedThroughLinesIsNotFloating) {
    struct Case {
        const char* cards;
        bool floating;
    };
    for (const Case& k : {Case{"y1 a 0 mid 0 trace\ny2 mid 0 b 0 trace\n", false},
                          Case{"p1 a 0 mid 0 bus\np2 mid 0 b 0 bus\n", false},
                          Case{"c2 a mid 1p\nr2 a b 1k\n", true}}) {
        const std::string deck = std::string("joint\nvin in 0 pulse(0 1 0 1n 1n 10n 20n)\nrs in a 50\n") + k.cards +
                                 "cm mid 0 1p\nrl b 0 50\n.model trace txl r=10 l=250n c=100p length=0.2\n"
                                 ".model bus cpl r=10 l=250n c=100p length=0.2\n.tran 0.1n 2n\n.end\n";
        ASSERT_EQ(this->template RunText<TypeParam>(deck), 0) << k.cards;
        EXPECT_EQ(this->LogText().find(L"Node mid is floating") != std::wstring::npos, k.floating) << k.cards;
    }
}

// The branch currents of the fitted lines are current unknowns: gshunt ties the circuit's
// voltage nodes to ground and leaves the lines' branch equations alone, so a TXL line and a
// coupled line between 50 Ohm ends with gshunt = 10 mS hold the DC levels of their series
// resistance with 100 Ohm from each end node to ground (a shunted branch row made the TXL line
// lose 1 % of its current between its ends).
TYPED_TEST(TxlLineRun, GshuntLeavesTheBranchCurrentsAlone) {
    const std::vector<double> op = this->template OperatingPoint<TypeParam>(
        "gshunt\n.options numdgt=10 gshunt=1e-2\nvin in 0 1\nrs in a 50\ny1 a 0 b 0 lossy\nrl b 0 50\n"
        "rs2 in c 50\np1 c 0 d 0 one\nrl2 d 0 50\n"
        ".model lossy txl r=0.1 l=250n c=100p length=1\n.model one cpl r=0.1 l=250n c=100p length=1\n"
        ".op\n.end\n",
        {L"V(a)", L"V(b)", L"V(c)", L"V(d)"});
    const double far = 1 / (1 / 50.0 + 1 / 100.0); // rl with its shunt
    const double near = 1 / (1 / 100.0 + 1 / (0.1 + far));
    const double va = near / (50 + near);
    const double vb = va * far / (0.1 + far);
    EXPECT_NEAR(op[0], va, 1e-9);
    EXPECT_NEAR(op[1], vb, 1e-9);
    EXPECT_NEAR(op[2], va, 1e-9);
    EXPECT_NEAR(op[3], vb, 1e-9);
}

TYPED_TEST(TxlLineRun, CoupledLinesItCannotBuildAreRefused) {
    const std::pair<const char*, const char*> cases[] = {
        {"p1 a 0 b", "Syntax error in coupled transmission line statement"},
        {"p1 a 0 b 0", "Missing model name in CPL statement"},
        {"p1 a a2 0 b b2 0 bus\n.model bus cpl r=1 1 1 l=1n c=1p", "gives fewer than 3 values"},
        {"p1 a 0 b 0 bus\n.model bus cpl l=1n c=1p", "Missing resistance per length"},
    };
    for (const auto& [card, message] : cases) {
        const std::string deck = std::string("refusal\nvin a 0 1\nrl b 0 50\n") + card + "\n.tran 1n 10n\n.end\n";
        EXPECT_NE(this->template RunText<TypeParam>(deck), 0) << card;
        EXPECT_THAT(NarrowName(this->common.errorText), ::testing::HasSubstr(message)) << card;
    }
}

} // namespace
