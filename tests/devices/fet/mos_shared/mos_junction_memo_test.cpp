// The bulk junctions' reuse of their last transcendentals: along a sequence of
// evaluations that shares one memo (a repeated voltage, +0 after -0, the same
// quotient v / nvt from another pair, not-a-number; and, after the clearing the
// temperature pass does, the same v at another nvt, a changed grading exponent
// or bulk potential) every current, conductance, charge and capacitance has
// the very bits of an evaluation with a fresh memo. Deep in reverse, where
// the exponential is left out, the current and conductance keep the bits of
// the plain formula. The charge's one logarithm for both gradings gives the
// bits of a logarithm for each.
#include "engine/devices/fet/mos1/mos1_records.h"
#include "engine/devices/fet/mos_shared/mos_load_impl.h"
#include "tests/support/number_types.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tarvex {
namespace {

template <class T> using MosJunctionMemoTest = test_support::EachNumberType<T>;
TYPED_TEST_SUITE(MosJunctionMemoTest, test_support::NumberTypes);

template <class R> bool MemoSameBits(R a, R b) {
    if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
    return a == b && std::signbit(a) == std::signbit(b);
}

TYPED_TEST(MosJunctionMemoTest, CurrentMatchesAFreshEvaluation) {
    using R = RealOf<TypeParam>;
    struct Case {
        R v, nvt, gmax;
        bool cleared = false;
    };
    const R nan = std::numeric_limits<R>::quiet_NaN();
    const Case cases[] = {
        {R(0.3), R(0.0259), R(1e10)},     {R(0.3), R(0.0259), R(1e10)}, // repeated
        {R(-0.0), R(0.0259), R(1e10)},    {R(0.0), R(0.0259), R(1e10)}, // -0 then +0
        {R(0.2), R(0.02), R(1e10)},       {R(0.4), R(0.04), R(1e10)},   // one quotient, two pairs
        {R(0.4), R(0.05), R(1e10), true},                               // same v, other nvt
        {R(0.4), R(0.04), R(1e-6), true}, {R(0.4), R(0.04), R(1e-6)},   // nvt back, past gmax
        {nan, R(0.0259), R(1e10)},        {nan, R(0.0259), R(1e10)},    // not a number
        {R(-2), R(0.03), R(1e10)},
    };
    MosJunctionMemo<R> memo;
    for (const Case& c : cases) {
        if (c.cleared) memo = {}; // as the temperature pass does when it sets nvt
        R i = 7, g = 7, iFresh = 7, gFresh = 7;
        mos_load::JunctionCurrent(R(1e-14), c.v, c.nvt, R(1e-12), c.gmax, memo, i, g);
        MosJunctionMemo<R> fresh;
        mos_load::JunctionCurrent(R(1e-14), c.v, c.nvt, R(1e-12), c.gmax, fresh, iFresh, gFresh);
        EXPECT_TRUE(MemoSameBits(i, iFresh)) << static_cast<double>(c.v);
        EXPECT_TRUE(MemoSameBits(g, gFresh)) << static_cast<double>(c.v);
    }
}

TYPED_TEST(MosJunctionMemoTest, DeepReverseKeepsThePlainFormulasBits) {
    using R = RealOf<TypeParam>;
    // Across the threshold of both precisions, for saturation currents that
    // leave the conductance at gmin and some that do not, and without gmin.
    const R satCurs[] = {R(1e-14), R(1e-9), R(1e-3), R(1e3)};
    const R gmins[] = {R(1e-12), R(1e-30), R(0)};
    const R nvts[] = {R(0.0259), R(0.05)};
    for (const R satCur : satCurs)
        for (const R gmin : gmins)
            for (const R nvt : nvts)
                for (R v = R(-0.5); v > R(-6); v -= R(0.0625)) {
                    R i = 7, g = 7;
                    MosJunctionMemo<R> memo;
                    mos_load::JunctionCurrent(satCur, v, nvt, gmin, R(1e12), memo, i, g);
                    const R e = std::exp(v / nvt);
                    EXPECT_TRUE(MemoSameBits(i, satCur * (e - R(1))))
                        << static_cast<double>(satCur) << " " << static_cast<double>(v);
                    EXPECT_TRUE(MemoSameBits(g, satCur * e / nvt + gmin))
                        << static_cast<double>(satCur) << " " << static_cast<double>(gmin) << " "
                        << static_cast<double>(v);
                }
}

TYPED_TEST(MosJunctionMemoTest, ChargeMatchesAFreshEvaluation) {
    using R = RealOf<TypeParam>;
    struct Case {
        R v, mj, mjsw, pb;
        bool cleared = false;
    };
    const Case cases[] = {
        {R(-1), R(0.5), R(0.33), R(0.8)},
        {R(-1), R(0.5), R(0.33), R(0.8)}, // repeated
        {R(-1), R(0.4), R(0.33), R(0.8), true},
        {R(-1), R(0.4), R(1), R(0.8), true}, // other exponents, same v
        {R(-1), R(0.4), R(1), R(0.9), true}, // other bulk potential
        {R(-0.0), R(0.5), R(0.33), R(0.8)},
        {R(0.0), R(0.5), R(0.33), R(0.8)}, // -0 then +0
        {R(0.7), R(0.5), R(0.33), R(0.8)}, // past the depletion limit
        {R(-1), R(0.5), R(0.33), R(0.8)},
    };
    MOS1model<TypeParam> model;
    model.tt = R(1e-9);
    MOS1instance<TypeParam> here;
    MosJunctionMemo<R> memo;
    for (const Case& c : cases) {
        if (c.cleared) memo = {}; // as the temperature pass does when it sets these
        model.mj = c.mj;
        model.mjsw = c.mjsw;
        here.tBulkPot = c.pb;
        here.tDepCap = R(0.5) * c.pb;
        R q = 7, cap = 7, qFresh = 7, capFresh = 7;
        const auto charge = [&](MosJunctionMemo<R>& m, R& qo, R& co) {
            mos_load::JunctionCharge(model, here, m, c.v, R(1e-15), R(1e-12), R(2e-15), R(3e-16), R(1e-15),
                                     R(2e-15), R(3e-16), qo, co);
        };
        charge(memo, q, cap);
        MosJunctionMemo<R> fresh;
        charge(fresh, qFresh, capFresh);
        EXPECT_TRUE(MemoSameBits(q, qFresh)) << static_cast<double>(c.v) << " " << static_cast<double>(c.mj);
        EXPECT_TRUE(MemoSameBits(cap, capFresh)) << static_cast<double>(c.v) << " " << static_cast<double>(c.mj);
    }
}

// The charge takes one logarithm for both gradings (none when both are 1/2):
// every pair of gradings, 1/2, near 1 and others, gives the bits of each power
// and integral taking its own.
TYPED_TEST(MosJunctionMemoTest, ChargeOfOneLogarithmKeepsTheBitsOfOnePerPower) {
    using R = RealOf<TypeParam>;
    const R gradings[] = {R(0.5), R(0.33), R(0.45), R(1), R(0.999999)};
    const R czb = R(2e-15), czbsw = R(3e-16);
    MOS1model<TypeParam> model;
    model.tt = R(1e-9);
    MOS1instance<TypeParam> here;
    here.tBulkPot = R(0.8);
    here.tDepCap = R(0.4);
    for (const R mj : gradings)
        for (const R mjsw : gradings)
            for (const R v : {R(-2), R(0.1)}) {
                model.mj = mj;
                model.mjsw = mjsw;
                MosJunctionMemo<R> memo;
                R q = 7, cap = 7;
                mos_load::JunctionCharge(model, here, memo, v, R(0), R(0), czb, czbsw, R(0), R(0), R(0), q,
                                         cap);
                const R a = R(1) - v / here.tBulkPot;
                const auto power = [a](R m) {
                    return m == R(0.5) ? R(1) / std::sqrt(a) : ExpQuiet(-m * LogQuiet(a));
                };
                const auto integral = [a](R m, R am) {
                    return std::fabs(R(1) - m) > R(1e-5) ? (R(1) - a * am) / (R(1) - m) : -LogQuiet(a);
                };
                const R s = power(mj), ssw = power(mjsw);
                const R qWanted =
                    model.tt * R(0) + here.tBulkPot * (czb * integral(mj, s) + czbsw * integral(mjsw, ssw));
                const R capWanted = model.tt * R(0) + czb * s + czbsw * ssw;
                EXPECT_TRUE(MemoSameBits(q, qWanted))
                    << static_cast<double>(mj) << " " << static_cast<double>(mjsw);
                EXPECT_TRUE(MemoSameBits(cap, capWanted))
                    << static_cast<double>(mj) << " " << static_cast<double>(mjsw);
            }
}

} // namespace
} // namespace tarvex
