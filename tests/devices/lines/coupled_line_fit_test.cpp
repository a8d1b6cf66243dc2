// The coupled line's fitted responses and DC two-port, without a circuit: one conductor's
// admittance against the TXL fit of the same series, the values of every response at high
// frequency and at DC against the closed forms, every fitted term decaying over a wide range of
// lines, and the DC chain against cosh and sinh.
#include "engine/devices/lines/cpl/cpl_device.h"
#include "engine/devices/lines/txl/txl_device.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>

using namespace tarvex;

namespace {

struct LineConstants {
    double r, l, g, c, len;
};

CplLine<double> OneConductor(const LineConstants& k) {
    CplMatrix<double> r{}, l{}, g{}, c{};
    r[0][0] = k.r, l[0][0] = k.l, g[0][0] = k.g, c[0][0] = k.c;
    CplLine<double> line;
    CPLbuildResponses(1, r, l, g, c, k.len, line);
    return line;
}

// d + sum c / (s - p), a complex pair in terms 1 and 2 counting twice.
std::complex<double> Evaluate(const CplResponse<double>& y, std::complex<double> s) {
    if (!y.present) return 0;
    std::complex<double> v = y.direct;
    const int realTerms = y.complexPair ? 1 : 3;
    for (int m = 0; m < realTerms; ++m)
        v += y.terms[m].coefficient / (s - y.terms[m].pole);
    if (y.complexPair) {
        const std::complex<double> c(y.terms[1].coefficient, y.terms[2].coefficient);
        const std::complex<double> p(y.terms[1].pole, y.terms[2].pole);
        v += c / (s - p) + std::conj(c) / (s - std::conj(p));
    }
    return v;
}

const LineConstants kLines[] = {
    {10, 250e-9, 0, 100e-12, 1},      // R only
    {50, 250e-9, 0, 100e-12, 1},      // R only, R len / Z0 = 1
    {50, 300e-9, 1e-3, 120e-12, 0.5}, // R and G
    {2, 400e-9, 0.02, 50e-12, 3},     // G dominant
};

// The fits work in the sample variable, scaled by the speed of the line; the TXL line fits the
// same series of the admittance and of the propagation in 1/s. A rational fit does not change
// with the scale of its variable, and with conductance both keep the same values at DC: both
// give the same poles and residues per second.
TEST(CoupledLineFit, OneConductorWithConductanceIsFittedAsTheTxlLine) {
    const LineConstants lines[] = {
        {50, 300e-9, 1e-3, 120e-12, 0.5}, {2, 400e-9, 0.02, 50e-12, 3}, {5, 250e-9, 2e-3, 100e-12, 1}};
    for (const LineConstants& k : lines) {
        SCOPED_TRACE(k.r + k.g);
        const CplLine<double> line = OneConductor(k);
        TxlLine<double> txl;
        TXLfitLine(k.r, k.l, k.g, k.c, k.len, txl);
        EXPECT_NEAR(line.modeDelay[0], txl.delay, 1e-9 * txl.delay);
        const CplResponse<double>& y = line.admittance[0];
        const CplResponse<double>& h = line.currentTransfer[0];
        ASSERT_TRUE(y.present && h.present);
        EXPECT_FALSE(y.complexPair);
        EXPECT_EQ(h.complexPair, txl.complexPair);
        EXPECT_NEAR(y.direct, txl.admittanceDirect, 1e-12 * txl.admittanceDirect);
        EXPECT_NEAR(h.direct, txl.currentTransferDirect, 1e-12);
        // Both list the poles in the root order of the same cubic. The TXL line fits in binary64,
        // whose rounding the fit of the propagation magnifies to some 3e-7.
        for (int m = 0; m < 3; ++m) {
            const TxlTerm<double>& a = txl.admittanceTerms[m];
            const TxlTerm<double>& b = txl.currentTransferTerms[m];
            EXPECT_NEAR(y.terms[m].pole, a.pole, 1e-7 * std::fabs(a.pole)) << m;
            EXPECT_NEAR(y.terms[m].coefficient, a.coefficient, 1e-7 * std::fabs(a.coefficient)) << m;
            EXPECT_NEAR(h.terms[m].pole, b.pole, 1e-6 * std::fabs(b.pole)) << m;
            EXPECT_NEAR(h.terms[m].coefficient, b.coefficient, 1e-6 * std::fabs(b.coefficient)) << m;
        }
    }
}

// At high frequency the admittance is sqrt(C / L) and the propagation without its delay is
// exp(-len (R / Z0 + G Z0) / 2). At DC a line with conductance has sqrt(G / R) and
// exp(-len sqrt(R G)). Without conductance the admittance and the voltage transfer share one
// small value and 2 (1 - H) / (Y + V) is the series resistance len R: the ends pass the same
// current, and their voltages differ by it times len R.
TEST(CoupledLineFit, EachResponseKeepsItsValuesAtHighFrequencyAndAtDc) {
    for (const LineConstants& k : kLines) {
        SCOPED_TRACE(k.r + k.g);
        const CplLine<double> line = OneConductor(k);
        const double z0 = std::sqrt(k.l / k.c);
        const double alpha = k.len * (k.r / z0 + k.g * z0) / 2;
        const CplResponse<double>& y = line.admittance[0];
        const CplResponse<double>& h = line.currentTransfer[0];
        const CplResponse<double>& v = line.voltageTransfer[0];
        EXPECT_NEAR(h.direct, std::exp(-alpha), 1e-9);
        EXPECT_NEAR(v.direct, std::exp(-alpha) / z0, 1e-9 / z0);
        const double y0 = Evaluate(y, 0).real(), h0 = Evaluate(h, 0).real(), v0 = Evaluate(v, 0).real();
        if (k.g > 0) {
            EXPECT_NEAR(y0, std::sqrt(k.g / k.r), 1e-9 / z0);
            EXPECT_NEAR(h0, std::exp(-k.len * std::sqrt(k.r * k.g)), 1e-9);
            EXPECT_NEAR(v0, std::sqrt(k.g / k.r) * std::exp(-k.len * std::sqrt(k.r * k.g)), 1e-9 / z0);
        } else {
            EXPECT_NEAR(y0, v0, 1e-12 / z0);
            EXPECT_GT(y0, 0);
            EXPECT_LT(y0, 0.05 / z0);
            EXPECT_NEAR(2 * (1 - h0) / (y0 + v0), k.r * k.len, 1e-9 * k.r * k.len);
        }
    }
}

// Over lines from nearly lossless to far more loss than delay, every term of every response
// decays: a growing one would make the line a source.
TEST(CoupledLineFit, EveryFittedTermDecays) {
    for (const double r : {1e-3, 1.0, 20.0, 200.0, 1e4})
        for (const double g : {0.0, 1e-6, 0.01, 0.1})
            for (const double len : {0.01, 1.0, 10.0, 100.0}) {
                SCOPED_TRACE(testing::Message() << "r " << r << " g " << g << " len " << len);
                const CplLine<double> line = OneConductor({r, 250e-9, g, 100e-12, len});
                for (const auto* responses : {&line.admittance, &line.currentTransfer, &line.voltageTransfer})
                    for (const CplResponse<double>& y : *responses) {
                        if (!y.present) continue;
                        EXPECT_TRUE(std::isfinite(y.direct) && std::isfinite(y.sum));
                        const int poles = y.complexPair ? 2 : 3;
                        for (int m = 0; m < 3; ++m) {
                            EXPECT_TRUE(std::isfinite(y.terms[m].coefficient) &&
                                        std::isfinite(y.terms[m].pole));
                            if (m < poles) EXPECT_LT(y.terms[m].pole, 0) << m;
                        }
                    }
            }
}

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
