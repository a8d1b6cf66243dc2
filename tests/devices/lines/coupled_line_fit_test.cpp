// The coupled line's DC two-port, without a circuit: the DC chain against cosh and sinh.
#include "engine/devices/lines/cpl/cpl_device.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace tarvex;

namespace {

struct DcCase {
    double r, g, len;
};

// One conductor: V2 = cosh(x) V1 - Zc sinh(x) I1 and -I2 = -sinh(x) / Zc V1 + cosh(x) I1, with
// x = len sqrt(R G) and Zc = sqrt(R / G); without conductance V2 = V1 - len R I1 and I2 = -I1.
TEST(CoupledLineFit, TheDcTwoPortIsTheLinesChain) {
    const DcCase cases[] = {{50, 0, 1}, {50, 0.01, 1}, {10, 0.002, 3}, {0.5, 2, 10}};
    for (const DcCase& k : cases) {
        SCOPED_TRACE(k.r + k.g);
        CplMatrix<double> r{}, g{};
        r[0][0] = k.r, g[0][0] = k.g;
        const CplDcTwoPort<double> dc = CPLdcTwoPort(1, r, g, k.len);
        const double x = k.len * std::sqrt(k.r * k.g);
        const double zc = k.g > 0 ? std::sqrt(k.r / k.g) : 0;
        const double shOverX = x > 0 ? std::sinh(x) / x : 1;
        EXPECT_NEAR(dc.voltage[0][0], std::cosh(x), 1e-12 * std::cosh(x));
        EXPECT_NEAR(dc.drop[0][0], -k.len * k.r * shOverX, 1e-12 * k.len * k.r * shOverX);
        // I1 + returned I2 + leak V1 = 0 is -I2 = cosh I1 - sinh / Zc V1 over cosh.
        EXPECT_NEAR(dc.returned[0][0], 1 / std::cosh(x), 1e-12);
        EXPECT_NEAR(dc.leak[0][0], k.g > 0 ? -std::tanh(x) / zc : 0, 1e-12);
    }
    // Two conductors without conductance: the chain is the series resistance matrix, its mutual
    // resistance included.
    CplMatrix<double> r{}, g{};
    r[0][0] = 10, r[0][1] = r[1][0] = 1, r[1][1] = 20;
    const CplDcTwoPort<double> dc = CPLdcTwoPort(2, r, g, 2.0);
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j) {
            EXPECT_DOUBLE_EQ(dc.voltage[i][j], i == j ? 1 : 0);
            EXPECT_DOUBLE_EQ(dc.drop[i][j], -2 * r[i][j]);
            EXPECT_DOUBLE_EQ(dc.returned[i][j], i == j ? 1 : 0);
            EXPECT_DOUBLE_EQ(dc.leak[i][j], 0);
        }
}

} // namespace
