// The hysteretic core of an inductor: its major-loop curves, the path of the
// flux density through rises, falls and reversals, the gapped core's field
// strength, and the core checks of set-up and temperature update.
#include "engine/devices/passive/ind/hysteresis_core.h"
#include "engine/devices/passive/ind/ind_core.h"
#include "engine/devices/passive/ind/ind_records.h"
#include "tests/support/error_text.h"
#include "tests/support/number_types.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <string>
#include <type_traits>

using namespace tarvex;
using tarvex::test_support::RaisedBy;

namespace {

constexpr double kMu0 = 1.2566370614359173e-6;

template <class T> struct HystCore : ::testing::Test {
    using Real = typename T::Real;
    // The core of "L1 1 2 100 hc=16 bs=0.44 br=0.1 a=1e-4 lm=0.1": the leading
    // value counts the turns.
    INDinstance<T> here;
    HystCore() {
        here.flags = kIndHysteretic | kIndInductanceGiven;
        here.inductance = 100;
        here.hc = 16;
        here.bs = 0.44;
        here.br = 0.1;
        here.core.A = 1e-4;
        here.core.Lm = 0.1;
        here.tnom = 300.15;
        here.tempActual = 300.15;
    }
    HysteresisCore<T>& Core() { return here.core; }
    void SetUp() override { INDcoreSetup(here, L"l1"); }
};

TYPED_TEST_SUITE(HystCore, test_support::NumberTypes);

// K = 16 (0.44 / 0.1 - 1) = 54.4; at H = 0 both branches have the slope
// Bs K / (Hc + K)^2 + mu0; without a gap Lcore(s) = N^2 A s / Lm = 10 s.
constexpr double kSlope0 = 0.44 * 54.4 / (70.4 * 70.4) + kMu0;
constexpr double kL0 = 10 * kSlope0; // about 48.3 mH

TYPED_TEST(HystCore, CardExampleHasHundredTurnsAndInitialInductance) {
    auto& c = this->Core();
    EXPECT_EQ(c.N, 100);
    EXPECT_NEAR(static_cast<double>(c.K), 54.4, 1e-12);
    EXPECT_NEAR(static_cast<double>(c.muSat), kMu0, 1e-20);
    EXPECT_NEAR(static_cast<double>(c.slope), kSlope0, 1e-15);
    EXPECT_NEAR(static_cast<double>(c.inductance), kL0, 1e-14);
    EXPECT_NEAR(static_cast<double>(c.inductance), 0.0483080, 1e-7);
}

TYPED_TEST(HystCore, MajorBranchesPassThroughRemanenceAndCoerciveForce) {
    auto& c = this->Core();
    const double muHc = kMu0 * 16; // the saturation term alone at |H| = Hc
    EXPECT_NEAR(static_cast<double>(c.Ascending(0)), -0.1, 1e-15);
    EXPECT_NEAR(static_cast<double>(c.Ascending(16)), muHc, 1e-15);
    EXPECT_NEAR(static_cast<double>(c.Descending(0)), 0.1, 1e-15);
    EXPECT_NEAR(static_cast<double>(c.Descending(-16)), -muHc, 1e-15);
    EXPECT_NEAR(static_cast<double>(c.Mean(0)), 0, 1e-15);
    // Deep in saturation both branches approach Bs + mu0 H.
    EXPECT_NEAR(static_cast<double>(c.Ascending(1e6)), 0.44 + kMu0 * 1e6, 1e-4);
    // The descending branch at H = 30: 0.44 * 46 / (46 + 54.4) + mu0 * 30.
    EXPECT_NEAR(static_cast<double>(c.Descending(30)), 0.44 * 46 / 100.4 + kMu0 * 30, 1e-15);
    EXPECT_NEAR(static_cast<double>(c.DescendingSlope(30)), 0.44 * 54.4 / (100.4 * 100.4) + kMu0, 1e-15);
}

TYPED_TEST(HystCore, RisingFromZeroFollowsMeanCurve) {
    auto& c = this->Core();
    // Without a gap H = N i / Lm = 1000 i.
    for (double i : {0.005, 0.02, 0.1}) {
        c.Update(i);
        const double h = 1000 * i;
        EXPECT_NEAR(static_cast<double>(c.H), h, 1e-12);
        EXPECT_TRUE(c.onMean);
        EXPECT_EQ(c.direction, 1);
        EXPECT_NEAR(static_cast<double>(c.B), static_cast<double>(c.Mean(h)), 1e-15);
        EXPECT_NEAR(static_cast<double>(c.slope), static_cast<double>(c.MeanSlope(h)), 1e-15);
        EXPECT_NEAR(static_cast<double>(c.inductance), 10 * static_cast<double>(c.MeanSlope(h)), 1e-14);
        EXPECT_NEAR(static_cast<double>(c.fluxPerTurn), 1e-4 * static_cast<double>(c.Mean(h)), 1e-18);
        EXPECT_EQ(c.lastCurrent, static_cast<typename TypeParam::Real>(i));
    }
}

TYPED_TEST(HystCore, FallingFromPeakFollowsShiftedDescendingBranchUntilMeanCurve) {
    auto& c = this->Core();
    c.Step(50);
    const double bp = static_cast<double>(c.B);
    const double g = std::min(static_cast<double>(c.Descending(50)) - bp, 0.1);
    // The loop at H = 50 is narrower than at remanence, so no clamp here.
    EXPECT_LT(g, 0.1);
    for (double h : {20.0, 0.0, -30.0}) {
        c.Step(h);
        EXPECT_EQ(c.direction, -1);
        EXPECT_EQ(c.mode, 0);
        EXPECT_FALSE(c.onMean) << h;
        EXPECT_NEAR(static_cast<double>(c.g), g, 1e-15);
        EXPECT_NEAR(static_cast<double>(c.B), static_cast<double>(c.Descending(h)) - g, 1e-15) << h;
        EXPECT_NEAR(static_cast<double>(c.slope), static_cast<double>(c.DescendingSlope(h)), 1e-15);
        EXPECT_GT(c.B, c.Mean(h));
    }
    // The loop is symmetric: the shifted branch meets the mean curve at -50.
    for (double h : {-60.0, -90.0}) {
        c.Step(h);
        EXPECT_TRUE(c.onMean) << h;
        EXPECT_NEAR(static_cast<double>(c.B), static_cast<double>(c.Mean(h)), 1e-15);
        EXPECT_NEAR(static_cast<double>(c.slope), static_cast<double>(c.MeanSlope(h)), 1e-15);
    }
}

// Out along the mean curve to +-50, back past zero to +-80 (the mean curve
// again), forward to +-30 on a shifted major branch and reversing there: the
// reversal's loop width equals the width at +-80, so the minor curve (the mean
// curve scaled, on this side of zero) ends on the mean curve at H = +-80. It
// lies on the far side of the branch the core came along, so the core keeps to
// that branch until the tip and then joins the mean curve.
TYPED_TEST(HystCore, ReversalBeforeZeroBuildsMinorLoopToEarlierTurningPoint) {
    for (double sign : {1.0, -1.0}) {
        SCOPED_TRACE(sign);
        INDcoreTemperature(this->here, L"l1"); // fresh magnetisation
        auto& c = this->Core();
        const double reversal = -30 * sign, next = -31 * sign, back = -80 * sign;
        c.Step(50 * sign);
        c.Step(back);
        ASSERT_TRUE(c.onMean);
        c.Step(reversal);
        ASSERT_EQ(c.mode, 0);
        const auto b0 = c.B;
        const auto gBefore = c.g;
        c.Step(next);
        EXPECT_NEAR(static_cast<double>(c.tipH), back, 1e-9);
        EXPECT_EQ(c.gPrev, gBefore);
        auto minor = [&](double h) { return static_cast<double>(c.scale * c.Mean(h) + c.offset); };
        EXPECT_NEAR(minor(reversal), static_cast<double>(b0), 1e-14);
        EXPECT_NEAR(minor(static_cast<double>(c.tipH)), static_cast<double>(c.Mean(c.tipH)), 1e-14);
        for (double h : {next, -55 * sign}) {
            c.Step(h);
            EXPECT_EQ(c.mode, 2);
            const auto earlier = sign > 0 ? c.gPrev + c.Ascending(h) : c.Descending(h) - c.gPrev;
            const auto earlierSlope = sign > 0 ? c.AscendingSlope(h) : c.DescendingSlope(h);
            EXPECT_EQ(c.B, earlier);
            EXPECT_EQ(c.slope, earlierSlope);
            EXPECT_GT(sign * (static_cast<double>(c.B) - minor(h)), 0);
        }
        c.Step(-120 * sign);
        EXPECT_TRUE(c.onMean);
        EXPECT_NEAR(static_cast<double>(c.B), static_cast<double>(c.Mean(-120 * sign)), 1e-15);
    }
}

// Out to +-50 on the mean curve, back to -+20 on the shifted descending
// (ascending) branch, then reversing: the branch offset there exceeds Br, so
// the core follows a minor curve from the reversal point to the mean curve at
// the earlier peak +-50 (the loop is as wide there as twice the old offset).
TYPED_TEST(HystCore, ReversalBeyondRemanenceFollowsMinorCurveToPeak) {
    for (double sign : {1.0, -1.0}) {
        SCOPED_TRACE(sign);
        INDcoreTemperature(this->here, L"l1");
        auto& c = this->Core();
        const double peak = 50 * sign, reversal = -20 * sign;
        c.Step(peak);
        c.Step(reversal);
        const auto b0 = c.B;
        // Shape at the reversal: Br + Ba(H) below zero when rising, Bd(H) - Br
        // above zero when falling; both shapes are the mean curve beyond zero.
        const auto s0 = sign > 0 ? c.Br + c.Ascending(reversal) : c.Descending(reversal) - c.Br;
        for (double h : {10 * sign, 30 * sign}) {
            c.Step(h);
            EXPECT_EQ(c.mode, static_cast<int>(sign));
            EXPECT_NEAR(static_cast<double>(c.tipH), peak, 1e-9);
            EXPECT_NEAR(static_cast<double>(c.scale * s0 + c.offset), static_cast<double>(b0), 1e-14);
            EXPECT_NEAR(static_cast<double>(c.scale * c.Mean(c.tipH) + c.offset),
                        static_cast<double>(c.Mean(c.tipH)), 1e-14);
            EXPECT_NEAR(static_cast<double>(c.B), static_cast<double>(c.scale * c.Mean(h) + c.offset), 1e-15);
            EXPECT_NEAR(static_cast<double>(c.slope), static_cast<double>(c.scale * c.MeanSlope(h)), 1e-15);
            EXPECT_NEAR(static_cast<double>(c.inductance), 10 * static_cast<double>(c.slope), 1e-14);
        }
        c.Step(60 * sign);
        EXPECT_EQ(c.mode, 0);
        EXPECT_TRUE(c.onMean);
        EXPECT_NEAR(static_cast<double>(c.B), static_cast<double>(c.Mean(60 * sign)), 1e-15);
    }
}

template <class T> void ExpectSameState(const HysteresisCore<T>& a, const HysteresisCore<T>& b) {
    EXPECT_EQ(a.scale, b.scale);
    EXPECT_EQ(a.offset, b.offset);
    EXPECT_EQ(a.gPrev, b.gPrev);
    EXPECT_EQ(a.tipH, b.tipH);
    EXPECT_EQ(a.mode, b.mode);
    EXPECT_EQ(a.direction, b.direction);
    EXPECT_EQ(a.onMean, b.onMean);
    EXPECT_EQ(a.B, b.B);
    EXPECT_EQ(a.H, b.H);
    EXPECT_EQ(a.lastCurrent, b.lastCurrent);
    EXPECT_EQ(a.g, b.g);
    EXPECT_EQ(a.slope, b.slope);
    EXPECT_EQ(a.inductance, b.inductance);
    EXPECT_EQ(a.fluxPerTurn, b.fluxPerTurn);
}

TYPED_TEST(HystCore, EvaluateLeavesCommittedStateUnchanged) {
    static_assert(std::is_trivially_copyable_v<HysteresisCore<TypeParam>>, "trial copies must not allocate");
    auto& c = this->Core();
    // A history with reversals on both sides of H = 0, then a trial.
    c.Update(0.05);
    c.Update(-0.02);
    c.Update(0.01);
    c.Update(0.005);
    const HysteresisCore<TypeParam> before = c;
    typename TypeParam::Real l = 0, flux = 0;
    c.Evaluate(0.2, &l, &flux);
    ExpectSameState(c, before);
    // The trial's answer is the committed answer of the same update.
    HysteresisCore<TypeParam> committed = before;
    committed.Update(0.2);
    EXPECT_EQ(l, committed.inductance);
    EXPECT_EQ(flux, committed.N * committed.fluxPerTurn);
    EXPECT_NE(committed.B, before.B);
}

TYPED_TEST(HystCore, NoGapTakesFieldFromAmpereDirectly) {
    auto& c = this->Core();
    using Real = typename TypeParam::Real;
    const Real i = 0.037;
    c.Update(i);
    EXPECT_EQ(c.H, c.N * i / c.Lm);
}

TYPED_TEST(HystCore, GappedUpdateSatisfiesAmpere) {
    this->here.core.Lg = 1e-3;
    INDcoreSetup(this->here, L"l1");
    auto& c = this->Core();
    // Gap reluctance 1e-3 / mu0 per unit area dwarfs Lm / slope: the initial
    // inductance is N^2 A s / (Lm + Lg s / mu0).
    EXPECT_NEAR(static_cast<double>(c.inductance), 1 * kSlope0 / (0.1 + 1e-3 * kSlope0 / kMu0), 1e-15);
    for (double i : {0.05, 0.4, 0.1, -0.3, -0.05, 0.2}) {
        c.Update(i);
        const double ni = 100 * i;
        const double h = static_cast<double>(c.H), b = static_cast<double>(c.B);
        EXPECT_NEAR(h * 0.1 + b / kMu0 * 1e-3, ni, std::abs(ni) * 1e-11) << i;
        EXPECT_NEAR(static_cast<double>(c.fluxPerTurn), 1e-4 * b, 1e-18);
        EXPECT_NEAR(static_cast<double>(c.inductance),
                    1 * static_cast<double>(c.slope) / (0.1 + 1e-3 * static_cast<double>(c.slope) / kMu0),
                    1e-15);
        EXPECT_EQ(c.lastCurrent, static_cast<typename TypeParam::Real>(i));
    }
}

TYPED_TEST(HystCore, SaturationPermeabilityNeverBelowFreeSpace) {
    const struct { double given, used; } cases[] = {{0, 1}, {0.5, 1}, {1, 1}, {3, 3}};
    for (const auto& k : cases) {
        this->here.relMuSat = k.given;
        INDcoreSetup(this->here, L"l1");
        EXPECT_EQ(this->here.relMuSat, k.used);
        EXPECT_NEAR(static_cast<double>(this->Core().muSat), k.used * kMu0, 1e-20) << k.given;
    }
}

TYPED_TEST(HystCore, SetupNamesEachMissingCoreParameter) {
    using Inst = INDinstance<TypeParam>;
    const struct {
        std::function<void(Inst&)> spoil;
        const wchar_t* message;
    } cases[] = {
        {[](Inst& h) { h.hc = 0; }, L"l1: Missing(or zero) coercive force(Hc) for non-linear inductor."},
        {[](Inst& h) { h.bs = 0; },
         L"l1: Missing(or zero) saturation flux density(Bs) for non-linear inductor."},
        {[](Inst& h) { h.br = 0; },
         L"l1: Missing(or zero) remnant flux density(Br) for non-linear inductor."},
        {[](Inst& h) { h.core.A = 0; },
         L"l1: Missing(or zero) cross sectional area for non-linear inductor."},
        {[](Inst& h) { h.core.Lm = 0; },
         L"l1: Missing(or zero) length of magnetic of core for non-linear inductor."},
        {[](Inst& h) { h.inductance = 0; }, L"l1: Missing(or zero) number of turns for non-linear inductor."},
        {[](Inst& h) { h.br = 0.44; }, L"l1: Remnant flux density(Br) must be less than saturation flux "
                                       L"density(Bs) for non-linear inductor."},
        {[](Inst& h) { h.br = 0.5; }, L"l1: Remnant flux density(Br) must be less than saturation flux "
                                      L"density(Bs) for non-linear inductor."},
        // Hc is checked first.
        {[](Inst& h) { h.hc = 0, h.bs = 0, h.core.A = 0; },
         L"l1: Missing(or zero) coercive force(Hc) for non-linear inductor."},
        {[](Inst& h) { h.core.N = 20; }, L"(no error)"}, // n given wins over the leading value
    };
    for (const auto& k : cases) {
        Inst inst;
        inst.inductance = 100;
        inst.hc = 16;
        inst.bs = 0.44;
        inst.br = 0.1;
        inst.core.A = 1e-4;
        inst.core.Lm = 0.1;
        k.spoil(inst);
        EXPECT_EQ(RaisedBy([&] { INDcoreSetup(inst, L"l1"); }), k.message);
        if (std::wstring(k.message) == L"(no error)") {
            EXPECT_EQ(inst.core.N, 20);
        }
    }
}

TYPED_TEST(HystCore, TemperatureScalesAndChecksTheCore) {
    using Inst = INDinstance<TypeParam>;
    // 100 K above tnom.
    const struct {
        double thc, tbs, tbr;
        const wchar_t* message;
    } cases[] = {
        {-0.02, 0, 0, L"l1: Coercive force(Hc) must be greater than zero @ Temp=400.15"},
        {0.001, -0.015, 0, L"l1: Saturation flux density(Bs) must be greater than zero @ Temp=400.15"},
        // Br 0.1 * (1 + 0.0255 * 100) = 0.355 against Bs 0.44 * (1 - 0.002 * 100) = 0.352.
        {0, -0.002, 0.0255,
         L"l1(Temp=400.15): Remnant flux density(Br=0.355) must be less than saturation flux "
         L"density(Bs=0.352) "
         L"for non-linear inductor."},
        {0.001, -0.002, 0.02, L"(no error)"},
    };
    for (const auto& k : cases) {
        Inst& inst = this->here;
        inst.thc = k.thc;
        inst.tbs = k.tbs;
        inst.tbr = k.tbr;
        inst.tempActual = 400.15;
        EXPECT_EQ(RaisedBy([&] { INDcoreTemperature(inst, L"l1"); }), k.message);
    }
    // The last case: Hc 17.6, Bs 0.352, Br 0.3.
    const auto& c = this->Core();
    EXPECT_NEAR(static_cast<double>(c.Hc), 17.6, 1e-12);
    EXPECT_NEAR(static_cast<double>(c.Bs), 0.352, 1e-15);
    EXPECT_NEAR(static_cast<double>(c.Br), 0.3, 1e-15);
    const double k = 17.6 * (0.352 / 0.3 - 1);
    EXPECT_NEAR(static_cast<double>(c.K), k, 1e-12);
    const double s0 = 0.352 * k / ((17.6 + k) * (17.6 + k)) + kMu0;
    EXPECT_NEAR(static_cast<double>(this->here.inductanceEff), 10 * s0, 1e-13);
}

TYPED_TEST(HystCore, TemperatureUpdateForgetsMagnetisation) {
    auto& c = this->Core();
    c.Update(0.08);
    c.Update(-0.01);
    ASSERT_NE(c.B, 0);
    this->here.inductanceEff = 0;
    INDcoreTemperature(this->here, L"l1");
    const HysteresisCore<TypeParam> fresh = [&] {
        HysteresisCore<TypeParam> r = c;
        r.Reset();
        return r;
    }();
    ExpectSameState(c, fresh);
    EXPECT_EQ(c.B, 0);
    EXPECT_EQ(c.H, 0);
    EXPECT_EQ(c.direction, 0);
    EXPECT_EQ(c.mode, 0);
    EXPECT_FALSE(c.onMean);
    EXPECT_NEAR(static_cast<double>(this->here.inductanceEff), kL0, 1e-14);
    // From the reset state the core magnetises along the mean curve again.
    c.Update(0.03);
    EXPECT_TRUE(c.onMean);
    EXPECT_NEAR(static_cast<double>(c.B), static_cast<double>(c.Mean(30)), 1e-15);
}

} // namespace
