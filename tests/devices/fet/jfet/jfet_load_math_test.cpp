// The JFET's static equations against central differences in every region
// (both number types' arithmetic is the same template; long double is used so
// that the differences resolve the derivatives well), against the square law
// when b = 1, and the drain-source symmetry of the channel.
#include "engine/devices/fet/jfet/jfet_load_math.h"
#include "tests/support/physical_constants.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tarvex {
namespace {

using R = long double;

JfetOperating<R> Operating(R b, R lambda, R alpha, R vk, R isr) {
    JfetOperating<R> op;
    // k T / q at 27 C, worked out in long double.
    const R vt = R(test_support::kRoomKelvin) * R(test_support::kBoltzmannOverCharge);
    op.nvt = R(1.2) * vt;
    op.nrvt = R(2) * vt;
    op.isA = R(3e-14);
    op.isrA = isr;
    op.betaA = R(1.3e-3);
    op.vto = R(-2);
    op.pb = R(0.9);
    op.mj = R(0.45);
    op.b = b;
    op.bF = (R(1) - b) / (op.pb - op.vto);
    op.lambda = lambda;
    op.alpha = alpha;
    op.vk = vk;
    op.gmin = R(1e-12);
    return op;
}

// Relative agreement of an analytic and a numerical derivative.
void ExpectDerivative(R analytic, R numeric, const char* what, R vgs, R vds) {
    EXPECT_LE(std::fabs(analytic - numeric), R(1e-7) * std::fabs(numeric) + R(1e-18))
        << what << " at vgs " << static_cast<double>(vgs) << " vds " << static_cast<double>(vds) << ": "
        << static_cast<double>(analytic) << " vs " << static_cast<double>(numeric);
}

TEST(JfetLoadMath, JunctionConductanceIsTheDerivative) {
    for (const R isr : {R(0), R(2e-12)}) {
        const JfetOperating<R> op = Operating(R(1), R(0), R(0), R(0), isr);
        for (const R v : {R(-5), R(-0.3), R(0), R(0.2), R(0.5), R(0.85)}) {
            const R h = R(1e-6);
            const R numeric = (JfetGateJunction(op, v + h).i - JfetGateJunction(op, v - h).i) / (R(2) * h);
            ExpectDerivative(JfetGateJunction(op, v).g, numeric, "g", v, R(0));
        }
    }
    // No recombination: the saturation current with gmin alone.
    const JfetOperating<R> op = Operating(R(1), R(0), R(0), R(0), R(0));
    EXPECT_EQ(JfetGateJunction(op, R(-3)).i, op.isA * (std::exp(R(-3) / op.nvt) - R(1)) + op.gmin * R(-3));
}

struct RegionPoint {
    R vgs, vds;
    JfetRegion region;
};

// One point per region, both directions of the channel.
const RegionPoint kRegionPoints[] = {
    {R(-2.5), R(3), JfetRegion::Off},
    {R(-0.5), R(0.6), JfetRegion::NormalLinear},
    {R(-0.5), R(4), JfetRegion::NormalSaturation},
    {R(-1.2), R(-0.3), JfetRegion::InverseLinear},
    {R(-2.3), R(-3), JfetRegion::InverseSaturation},
};

R Drain(const JfetOperating<R>& op, R vgs, R vds) { return JfetChannelCurrent(op, vgs, vgs - vds).cdrain; }

TEST(JfetLoadMath, ChannelConductancesAreTheDerivatives) {
    for (const R b : {R(1), R(0.6), R(0.25)}) {
        const JfetOperating<R> op = Operating(b, R(0.03), R(0), R(0), R(0));
        for (const RegionPoint& p : kRegionPoints) {
            const JfetChannel<R> c = JfetChannelCurrent(op, p.vgs, p.vgs - p.vds);
            EXPECT_EQ(c.region, p.region) << static_cast<double>(p.vgs) << " " << static_cast<double>(p.vds);
            const R h = R(1e-6);
            ExpectDerivative(c.gm, (Drain(op, p.vgs + h, p.vds) - Drain(op, p.vgs - h, p.vds)) / (R(2) * h), "gm",
                             p.vgs, p.vds);
            ExpectDerivative(c.gds, (Drain(op, p.vgs, p.vds + h) - Drain(op, p.vgs, p.vds - h)) / (R(2) * h), "gds",
                             p.vgs, p.vds);
        }
    }
}

// The current is continuous where the regions meet (vds = vgst and vgdt = -vds).
TEST(JfetLoadMath, RegionsMeetContinuously) {
    const JfetOperating<R> op = Operating(R(0.6), R(0.03), R(0), R(0), R(0));
    const R vgs = R(-0.5);
    const R edge = vgs - op.vto;
    const R eps = R(1e-9);
    EXPECT_NEAR(static_cast<double>(Drain(op, vgs, edge - eps)), static_cast<double>(Drain(op, vgs, edge + eps)),
                1e-12);
    const R vgd = R(-1.2);
    const R inverseEdge = -(vgd - op.vto); // vds at which vgdt + vds = 0
    EXPECT_NEAR(static_cast<double>(JfetChannelCurrent(op, vgd + inverseEdge - eps, vgd).cdrain),
                static_cast<double>(JfetChannelCurrent(op, vgd + inverseEdge + eps, vgd).cdrain), 1e-12);
}

TEST(JfetLoadMath, SquareLawWhenBIsOne) {
    const JfetOperating<R> op = Operating(R(1), R(0), R(0), R(0), R(0));
    EXPECT_EQ(op.bF, R(0));
    const R beta = op.betaA;
    // Saturation: beta vgst^2; linear: beta vds (2 vgst - vds).
    EXPECT_NEAR(static_cast<double>(Drain(op, R(-0.5), R(4))), static_cast<double>(beta * R(1.5) * R(1.5)), 1e-15);
    EXPECT_NEAR(static_cast<double>(Drain(op, R(-0.5), R(0.6))),
                static_cast<double>(beta * R(0.6) * (R(3) - R(0.6))), 1e-15);
}

// Exchanging drain and source changes the sign of the current and nothing else.
TEST(JfetLoadMath, InverseOperationMirrorsNormal) {
    const JfetOperating<R> op = Operating(R(0.6), R(0.03), R(0), R(0), R(0));
    for (const RegionPoint& p : kRegionPoints) {
        const R vgd = p.vgs - p.vds;
        const R forward = JfetChannelCurrent(op, p.vgs, vgd).cdrain;
        const R mirrored = JfetChannelCurrent(op, vgd, p.vgs).cdrain;
        EXPECT_NEAR(static_cast<double>(mirrored), static_cast<double>(-forward), 1e-15)
            << static_cast<double>(p.vgs) << " " << static_cast<double>(p.vds);
    }
}

R Ionization(const JfetOperating<R>& op, R vgs, R vds) {
    const R vgd = vgs - vds;
    return JfetImpactIonization(op, JfetChannelCurrent(op, vgs, vgd), vgs, vgd).current;
}

// Present only in saturation; its derivatives, channel-length modulation
// included, in both directions.
TEST(JfetLoadMath, ImpactIonizationAndItsDerivatives) {
    const JfetOperating<R> op = Operating(R(0.6), R(0.03), R(0.02), R(0.8), R(0));
    for (const RegionPoint& p : kRegionPoints) {
        const R vgd = p.vgs - p.vds;
        const JfetChannel<R> c = JfetChannelCurrent(op, p.vgs, vgd);
        const JfetIonization<R> ii = JfetImpactIonization(op, c, p.vgs, vgd);
        const bool saturated = p.region == JfetRegion::NormalSaturation || p.region == JfetRegion::InverseSaturation;
        EXPECT_EQ(ii.present, saturated);
        if (!saturated) continue;
        const R w = p.region == JfetRegion::NormalSaturation ? p.vds - (p.vgs - op.vto) : -p.vds - (vgd - op.vto);
        EXPECT_GT(w, R(0));
        EXPECT_NEAR(static_cast<double>(ii.current), static_cast<double>(op.alpha * c.cdrain * w * std::exp(-op.vk / w)),
                    1e-18);
        const R h = R(1e-6);
        ExpectDerivative(ii.dIdvgs, (Ionization(op, p.vgs + h, p.vds) - Ionization(op, p.vgs - h, p.vds)) / (R(2) * h),
                         "dI/dvgs", p.vgs, p.vds);
        ExpectDerivative(ii.dIdvds, (Ionization(op, p.vgs, p.vds + h) - Ionization(op, p.vgs, p.vds - h)) / (R(2) * h),
                         "dI/dvds", p.vgs, p.vds);
    }
    const JfetOperating<R> none = Operating(R(0.6), R(0.03), R(0), R(0.8), R(0));
    EXPECT_FALSE(JfetImpactIonization(none, JfetChannelCurrent(none, R(-0.5), R(-4.5)), R(-0.5), R(-4.5)).present);
}

} // namespace
} // namespace tarvex
