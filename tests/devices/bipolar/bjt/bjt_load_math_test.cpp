// The Gummel-Poon load's closed forms: the straight continuation above gmax
// meets the exponential with equal value and slope, the normalised base charge
// in its limiting cases, the epi current's derivatives against finite
// differences, and the depletion charges' continuity and logarithmic form.
#include "engine/core/solver_traits.h"
#include "engine/devices/bipolar/bjt/bjt_load_math.h"
#include "tests/support/number_types.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tarvex {
namespace {

template <class T> using BjtLoadMathTest = test_support::EachNumberType<T>;
TYPED_TEST_SUITE(BjtLoadMathTest, test_support::NumberTypes);

constexpr double kSampleVt = 0.025865;

TYPED_TEST(BjtLoadMathTest, DiodeContinuesAtTheLargestConductance) {
    using R = RealOf<TypeParam>;
    const R i0 = R(1e-16), nv = R(kSampleVt), gmax = R(1e-3);
    const R vl = nv * std::log(nv * gmax / i0);
    // Just below and above the knee voltage: the same current and slope.
    const auto below = BJTclampedDiode(i0, nv, vl * R(1 - 1e-12), gmax, true);
    const auto above = BJTclampedDiode(i0, nv, vl * R(1 + 1e-12), gmax, true);
    EXPECT_NEAR(static_cast<double>(below.first), static_cast<double>(above.first), 1e-9 * 1e-3 * kSampleVt);
    EXPECT_NEAR(static_cast<double>(below.second), 1e-3, 1e-9);
    EXPECT_EQ(above.second, gmax);
    // Far above, a straight line.
    const auto far = BJTclampedDiode(i0, nv, R(2), gmax, true);
    EXPECT_NEAR(static_cast<double>(far.first),
                static_cast<double>(i0 * (std::exp(vl / nv) - 1) + gmax * (2 - vl)), 1e-15);
    // Reverse: -i0 and a vanishing slope.
    const auto rev = BJTclampedDiode(i0, nv, R(-5), gmax, false);
    EXPECT_NEAR(static_cast<double>(rev.first), -1e-16, 1e-30);
    // The exponent limit of the ideal junctions keeps an absurd step finite.
    const auto huge = BJTclampedDiode(R(1e-300), R(1e-3), R(1e3), R(1e300), true);
    EXPECT_TRUE(std::isfinite(static_cast<double>(huge.first)));
}

TYPED_TEST(BjtLoadMathTest, BreakdownContinuesAtTheLargestConductance) {
    using R = RealOf<TypeParam>;
    const R bv = 6, ibv = R(1e-10), a = R(1 / kSampleVt), gmax = R(1e-2);
    const auto at = BJTbreakdownCurrent(bv, ibv, a, -bv, gmax);
    EXPECT_NEAR(static_cast<double>(at.first), 1e-10, 1e-22);
    const R vl = -std::log(gmax / (ibv * a)) / a - bv;
    const auto near = BJTbreakdownCurrent(bv, ibv, a, vl * R(1 + 1e-12), gmax);
    EXPECT_EQ(near.second, gmax);
    const auto inside = BJTbreakdownCurrent(bv, ibv, a, vl * R(1 - 1e-12), gmax);
    EXPECT_NEAR(static_cast<double>(near.first), static_cast<double>(inside.first), 1e-12);
    const auto deep = BJTbreakdownCurrent(bv, ibv, a, vl - 1, gmax);
    EXPECT_NEAR(static_cast<double>(deep.first - near.first), 1e-2, 1e-9);
}

TYPED_TEST(BjtLoadMathTest, BaseChargeLimits) {
    using R = RealOf<TypeParam>;
    const R invVaf = R(0.01), invVar = R(0.05), vbe = R(0.7), vbc = R(-4);
    const R q1 = R(1) / (R(1) - vbc * invVaf - vbe * invVar);
    // No knee currents: qb = q1 whatever nk.
    for (const R nk : {R(0.5), R(0.8)}) {
        const auto q =
            BJTbaseChargeOf(R(0), R(0), invVaf, invVar, nk, R(1e-3), R(0.04), R(0), R(0), vbe, vbc);
        EXPECT_EQ(q.qb, q1);
        EXPECT_EQ(q.dqbdve, q1 * q1 * invVar);
        EXPECT_EQ(q.dqbdvc, q1 * q1 * invVaf);
    }
    // A knee argument of exactly 0: qb = q1 in both forms.
    for (const R nk : {R(0.5), R(0.8)}) {
        const auto q = BJTbaseChargeOf(R(1), R(0), invVaf, invVar, nk, R(-0.25), R(0), R(0), R(0), vbe, vbc);
        EXPECT_EQ(q.qb, q1);
    }
    // The general form at nk = 0.5 is the square-root form, and the derivative
    // with respect to vbe agrees with a difference quotient (cbe = i0 exp(v/vt)).
    const R oik = R(100), i0 = R(1e-16), vt = R(kSampleVt);
    const auto charge = [&](R v, R nk) {
        const R cbe = i0 * std::exp(v / vt);
        return BJTbaseChargeOf(oik, R(0), invVaf, invVar, nk, cbe, cbe / vt, R(0), R(0), v, vbc);
    };
    const auto sq = charge(vbe, R(0.5));
    const auto gen = charge(vbe, R(0.5) + R(1e-15));
    EXPECT_NEAR(static_cast<double>(sq.qb), static_cast<double>(gen.qb), 1e-9);
    for (const R nk : {R(0.5), R(0.7)}) {
        const R h = R(1e-6);
        const R slope = (charge(vbe + h, nk).qb - charge(vbe - h, nk).qb) / (R(2) * h);
        EXPECT_NEAR(static_cast<double>(charge(vbe, nk).dqbdve), static_cast<double>(slope),
                    1e-6 * std::fabs(static_cast<double>(slope)));
    }
}

TYPED_TEST(BjtLoadMathTest, EpiCurrentDerivatives) {
    using R = RealOf<TypeParam>;
    const R gamma = R(1e-11), qkt = R(1 / kSampleVt), rco = R(100), vo = R(10), area = R(2);
    const auto epi = [&](R vbc, R vbcx) {
        return BJTepiOf(gamma, qkt, rco, vo, qkt * rco / vo, area, vbc, vbcx);
    };
    for (const auto& [vbc, vbcx] : {std::pair{R(0.75), R(0.6)}, std::pair{R(0.5), R(0.7)}}) {
        const auto e = epi(vbc, vbcx);
        const R h = R(1e-7);
        const R dvbc = (epi(vbc + h, vbcx).iepi - epi(vbc - h, vbcx).iepi) / (R(2) * h);
        const R dvbcx = (epi(vbc, vbcx + h).iepi - epi(vbc, vbcx - h).iepi) / (R(2) * h);
        EXPECT_NEAR(static_cast<double>(e.giepi), static_cast<double>(dvbc), 1e-5 * std::fabs(double(dvbc)));
        EXPECT_NEAR(static_cast<double>(e.giepix), static_cast<double>(dvbcx),
                    1e-5 * std::fabs(double(dvbcx)));
    }
    // Equal voltages across the epi region carry no current.
    EXPECT_EQ(epi(R(0.6), R(0.6)).iepi, R(0));
}

TYPED_TEST(BjtLoadMathTest, DepletionCharge) {
    using R = RealOf<TypeParam>;
    const R cz = R(1e-12), p = R(0.75), m = R(0.33), fc = R(0.5);
    const R vf = fc * p;
    // The forward-bias constants and integral constant as the temperature pass makes them.
    const R f1 = p * (R(1) - std::pow(R(1) - fc, R(1) - m)) / (R(1) - m);
    const R f2 = std::pow(R(1) - fc, R(1) + m);
    const R f3 = R(1) - fc * (R(1) + m);
    const auto below = BJTdepletion(cz, p, m, vf, f1, f2, f3, vf - R(1e-9));
    const auto above = BJTdepletion(cz, p, m, vf, f1, f2, f3, vf);
    EXPECT_NEAR(static_cast<double>(below.first), static_cast<double>(above.first), 1e-20);
    EXPECT_NEAR(static_cast<double>(below.second), static_cast<double>(above.second), 1e-20);
    // Grading 1: the logarithmic charge.
    const auto log = BJTdepletion(cz, p, R(1 + 1e-6), vf, f1, f2, f3, R(-1));
    EXPECT_NEAR(static_cast<double>(log.first), static_cast<double>(-p * cz * std::log(R(1) + R(1) / p)),
                1e-20);
    // Substrate: continuous value and slope at 0.
    const auto sr = BJTsubstrateCharge(cz, p, R(0.5), R(-1e-9));
    const auto sf = BJTsubstrateCharge(cz, p, R(0.5), R(0));
    EXPECT_NEAR(static_cast<double>(sr.second), static_cast<double>(sf.second), 1e-20);
    EXPECT_EQ(sf.first, R(0));
    const auto s1 = BJTsubstrateCharge(cz, p, R(0.5), R(0.3));
    EXPECT_NEAR(static_cast<double>(s1.first), 0.3e-12 * (1 + 0.5 * 0.3 / 1.5), 1e-24);
}

} // namespace
} // namespace tarvex
