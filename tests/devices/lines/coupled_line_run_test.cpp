// The coupled lossy line (P element) run end to end: its operating point against the DC closed
// form.
#include "tests/devices/lines/telegrapher.h"
#include "tests/support/deck_run_fixture.h"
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

using NumberTypes = ::testing::Types<B64, B80>;
TYPED_TEST_SUITE(CoupledLineRun, NumberTypes);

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

} // namespace
