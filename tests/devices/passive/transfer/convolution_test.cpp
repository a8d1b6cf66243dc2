// The transient convolution: exact integrals against hand-solved cases and
// closed forms, the impulse cursor's edges, the history's trim and compression,
// the load's recompute/reuse/caching rules, and a driven RC low-pass against its
// analytic response.
#include "engine/devices/passive/transfer/convolution.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace tarvex {
namespace {

using Points = std::vector<SamplePoint>;

// h(tau) = 2 - 2 tau on [0, 1]: integral 1.
const Points kTriangle = {{0, 2}, {1, 0}};

TEST(ConvolutionIntegral, HandSolvedSegments) {
    // x falls from 3 (time 0) to 1 (time -1); at t = 0 that is x = 3 - 2 tau.
    const Points history = {{-1, 1}, {0, 3}};
    struct Case {
        const char* what;
        Points impulse;
        double t;
        double expected;
    };
    const Case cases[] = {
        // integral of (3 - 2 tau)(2 - 2 tau) over [0, 1] = 6 - 5 + 4/3
        {"one segment", kTriangle, 0, 7.0 / 3},
        {"a collinear break changes nothing", {{0, 2}, {0.5, 1}, {1, 0}}, 0, 7.0 / 3},
        // tent: 7/12 on [0, 0.5] plus 5/12 on [0.5, 1]
        {"a real break", {{0, 0}, {0.5, 1}, {1, 0}}, 0, 1.0},
        // x = 3.5 - 2 tau over lags [0.25, 1.25]; lags past 1 reach beyond h and add nothing:
        // integral of (3.5 - 2 tau)(2 - 2 tau) over [0.25, 1] = 1.40625
        {"lags beyond the response", kTriangle, 0.25, 1.40625},
        // a non-zero last value: h = 1 on [0, 0.5], nothing past it; x = 3.5 - 2 tau over [0.25, 0.5]
        {"ends on a step", {{0, 1}, {0.5, 1}}, 0.25, 3.5 * 0.25 - (0.25 - 0.0625)},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(ConvolveHistory(c.impulse, history, 0, c.t), c.expected, 1e-14) << c.what;
}

TEST(ConvolutionIntegral, FewerThanTwoPointsGiveNothing) {
    Points history;
    EXPECT_EQ(ConvolveHistory(kTriangle, history, 0, 0.5), 0);
    ResetHistory(history, 4);
    ASSERT_EQ(history.size(), 1u);
    EXPECT_EQ(history[0].x, -1.0);
    EXPECT_EQ(history[0].y, 4.0);
    EXPECT_EQ(ConvolveHistory(kTriangle, history, 0, 0.5), 0);
    EXPECT_EQ(ConvolveRecent(kTriangle, history, 0, 0.5, -2), 0);
}

TEST(ConvolutionIntegral, ConstantInputGivesTheAreaOfTheResponse) {
    // Area 0.3 * 1 + 0.4 * 2 + 0.3 * 1.5 = 1.55.
    const Points impulse = {{0, 1}, {0.3, 1}, {0.7, 3}, {1.0, 0}};
    Points history;
    for (double t : {-3.0, -1.7, -0.9, -0.35, -0.2, 0.0})
        history.push_back({t, 4});
    // Wherever the open run starts, its chord is the same constant.
    for (std::int64_t committed : {0, 2, 5})
        EXPECT_NEAR(ConvolveHistory(impulse, history, committed, 0), 4 * 1.55, 1e-13) << committed;
}

TEST(ConvolutionIntegral, RampAgainstClosedForm) {
    // x = alpha + beta t: integral of (2 - 2 tau)(alpha + beta (t - tau)) over [0, 1]
    // = alpha + beta t - beta / 3.
    const double alpha = 0.7, beta = -2.5;
    auto x = [&](double t) { return alpha + beta * t; };
    const Points impulse = {{0, 2}, {0.125, 1.75}, {0.3, 1.4}, {0.81, 0.38}, {1, 0}};
    Points history;
    for (double t : {-2.0, -1.3, -0.6, -0.05, 0.1, 0.5})
        history.push_back({t, x(t)});
    for (std::int64_t committed : {0, 3, 5})
        EXPECT_NEAR(ConvolveHistory(impulse, history, committed, 0.5), x(0.5) - beta / 3, 1e-13) << committed;
    // The part after t0 = 0 at t = 0.5: the line through the last point not after t0
    // (-0.05) and the newest, over lags [0, 0.5]: integral of (2 - 2 tau) x(0.5 - tau).
    const double recent = (2 * x(0.5) * 0.5 - (2 * beta + 2 * x(0.5)) * 0.125 + 2 * beta / 3 * 0.125);
    EXPECT_NEAR(ConvolveRecent(impulse, history, 5, 0.5, 0.0), recent, 1e-13);
}

TEST(ConvolutionIntegral, ImpulseValueAtEdges) {
    const Points impulse = {{0, 2}, {1, 4}, {3, 1}};
    struct Case {
        double tau, expected;
    };
    const Case cases[] = {{-0.1, 0}, {0, 2}, {0.5, 3}, {1, 4}, {2, 2.5}, {3, 1}, {3.0001, 0}};
    for (std::size_t start : {0u, 1u, 2u, 7u}) {
        for (const Case& c : cases) {
            std::size_t cursor = start;
            EXPECT_DOUBLE_EQ(ImpulseValueAt(impulse, cursor, c.tau), c.expected)
                << c.tau << " from " << start;
            EXPECT_LE(cursor, 1u);
        }
    }
}

TEST(ConvolutionIntegral, NextImpulseBreakEdges) {
    const Points impulse = {{0, 2}, {1, 4}, {3, 1}};
    struct Case {
        double tauA, tauB;
        bool found;
        std::size_t cursor;
    };
    const Case cases[] = {
        {2.5, 0.5, true, 1},  // t1 = 1 lies inside (0.5, 2.5)
        {2.5, 1.0, false, 1}, // the end itself is no break
        {1.0, 0.0, false, 0}, // strictly below tauA: only t0, which is never returned
        {5.0, 0.0, true, 2},  // past the response: the last point
        {5.0, 3.0, false, 2}, {0.5, 0.0, false, 0},
    };
    for (std::size_t start : {0u, 1u, 2u, 9u}) {
        for (const Case& c : cases) {
            std::size_t cursor = start;
            EXPECT_EQ(NextImpulseBreak(impulse, cursor, c.tauA, c.tauB), c.found) << c.tauA << " " << c.tauB;
            EXPECT_EQ(cursor, c.cursor) << c.tauA << " " << c.tauB << " from " << start;
        }
    }
}

TEST(ConvolutionIntegral, HistoryIsStraightTolerances) {
    // Chord from (0, 0) to (2, 2): the middle point's chord value is 1.
    auto run = [](double middle) { return Points{{0, 0}, {1, middle}, {2, 2}}; };
    // tol = rel * max(|x|, |chord|) + abs = 0.01 * 1.05 + 0.001 for x = 1.05
    EXPECT_TRUE(HistoryIsStraight(run(1.011).data(), 3, 0.01, 0.001));
    EXPECT_FALSE(HistoryIsStraight(run(1.012).data(), 3, 0.01, 0.001));
    // below the chord max(|x|, |chord|) is the chord's 1: tol = 0.011
    EXPECT_TRUE(HistoryIsStraight(run(0.9895).data(), 3, 0.01, 0.001));
    EXPECT_FALSE(HistoryIsStraight(run(0.9885).data(), 3, 0.01, 0.001));
    EXPECT_TRUE(HistoryIsStraight(run(50).data(), 2, 0, 0)); // fewer than three points
}

// --- accept ---

TEST(ConvolutionAccept, FirstAcceptAfterResetGivesTwoPoints) {
    ConvolutionState s;
    ResetHistory(s.history, 3);
    ConvolutionAccept(s, 1.0, 0.0, 3, 1e-3, 1e-6);
    ASSERT_EQ(s.history.size(), 2u);
    EXPECT_EQ(s.history[0].x, -1.0);
    EXPECT_EQ(s.history[1].x, 0.0);
    EXPECT_EQ(s.committed, 0);
}

TEST(ConvolutionAccept, StraightRampCollapsesAtOneHundredAndOnePoints) {
    ConvolutionState s;
    auto x = [](double t) { return 2 + 3 * t; };
    ResetHistory(s.history, x(-1));
    const double dt = 0.01;
    for (int k = 0; k < 99; ++k) {
        ConvolutionAccept(s, 1e9, k * dt, x(k * dt), 1e-3, 1e-6);
        ASSERT_EQ(s.history.size(), static_cast<std::size_t>(k + 2));
        ASSERT_EQ(s.committed, 0);
    }
    ConvolutionAccept(s, 1e9, 99 * dt, x(99 * dt), 1e-3, 1e-6);
    ASSERT_EQ(s.history.size(), 3u);
    EXPECT_EQ(s.committed, 1);
    EXPECT_EQ(s.history[0].x, -1.0);
    EXPECT_EQ(s.history[1].x, 98 * dt);
    EXPECT_EQ(s.history[2].x, 99 * dt);
    // The run goes on from the point at committed.
    ConvolutionAccept(s, 1e9, 100 * dt, x(100 * dt), 1e-3, 1e-6);
    EXPECT_EQ(s.history.size(), 4u);
    EXPECT_EQ(s.committed, 1);
}

TEST(ConvolutionAccept, ABendClosesTheRun) {
    ConvolutionState s;
    s.history = {{-1, 0}, {0, 0}};
    ConvolutionAccept(s, 1e9, 1, 1, 1e-3, 1e-6); // three points, not straight
    EXPECT_EQ(s.history.size(), 3u);
    EXPECT_EQ(s.committed, 1);

    // A straight run of five from committed, then a bend: its end points stay.
    s.history = {{-1, 7}, {0, 0}, {1, 1}, {2, 2}, {3, 3}};
    s.committed = 1;
    ConvolutionAccept(s, 1e9, 4, 0, 1e-3, 1e-6);
    const Points expected = {{-1, 7}, {0, 0}, {3, 3}, {4, 0}};
    ASSERT_EQ(s.history.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(s.history[i].x, expected[i].x);
        EXPECT_EQ(s.history[i].y, expected[i].y);
    }
    EXPECT_EQ(s.committed, 2);
}

TEST(ConvolutionAccept, TrimKeepsExactlyOnePointOlderThanTheWindow) {
    struct Case {
        double window;
        double firstKept; // the one point older than the window
    };
    const Case cases[] = {{1.0, 4}, {2.2, 3}, {4.9, 0}, {5.4, 0}};
    for (const Case& c : cases) {
        ConvolutionState s;
        // Closed points at 0 ... 5 (zigzag, nothing straight), the open run starting at 5.
        for (int k = 0; k <= 5; ++k)
            s.history.push_back({double(k), double(k % 2)});
        s.committed = 5;
        ConvolutionAccept(s, c.window, 5.5, 0.5, 1e-3, 1e-6);
        ASSERT_FALSE(s.history.empty());
        EXPECT_EQ(s.history.front().x, c.firstKept) << c.window;
        EXPECT_EQ(s.history.back().x, 5.5);
        EXPECT_EQ(s.history[s.committed].x, 5.0) << c.window;
    }
    // Only closed points are trimmed.
    ConvolutionState s;
    s.history = {{0, 0}, {1, 1}};
    s.committed = 1;
    ConvolutionAccept(s, 0.1, 9, 2, 1e-3, 1e-6);
    EXPECT_EQ(s.history.size(), 3u);
}

// --- load ---

// A state as after the transient operating point: history (-1, x0), cache empty.
ConvolutionState AfterOperatingPoint(double x0) {
    ConvolutionState s;
    ResetHistory(s.history, x0);
    s.lastT = s.nextT = s.tEval = -1;
    return s;
}

TEST(ConvolutionLoad, WithoutCacheRecomputesOncePerNewTime) {
    ConvolutionState s = AfterOperatingPoint(1);
    ConvolutionAccept(s, 1, 0, 1, 1e-3, 1e-6);
    EXPECT_DOUBLE_EQ(ConvolutionLoad(s, kTriangle, 0, 0.1, 0.1), 0.1 * 2);
    const double first = s.out;
    EXPECT_DOUBLE_EQ(first, ConvolveHistory(kTriangle, s.history, s.committed, 0.1));
    EXPECT_GT(first, 0);
    // A changed history does not count until the time moves.
    s.history.back().y = 5;
    ConvolutionLoad(s, kTriangle, 0, 0.1, 0.1);
    EXPECT_EQ(s.out, first);
    ConvolutionLoad(s, kTriangle, 0, 0.15, 0.15);
    EXPECT_DOUBLE_EQ(s.out, ConvolveHistory(kTriangle, s.history, s.committed, 0.15));
    EXPECT_EQ(s.tEval, 0.15);
}

TEST(ConvolutionLoad, CacheInterpolatesAndRefills) {
    const Points impulse = {{0, 2}, {0.25, 1.5}, {0.5, 1}, {1, 0}};
    ConvolutionState s = AfterOperatingPoint(0);
    s.step = 0.1;
    auto x = [](double t) { return std::sin(3 * t) + 0.2; };
    ConvolutionAccept(s, 1, 0, x(0), 1e-3, 1e-6);

    // The first load fills the cache.
    ConvolutionLoad(s, impulse, 1, 0.02, 0.02);
    EXPECT_EQ(s.lastT, 0.02);
    EXPECT_DOUBLE_EQ(s.nextT, 0.12);
    EXPECT_DOUBLE_EQ(s.c1, ConvolveHistory(impulse, s.history, s.committed, 0.02));
    EXPECT_DOUBLE_EQ(s.c2, ConvolveHistory(impulse, s.history, s.committed, 0.12));
    EXPECT_EQ(s.t0, 0.0);
    EXPECT_EQ(s.out, s.c1);

    // Points accepted inside the open run: interpolation plus the recent part.
    ConvolutionAccept(s, 1, 0.02, x(0.02), 1e-3, 1e-6);
    ConvolutionAccept(s, 1, 0.05, x(0.05), 1e-3, 1e-6);
    ASSERT_EQ(s.history[s.committed].x, 0.0); // not later than lastT
    ConvolutionLoad(s, impulse, 1, 0.07, 0.02);
    EXPECT_EQ(s.lastT, 0.02);
    const double f = (0.07 - 0.02) / 0.1;
    EXPECT_DOUBLE_EQ(s.out,
                     (1 - f) * s.c1 + f * s.c2 + ConvolveRecent(impulse, s.history, s.committed, 0.07, 0.0));

    // A bend closes the run: the point at committed (0.05) is later than lastT, so the next load refills.
    ConvolutionAccept(s, 1, 0.07, -3, 1e-3, 1e-6);
    ASSERT_GT(s.history[s.committed].x, s.lastT);
    ConvolutionLoad(s, impulse, 1, 0.09, 0.02);
    EXPECT_EQ(s.lastT, 0.09);
    EXPECT_DOUBLE_EQ(s.out, ConvolveHistory(impulse, s.history, s.committed, 0.09));
    EXPECT_EQ(s.t0, 0.07);

    // Past nextT it refills too.
    ConvolutionAccept(s, 1, 0.09, x(0.09), 1e-3, 1e-6);
    ASSERT_LT(s.history[s.committed].x, s.lastT);
    ConvolutionLoad(s, impulse, 1, 0.15, 0.06);
    EXPECT_EQ(s.lastT, 0.09);
    ConvolutionLoad(s, impulse, 1, 0.2, 0.11);
    EXPECT_EQ(s.lastT, 0.2);
}

// An RC low-pass (time constant tau) driven by sin(w t) from t = 0, rest before:
// y = (sin wt - w tau cos wt + w tau e^(-t/tau)) / (1 + (w tau)^2).
void CheckLowPass(std::int64_t cache) {
    const double tau = 1e-3, w = 2 * std::numbers::pi * 300;
    const double spacing = tau / 200;
    Points impulse;
    for (int k = 0; k <= 2400; ++k)
        impulse.push_back({k * spacing, std::exp(-k * spacing / tau) / tau});
    const double window = impulse.back().x;
    ConvolutionState s = AfterOperatingPoint(0);
    s.step = spacing * static_cast<double>(cache);
    ConvolutionAccept(s, window, 0, 0, 1e-4, 1e-7);
    const double dt = spacing / 2;
    double worst = 0;
    std::size_t longest = 0;
    for (int k = 1; k <= 8000; ++k) {
        const double t = k * dt;
        const double x = std::sin(w * t);
        const double a = ConvolutionLoad(s, impulse, cache, t, dt);
        const double y = a * x + s.out;
        const double wt = w * tau;
        const double expected =
            (std::sin(w * t) - wt * std::cos(w * t) + wt * std::exp(-t / tau)) / (1 + wt * wt);
        worst = std::max(worst, std::fabs(y - expected));
        ConvolutionAccept(s, window, t, x, 1e-4, 1e-7);
        longest = std::max(longest, s.history.size());
    }
    // Compression moves each stored point by at most reltol |x| + vntol, so the
    // output by about 1e-4 (the response's area is 1); the first lag's
    // approximation and the sampling of h add far less.
    EXPECT_LT(worst, 2e-4) << "cache " << cache;
    // The window holds 4800 steps and the run 8000; runs of the sine stay straight
    // within 1e-4 over about six steps.
    EXPECT_LT(longest, 1200u);
}

TEST(ConvolutionLoad, LowPassFollowsItsAnalyticResponse) {
    CheckLowPass(0);
    CheckLowPass(1);
    CheckLowPass(4);
}

} // namespace
} // namespace tarvex
