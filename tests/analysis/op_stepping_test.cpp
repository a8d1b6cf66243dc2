// The device Gmin of source-stepping method 0 against hand values, and the
// status texts of Gmin and source stepping in each of their ranges.
#include "engine/analysis/op_stepping.h"

#include "engine/circuit/solver_state.h"
#include "tests/support/run_state.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace tarvex;
using namespace tarvex::test_support;

namespace {

// Combines the gtest fixture with a double-precision solver state, so the tests write the fields
// of g directly and call the functions without running a circuit.
class Stepping : public ::testing::Test, public TestState<B64> {
protected:
    // Sets Gmin and its stored root together, since the interpolation runs between these two
    // bounds.
    void OpGmin(double gmin) {
        g.opGmin = gmin;
        g.opGminSqrt = std::sqrt(gmin);
    }
};

TEST_F(Stepping, GminInterpolateRunsLogLinearlyFromTheRootToGmin) {
    OpGmin(1e-12);
    struct Case {
        // Between the bounds the result is gmin^((1 + f) / 2): f = 0.25 gives 1e-12^0.625 =
        // 10^-7.5. Fractions outside 0 to 1 are held at the nearer bound.
        double f, expected;
    } cases[] = {{0, 1e-6}, {-3, 1e-6}, {1, 1e-12}, {7, 1e-12}, {0.5, 1e-9}, {0.25, std::pow(10.0, -7.5)}};
    // The tolerance is relative because the expected values span six decades.
    for (const Case& c : cases) EXPECT_NEAR(GminInterpolate(g, c.f), c.expected, c.expected * 1e-12) << c.f;
}

TEST_F(Stepping, GminInterpolateEdgeValues) {
    OpGmin(0);
    EXPECT_EQ(GminInterpolate(g, 0.5), 0);
    // Set directly, as the helper would take the root of a negative number.
    g.opGmin = -1e-12;
    EXPECT_EQ(GminInterpolate(g, 0.5), 0);
    // At 1 S both bounds are 1, so the fraction has no effect.
    OpGmin(1);
    EXPECT_EQ(GminInterpolate(g, 0.3), 1);
    // Above 1 S the root is the smaller bound.
    OpGmin(4);
    EXPECT_NEAR(GminInterpolate(g, 0.5), std::pow(4.0, 0.75), 1e-12);
    EXPECT_EQ(GminInterpolate(g, 0), 2);
}

TEST_F(Stepping, GminSteppingStatusTextByStepSize) {
    g.gminShown = 0.001;
    g.niIterCount = 3;
    g.fillIns = 7;
    struct Case {
        // The expected steps follow 1 - 1 / (1 + 0.25 x vernier): 1 gives 20%, 0.001 gives 249.938
        // ppm.
        double vernier;
        const wchar_t* text;
    } cases[] = {
        {1.0, L"Stepping Gmin=0.001 step=20%   Newton-Raphson iterations: 3  fill-ins: 7"},
        {0.001, L"Stepping Gmin=0.001 step=249.938 ppm   Newton-Raphson iterations: 3  fill-ins: 7"},
        {1e-6, L"Stepping Gmin=0.001 step=0.25 ppm   Newton-Raphson iterations: 3  fill-ins: 7"},
        {1e-9, L"Stepping Gmin=0.001 step=0.25 ppb   Newton-Raphson iterations: 3  fill-ins: 7"},
    };
    for (const Case& c : cases) {
        g.vernier = c.vernier;
        EXPECT_EQ(GminSteppingStatusText(g), c.text) << c.vernier;
    }
    // Below the ppb range the step is a bare number near 2.5e-13; only its leading digits and
    // exponent are checked.
    g.vernier = 1e-12;
    const std::wstring tiny = GminSteppingStatusText(g);
    EXPECT_EQ(tiny.rfind(L"Stepping Gmin=0.001 step=2.5", 0), 0u) << tiny;
    EXPECT_EQ(tiny.find(L" pp"), std::wstring::npos) << tiny;
    EXPECT_NE(tiny.find(L"e-13   Newton-Raphson iterations: 3  fill-ins: 7"), std::wstring::npos) << tiny;

    // A pending Escape replaces the whole text, whatever the step size.
    g.escapePressed.store(1);
    EXPECT_EQ(GminSteppingStatusText(g), L"Proceeding to source stepping...");
    g.escapePressed.store(0);
}

TEST_F(Stepping, SourceSteppingStatusTextBySourcesOffAndStepSize) {
    g.niIterCount = 4;
    g.fillIns = 2;
    g.gminShown = 10;
    EXPECT_EQ(SourceSteppingStatusText(g),
              L"Source Stepping -- Trying to find solution with sources off, Gmin=10 iterations: 4  fill-ins: 2");
    g.gminShown = 0;
    // The second of 33 steps: 2/33 = 6.06061%, with a step of 1/33 = 3.0303%.
    g.srcFactShown = 2.0 / 33;
    g.srcStepShown = 1.0 / 33;
    EXPECT_EQ(SourceSteppingStatusText(g), L"Stepping Source: 6.06061%  step size=3.0303% N-R iterations: 4 fill-ins: 2");
    g.srcFactShown = 0.5;
    // A step this small is shown as a plain fraction, not as 0.01%, while the source level stays
    // in percent.
    g.srcStepShown = 1e-4;
    EXPECT_EQ(SourceSteppingStatusText(g), L"Stepping Source: 50%  step size=0.0001 N-R iterations: 4 fill-ins: 2");
}

} // namespace
