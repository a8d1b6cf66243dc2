// The FET frame's small-signal pieces: the AC non-quasi-static scaling of the
// channel (a single pole at 1 / taunet, charge conserved in every row), the
// admittance's row currents in both roundings against hand-computed
// phasors, and the two ways of adding m times an entry into the matrix.
#include "engine/circuit/circuit.h"
#include "engine/devices/registry/circuit_store.h"
#include "engine/devices/scaffold/fet_ac_stamp.h"
#include "tests/support/run_state.h"

#include <gtest/gtest.h>

#include <complex>

namespace tarvex {
namespace {

using test_support::B64;

FetOperatingPoint<double> SomeOperatingPoint() {
    FetOperatingPoint<double> op;
    op.gm = 2e-3;
    op.gmbs = 4e-4;
    op.gds = 1e-4;
    op.cggb = 5e-15;
    op.cgdb = -1e-15;
    op.cgsb = -3e-15;
    op.cbgb = -0.5e-15;
    op.cbdb = -0.2e-15;
    op.cbsb = -0.4e-15;
    op.cdgb = -2e-15;
    op.cddb = 1.5e-15;
    op.cdsb = 0.3e-15;
    op.taunet = 1e-9;
    return op;
}

TEST(FetAcScaleChannel, QuasiStaticValuesPassUnscaled) {
    const FetOperatingPoint<double> op = SomeOperatingPoint();
    const FetAcChannel<double> c = FetAcScaleChannel(op, 1e9, false);
    EXPECT_EQ(c.gmr, op.gm);
    EXPECT_EQ(c.gdsr, op.gds);
    EXPECT_EQ(c.gmi, 0.0);
    EXPECT_EQ(c.Cggr, op.cggb);
    EXPECT_EQ(c.Csdr, -(op.cddb + op.cgdb + op.cbdb));
    EXPECT_EQ(c.Cgbi, 0.0);
}

// At omega taunet = 1 every value is halved and gains an equal quadrature
// part; the capacitance rows still sum to zero over the terminals.
TEST(FetAcScaleChannel, OnePoleAtTheInverseTransitTime) {
    const FetOperatingPoint<double> op = SomeOperatingPoint();
    const double omega = 1.0 / op.taunet;
    const FetAcChannel<double> c = FetAcScaleChannel(op, omega, true);
    EXPECT_DOUBLE_EQ(c.gmr, op.gm / 2);
    EXPECT_DOUBLE_EQ(c.gmi, -op.gm / 2);
    EXPECT_DOUBLE_EQ(c.Cddr, op.cddb / 2);
    EXPECT_DOUBLE_EQ(c.Cddi, op.cddb / 2 * omega);
    EXPECT_NEAR(c.Cddi + c.Cdgi + c.Cdsi + c.Cdbi, 0.0, 1e-12 * omega * 1e-15);
    EXPECT_NEAR(c.Cgdr + c.Cddr + c.Csdr + op.cbdb, 0.0, 1e-30);
    EXPECT_NEAR(c.Cgdi + c.Cggi + c.Cgsi + c.Cgbi, 0.0, 1e-12 * omega * 1e-15);
}

class FetAdmittanceTest : public ::testing::Test, protected test_support::TestState<B64> {
protected:
    CKTcircuit<B64>* ckt = OpenParse();
    void SetUp() override {
        ckt->CKTrhsOld.assign(4, 0.0);
        ckt->CKTirhsOld.assign(4, 0.0);
        ckt->CKTrhsOld[1] = 1.0;
        ckt->CKTirhsOld[1] = 0.5;
        ckt->CKTrhsOld[2] = -0.25;
        ckt->CKTirhsOld[2] = 2.0;
    }
};

// A conductance g with susceptance b between nodes 1 and 2: the current into
// node 1 is (g + jb)(V1 - V2), in both roundings.
TEST_F(FetAdmittanceTest, RowsApplyTheAdmittanceToThePhasors) {
    FetAdmittance<double, 3> y;
    const double g = 0.5, b = 0.25;
    y.Add(0, 0, g, b);
    y.Add(0, 1, -g, -b);
    y.Add(1, 0, -g, -b);
    y.Add(1, 1, g, b);
    y.Add(1, 1, 0.125, 0); // a second contribution adds to the first
    const std::array<std::int32_t, 3> nodes{1, 2, 0};
    const std::complex<double> v1(1.0, 0.5), v2(-0.25, 2.0), yg(g, b);
    const std::complex<double> expected = yg * (v1 - v2);
    EXPECT_NEAR(std::abs(y.RowCurrent(ckt, nodes, 0) - expected), 0.0, 1e-15);
    EXPECT_NEAR(std::abs(y.RowCurrentFused(ckt, nodes, 0) - expected), 0.0, 1e-15);
    EXPECT_EQ(y.At(1, 1), std::complex<double>(g + 0.125, b));
    // Columns past `columns` are left out.
    const std::complex<double> before = y.RowCurrent(ckt, nodes, 0);
    y.Add(0, 2, 7.0, 7.0);
    ckt->CKTrhsOld[0] = 1.0;
    EXPECT_EQ(y.RowCurrent(ckt, nodes, 0, 2), before);
    EXPECT_NE(y.RowCurrent(ckt, nodes, 0), before);
    EXPECT_EQ(FetAcSeriesCurrent(ckt, 2.0, 1, 2), 2.0 * (v1 - v2));
}

TEST(FetAcStamp, ScaledAndFusedAdditions) {
    double e[2] = {1.0, -1.0};
    FetAcStampFused(e, 1.0, 0.1, 0.2);
    EXPECT_EQ(e[0], 1.0 + 0.1);
    EXPECT_EQ(e[1], -1.0 + 0.2);
    FetAcStampFused(e, 3.0, 0.1, 0.2);
    EXPECT_EQ(e[0], std::fma(3.0, 0.1, 1.0 + 0.1));
    double f[2] = {1.0, -1.0};
    FetAcStampScaled(f, 3.0, 0.1, 0.2);
    EXPECT_EQ(f[0], 1.0 + 3.0 * 0.1);
    EXPECT_EQ(f[1], -1.0 + 3.0 * 0.2);
}

} // namespace
} // namespace tarvex
