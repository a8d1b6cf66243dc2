// The intrinsic charge model: its capacitances are the derivatives of its own
// charges in every region (bulk held, so the source column is minus the sum of
// the gate, drain and bulk derivatives), the charges are continuous where the
// regions meet, the edge cases keep finite values, and the companion gives the
// conductances and terminal charges of its closed form.
#include "engine/devices/fet/mos_shared/mos_shared.h"
#include "engine/core/solver_traits.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

namespace tarvex {
namespace {

template <class R> class MosQchargeTest : public ::testing::Test {};
using RealTypes = ::testing::Types<double, long double>;
TYPED_TEST_SUITE(MosQchargeTest, RealTypes);

constexpr double kCox = 2e-14;
constexpr double kK = 0.8;
constexpr double kPhi = 0.7;

template <class R> MosCharges<R> At(R vds, R vbs, R vgs, R k = R(kK)) {
    MosCharges<R> c;
    c.cddb = R(123); // every output is written
    MOSqcharge<R>(vds, vbs, vgs, R(kCox), k, R(kPhi), c);
    return c;
}

template <class R> std::array<R, 3> Charges(const MosCharges<R>& c) { return {c.qg, c.qb, c.qd}; }
template <class R> std::array<R, 9> Caps(const MosCharges<R>& c) {
    return {c.cggb, c.cgdb, c.cgsb, c.cbgb, c.cbdb, c.cbsb, c.cdgb, c.cddb, c.cdsb};
}

// Central differences of the three charges by the gate, drain and source
// voltages with the bulk held: vgs, vds and (vgs, vds, vbs together) move.
template <class R> std::array<R, 9> NumericCaps(R vds, R vbs, R vgs, R k) {
    const R h = std::is_same_v<R, double> ? R(1e-6) : R(1e-7);
    std::array<R, 9> out{};
    for (int x = 0; x < 3; ++x) {
        const auto q = [&](R d, R b, R g) { return Charges(At<R>(d, b, g, k))[x]; };
        const R dg = (q(vds, vbs, vgs + h) - q(vds, vbs, vgs - h)) / (2 * h);
        const R dd = (q(vds + h, vbs, vgs) - q(vds - h, vbs, vgs)) / (2 * h);
        const R ds = (q(vds - h, vbs - h, vgs - h) - q(vds + h, vbs + h, vgs + h)) / (2 * h);
        out[x * 3 + 0] = dg;
        out[x * 3 + 1] = dd;
        out[x * 3 + 2] = ds;
    }
    return out;
}

enum class Region { Accumulation, Depletion, Triode, Saturation };

// With k = 0.8 and phi = 0.7 the threshold at vbs = -1 is -0.3 + 0.8 sqrt(1.7) = 0.743 V.
TYPED_TEST(MosQchargeTest, CapacitancesAreTheChargesDerivativesInEveryRegion) {
    using R = TypeParam;
    const struct {
        Region region;
        double vds, vbs, vgs, k;
    } cases[] = {
        {Region::Accumulation, 1.0, 0.0, -2.0, kK},
        {Region::Accumulation, 0.3, -1.0, -3.0, kK},
        {Region::Depletion, 1.0, -1.0, 0.3, kK},
        {Region::Depletion, 0.5, -2.0, -2.5, kK},
        {Region::Depletion, 0.5, -1.0, 0.3, 2.5},
        {Region::Triode, 0.5, -1.0, 3.0, kK},
        {Region::Triode, 0.1, -0.5, 1.5, kK},
        {Region::Triode, 0.2, -0.3, 1.2, kK},
        {Region::Triode, 1.0, -2.0, 5.0, 0.3},
        {Region::Saturation, 4.0, -1.0, 3.0, kK},
        {Region::Saturation, 3.0, -2.0, 2.5, kK},
        {Region::Saturation, 2.0, -0.2, 1.0, 0.3},
    };
    for (const auto& c : cases) {
        const R vds = R(c.vds), vbs = R(c.vbs), vgs = R(c.vgs), k = R(c.k);
        const MosCharges<R> q = At<R>(vds, vbs, vgs, k);
        // The region really is the one named.
        const R vth = R(-1) + R(kPhi) + k * std::sqrt(R(kPhi) - vbs);
        switch (c.region) {
        case Region::Accumulation: ASSERT_LT(vgs - vbs + 1, R(0)); break;
        case Region::Depletion: ASSERT_GT(vth, vgs); break;
        case Region::Triode: ASSERT_NE(q.qd, R(0)); break;
        case Region::Saturation:
            ASSERT_LE(vth, vgs);
            ASSERT_EQ(q.qd, R(0));
            break;
        }
        const std::array<R, 9> analytic = Caps(q);
        const std::array<R, 9> numeric = NumericCaps(vds, vbs, vgs, k);
        for (std::size_t i = 0; i < 9; ++i)
            EXPECT_NEAR(double(analytic[i]) / kCox, double(numeric[i]) / kCox, 2e-6)
                << "capacitance " << i << " at vds=" << c.vds << " vbs=" << c.vbs << " vgs=" << c.vgs
                << " k=" << c.k;
    }
}

TYPED_TEST(MosQchargeTest, ChargesAreContinuousAcrossTheRegionBoundaries) {
    using R = TypeParam;
    const R e = R(1e-9);
    // Accumulation / depletion at vgb1 = 0 (vgs - vbs = -1).
    {
        const auto a = At<R>(R(1), R(-1), R(-2) - e), b = At<R>(R(1), R(-1), R(-2) + e);
        EXPECT_NEAR(double(a.qg), double(b.qg), 1e-8 * kCox);
        EXPECT_NEAR(double(a.cggb), double(b.cggb), 1e-6 * kCox);
    }
    // Depletion / inversion at vgs = vth, and triode / saturation at vds = vdsat.
    const R vbs = R(-1);
    const R u = R(kPhi) - vbs;
    const R vth = R(-1) + R(kPhi) + R(kK) * std::sqrt(u);
    {
        const auto a = At<R>(R(1), vbs, vth - e), b = At<R>(R(1), vbs, vth + e);
        for (std::size_t i = 0; i < 3; ++i)
            EXPECT_NEAR(double(Charges(a)[i]), double(Charges(b)[i]), 1e-8 * kCox) << i;
    }
    {
        const R vgs = R(3);
        const R alpha = R(1) + R(kK) * (R(1) - R(1) / (R(1.744) + R(0.8364) * u)) / (R(2) * std::sqrt(u));
        const R vdsat = (vgs - vth) / alpha;
        const auto a = At<R>(vdsat - e, vbs, vgs), b = At<R>(vdsat + e, vbs, vgs);
        for (std::size_t i = 0; i < 3; ++i)
            EXPECT_NEAR(double(Charges(a)[i]), double(Charges(b)[i]), 1e-7 * kCox) << i;
        // The drain capacitances vanish on both sides of the edge.
        EXPECT_NEAR(double(a.cddb), 0.0, 1e-6 * kCox);
        EXPECT_NEAR(double(a.cdgb), 0.0, 1e-6 * kCox);
    }
}

TYPED_TEST(MosQchargeTest, EdgeCases) {
    using R = TypeParam;
    // No oxide: nothing at all, whatever the bias.
    for (const R vgs : {R(3), R(-3)}) {
        MosCharges<R> c;
        c.qg = R(7);
        MOSqcharge<R>(R(1), R(0), vgs, R(0), R(kK), R(kPhi), c);
        for (R v : Charges(c)) EXPECT_EQ(v, R(0));
        for (R v : Caps(c)) EXPECT_EQ(v, R(0));
    }
    // Flat band exactly (vgs - vbs = -1) below threshold: depletion with x = 0.
    {
        const auto c = At<R>(R(0.5), R(-1), R(-2));
        for (R v : Charges(c)) EXPECT_EQ(v, R(0));
        EXPECT_EQ(c.cggb, R(kCox));
        EXPECT_EQ(c.cbgb, -R(kCox));
        EXPECT_EQ(c.cgdb, R(0));
        EXPECT_EQ(c.cddb, R(0));
    }
    // No body effect below threshold: every output 0 (not Cox-based values).
    {
        const auto c = At<R>(R(1), R(-1), R(-0.5), R(0));
        for (R v : Charges(c)) EXPECT_EQ(v, R(0));
        for (R v : Caps(c)) EXPECT_EQ(v, R(0));
    }
    // A forward-biased bulk takes the threshold of vbs = 0: the gate charge
    // depends on vbs only through vgb1 - not at all in saturation, where it reads vgs.
    {
        const auto a = At<R>(R(4), R(0.3), R(2)), b = At<R>(R(4), R(0), R(2));
        EXPECT_EQ(a.qg, b.qg);
        EXPECT_EQ(a.cgsb, b.cgsb);
    }
    // Saturation: the channel charge is wholly the source's; the charges sum to 0 with qs.
    {
        const auto c = At<R>(R(4), R(-1), R(3));
        EXPECT_EQ(c.qd, R(0));
        EXPECT_EQ(c.cdgb, R(0));
        EXPECT_EQ(c.cddb, R(0));
        EXPECT_EQ(c.cdsb, R(0));
        const R qs = -(c.qg + c.qb);
        EXPECT_NEAR(double(c.qg + c.qb + qs), 0.0, 1e-30);
        EXPECT_LT(qs, R(0)); // inversion electrons
    }
    // Triode with vgt - alpha vds / 2 at the floor: p = 2, the quotients stay finite.
    {
        const R vbs = R(-1);
        const R u = R(kPhi) - vbs;
        const R vth = R(-1) + R(kPhi) + R(kK) * std::sqrt(u);
        const R alpha = R(1) + R(kK) * (R(1) - R(1) / (R(1.744) + R(0.8364) * u)) / (R(2) * std::sqrt(u));
        // vgt = 1e-8 and a = alpha vds = vgt / 2: g = 0.75e-8, below the floor, still triode.
        const R vgs = vth + R(1e-8);
        const R vds = (vgs - vth) / (R(2) * alpha);
        const auto c = At<R>(vds, vbs, vgs);
        ASSERT_NE(c.qd, R(0));
        for (R v : Caps(c)) EXPECT_TRUE(std::isfinite(double(v)));
        // p = 2 makes cdgb = 0 exactly; cddb uses a over the floored g.
        EXPECT_EQ(c.cdgb, R(0));
        const R a = alpha * vds;
        const R g = R(1e-8);
        const double expected = double(R(kCox) * alpha * (R(0.75) - a / (R(4) * g) - R(0.25)));
        EXPECT_GT(expected, 0.3 * kCox);
        EXPECT_NEAR(double(c.cddb), expected, 1e-9 * expected);
    }
}

// Charge is conserved: with the overlap and junction capacitances added the four
// terminal charges still sum to 0, and each voltage column of the companion's
// four rows sums to 0 (the displacement currents leave no terminal unbalanced).
TYPED_TEST(MosQchargeTest, ChargeIsConserved) {
    using R = TypeParam;
    for (const auto& bias : {std::array<double, 3>{0.5, -1, 3}, {4, -1, 3}, {1, -1, 0.3}, {1, 0, -3}}) {
        const auto c = At<R>(R(bias[0]), R(bias[1]), R(bias[2]));
        MosCompanion<R> g;
        MosCapGroup<R> caps;
        caps.cgdo = R(1e-15);
        caps.cgso = R(2e-15);
        caps.cgbo = R(3e-16);
        caps.cbd = R(5e-15);
        caps.cbs = R(7e-15);
        caps.cggb = c.cggb;
        caps.cgdb = c.cgdb;
        caps.cgsb = c.cgsb;
        R qg = c.qg, qb = c.qb, qd = c.qd, qs = 0;
        MOScapCompanion<R>(R(1), caps, g, qg, qb, qd, qs, R(-1), R(bias[2]), R(bias[2] - bias[1]), c.cbgb, c.cbdb, c.cbsb, c.cdgb, c.cddb, c.cdsb);
        EXPECT_NEAR(double(qg + qb + qd + qs), 0.0, 1e-12 * kCox);
        // Rows g, b, d, s of each column (g, d, s voltages) sum to 0.
        EXPECT_NEAR(double(g.ggg + g.gbg + g.gdg + g.gsg), 0.0, 1e-12 * kCox);
        EXPECT_NEAR(double(g.ggd + g.gbd + g.gdd + g.gsd), 0.0, 1e-12 * kCox);
        EXPECT_NEAR(double(g.ggs + g.gbs + g.gds + g.gss), 0.0, 1e-12 * kCox);
    }
}

TYPED_TEST(MosQchargeTest, CompanionConductancesAndOverlapCharges) {
    using R = TypeParam;
    MosCapGroup<R> c;
    c.cgdo = R(1);
    c.cgso = R(2);
    c.cgbo = R(4);
    c.cbd = R(8);
    c.cbs = R(16);
    c.cggb = R(32);
    c.cgdb = R(64);
    c.cgsb = R(128);
    const R cbgb = R(256), cbdb = R(512), cbsb = R(1024), cdgb = R(2048), cddb = R(4096), cdsb = R(8192);
    const R ag0 = R(0.5);
    MosCompanion<R> g;
    R qg = R(10), qb = R(20), qd = R(30), qs = R(-1);
    const R vgd = R(3), vgs = R(5), vgb = R(7);
    MOScapCompanion<R>(ag0, c, g, qg, qb, qd, qs, vgd, vgs, vgb, cbgb, cbdb, cbsb, cdgb, cddb, cdsb);
    EXPECT_EQ(g.ggg, ag0 * (32 + 1 + 2 + 4));
    EXPECT_EQ(g.ggd, ag0 * (64 - 1));
    EXPECT_EQ(g.ggs, ag0 * (128 - 2));
    EXPECT_EQ(g.gbg, ag0 * (256 - 4));
    EXPECT_EQ(g.gbd, ag0 * (512 - 8));
    EXPECT_EQ(g.gbs, ag0 * (1024 - 16));
    EXPECT_EQ(g.gdg, ag0 * (2048 - 1));
    EXPECT_EQ(g.gdd, ag0 * (8 + 4096 + 1));
    EXPECT_EQ(g.gds, ag0 * 8192);
    EXPECT_EQ(g.gsg, -ag0 * (32 + 256 + 2048 + 2));
    EXPECT_EQ(g.gsd, -ag0 * (64 + 512 + 4096));
    EXPECT_EQ(g.gss, ag0 * (16 + 2 - (128 + 1024 + 8192)));
    EXPECT_EQ(qg, R(10 + 1 * 3 + 2 * 5 + 4 * 7));
    EXPECT_EQ(qb, R(20 - 4 * 7));
    EXPECT_EQ(qd, R(30 - 1 * 3));
    EXPECT_EQ(qs, -(qg + qb + qd));
}

} // namespace
} // namespace tarvex
