// The adaptive thread count, driven with made-up window times so that the search
// path is fixed: passes are counted, and each window's time is written before its
// last pass ends.
#include "engine/core/thread_timing.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <map>

using namespace tarvex;

namespace {

// Runs passes until the current count changes or the search ends, with the window
// total of each count taken from `cost` (seconds); returns the passes run.
int RunWindow(SolverThreadTiming& t, const std::map<std::uint32_t, float>& cost) {
    const std::uint32_t count = t.Current();
    int passes = 0;
    while (t.state != 0 && t.Current() == count) {
        t.BeginPass();
        ++passes;
        bool last = t.skipLeft == 0 && t.samples + 1 == 200;
        t.EndPass();
        if (last) break;
        // Replace the real elapsed time by the chosen cost, spread over the window.
        if (t.skipLeft == 0) t.times[count - 1] = cost.at(count) * static_cast<float>(t.samples) / 200.0f;
    }
    return passes;
}

} // namespace

TEST(ThreadTiming, OneThreadIsDecidedFromTheStart) {
    SolverThreadTiming t;
    t.Init(1);
    EXPECT_EQ(t.state, 0u);
    EXPECT_EQ(t.Current(), 1u);
    EXPECT_EQ(t.AverageThreads(), 1.0);
    for (int i = 0; i < 50; ++i) {
        t.BeginPass();
        t.EndPass();
    }
    EXPECT_EQ(t.Current(), 1u);
    EXPECT_EQ(t.passes, 50u);
}

TEST(ThreadTiming, NineteenPassesAreSkippedThenTheTwentiethIsMeasured) {
    SolverThreadTiming t;
    t.Init(8);
    EXPECT_EQ(t.AverageThreads(), 0.0);
    for (int i = 0; i < 19; ++i) {
        t.BeginPass();
        t.EndPass();
        EXPECT_EQ(t.samples, 0u) << i;
        EXPECT_EQ(t.Current(), 8u);
    }
    t.BeginPass();
    t.EndPass();
    EXPECT_EQ(t.samples, 1u);
    EXPECT_EQ(t.speedKnown, 1);
    EXPECT_EQ(t.slowPasses, 0); // far below a millisecond
    EXPECT_EQ(t.AverageThreads(), 8.0);
}

TEST(ThreadTiming, ThreeThreadsDescendAndDecideWithoutProbing) {
    SolverThreadTiming t;
    t.Init(3);
    std::map<std::uint32_t, float> cost{{3, 3.0f}, {2, 1.0f}, {1, 2.0f}};
    std::vector<std::uint32_t> measured;
    while (t.state != 0) {
        measured.push_back(t.Current());
        RunWindow(t, cost);
    }
    EXPECT_EQ(measured, (std::vector<std::uint32_t>{3, 2, 1}));
    EXPECT_EQ(t.Current(), 2u);
}

TEST(ThreadTiming, SixteenThreadsHalveThenProbeAroundTheFastest) {
    SolverThreadTiming t;
    t.Init(16);
    // 8 is fastest of the coarse counts; 9 is slower, 7 and 6 faster, 5 slower.
    std::map<std::uint32_t, float> cost{{16, 9.0f}, {8, 5.0f}, {4, 7.0f}, {3, 8.0f}, {2, 9.0f},
                                        {1, 10.0f}, {9, 5.5f}, {7, 4.0f}, {6, 3.5f}, {5, 3.8f}};
    std::vector<std::uint32_t> measured;
    while (t.state != 0) {
        measured.push_back(t.Current());
        RunWindow(t, cost);
    }
    EXPECT_EQ(measured, (std::vector<std::uint32_t>{16, 8, 4, 3, 2, 1, 9, 7, 6, 5}));
    EXPECT_EQ(t.Current(), 6u);
}

TEST(ThreadTiming, EqualTimesChooseTheLowerCount) {
    SolverThreadTiming t;
    t.Init(3);
    t.times = {2.0f, 2.0f, 2.0f};
    EXPECT_EQ(t.FindFastest(), 1u);
    t.times = {FLT_MAX, 2.0f, 2.0f};
    EXPECT_EQ(t.FindFastest(), 2u);
    t.current = 2;
    t.times = {FLT_MAX, 0.0f, FLT_MAX};
    EXPECT_EQ(t.NextUnmeasuredAbove(), 3u);
    EXPECT_EQ(t.NextUnmeasuredBelow(), 0u); // never below 2
}

TEST(ThreadTiming, ResetKeepsTheMeasuredTimes) {
    SolverThreadTiming t;
    t.Init(4);
    t.times = {1.0f, 2.0f, FLT_MAX, 5.0f};
    t.current = 2;
    t.state = 0;
    t.samples = 7;
    t.Reset();
    EXPECT_EQ(t.Current(), 4u);
    EXPECT_EQ(t.state, 1u);
    EXPECT_EQ(t.samples, 0u);
    EXPECT_EQ(t.times[0], 1.0f);
    EXPECT_EQ(t.times[3], 0.0f);
}
