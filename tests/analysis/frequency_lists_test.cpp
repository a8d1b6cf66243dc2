// Frequency lists of the AC and noise jobs: point counts of decade, octave and
// lin sweeps, the end-point merge, swapped limits, lists, the AC reductions and
// their log lines, and the sweeps that are refused.
#include "engine/analysis/frequency_lists.h"

#include "engine/circuit/task_job.h"
#include "tests/support/error_text.h"
#include "tests/support/run_state.h"

#include <gmock/gmock.h>

#include <cmath>

using namespace tarvex;
using namespace tarvex::test_support;
using ::testing::ElementsAre;

namespace {

using NumberTypes = ::testing::Types<B64, B80>;

template <class T> struct FrequencyLists : ::testing::Test, TestState<T> {
    ACAN<T> ac;
    NOISEAN<T> noise;

    std::int64_t Ac(std::int32_t kind, std::int64_t n, double start, double stop) {
        ac.ACstepType = kind;
        ac.ACnumberSteps = n;
        ac.ACstartFreq = start;
        ac.ACstopFreq = stop;
        return ACfreqSetup(ac, this->g);
    }
    std::int64_t Noise(std::uint32_t kind, std::int64_t n, double start, double stop) {
        noise.NstepType = kind;
        noise.NnumSteps = n;
        noise.NstartFreq = start;
        noise.NstopFreq = stop;
        return NOISEfreqSetup(noise, this->g);
    }
};
TYPED_TEST_SUITE(FrequencyLists, NumberTypes);

TYPED_TEST(FrequencyLists, AcPointCounts) {
    const struct {
        std::int32_t kind;
        std::int64_t n;
        double start, stop;
        std::int64_t points;
        std::uint32_t plotFlags;
        double first, last;
    } cases[] = {
        {1, 10, 1, 1e3, 31, 2048, 1, 1e3}, // 10 per decade over 3 decades
        {1, 10, 1e3, 1, 31, 2048, 1, 1e3}, // limits swapped
        {2, 1, 1, 8, 4, 2048, 1, 8},       // 1 2 4 8
        {0, 2, 1, 4, 5, 2048, 1, 4},       // no keyword: octave
        {1, 0, 1, 10, 11, 2048, 1, 10},    // a count of 0 means 10
        {1, 3, 1, 20, 5, 2048, 1, 20},     // 1 2.15 4.64 10 21.5: the last is clamped to 20
        {3, 10, 1, 10, 10, 1024, 1, 10},   // 1 2 ... 10: a sum landing on the stop is merged
        {3, 3, 1, 3, 3, 1024, 1, 3},       {3, 1, 5, 9, 1, 1024, 5, 5}, // one point at the start
        {3, 7, 5, 5, 1, 1024, 5, 5},       {1, 10, 5, 5, 1, 2048, 5, 5},
        {2, 0, 100, 1, 68, 2048, 1, 100},  // 10 per octave upward; the last step 97 Hz to 100 Hz is kept
    };
    for (const auto& c : cases) {
        EXPECT_EQ(this->Ac(c.kind, c.n, c.start, c.stop), c.points) << c.kind << " " << c.n << " " << c.stop;
        const auto& list = this->ac.ACfreqList;
        ASSERT_EQ(static_cast<std::int64_t>(list.size()), c.points);
        EXPECT_EQ(this->ac.ACstepType, 4);
        EXPECT_EQ(this->ac.ACplotFlags, c.plotFlags);
        EXPECT_EQ(this->ac.ACstartFreq, c.first);
        EXPECT_EQ(this->ac.ACstopFreq, c.last);
        EXPECT_EQ(list.front(), c.first);
        EXPECT_EQ(list.back(), c.last);
        EXPECT_TRUE(std::is_sorted(list.begin(), list.end()));
    }
    this->Ac(3, 7, 5, 5);
    EXPECT_EQ(this->ac.ACnumberSteps, 1);
    EXPECT_EQ(this->TakeLog(), L"");
}

TYPED_TEST(FrequencyLists, AcPointValues) {
    this->Ac(1, 1, 1, 1000);
    const auto& list = this->ac.ACfreqList;
    ASSERT_EQ(list.size(), 4u);
    EXPECT_DOUBLE_EQ(list[1], 10.0);
    EXPECT_DOUBLE_EQ(list[2], 100.0);
    EXPECT_EQ(list[3], 1000.0);
    EXPECT_DOUBLE_EQ(this->ac.ACfreqFactor, 10.0);
    this->Ac(3, 5, 1, 2);
    EXPECT_THAT(this->ac.ACfreqList, ElementsAre(1.0, 1.25, 1.5, 1.75, 2.0));
    // A point just below the stop frequency is merged into it.
    this->Ac(1, 3, 1, 1000.01);
    EXPECT_EQ(this->ac.ACfreqList.size(), 10u);
    EXPECT_NEAR(this->ac.ACfreqList[8], 100 * std::pow(10.0, 2.0 / 3), 1e-9);
    EXPECT_EQ(this->ac.ACfreqList[9], 1000.01);
}

TYPED_TEST(FrequencyLists, ListsAreSortedWithoutDuplicates) {
    this->ac.ACfreqList = {30, 10, 20, 10, 30};
    EXPECT_EQ(this->Ac(4, 0, 0, 0), 3);
    EXPECT_THAT(this->ac.ACfreqList, ElementsAre(10.0, 20.0, 30.0));
    EXPECT_EQ(this->ac.ACstartFreq, 10.0);
    EXPECT_EQ(this->ac.ACstopFreq, 30.0);
    EXPECT_EQ(this->ac.ACplotFlags, 1024u);
    this->noise.NfreqList = {5, 1, 5};
    EXPECT_EQ(this->Noise(4, 0, 0, 0), 2);
    EXPECT_THAT(this->noise.NfreqList, ElementsAre(1.0, 5.0));
}

TYPED_TEST(FrequencyLists, LargeAcCountsAreReducedAndLogged) {
    const std::int64_t points = this->Ac(3, 300000, 1, 2);
    EXPECT_EQ(points, 262140);
    EXPECT_EQ(this->ac.ACnumberSteps, 262140);
    EXPECT_EQ(this->TakeLog(), L"Number of points reduced from 300000 to 262140.\n");

    // One decade at 10^6 points per decade needs 10^6 steps: the count is cut
    // by a sixteenth until one decade fits into 262140 steps.
    this->Ac(1, 1000000, 1, 10);
    const std::int64_t n = this->ac.ACnumberSteps;
    EXPECT_LE(n, 262140);
    EXPECT_GT(n, 262140 * 15 / 16);
    EXPECT_EQ(this->TakeLog(),
              L"Number of points per decade reduced from 1000000 to " + std::to_wstring(n) + L".\n");
    EXPECT_NEAR(static_cast<double>(this->ac.ACfreqList.size()), static_cast<double>(n + 1), 1.0);
    EXPECT_EQ(this->ac.ACfreqList.back(), 10.0);

    // Six decades at 10^5 per decade: cut by a sixteenth at a time down to 43217.
    EXPECT_EQ(this->Ac(1, 100000, 1, 1e6), 259303);
    EXPECT_EQ(this->ac.ACnumberSteps, 43217);
    EXPECT_EQ(this->TakeLog(), L"Number of points per decade reduced from 100000 to 43217.\n");
    EXPECT_EQ(this->ac.ACfreqList.back(), 1e6);

    // A negative count counts as its magnitude.
    EXPECT_EQ(this->Ac(2, -1, 1, 4), 3);
    EXPECT_EQ(this->ac.ACnumberSteps, 1);
}

TYPED_TEST(FrequencyLists, NoiseDiffersInItsEndTestAndCounts) {
    const struct {
        std::uint32_t kind;
        std::int64_t n;
        double start, stop;
        std::int64_t points;
        double last;
    } cases[] = {
        {1, 10, 1, 1e3, 31, 1e3}, // the stop frequency reached exactly gets a duplicate, which is merged
        {2, 1, 8, 1, 4, 8},       // 1 2 4 8 (8), limits swapped
        {0, 0, 1, 2, 11, 2},      // octave, 10 per octave
        {1, 10, 7, 7, 1, 7},      // start = stop: two points merged into one
        {3, 0, 1, 10, 10, 10},    {3, 1, 3, 4, 1, 3}, {3, 5, 2, 2, 1, 2},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(this->Noise(c.kind, c.n, c.start, c.stop), c.points) << c.kind << " " << c.n;
        EXPECT_EQ(this->noise.NfreqList.back(), c.last);
        EXPECT_EQ(this->noise.NstepType, 4u);
    }
    // Large counts are not reduced.
    EXPECT_EQ(this->Noise(3, 300001, 1, 2), 300001);
    EXPECT_EQ(this->TakeLog(), L"");
}

TYPED_TEST(FrequencyLists, SweepsThatCannotReachTheirStopAreRefused) {
    EXPECT_EQ(RaisedBy([&] { this->Noise(1, -20, 1, 1e3); }),
              L"Number of points must be positive for .NOISE analysis");
    EXPECT_EQ(RaisedBy([&] { this->Noise(3, -2, 1, 1e3); }),
              L"Number of points must be positive for .NOISE analysis");
    // 10^9 points: beyond what the counting allows.
    EXPECT_EQ(RaisedBy([&] { this->Noise(3, 1000000000, 1, 2); }),
              L"Too many frequency points in .NOISE statement.");
    // A step smaller than half the spacing of doubles near the start never moves.
    const double start = 1e20;
    const double stop = start + 3 * 16384;
    EXPECT_EQ(RaisedBy([&] { this->Ac(3, 10, start, stop); }),
              L"Too many frequency points in .AC statement.");
}

} // namespace
