// PULSE, SINE, EXP and SFFM: values at chosen times (edges, delays, periods,
// repetition), the breakpoints they post, their step ceilings and the set-up
// edits with their log lines, in both number types.
#include "engine/core/tarvex_error.h"
#include "engine/devices/passive/source_waveforms.h"
#include "tests/devices/passive/real_lists.h"
#include "tests/support/number_types.h"
#include "tests/support/run_state.h"
#include "tests/support/deck_folder.h"
#include "tests/support/error_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace tarvex;
using tarvex::test_support::List;
using tarvex::test_support::LoggedState;

namespace {

template <class T> using Waveforms = test_support::EachNumberType<T>;
TYPED_TEST_SUITE(Waveforms, test_support::NumberTypes);

struct ValueCase {
    int kind;
    std::vector<double> c;
    double t;
    double expected;
};

double E(double x) {
    return std::exp(x);
}

// One EXP pulse (0 -> 1 at 0 with tau 1m, back at 0.5m with tau 1m), t in ms.
double ExpPulse(double s) {
    if (s <= 0) return 0;
    double v = 1 - E(-s);
    if (s > 0.5) v -= 1 - E(-(s - 0.5));
    return v;
}

template <class T> WaveformClock<T> Clock(double now = 0) {
    WaveformClock<T> clock;
    clock.now = now;
    clock.step = 1e-3;
    clock.finalTime = 10e-3;
    clock.delmin = 1e-15;
    clock.minBreak = 1e-12;
    return clock;
}

} // namespace

TYPED_TEST(Waveforms, ValuesAtChosenTimes) {
    using T = TypeParam;
    const double twoPi = 6.283185307179586;
    const std::vector<ValueCase> cases = {
        // PULSE(0 1 0 1u 1u 3u 10u): rise, second period on V2, fall, between pulses.
        {kWavePulse, {0, 1, 0, 1e-6, 1e-6, 3e-6, 10e-6}, 0, 0},
        {kWavePulse, {0, 1, 0, 1e-6, 1e-6, 3e-6, 10e-6}, 0.5e-6, 0.5},
        {kWavePulse, {0, 1, 0, 1e-6, 1e-6, 3e-6, 10e-6}, 12e-6, 1},
        {kWavePulse, {0, 1, 0, 1e-6, 1e-6, 3e-6, 10e-6}, 14.5e-6, 0.5},
        {kWavePulse, {0, 1, 0, 1e-6, 1e-6, 3e-6, 10e-6}, 7e-6, 0},
        // Delay and a train of two periods.
        {kWavePulse, {1, 5, 2e-3, 1e-3, 1e-3, 2e-3, 10e-3, 2}, 1e-3, 1},
        {kWavePulse, {1, 5, 2e-3, 1e-3, 1e-3, 2e-3, 10e-3, 2}, 2.5e-3, 3},
        {kWavePulse, {1, 5, 2e-3, 1e-3, 1e-3, 2e-3, 10e-3, 2}, 5.5e-3, 3},
        {kWavePulse, {1, 5, 2e-3, 1e-3, 1e-3, 2e-3, 10e-3, 2}, 13.5e-3, 5},
        {kWavePulse, {1, 5, 2e-3, 1e-3, 1e-3, 2e-3, 10e-3, 2}, 23.5e-3, 1},
        // Five numbers: no on-time, the stop time (10m) as period.
        {kWavePulse, {0, 2, 1e-3, 1e-3, 3e-3}, 1.5e-3, 1},
        {kWavePulse, {0, 2, 1e-3, 1e-3, 3e-3}, 2e-3, 2},
        {kWavePulse, {0, 2, 1e-3, 1e-3, 3e-3}, 3.5e-3, 1},
        {kWavePulse, {0, 2, 1e-3, 1e-3, 3e-3}, 6e-3, 0},
        {kWavePulse, {0, 2, 1e-3, 1e-3, 3e-3}, 12e-3, 2},
        // SINE(0 1 1k 0 0 30 2): the phase at 0, held after two cycles.
        {kWaveSine, {0, 1, 1e3, 0, 0, 30, 2}, 0, 0.5},
        {kWaveSine, {0, 1, 1e3, 0, 0, 30, 2}, 0.25e-3, std::cos(twoPi / 12)},
        {kWaveSine, {0, 1, 1e3, 0, 0, 30, 2}, 2.5e-3, 0.5},
        // Delay and damping.
        {kWaveSine, {1, 2, 1e3, 1e-3, 100}, 0.5e-3, 1},
        {kWaveSine, {1, 2, 1e3, 1e-3, 100}, 1.25e-3, 1 + 2 * E(-0.025)},
        // EXP: before, during the rise, after the fall delay.
        {kWaveExp, {0, 1, 1e-3, 1e-3, 3e-3, 2e-3}, 0.5e-3, 0},
        {kWaveExp, {0, 1, 1e-3, 1e-3, 3e-3, 2e-3}, 2e-3, 1 - E(-1)},
        {kWaveExp, {0, 1, 1e-3, 1e-3, 3e-3, 2e-3}, 4e-3, (1 - E(-3)) - (1 - E(-0.5))},
        // EXP with only V1 V2: delays and time constants from the 1m print step.
        {kWaveExp, {0, 1}, 1.5e-3, 1 - E(-0.5)},
        {kWaveExp, {0, 1}, 3e-3, (1 - E(-2)) - (1 - E(-1))},
        {kWaveExp, {}, 5e-3, 0},
        // EXP repeated every 2m, three to a burst, bursts every 10m.
        {kWaveExp, {0, 1, 0, 1e-3, 0.5e-3, 1e-3, 2e-3, 3, 10e-3}, 2.5e-3, ExpPulse(2.5) + ExpPulse(0.5)},
        {kWaveExp, {0, 1, 0, 1e-3, 0.5e-3, 1e-3, 2e-3, 3, 10e-3}, 9e-3, ExpPulse(9) + ExpPulse(7) + ExpPulse(5)},
        {kWaveExp,
         {0, 1, 0, 1e-3, 0.5e-3, 1e-3, 2e-3, 3, 10e-3},
         11e-3,
         ExpPulse(11) + ExpPulse(9) + ExpPulse(7) + ExpPulse(1)},
        // SFFM, and with no modulation a plain sine.
        {kWaveSffm, {0.5, 2, 1e3, 0.5, 100}, 0.1e-3, 0.5 + 2 * std::sin(twoPi * 0.1 + 0.5 * std::sin(twoPi * 0.01))},
        {kWaveSffm, {0, 1, 1e3, 0, 50}, 0.125e-3, std::sin(twoPi / 8)},
    };
    for (const ValueCase& k : cases) {
        const auto c = List<T>(k.c);
        const double v = static_cast<double>(
            WaveformValue<T>(k.kind, c.data(), c.size(), static_cast<RealOf<T>>(k.t), Clock<T>()));
        EXPECT_NEAR(v, k.expected, 1e-12) << "kind " << k.kind << " at t = " << k.t;
    }
}

TYPED_TEST(Waveforms, BreakpointsWalkTheCorners) {
    using T = TypeParam;
    struct Case {
        int kind;
        std::vector<double> c;
        double now;
        bool posts;
        double at;
    };
    const std::vector<double> pulse = {0, 1, 1e-6, 1e-6, 1e-6, 3e-6, 10e-6};
    const std::vector<double> repeated = {0, 1, 0, 1e-3, 0.5e-3, 1e-3, 2e-3, 3, 10e-3};
    const std::vector<Case> cases = {
        {kWavePulse, pulse, 0, true, 1e-6},        {kWavePulse, pulse, 1e-6, true, 2e-6},
        {kWavePulse, pulse, 2e-6, true, 5e-6},     {kWavePulse, pulse, 5e-6, true, 6e-6},
        {kWavePulse, pulse, 6e-6, true, 11e-6},    {kWavePulse, pulse, 11e-6, true, 12e-6},
        {kWavePulse, pulse, 3e-6, false, 0},       {kWavePulse, {0, 1, 0, 1e-6, 1e-6, 0, 4e-6, 2}, 9e-6, false, 0},
        {kWaveSine, {0, 1, 1e3, 2e-3}, 1e-3, true, 2e-3},
        {kWaveSine, {0, 1, 1e3, 2e-3}, 3e-3, false, 0},
        {kWaveExp, {0, 1, 1e-3, 1e-3, 3e-3, 1e-3}, 0, true, 1e-3},
        {kWaveExp, {0, 1, 1e-3, 1e-3, 3e-3, 1e-3}, 1e-3, true, 3e-3},
        {kWaveExp, {0, 1, 1e-3, 1e-3, 3e-3, 1e-3}, 3e-3, false, 0},
        {kWaveExp, repeated, 0.5e-3, true, 2e-3},
        {kWaveExp, repeated, 2e-3, true, 2.5e-3},
        {kWaveExp, repeated, 4.5e-3, true, 10e-3},
        {kWaveSffm, {0, 1, 1e3, 1, 10}, 0, false, 0},
    };
    for (const Case& k : cases) {
        const auto c = List<T>(k.c);
        RealOf<T> at = -1;
        const bool posts = WaveformNextBreakpoint<T>(k.kind, c.data(), c.size(), Clock<T>(k.now), &at);
        EXPECT_EQ(posts, k.posts) << "kind " << k.kind << " at " << k.now;
        if (posts && k.posts) {
            EXPECT_NEAR(static_cast<double>(at), k.at, 1e-15) << "kind " << k.kind << " at " << k.now;
        }
    }
}

TYPED_TEST(Waveforms, StepCeilings) {
    using T = TypeParam;
    struct Case {
        int kind;
        std::vector<double> c;
        double t;
        bool limits;
        double h;
    };
    const std::vector<double> pulse = {0, 1, 1e-6, 1e-6, 1e-6, 3e-6, 10e-6};
    const std::vector<Case> cases = {
        {kWavePulse, pulse, 0.5e-6, true, 0.5e-6},
        {kWavePulse, pulse, 2.5e-6, true, 2.5e-6},
        {kWavePulse, pulse, 1.5e-6, true, 0.5e-6},
        {kWaveSine, {0, 1, 1e3}, 0, true, 1.15e-4},
        {kWaveSine, {0, 1, 1e3, 1e-3}, 0.5e-3, false, 0},
        {kWaveSine, {0, 1, 1e3, 0, 1e4}, 2e-3, true, 1e-4},
        {kWaveSine, {0, 1, 1e3, 0, 1e4}, 4e-3, false, 0},
        {kWaveExp, {0, 1, 1e-3, 1e-3, 3e-3, 1e-3}, 0.5e-3, false, 0},
        {kWaveExp, {0, 1, 1e-3, 1e-3, 3e-3, 1e-3}, 2e-3, true, 0.1e-3},
        {kWaveExp, {0, 1, 1e-3, 1e-3, 3e-3, 1e-3}, 10e-3, true, 0.2e-3},
        {kWaveExp, {0, 1, 1e-3, 1e-3, 3e-3, 1e-3}, 20e-3, true, 1e-3},
        {kWaveExp, {0, 1, 1e-3, 1e-3, 3e-3, 1e-3}, 50e-3, true, 30e-3},
        {kWaveExp, {0, 1, 1e-3, 1e-3, 3e-3, 1e-3}, 200e-3, false, 0},
        {kWaveSffm, {0, 1, 1e3}, 0, true, 5.75e-5},
    };
    for (const Case& k : cases) {
        const auto c = List<T>(k.c);
        RealOf<T> h = -1;
        const bool limits = WaveformStepCeiling<T>(k.kind, c.data(), c.size(), static_cast<RealOf<T>>(k.t),
                                                   Clock<T>(k.t), &h);
        EXPECT_EQ(limits, k.limits) << "kind " << k.kind << " at " << k.t;
        if (limits && k.limits) {
            EXPECT_NEAR(static_cast<double>(h), k.h, 1e-15) << "kind " << k.kind << " at " << k.t;
        }
    }
}

// Which step each ceiling bounds: a pulse's corner distance only the step ahead;
// a sine's resolution the step that ends here too, and the step ahead by its
// value where the longest next step would end, while the sine heads for a peak.
TYPED_TEST(Waveforms, SourceStepCeilingsSplitTheStepBehindFromTheStepAhead) {
    using T = TypeParam;
    constexpr double kNone = std::numeric_limits<double>::infinity();
    // The 1 kHz sine's ceiling, (0.1 ms)(|cos(2 pi 1k t)| + 0.15), falls from
    // 0.1 ms towards the peak at 0.25 ms.
    const auto sine = [](double t) { return 1e-4 * (std::fabs(std::cos(6.283185307179586e3 * t)) + 0.15); };
    struct Case {
        int kind;
        std::vector<double> c;
        double t;
        double longest;
        double judged;
        double ahead;
    };
    const std::vector<Case> cases = {
        {kWavePulse, {0, 1, 1e-6, 1e-6, 1e-6, 3e-6, 10e-6}, 0.5e-6, 1e-3, kNone, 0.5e-6},
        {kWaveSine, {0, 1, 1e3}, 0.1e-3, 1e-3, sine(0.1e-3), sine(0.1e-3 + sine(0.1e-3))},
        {kWaveSine, {0, 1, 1e3}, 0.1e-3, 2e-5, sine(0.1e-3), sine(0.12e-3)},
        {kWaveSine, {0, 1, 1e3, 1e-3}, 0.5e-3, 1e-3, kNone, kNone},
    };
    for (const Case& k : cases) {
        const auto c = List<T>(k.c);
        const SourceStepLimits limits = SourceStepCeilings<T>(k.kind, c.data(), c.size(), std::size_t{0},
                                                              RealOf<T>(k.t), RealOf<T>(k.longest), Clock<T>(k.t));
        const auto near = [](double got, double want) {
            return std::isinf(want) ? got == want : std::fabs(got - want) <= 1e-12 * want;
        };
        EXPECT_TRUE(near(limits.judged, k.judged)) << "kind " << k.kind << " at " << k.t << ": " << limits.judged;
        EXPECT_TRUE(near(limits.ahead, k.ahead)) << "kind " << k.kind << " at " << k.t << ": " << limits.ahead;
    }
}

// The floor lies under every limit a sine or SFFM sets (a source whose floor is
// above the step already chosen is passed over), and is the base times 0.15:
// the ceiling at a peak of the sine. Kinds without a known floor give 0, a sine
// of zero frequency, which sets no limit, +infinity.
TYPED_TEST(Waveforms, SourceStepFloorLiesUnderEveryLimitOfTheWaveform) {
    using T = TypeParam;
    struct Case {
        int kind;
        std::vector<double> c;
        double floor;
    };
    const std::vector<Case> cases = {
        {kWaveSine, {0, 1, 1e3}, 1.5e-5},
        {kWaveSine, {0.5, 2, -2e3, 1e-4, 300, 90}, 7.5e-6},
        {kWaveSffm, {0, 1, 1e3, 3, 170}, 7.5e-6},
        {kWaveSine, {0, 1, 0}, std::numeric_limits<double>::infinity()},
        {kWavePulse, {0, 1, 1e-6, 1e-6, 1e-6, 3e-6, 10e-6}, 0},
        {kWaveExp, {0, 1, 1e-3, 1e-3, 3e-3, 1e-3}, 0},
    };
    for (const Case& k : cases) {
        const auto c = List<T>(k.c);
        const double floor = SourceStepFloor<T>(k.kind, c.data(), c.size());
        if (std::isinf(k.floor) || k.floor == 0)
            EXPECT_EQ(floor, k.floor) << "kind " << k.kind;
        else
            EXPECT_NEAR(floor, k.floor, 1e-12 * k.floor) << "kind " << k.kind;
        if (!(floor > 0)) continue;
        // Every 1/8000 of a millisecond over 5 ms: through the peaks, where the
        // ceiling comes within rounding of the floor.
        for (int i = 0; i <= 40000; ++i) {
            const double t = i * 1.25e-7;
            const SourceStepLimits limits = SourceStepCeilings<T>(k.kind, c.data(), c.size(), std::size_t{0},
                                                                  RealOf<T>(t), RealOf<T>(1e-3), Clock<T>(t));
            ASSERT_GE(limits.judged, floor) << "kind " << k.kind << " at " << t;
            ASSERT_GE(limits.ahead, floor) << "kind " << k.kind << " at " << t;
        }
    }
}

TYPED_TEST(Waveforms, PulseCheckReplacesZeroEdgesAndStretchesThePeriod) {
    using T = TypeParam;
    LoggedState s;
    auto a = List<T>({0, 1, 0, 0, 0, 1e-6});
    PULSEcheck<T>(s.common, L"v1", a);
    EXPECT_NEAR(static_cast<double>(a[3]), 1e-7, 1e-22);
    EXPECT_NEAR(static_cast<double>(a[4]), 1e-7, 1e-22);
    EXPECT_EQ(s.TakeLog(), L"Limiting rise time of source v1 to 1e-07\nLimiting fall time of source v1 to 1e-07\n");

    auto b = List<T>({0, 1, 0, 1e-6, 1e-6, 5e-6, 5e-6});
    PULSEcheck<T>(s.common, L"v2", b);
    EXPECT_NEAR(static_cast<double>(b[6]), 7e-6, 1e-18);
    EXPECT_EQ(s.TakeLog(), L"WARNING: Specified period is not longer than the sum of Trise, Tfall, and Ton for v2.  "
                           L"Increasing period to 7e-06\n");

    // A period equal to the pulse grows by a factor 1 + 2e-15 without a warning.
    auto c = List<T>({0, 1, 0, 1e-6, 1e-6, 3e-6, 5e-6});
    PULSEcheck<T>(s.common, L"v3", c);
    EXPECT_GT(c[6], List<T>({5e-6})[0]);
    EXPECT_NEAR(static_cast<double>(c[6]), 5e-6, 1e-19);
    EXPECT_EQ(s.TakeLog(), L"");

    // No edges, no on-time, a period: edges of a tenth of it.
    auto d = List<T>({0, 1, 0, 0, 0, 0, 1e-3});
    PULSEcheck<T>(s.common, L"v4", d);
    EXPECT_NEAR(static_cast<double>(d[3]), 1e-4, 1e-18);
    EXPECT_NEAR(static_cast<double>(d[4]), 1e-4, 1e-18);
    EXPECT_EQ(s.TakeLog(), L"Limiting rise time of source v4 to 0.0001\nLimiting fall time of source v4 to 0.0001\n");

    auto e = List<T>({0, 1, -1e-6, 1e-6, 1e-6});
    PULSEcheck<T>(s.common, L"v5", e);
    EXPECT_EQ(e[2], 0);
    EXPECT_EQ(s.TakeLog(), L"WARNING: Negative Tdelay given for v5, setting to zero\n");
}

TYPED_TEST(Waveforms, PulseCheckNeedsFiveNumbers) {
    using T = TypeParam;
    LoggedState s;
    auto a = List<T>({0, 1, 0});
    try {
        PULSEcheck<T>(s.common, L"v1", a);
        FAIL() << "no error";
    } catch (const TarvexError& e) {
        EXPECT_EQ(e.message(), L"v1: requires a minimum of 5 parameters.  Only 3 specified.\n");
    }
}

TYPED_TEST(Waveforms, ExpSwapMakesTheEdgesInTimeOrder) {
    using T = TypeParam;
    auto c = List<T>({0, 1, 3e-3, 1e-3, 1e-3, 1e-3});
    EXPswapEdges<T>(c);
    EXPECT_EQ(c[1], -1);
    EXPECT_NEAR(static_cast<double>(c[2]), 1e-3, 1e-18);
    EXPECT_NEAR(static_cast<double>(c[4]), 3e-3, 1e-18);
    const auto clock = Clock<T>();
    EXPECT_NEAR(static_cast<double>(EXPvalue<T>(c.data(), c.size(), RealOf<T>(2e-3), clock)), -(1 - E(-1)), 1e-12);
    EXPECT_NEAR(static_cast<double>(EXPvalue<T>(c.data(), c.size(), RealOf<T>(4e-3), clock)),
                -(1 - E(-3)) + (1 - E(-1)), 1e-12);
}
