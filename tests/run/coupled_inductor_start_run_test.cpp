// Two coupled inductors, each with a resistive load, started from initial
// currents and run end to end: with uic and without, the transient starts at
// the given currents (not at a state with the stored energy multiplied) and
// follows the closed form i(t) = exp(-L^-1 R t) i(0) of the two coupled loops.
#include "tests/support/deck_run_fixture.h"
#include "tests/support/raw_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

using namespace tarvex::test_support;

namespace {

using Pair = std::array<double, 2>;

// The currents of two loops L di/dt = -R i, L = [[l1, m], [m, l2]], R = diag(r1, r2),
// from i0 at time t: the 2x2 matrix exponential through its two (real) eigenvalues.
Pair LoopCurrents(double l1, double l2, double m, double r1, double r2, Pair i0, double t) {
    const double det = l1 * l2 - m * m;
    // A = -L^-1 R.
    const double a = -l2 * r1 / det, b = m * r2 / det, c = m * r1 / det, d = -l1 * r2 / det;
    const double half = (a + d) / 2;
    const double root = std::sqrt(std::max(0.0, (a - d) * (a - d) / 4 + b * c));
    const double e = std::exp(half * t);
    // exp(At) = e^(half t) [cosh(root t) I + sinh(root t)/root (A - half I)].
    const double ch = std::cosh(root * t);
    const double sh = root > 0 ? std::sinh(root * t) / root : t;
    return {e * (ch * i0[0] + sh * ((a - half) * i0[0] + b * i0[1])),
            e * (ch * i0[1] + sh * (c * i0[0] + (d - half) * i0[1]))};
}

struct StartCase {
    double k;
    double l2; // henry; L1 is 10 mH
    double r2; // ohm; R1 is 1 ohm
    const char* ic1;
    const char* ic2; // "" when L2 has none
    bool uic;
    Pair start;
};

void PrintTo(const StartCase& c, std::ostream* os) {
    *os << "k=" << c.k << " L2=" << c.l2 << " R2=" << c.r2 << " ic " << c.ic1 << "/" << (*c.ic2 ? c.ic2 : "-")
        << (c.uic ? " uic" : "");
}

class CoupledInductorStart : public DeckRunFixture, public ::testing::WithParamInterface<StartCase> {};

TEST_P(CoupledInductorStart, StartsAtTheInitialCurrentsAndDecaysAsTheClosedForm) {
    const StartCase& c = GetParam();
    const std::string deck = std::string("coupled start\n") + "L1 2 0 10mH" + (*c.ic1 ? " IC=" : "") + c.ic1 +
                             "\nL2 1 0 " + std::to_string(c.l2) + (*c.ic2 ? " IC=" : "") + c.ic2 +
                             "\nK1 L1 L2 " + std::to_string(c.k) + "\nR1 2 0 1\nR2 1 0 " +
                             std::to_string(c.r2) + "\n.options plotwinsize=0\n.tran 0 5m 0 2u" +
                             (c.uic ? " UIC" : "") + "\n.end\n";
    RawPlot plot;
    RunAndReadInto(deck, plot);
    ASSERT_FALSE(HasFatalFailure());
    const std::vector<double>* i1 = plot.Column(L"I(L1)");
    const std::vector<double>* i2 = plot.Column(L"I(L2)");
    ASSERT_NE(i1, nullptr);
    ASSERT_NE(i2, nullptr);
    ASSERT_GT(plot.Points(), 100u);
    // Without uic the operating point holds an initial current through 100 kOhm
    // beside the 1 Ohm load: 1e-5 of it is missing.
    const double startTolerance = c.uic ? 1e-6 : 1e-4;
    EXPECT_NEAR(i1->front(), c.start[0], startTolerance);
    EXPECT_NEAR(i2->front(), c.start[1], startTolerance);
    const double m = c.k * std::sqrt(10e-3 * c.l2);
    double worst = 0;
    for (std::size_t p = 0; p < plot.Points(); ++p) {
        const Pair exact = LoopCurrents(10e-3, c.l2, m, 1, c.r2, c.start, plot.columns[0][p]);
        worst = std::max({worst, std::fabs((*i1)[p] - exact[0]), std::fabs((*i2)[p] - exact[1])});
    }
    EXPECT_LT(worst, 1e-4);
    // The energy stored at the start is the initial currents' own.
    const double energy =
        0.5 * 10e-3 * (*i1)[0] * (*i1)[0] + 0.5 * c.l2 * (*i2)[0] * (*i2)[0] + m * (*i1)[0] * (*i2)[0];
    const double expected = 0.5 * 10e-3 * c.start[0] * c.start[0] + 0.5 * c.l2 * c.start[1] * c.start[1] +
                            m * c.start[0] * c.start[1];
    EXPECT_NEAR(energy, expected, 1e-3 * expected);
}

INSTANTIATE_TEST_SUITE_P(Couplings, CoupledInductorStart,
                         ::testing::Values(StartCase{0.95, 10e-3, 1, "5", "", true, {5, 0}},
                                           StartCase{0.5, 10e-3, 1, "5", "", true, {5, 0}},
                                           StartCase{0, 10e-3, 1, "5", "", true, {5, 0}},
                                           StartCase{0.95, 10e-3, 1, "5", "", false, {5, 0}},
                                           // Both with initial currents, unequal loops.
                                           StartCase{0.5, 40e-3, 2, "5", "-2", true, {5, -2}},
                                           StartCase{0.95, 40e-3, 2, "5", "-2", true, {5, -2}},
                                           StartCase{0.95, 40e-3, 2, "5", "-2", false, {5, -2}}),
                         [](const ::testing::TestParamInfo<StartCase>& info) {
                             const StartCase& c = info.param;
                             return "k" + std::to_string(static_cast<int>(c.k * 100)) +
                                    (*c.ic2 ? "_BothIc" : "_OneIc") + (c.uic ? "_Uic" : "_OperatingPoint");
                         });

} // namespace
