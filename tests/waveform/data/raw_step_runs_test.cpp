// Runs of stepped data sets and the direction of their axis, on sets built in
// memory with the axis given.
#include "tests/waveform/data/memory_data_set.h"
#include "waveform/data/raw_data_set.h"

#include <gtest/gtest.h>

#include <vector>

using namespace tarvex;
using namespace tarvex::test_support;

namespace {

// Checks how a data set is cut into runs and which way its axis goes. StepSet builds a
// two-variable set in memory, with the given axis first and a column of ones second, so the
// answers can come only from the axis, the flags and the plot name. Points and steps count from 0,
// while StepRunBounds numbers its runs from 1.
struct StepSet {
    CRawSimDataSet set{nullptr};
    StepSet(const std::vector<double>& axis, std::uint32_t flags, const wchar_t* plot = L"DC transfer characteristic") {
        std::vector<double> v(axis.size(), 1.0);
        FillReal(set, {{L"v1", L"voltage"}, {L"V(a)", L"voltage"}}, {axis, v}, true, plot, flags);
    }
};

TEST(StepRuns, ASteppedAxisSplitsWhereItStepsBack) {
    StepSet s({0, 1, 2, 0, 1, 2}, kRawFlagReal | kRawFlagStepped);
    EXPECT_EQ(CountStepRuns(&s.set), 2u);
    EXPECT_EQ(StepOfPoint(&s.set, 4), 1u);
    // The two OfRun queries take a point, the two OfStep queries a step number: point 4 lies in
    // points 3 to 5, so its run starts at 3.
    EXPECT_EQ(FirstPointOfRun(&s.set, 4), 3u);
    EXPECT_EQ(LastPointOfRun(&s.set, 1), 2u);
    EXPECT_EQ(FirstPointOfStep(&s.set, 1), 3u);
    EXPECT_EQ(LastPointOfStep(&s.set, 0), 2u);
    EXPECT_EQ(LastPointOfStep(&s.set, 3), 5u);
    // Both start at 9, which is no point of this set, so a bound left unwritten would show.
    std::uint64_t first = 9, last = 9;
    EXPECT_EQ(StepRunBounds(&s.set, 2, &first, &last), 2);
    EXPECT_EQ(first, 3u);
    EXPECT_EQ(last, 5u);
    // More runs asked for than the file holds: the last run and its number.
    EXPECT_EQ(StepRunBounds(&s.set, 9, &first, &last), 2);
    // Run 0 is answered with 0, yet the bounds are still filled, with those of the first run.
    EXPECT_EQ(StepRunBounds(&s.set, 0, &first, &last), 0);
    EXPECT_EQ(first, 0u);
    EXPECT_EQ(last, 2u);
}

TEST(StepRuns, AnUnsteppedSetHasNoRuns) {
    StepSet s({0, 1, 2, 0, 1, 2}, kRawFlagReal);
    // The axis steps back as before, but without the stepped flag the whole set is one range,
    // points 0 to 5.
    EXPECT_EQ(CountStepRuns(&s.set), 0u);
    EXPECT_EQ(StepOfPoint(&s.set, 4), 0u);
    EXPECT_EQ(FirstPointOfStep(&s.set, 1), 0u);
    EXPECT_EQ(LastPointOfStep(&s.set, 1), 5u);
    EXPECT_EQ(StepRunBounds(&s.set, 1, nullptr, nullptr), 0);
}

TEST(StepRuns, DirectionComesFromTheFirstDifferentValue) {
    struct Case {
        std::vector<double> axis;
        std::uint32_t flags;
        bool forward;
    };
    // A direction flag outweighs the values: 5, 5, 3 is reverse by itself but forward with the
    // forward flag. Without a flag, equal values or a single point count as forward.
    const Case cases[] = {
        {{5, 5, 3}, kRawFlagReal, false},
        {{5, 5, 5}, kRawFlagReal, true},
        {{5, 5, 3}, kRawFlagReal | kRawFlagForward, true},
        {{1, 2, 3}, kRawFlagReal | kRawFlagReverse, false},
        {{7}, kRawFlagReal, true},
    };
    for (const Case& c : cases) {
        StepSet s(c.axis, c.flags);
        EXPECT_EQ(IsAxisForward(&s.set), c.forward) << c.axis.size() << " " << c.flags;
    }
}

TEST(StepRuns, AReverseSweepStartsItsRunsWhereTheAxisRises) {
    // On a falling axis the rise from 1 to 3 marks a new run, so runs start at points 0, 3 and 6.
    StepSet s({3, 2, 1, 3, 2, 1, 3, 2, 1}, kRawFlagReal | kRawFlagStepped);
    EXPECT_EQ(CountStepRuns(&s.set), 3u);
    EXPECT_EQ(FirstPointOfStep(&s.set, 2), 6u);
    EXPECT_EQ(LastPointOfStep(&s.set, 4), 5u);
}

TEST(StepRuns, ATransientWithoutStepsReadsMarkedTimesByMagnitude) {
    // -2 marks the middle of a curved segment at time 2; it does not start a run.
    StepSet s({0, 1, -2, 3}, kRawFlagReal, L"Transient Analysis");
    EXPECT_TRUE(IsAxisForward(&s.set));
    EXPECT_EQ(FirstPointOfRun(&s.set, 3), 0u);
    EXPECT_EQ(LastPointOfRun(&s.set, 0), 3u);
}

TEST(StepRuns, RepeatedValuesAtTheStartOfARunBeginItAtTheLastOfThem) {
    // Points 3 and 4 both hold 0, and step 1 begins at 4.
    StepSet s({0, 1, 2, 0, 0, 1, 2}, kRawFlagReal | kRawFlagStepped);
    EXPECT_EQ(FirstPointOfStep(&s.set, 1), 4u);
}

} // namespace
