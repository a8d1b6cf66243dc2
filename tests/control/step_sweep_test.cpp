// Value lists of .step dimensions against hand-computed sweeps, the fix-up
// warnings, the refusals, the pass count and the order of the passes.
#include "tests/control/step_fixture.h"
#include "tests/support/number_types.h"

#include <gmock/gmock.h>

#include <cmath>
#include <limits>
#include <utility>

using namespace tarvex;
using namespace tarvex::test_support;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

namespace {

using StepSweep = StepFixture;

// Values within 1e-12 relative of the expected ones.
::testing::Matcher<const std::vector<double>&> Near(std::vector<double> expected) {
    std::vector<::testing::Matcher<double>> m;
    for (double x : expected)
        m.push_back(::testing::DoubleNear(x, 1e-12 * std::max(1.0, std::fabs(x))));
    return ElementsAreArray(m);
}

struct Sweep {
    const wchar_t* card;
    std::vector<double> values; // of the first dimension
};

class StepSweepValues : public StepFixture, public ::testing::WithParamInterface<Sweep> {};

TEST_P(StepSweepValues, FirstDimension) {
    StepJob<B64>* j = Setup(GetParam().card);
    ASSERT_NE(j, nullptr);
    EXPECT_THAT(j->STEPvalues[0], Near(GetParam().values)) << WideToUtf8(GetParam().card);
    EXPECT_EQ(j->STEPsweepType[0], static_cast<std::uint32_t>(SWEEP_LIST));
    EXPECT_EQ(steps, GetParam().values.size());
    EXPECT_EQ(LogText(), L"");
}

const double kOct5 = std::pow(2.0, 0.2);  // ratio of 5 points per octave
const double kDec5 = std::pow(10.0, 0.2); // ratio of 5 points per decade

INSTANTIATE_TEST_SUITE_P(
    Cards, StepSweepValues,
    ::testing::Values(
        // The last interval is shortened to end on the stop value.
        Sweep{L".step param x 0 1 0.3", {0, 0.3, 0.6, 0.9, 1}},
        // The stop is reached twice; the second copy is dropped.
        Sweep{L".step param x 0 1 0.5", {0, 0.5, 1}},
        // No increment: a tenth of the range in the first dimension.
        Sweep{L".step param x 0 10", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        Sweep{L".step lin vin 2 -1 -1", {2, 1, 0, -1}},
        Sweep{L".step dec param x 1 1000 1", {1, 10, 100, 1000}},
        Sweep{L".step dec param x 1k 1 1", {1000, 100, 10, 1}},
        // A zero end becomes a fifth of the other one.
        Sweep{L".step dec param x 0 1000",
              {200, 200 * kDec5, 200 * kDec5* kDec5, 200 * std::pow(kDec5, 3), 1000}},
        Sweep{L".step dec param x 10 0", {10, 10 / kDec5, 10 / (kDec5 * kDec5), 10 / std::pow(kDec5, 3), 2}},
        Sweep{L".step oct param x 1 4",
              {1, kOct5, std::pow(kOct5, 2), std::pow(kOct5, 3), std::pow(kOct5, 4), 2, 2 * kOct5,
               2 * std::pow(kOct5, 2), 2 * std::pow(kOct5, 3), 2 * std::pow(kOct5, 4), 4}},
        Sweep{L".step temp list 5 1 3", {1, 3, 5}},
        // Rising and falling pairs in equal numbers: ascending.
        Sweep{L".step temp list 1 3 2", {1, 2, 3}},
        // Lists that only rise or only fall keep their order.
        Sweep{L".step vin list 3 2 -1", {3, 2, -1}}, Sweep{L".step vin list -1 2 30", {-1, 2, 30}}));

TEST_F(StepSweep, IncrementOfOneTenthEndsOnItsTenthSum) {
    StepJob<B64>* j = Setup(L".step param x 0 1 0.1");
    ASSERT_EQ(j->STEPvalues[0].size(), 11u);
    double sum = 0;
    for (int k = 0; k < 10; ++k)
        sum += 0.1;
    // The clamped stop lies within a thousandth of an increment of the tenth sum
    // and is dropped, so the tenth sum (not 1) ends the list.
    EXPECT_EQ(j->STEPvalues[0].back(), sum);
    EXPECT_NE(sum, 1.0);
}

TEST_F(StepSweep, DefaultIncrementOfOuterDimensionsIsAFifth) {
    StepJob<B64>* j = Setup(L".step param y 0 1 0.5 param x 0 10 vin 0 1");
    EXPECT_THAT(j->STEPvalues[1], ElementsAre(0, 2, 4, 6, 8, 10));
    EXPECT_THAT(j->STEPvalues[2], Near({0, 0.2, 0.4, 0.6, 0.8, 1}));
    EXPECT_EQ(j->STEPstep[1], 2.0);
    EXPECT_EQ(steps, 3u * 6u * 6u);
}

TEST_F(StepSweep, OctaveWithoutCountHasFivePointsPerOctave) {
    StepJob<B64>* j = Setup(L".step oct param x 1 8");
    ASSERT_EQ(j->STEPvalues[0].size(), 16u);
    EXPECT_EQ(j->STEPvalues[0].front(), 1.0);
    EXPECT_EQ(j->STEPvalues[0].back(), 8.0);
    EXPECT_EQ(j->STEPstep[0], 5.0);
    EXPECT_NEAR(j->STEPfactor[0], kOct5, 1e-15);
}

TEST_F(StepSweep, FactorAndEndsAfterSetup) {
    StepJob<B64>* j = Setup(L".step dec param x 0 1000 param y 1 0 -0.25 temp list 50 20 30");
    EXPECT_EQ(j->STEPstart[0], 200.0);
    EXPECT_EQ(j->STEPstop[0], 1000.0);
    EXPECT_NEAR(j->STEPfactor[0], kDec5, 1e-15);
    EXPECT_EQ(j->STEPfactor[1], -0.25);
    EXPECT_EQ(j->STEPfactor[2], 0.0); // lists keep none
    // A list that rises once and falls once is sorted; its ends follow.
    EXPECT_THAT(j->STEPvalues[2], ElementsAre(20, 30, 50));
    EXPECT_EQ(j->STEPstart[2], 20.0);
    EXPECT_EQ(j->STEPstop[2], 50.0);
    for (std::uint32_t type : j->STEPsweepType)
        EXPECT_EQ(type, static_cast<std::uint32_t>(SWEEP_LIST));
}

TEST_F(StepSweep, WarningsWithTheCorrectedValues) {
    StepJob<B64>* j = Setup(L".step param x 0 1 -0.5");
    EXPECT_THAT(j->STEPvalues[0], ElementsAre(0, 0.5, 1));
    EXPECT_EQ(TakeLog(), L".STEP increment has wrong sign -- fixing...\n");

    j = Setup(L".step oct param x 1 16 -1");
    EXPECT_THAT(j->STEPvalues[0], Near({1, 2, 4, 8, 16}));
    EXPECT_EQ(TakeLog(), L".STEP: number of steps per OCT/DEC was negative -- fixing...\n");

    // Mostly falling: sorted descending, and the repeated 1 goes.
    j = Setup(L".step param x list 3 1 2 1");
    EXPECT_THAT(j->STEPvalues[0], ElementsAre(3, 2, 1));
    EXPECT_EQ(TakeLog(), L"Removed duplicate values listed in .step statement");

    j = Setup(L".step param x list 1 1 2");
    EXPECT_THAT(j->STEPvalues[0], ElementsAre(1, 2));
    EXPECT_EQ(TakeLog(), L"Removed duplicate values listed in .step statement");
}

struct Refusal {
    const wchar_t* card;
    const wchar_t* message;
};

class StepSweepRefusals : public StepFixture, public ::testing::WithParamInterface<Refusal> {};

TEST_P(StepSweepRefusals, MessageOfTheSweep) {
    EXPECT_EQ(SetupError(GetParam().card), GetParam().message) << WideToUtf8(GetParam().card);
}

INSTANTIATE_TEST_SUITE_P(
    Cards, StepSweepRefusals,
    ::testing::Values(
        Refusal{L".step param x 0 1 2", L".STEP increment so large that there's only one step."},
        Refusal{L".step temp 0 10 5 param x 5 5 1", L".STEP increment so large that there's only one step."},
        Refusal{L".step dec param x 0 0", L"Can't do log sweeps to/from zero."},
        Refusal{L".step dec param x -1 1", L"Can't do log sweeps through zero."},
        Refusal{L".step param x list temp list 1 2", L"Missing points after LIST in .STEP statement."},
        Refusal{L".step param x list 2 2", L"Only duplicate values listed in .step statement"},
        Refusal{L".step param x list 7", L".step \"param x\" has only one data point."},
        Refusal{L".step temp list 1 2 npn qn(bf) list 100", L".step \"npn qn(bf)\" has only one data point."},
        // Equal ends would never be walked off: one point.
        Refusal{L".step param x 1 1", L".step \"param x\" has only one data point."},
        Refusal{L".step dec vin 5 5", L".step \"vin\" has only one data point."},
        // Two negative ends of a log sweep give no point after the start.
        Refusal{L".step dec param x -1 -1000", L".step \"param x\" has only one data point."},
        Refusal{L".step temp list 0 1 temp list 2 3", L"Duplicate  dimensions in .STEP: temp  "},
        Refusal{L".step param a list 0 1 vin 0 1 param a list 2 3",
                L"Duplicate  dimensions in .STEP: param  a"},
        Refusal{L".step npn qn(bf) list 1 2 npn qn bf 3 4", L"Duplicate  dimensions in .STEP: npn qn bf"},
        // The values of every dimension are checked before the quantities are compared.
        Refusal{L".step temp list 0 1 temp list 2", L".step \"temp\" has only one data point."}));

TEST_F(StepSweep, DifferentModelsOrParametersAreDifferentQuantities) {
    EXPECT_EQ(Setup(L".step npn qn(bf) list 1 2 npn qn(vaf) list 3 4 pnp qn(bf) list 5 6")->STEPnestLevel, 2);
    EXPECT_EQ(steps, 8u);
}

TEST_F(StepSweep, GenerationStopsAfterOneHundredThousandPoints) {
    StepJob<B64>* j = Setup(L".step param x 0 1 1e-9");
    ASSERT_EQ(j->STEPvalues[0].size(), 100001u);
    EXPECT_NEAR(j->STEPvalues[0].back(), 1e-4, 1e-12);
    EXPECT_EQ(LogText(), L".STEP \"param x\" has more than 100001 points -- only the first 100001 are stepped.\n");
    j = Setup(L".step dec param x 1 1e300 1000");
    EXPECT_EQ(j->STEPvalues[0].size(), 100001u);
    EXPECT_EQ(TakeLog(), L".STEP \"param x\" has more than 100001 points -- only the first 100001 are stepped.\n"
                         L".STEP \"param x\" has more than 100001 points -- only the first 100001 are stepped.\n");
}

TEST_F(StepSweep, PassCountSaturatesInThirtyTwoBits) {
    Setup(L".step param a 0 1 1e-5 param b 0 1 1e-5 param c 0 1 1e-5");
    EXPECT_EQ(job->STEPvalues[0].size(), 100001u);
    // Each dimension ends on its stop within the cap: nothing was cut.
    EXPECT_EQ(LogText(), L"");
    EXPECT_EQ(steps, static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max()));
}

TEST_F(StepSweep, NoJobNoPasses) {
    EXPECT_EQ(StepSweepSetup(g, static_cast<StepJob<B64>*>(nullptr)), 0u);
    EXPECT_FALSE(StepAdvance(static_cast<StepJob<B64>*>(nullptr)));
    NormalizeFirstStepSweep(g); // no job: nothing happens
    EXPECT_EQ(g.stepJob, nullptr);
}

// The value pairs (dimension 1, dimension 2) of the passes, in order.
std::vector<std::pair<double, double>> PassValues(StepJob<B64>& j) {
    std::vector<std::pair<double, double>> passes;
    do
        passes.emplace_back(j.STEPvalues[0][j.STEPindex[0]], j.STEPvalues[1][j.STEPindex[1]]);
    while (StepAdvance(&j) && passes.size() < 100);
    return passes;
}

TEST_F(StepSweep, FirstDimensionChangesFastest) {
    StepJob<B64>* j = Setup(L".step param a 1 3 1 param b list 10 20");
    EXPECT_EQ(steps, 6u);
    EXPECT_THAT(PassValues(*j),
                ElementsAre(std::pair(1.0, 10.0), std::pair(2.0, 10.0), std::pair(3.0, 10.0),
                            std::pair(1.0, 20.0), std::pair(2.0, 20.0), std::pair(3.0, 20.0)));
    EXPECT_THAT(j->STEPindex, ElementsAre(0, 0, 0));
}

TEST_F(StepSweep, ThirdDimensionChangesEverySixPasses) {
    StepJob<B64>* j = Setup(L".step param a list 1 2 3 param b list 1 2 param c list 1 2");
    EXPECT_EQ(steps, 12u);
    std::vector<std::int32_t> third, first;
    do {
        first.push_back(j->STEPindex[0]);
        third.push_back(j->STEPindex[2]);
    } while (StepAdvance(j) && first.size() < 100);
    EXPECT_THAT(first, ElementsAre(0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2));
    EXPECT_THAT(third, ElementsAre(0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1));
    EXPECT_THAT(j->STEPindex, ElementsAre(0, 0, 0));
}

TEST_F(StepSweep, RunMakesOnlyTheFirstDimensionAscend) {
    Setup(L".step param x 10 1 -3 param y 10 1 -3");
    MakeRunJob();
    EXPECT_THAT(job->STEPvalues[0], ElementsAre(10, 7, 4, 1));
    NormalizeFirstStepSweep(g);
    EXPECT_THAT(job->STEPvalues[0], ElementsAre(1, 4, 7, 10));
    EXPECT_EQ(job->STEPstart[0], 1.0);
    EXPECT_EQ(job->STEPstop[0], 10.0);
    EXPECT_EQ(job->STEPfactor[0], 3.0);
    EXPECT_THAT(job->STEPvalues[1], ElementsAre(10, 7, 4, 1));
    EXPECT_EQ(job->STEPfactor[1], -3.0);
}

// Both number types read and walk a sweep alike.
template <class T> struct StepSweepTyped : StepFixtureOf<T> {};
TYPED_TEST_SUITE(StepSweepTyped, test_support::NumberTypes);

TYPED_TEST(StepSweepTyped, ReadSetUpAndWalk) {
    StepJob<TypeParam>* j = this->Setup(L".step param a 0 1 0.5 dec vin 1 100 1");
    ASSERT_NE(j, nullptr);
    EXPECT_THAT(j->STEPvalues[0], ElementsAre(0, 0.5, 1));
    EXPECT_THAT(j->STEPvalues[1], Near({1, 10, 100}));
    EXPECT_EQ(this->steps, 9u);
    int passes = 1;
    while (StepAdvance(j))
        ++passes;
    EXPECT_EQ(passes, 9);
}

} // namespace
