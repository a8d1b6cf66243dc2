// Charge integration with its companion model, the truncation-error step bound
// and the state predictor, against hand-worked values in both number types.
#include "engine/circuit/truncation_integration.h"

#include "engine/circuit/circuit.h"
#include "engine/circuit/truncation_shortcut.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <random>
#include <type_traits>
#include <utility>

using namespace tarvex;

namespace {

using B64 = solver_traits::Binary64T;
using B80 = solver_traits::Binary80T;

// The charge under test sits at slot 1 (its current at slot 2), so that a slot
// mix-up shows; slot 0 and 3 hold values nothing may read or change.
constexpr int kQ = 1;
constexpr long double kUntouched = 777;

template <class T> class Integration : public ::testing::Test {
protected:
    using R = RealOf<T>;
    CKTcircuit<T> ckt;

    void SetUp() override {
        for (auto& s : ckt.states)
            s.assign(4, R(kUntouched));
    }
    // Charges q0, q1, ... of the slot: index k is the point k steps back.
    template <class List> void Charges(const List& q) {
        int k = 0;
        for (long double v : q)
            ckt.states[k++][kQ] = R(v);
    }
    void Charges(std::initializer_list<long double> q) { Charges<>(q); }
    template <class List> void Currents(const List& c) {
        int k = 0;
        for (long double v : c)
            ckt.states[k++][kQ + 1] = R(v);
    }
    void Currents(std::initializer_list<long double> c) { Currents<>(c); }
    void Coefficients(int method, int order, const std::array<double, 3>& ag) {
        ckt.method = method;
        ckt.order = order;
        for (int k = 0; k < 3; ++k)
            ckt.CKTag[k] = ag[k];
    }
    R Current() const { return ckt.states[0][kQ + 1]; }
    void NeighboursUntouched() const {
        for (const auto& s : ckt.states) {
            EXPECT_EQ(s[0], R(kUntouched));
            EXPECT_EQ(s[3], R(kUntouched));
        }
    }
};
using NumberTypes = ::testing::Types<B64, B80>;
TYPED_TEST_SUITE(Integration, NumberTypes);

struct IntegrationCase {
    const char* what;
    int method;
    int order;
    std::array<double, 3> ag;
    std::array<long double, 3> q; // q0, q1, q2
    std::array<long double, 2> c; // c0 before the call, c1
    long double current;          // state 0 at the current slot afterwards
    long double geq;
    long double ceq;
};

// C = 1 nF, h = 1 µs; the charge went 0.5 nC, 1 nC, 2 nC (v = 0.5, 1, 2 V).
TYPED_TEST(Integration, CompanionModelsByHand) {
    using R = RealOf<TypeParam>;
    const IntegrationCase cases[] = {
        // Backward Euler: ag = {1/h, -1/h}: i0 = (2n - 1n)/1µ = 1 mA; geq = C/h = 1 mS;
        // ceq = i0 - geq·v0 = 1m - 2m = -1 mA (= -C·v1/h).
        {"trapezoidal order 1", 1, 1, {1e6, -1e6}, {2e-9, 1e-9, 0.5e-9}, {0, 0.5e-3}, 1e-3, 1e-3, -1e-3},
        {"Gear order 1", 2, 1, {1e6, -1e6}, {2e-9, 1e-9, 0.5e-9}, {0, 0.5e-3}, 1e-3, 1e-3, -1e-3},
        // Trapezoidal: ag = {2/h, 1}: i0 = 2C/h·(v0 - v1) - i1 = 2m - 0.5m = 1.5 mA;
        // geq = 2 mS; ceq = 1.5m - 2m·2 = -2.5 mA (= -2C/h·v1 - i1).
        {"trapezoidal order 2", 1, 2, {2e6, 1}, {2e-9, 1e-9, 0.5e-9}, {0, 0.5e-3}, 1.5e-3, 2e-3, -2.5e-3},
        // Gear 2, constant step: ag = {3/(2h), -2/h, 1/(2h)}:
        // i0 = 0.5e6·0.5n - 2e6·1n + 1.5e6·2n = 0.25m - 2m + 3m = 1.25 mA;
        // geq = 1.5 mS; ceq = 1.25m - 1.5e6·2n = -1.75 mA. The previous current is not read.
        {"Gear order 2",
         2,
         2,
         {1.5e6, -2e6, 0.5e6},
         {2e-9, 1e-9, 0.5e-9},
         {0, 99},
         1.25e-3,
         1.5e-3,
         -1.75e-3},
        // Orders beyond the Gear rules give no current: ceq = -ag0·q0 = -3 mA.
        {"Gear order 3", 2, 3, {1.5e6, -2e6, 0.5e6}, {2e-9, 1e-9, 0.5e-9}, {0.042, 0.5e-3}, 0, 1.5e-3, -3e-3},
        // The companion form leaves the current as it was: ceq = 0.042 - 2e6·2n.
        {"trapezoidal order 3",
         1,
         3,
         {2e6, 1},
         {2e-9, 1e-9, 0.5e-9},
         {0.042, 0.5e-3},
         0.042L,
         2e-3,
         0.042L - 4e-3L},
        {"unknown method",
         0,
         1,
         {1e6, -1e6},
         {2e-9, 1e-9, 0.5e-9},
         {0.042, 0.5e-3},
         0.042L,
         1e-3,
         0.042L - 2e-3L},
    };
    for (const IntegrationCase& c : cases) {
        this->SetUp();
        this->Coefficients(c.method, c.order, c.ag);
        this->Charges(c.q);
        this->Currents(c.c);
        R geq = -1, ceq = -1;
        NIintegrate(&this->ckt, &geq, &ceq, R(1e-9L), kQ);
        EXPECT_NEAR(static_cast<double>(this->Current()), static_cast<double>(c.current), 1e-15) << c.what;
        EXPECT_NEAR(static_cast<double>(geq), static_cast<double>(c.geq), 1e-15) << c.what;
        EXPECT_NEAR(static_cast<double>(ceq), static_cast<double>(c.ceq), 1e-15) << c.what;
        this->NeighboursUntouched();
    }
}

// The state-only forms differ where the companion form leaves the current alone:
// trapezoidal orders above 2 take the order-2 rule, unknown methods the Gear rules.
TYPED_TEST(Integration, StateFormsByHand) {
    using R = RealOf<TypeParam>;
    const IntegrationCase cases[] = {
        {"trapezoidal order 1", 1, 1, {1e6, -1e6}, {2e-9, 1e-9, 0.5e-9}, {0, 0.5e-3}, 1e-3, 1e-3, 0},
        {"trapezoidal order 2", 1, 2, {2e6, 1}, {2e-9, 1e-9, 0.5e-9}, {0, 0.5e-3}, 1.5e-3, 2e-3, 0},
        {"trapezoidal order 3 as order 2",
         1,
         3,
         {2e6, 1},
         {2e-9, 1e-9, 0.5e-9},
         {0.042, 0.5e-3},
         1.5e-3,
         2e-3,
         0},
        {"Gear order 2", 2, 2, {1.5e6, -2e6, 0.5e6}, {2e-9, 1e-9, 0.5e-9}, {0, 99}, 1.25e-3, 1.5e-3, 0},
        {"Gear order 3", 2, 3, {1.5e6, -2e6, 0.5e6}, {2e-9, 1e-9, 0.5e-9}, {0.042, 0.5e-3}, 0, 1.5e-3, 0},
        {"unknown method as Gear 2",
         0,
         2,
         {1.5e6, -2e6, 0.5e6},
         {2e-9, 1e-9, 0.5e-9},
         {0.042, 99},
         1.25e-3,
         1.5e-3,
         0},
    };
    for (const IntegrationCase& c : cases) {
        this->SetUp();
        this->Coefficients(c.method, c.order, c.ag);
        this->Charges(c.q);
        this->Currents(c.c);
        R geq = -1;
        NIintegrateGeq(&this->ckt, &geq, kQ, R(1e-9L));
        EXPECT_NEAR(static_cast<double>(this->Current()), static_cast<double>(c.current), 1e-15) << c.what;
        EXPECT_NEAR(static_cast<double>(geq), static_cast<double>(c.geq), 1e-15) << c.what;

        this->Currents(c.c);
        NIintegrateState(&this->ckt, kQ);
        EXPECT_NEAR(static_cast<double>(this->Current()), static_cast<double>(c.current), 1e-15) << c.what;
        this->NeighboursUntouched();
    }
}

TYPED_TEST(Integration, PredictorExtrapolatesTheLastTwoPoints) {
    // x = 2µ/1µ = 2: (1 + 2)·3 - 2·1 = 7.
    this->ckt.CKTdelta = 2e-6;
    this->ckt.CKTdeltaOld[1] = 1e-6;
    this->Charges({0, 3, 1});
    EXPECT_NEAR(static_cast<double>(DEVpred(&this->ckt, kQ)), 7.0, 1e-14);
}

// The extended form keeps long double digits through the coefficients and the
// predictor (differences taken in long double: EXPECT_NEAR compares doubles).
TEST(IntegrationPrecision, ExtendedFormKeepsLongDoubleDigits) {
    CKTcircuit<B80> ckt;
    for (auto& s : ckt.states)
        s.assign(2, 0);
    // Backward Euler with ag = {1e6, -1e6} on q0 = 1 nC / 3, q1 = 0: i0 = 1/3 mA.
    ckt.method = 1;
    ckt.order = 1;
    ckt.CKTag[0] = 1e6;
    ckt.CKTag[1] = -1e6;
    ckt.states[0][0] = 1e-9L / 3;
    long double geq = 0, ceq = 0;
    NIintegrate(&ckt, &geq, &ceq, 1e-9L, 0);
    EXPECT_LT(std::fabs(ckt.states[0][1] - 3.33333333333333333333e-4L), 1e-22L);
    // x = 1/3: (1 + 1/3)·1 - (1/3)·0 = 4/3.
    ckt.CKTdelta = 1;
    ckt.CKTdeltaOld[1] = 3;
    ckt.states[1][0] = 1;
    ckt.states[2][0] = 0;
    EXPECT_LT(std::fabs(DEVpred(&ckt, 0) - 1.33333333333333333333L), 3e-19L);
}

// Constant steps h = 1 µs; reltol 1e-3, abstol 1e-12, chgtol 1e-14, trtol 7.
template <class T> class Truncation : public Integration<T> {
protected:
    void SetUp() override {
        Integration<T>::SetUp();
        this->ckt.CKTreltol = 1e-3;
        this->ckt.CKTabstol = 1e-12;
        this->ckt.CKTchgtol = 1e-14;
        this->ckt.CKTtrtol = 7;
        this->ckt.CKTdelta = 1e-6;
        this->ckt.CKTdeltaOld.fill(1e-6);
    }
    // Order 1: charges 4, 2, 1 nC, currents 2 and 1 mA. Divided differences:
    // (4n-2n)/1µ = 2e-3, (2n-1n)/1µ = 1e-3, then (2e-3 - 1e-3)/2µ = 500.
    // volttol = 1e-12 + 1e-3·2e-3 ≈ 2e-6; chargetol = 1e-3·4e-9/1e-6 = 4e-6 wins.
    void OrderOneHistory(int method) {
        this->ckt.method = method;
        this->ckt.order = 1;
        this->Charges({4e-9, 2e-9, 1e-9});
        this->Currents({2e-3, 1e-3});
    }
    // Order 2: the charge c·t³ at t = 3h, 2h, h, 0 with c/h³ = 1e6: 27, 8, 1, 0 pC;
    // the third divided difference is 1e6. Currents 0: chargetol = 1e-3·27e-12/1e-6 = 2.7e-8.
    void OrderTwoHistory(int method) {
        this->ckt.method = method;
        this->ckt.order = 2;
        this->Charges({27e-12, 8e-12, 1e-12, 0});
        this->Currents({0, 0});
    }
};
TYPED_TEST_SUITE(Truncation, NumberTypes);

TYPED_TEST(Truncation, OrderOneBoundHasNoRoot) {
    // Trapezoidal: 7·4e-6 / (0.5·500) = 1.12e-7. Gear order 1 has the same constant.
    for (int method : {1, 2}) {
        this->OrderOneHistory(method);
        double step = 1;
        CKTterr(kQ, &this->ckt, &step);
        EXPECT_NEAR(step, 1.12e-7, 1e-19) << method;
    }
}

TYPED_TEST(Truncation, OrderTwoBoundIsTheSquareRoot) {
    // Trapezoidal: sqrt(7·2.7e-8 / (1e6/12)) = sqrt(2.268e-12) = 1.5059880477613360e-6.
    this->OrderTwoHistory(1);
    double step = 1;
    CKTterr(kQ, &this->ckt, &step);
    EXPECT_NEAR(step, 1.5059880477613360e-6, 1e-18);
    // Gear 2: sqrt(7·2.7e-8 / (0.2222222222222222·1e6)) = sqrt(8.505e-13) = 9.2222556e-7.
    this->OrderTwoHistory(2);
    step = 1;
    CKTterr(kQ, &this->ckt, &step);
    EXPECT_NEAR(step, std::sqrt(7 * 2.7e-8 / (0.2222222222222222 * 1e6)), 1e-18);
}

// The bound is finished only where it can come out below the step: a step a
// rounding or two either side of the bound keeps or takes exactly what the
// whole computation gives.
TYPED_TEST(Truncation, StepsNextToTheBoundGetExactlyTheBound) {
    for (int order : {1, 2}) {
        if (order == 1)
            this->OrderOneHistory(1);
        else
            this->OrderTwoHistory(1);
        double bound = 1;
        CKTterr(kQ, &this->ckt, &bound);
        double step = bound;
        for (int k = 0; k < 3; ++k) step = std::nextafter(step, 0.0);
        for (int k = -3; k <= 3; ++k, step = std::nextafter(step, 1.0)) {
            double lowered = step;
            CKTterr(kQ, &this->ckt, &lowered);
            EXPECT_EQ(lowered, std::min(step, bound)) << "order " << order << ", " << k << " roundings";
            double floored = step;
            CKTterrFloor(kQ, &this->ckt, &floored, 0.0);
            EXPECT_EQ(floored, std::min(step, bound)) << "order " << order << ", " << k << " roundings";
        }
    }
}

// Unequal steps: the divided differences divide by the spans the steps cover
// (h0 + h1, then h0 + h1 + h2), which equal steps cannot tell from other sums.
// Times 7, 3, 1, 0 µs (h0 = 4, h1 = 2, h2 = 1 µs); currents 0.
TYPED_TEST(Truncation, UnequalStepsDivideByTheSpansTheyCover) {
    this->ckt.CKTdelta = 4e-6;
    this->ckt.CKTdeltaOld[0] = 4e-6;
    this->ckt.CKTdeltaOld[1] = 2e-6;
    this->ckt.CKTdeltaOld[2] = 1e-6;
    this->Currents({0, 0});
    // Order 1, q = 1 nC·(t/1 µs)²: the second divided difference is 1e3;
    // chargetol = 1e-3·49e-9/4e-6 and the bound 7·chargetol/(0.5·1e3).
    this->ckt.method = 1;
    this->ckt.order = 1;
    this->Charges({49e-9, 9e-9, 1e-9});
    double step = 1;
    CKTterr(kQ, &this->ckt, &step);
    EXPECT_NEAR(step, 7 * (1e-3 * 49e-9 / 4e-6) / (0.5 * 1e3), 1e-12 * step);
    // Order 2, q = 1 pC·(t/1 µs)³: the third divided difference is 1e6.
    this->ckt.order = 2;
    this->Charges({343e-12, 27e-12, 1e-12, 0});
    step = 1;
    CKTterr(kQ, &this->ckt, &step);
    EXPECT_NEAR(step, std::sqrt(7 * (1e-3 * 343e-12 / 4e-6) / (0.0833333333333333 * 1e6)), 1e-12 * step);
}

TYPED_TEST(Truncation, AlreadySmallerStepIsKept) {
    this->OrderOneHistory(1);
    double step = 1e-8;
    CKTterr(kQ, &this->ckt, &step);
    EXPECT_EQ(step, 1e-8);
}

TYPED_TEST(Truncation, FloorBoundsTheLoweredStep) {
    this->OrderOneHistory(1);
    // Bound 1.12e-7 below the floor 5e-7: the step goes down to the floor only.
    double step = 1;
    CKTterrFloor(kQ, &this->ckt, &step, 5e-7);
    EXPECT_EQ(step, 5e-7);
    // A floor below the bound changes nothing against CKTterr.
    step = 1;
    CKTterrFloor(kQ, &this->ckt, &step, 1e-9);
    EXPECT_NEAR(step, 1.12e-7, 1e-19);
    // And it never raises a smaller step.
    step = 1e-7;
    CKTterrFloor(kQ, &this->ckt, &step, 5e-7);
    EXPECT_EQ(step, 1e-7);
}

TYPED_TEST(Truncation, CallerTolerancesAndHigherOrders) {
    using R = RealOf<TypeParam>;
    // The same order-1 history with the caller's reltol 1e-2: chargetol = 4e-5 and
    // 7·4e-5/250 = 1.12e-6; the circuit's reltol is not used.
    this->OrderOneHistory(1);
    double step = 1;
    StateTruncErrorStep(kQ, &this->ckt, &step, 1e-2, 1e-12, 1e-14);
    EXPECT_NEAR(step, 1.12e-6, 1e-18);

    // Gear order 3, steps of 1 s, the charge t⁴ at t = 4, 3, 2, 1, 0: 256, 81, 16, 1, 0;
    // the fourth divided difference is 1. Currents 0: volttol = abstol' = 1e-6,
    // chargetol = 1e-3·256/1 = 0.256. del = 7·0.256/0.1363636363636364 = 13.14133 (no root).
    this->ckt.method = 2;
    this->ckt.order = 3;
    this->ckt.CKTdelta = 1;
    this->ckt.CKTdeltaOld.fill(1);
    for (int k = 0; k < 5; ++k)
        this->ckt.states[k][kQ] = R((4 - k) * (4 - k) * (4 - k) * (4 - k));
    this->Currents({0, 0});
    step = 100;
    StateTruncErrorStep(kQ, &this->ckt, &step, 1e-3, 1e-6, 1e-14);
    EXPECT_NEAR(step, 1.792 / 0.1363636363636364, 1e-12);
    EXPECT_NEAR(step, 1.792 * 22 / 3, 1e-12);
}

#if TARVEX_TRUNCATION_FOUR_LANES
// The four-lane shortcut, from code built for AVX2 (the caller asks the processor).
[[gnu::target("avx2")]] unsigned
FourLaneShortcut(const std::size_t (&q)[4], const CKTcircuit<solver_traits::Binary64T>& ckt, double limit) {
    const double* const states[4] = {ckt.states[0].data(), ckt.states[1].data(), ckt.states[2].data(),
                                     ckt.states[3].data()};
    return SurelyAtLimitFour(q, states, ckt.truncationSteps, limit);
}
#endif

// An armed truncation pass finds most charges at or above their limit by
// multiplying; the steps it gives must be those of the exact bound, bit for
// bit. Random order-2 histories: smooth cubics (whose differences cancel),
// rough values, constant and subnormal charges, NaN, unequal steps, zero
// abstol and chgtol, both methods, and limits on, next to and far from the
// exact bound, among them every limit across the exact test's margin; the
// shortcut of four charges at once, where the processor has AVX2, says of each
// what the scalar one does.
TYPED_TEST(Truncation, ArmedPassGivesTheExactBoundsBits) {
    using R = RealOf<TypeParam>;
    auto& ckt = this->ckt;
    std::mt19937_64 random(20261220);
    auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(random); };
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    auto decade = [&](double lo, double hi) { return std::pow(10.0, uniform(lo, hi)); };
    auto sign = [&] { return pick(2) ? 1.0 : -1.0; };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // A second charge at slot 4 (its current at 5) carries the last case's
    // history, for the test of two charges at once.
    constexpr int kOther = 4;
    for (auto& s : ckt.states) s.resize(6, R(kUntouched));
    int lowered = 0;
    for (int n = 0; n < 4000; ++n) {
        ckt.method = 1 + pick(2);
        ckt.order = 2;
        ckt.CKTreltol = pick(2) ? 1e-3 : decade(-6, -1);
        ckt.CKTabstol = pick(3) ? 1e-12 : 0.0;
        ckt.CKTchgtol = pick(3) ? 1e-14 : 0.0;
        ckt.CKTtrtol = pick(2) ? 7 : 1;
        const double h = decade(-14, -2);
        const bool equal = pick(3) == 0;
        for (int k = 0; k < 3; ++k) ckt.CKTdeltaOld[k] = equal ? h : h * uniform(0.3, 3);
        ckt.CKTdelta = pick(4) ? ckt.CKTdeltaOld[0] : h * uniform(0.3, 3);
        const double t1 = ckt.CKTdeltaOld[0], t2 = t1 + ckt.CKTdeltaOld[1], t3 = t2 + ckt.CKTdeltaOld[2];
        const double times[] = {0, -t1, -t2, -t3};
        std::array<double, 4> q{};
        const double scale = pick(8) ? decade(-18, -6) : decade(-322, -300);
        switch (pick(5)) {
        case 0: // constant
            q.fill(sign() * scale);
            break;
        case 1: // rough
            for (double& v : q) v = sign() * scale * uniform(0, 1);
            break;
        default: { // a cubic whose terms can cancel to the last bits
            const double a = sign() * scale, b = sign() * scale * decade(-3, 1) / h,
                         c = sign() * scale * decade(-6, 1) / (h * h), d = sign() * scale * decade(-9, 1) / (h * h * h);
            for (int k = 0; k < 4; ++k) q[k] = a + times[k] * (b + times[k] * (c + times[k] * d));
        }
        }
        std::array<double, 2> current{sign() * decade(-20, 0), sign() * decade(-20, 0)};
        if (pick(4) == 0) current = {0, 0};
        if (n % 97 == 0) q[pick(4)] = nan;
        if (n % 89 == 0) current[pick(2)] = nan;
        for (int k = 0; k < 4; ++k) ckt.states[k][kQ] = R(q[k]);
        ckt.states[0][kQ + 1] = R(current[0]);
        ckt.states[1][kQ + 1] = R(current[1]);

        double bound = 1e300;
        CKTterr(kQ, &ckt, &bound);
        if (bound < 1e300) ++lowered;
        std::vector<double> limits{bound * 0.5, bound * 0.999, bound * 1.001, bound * 2, bound * 1e3};
        // Every limit from 3 roundings above the bound to 40 below it: the exact
        // test's own margin of a few roundings lies among them.
        double near = bound;
        for (int k = 0; k < 3; ++k) near = std::nextafter(near, 1e300);
        for (int k = -3; k <= 40; ++k, near = std::nextafter(near, 0.0)) limits.push_back(near);
        for (const double limit : limits) {
            if (!(limit > 0 && limit < 1e300)) continue;
            double exact = limit, floored = limit;
            CKTterr(kQ, &ckt, &exact);
            CKTterrFloor(kQ, &ckt, &floored, limit * 0.25);
            ArmTruncationPass(&ckt);
            double armed = limit, armedFloored = limit;
            CKTterr(kQ, &ckt, &armed);
            CKTterrFloor(kQ, &ckt, &armedFloored, limit * 0.25);
            DisarmTruncationPass(&ckt);
            ASSERT_EQ(armed, exact) << "case " << n << ", limit " << limit << ", bound " << bound;
            ASSERT_EQ(armedFloored, floored) << "case " << n << ", limit " << limit << ", bound " << bound;
            // Both charges, in either order, as the two exact tests in turn.
            for (const auto& [first, second] : {std::pair{kQ, kOther}, std::pair{kOther, kQ}}) {
                double inTurn = limit, together = limit;
                CKTterr(first, &ckt, &inTurn);
                CKTterr(second, &ckt, &inTurn);
                ArmTruncationPass(&ckt);
                CKTterrInlineBoth(first, second, &ckt, &together);
                DisarmTruncationPass(&ckt);
                ASSERT_EQ(together, inTurn) << "case " << n << ", limit " << limit << ", first " << first;
            }
#if TARVEX_TRUNCATION_FOUR_LANES
            // Each lane of the four-lane shortcut says of its charge what the scalar one says.
            if constexpr (std::is_same_v<R, double>) {
                if (__builtin_cpu_supports("avx2")) {
                    const std::size_t lanes[4] = {kQ, kOther, kOther, kQ};
                    ArmTruncationPass(&ckt);
                    const unsigned four = FourLaneShortcut(lanes, ckt, limit);
                    for (unsigned lane = 0; lane < 4; ++lane)
                        ASSERT_EQ((four >> lane) & 1u, SurelyAtLimit(lanes[lane], &ckt, limit) ? 1u : 0u)
                            << "case " << n << ", limit " << limit << ", lane " << lane;
                    DisarmTruncationPass(&ckt);
                }
            }
#endif
        }
        for (int k = 0; k < 4; ++k) ckt.states[k][kOther] = ckt.states[k][kQ];
        ckt.states[0][kOther + 1] = ckt.states[0][kQ + 1];
        ckt.states[1][kOther + 1] = ckt.states[1][kQ + 1];
    }
    // Most histories have a finite bound to sit next to.
    EXPECT_GT(lowered, 3000);
}

// The order-2 trapezoidal constant of the double form is two units in the last
// place below 1/12; the extended form uses 1/12 as a double and computes in long
// double, so the two bounds part in the last bits.
TEST(TruncationPrecision, TrapezoidalOrderTwoConstantPerNumberType) {
    EXPECT_EQ(0.0833333333333333, std::nextafter(std::nextafter(1.0 / 12.0, 0.0), 0.0));

    auto bound = [](auto& ckt) {
        ckt.CKTreltol = 1e-3;
        ckt.CKTabstol = 1e-12;
        ckt.CKTchgtol = 1e-14;
        ckt.CKTtrtol = 7;
        ckt.CKTdelta = 1e-6;
        ckt.CKTdeltaOld.fill(1e-6);
        ckt.method = 1;
        ckt.order = 2;
        const long double q[] = {27e-12L, 8e-12L, 1e-12L, 0};
        for (int k = 0; k < 4; ++k) {
            ckt.states[k].assign(2, 0);
            ckt.states[k][0] = q[k];
        }
        double step = 1;
        CKTterr(0, &ckt, &step);
        return step;
    };
    CKTcircuit<B64> narrow;
    CKTcircuit<B80> wide;
    const double b64 = bound(narrow);
    const double b80 = bound(wide);
    // The double form's constant is the smaller one, so its bound is the larger.
    EXPECT_GT(b64, b80);
    EXPECT_NEAR(b64 / b80, 1.0, 1e-15);
}

} // namespace
