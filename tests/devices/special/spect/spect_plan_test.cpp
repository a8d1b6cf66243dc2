// The FRA source's frequency plan: which frequencies play together and in
// which order, the measurement windows, the duration of a plan from bare
// values, the interpolation of its tables, and the stimulus: how the first
// group starts and how each later group takes it over.
#include "engine/devices/special/spect/spect_device.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

using namespace tarvex;

namespace {

using Groups = std::vector<std::vector<double>>;

Groups FrequenciesOf(const std::vector<SPECTgroup>& plan) {
    Groups out;
    for (const SPECTgroup& g : plan) out.push_back(g.freqs);
    return out;
}

SpectPlanInputs Sweep(double fstart, double fend, double oct) {
    SpectPlanInputs in;
    in.fstart = fstart;
    in.fend = fend;
    in.oct = oct;
    in.nmax = {0, 1};
    return in;
}

struct SpectPlanCase {
    const char* what;
    SpectPlanInputs in;
    Groups expected;
};

class SpectPlanTable : public ::testing::TestWithParam<SpectPlanCase> {};

TEST_P(SpectPlanTable, GroupsInPlayingOrder) {
    const SpectPlanCase& c = GetParam();
    const Groups got = FrequenciesOf(SPECTbuildPlan(c.in));
    ASSERT_EQ(got.size(), c.expected.size()) << c.what;
    for (std::size_t k = 0; k < got.size(); ++k) {
        ASSERT_EQ(got[k].size(), c.expected[k].size()) << c.what << " group " << k;
        for (std::size_t i = 0; i < got[k].size(); ++i)
            EXPECT_NEAR(got[k][i], c.expected[k][i], 1e-9 * c.expected[k][i]) << c.what << " group " << k;
    }
}

SpectPlanInputs WithNmax(SpectPlanInputs in, std::vector<double> nmax) {
    in.nmax = std::move(nmax);
    return in;
}
SpectPlanInputs WithFlist(SpectPlanInputs in, std::vector<double> flist) {
    in.flist = std::move(flist);
    return in;
}
SpectPlanInputs WithCoarse(SpectPlanInputs in, double fcoarse) {
    in.fcoarse = fcoarse;
    return in;
}

const double kThird = std::pow(2.0, 1.0 / 3.0);

INSTANTIATE_TEST_SUITE_P(
    Plans, SpectPlanTable,
    ::testing::Values(
        // 80 lies below fend: fend gets a group of its own; the highest play first.
        SpectPlanCase{"one per octave", Sweep(10, 100, 1), {{100}, {80}, {40}, {20}, {10}}},
        SpectPlanCase{"ten at a time", WithNmax(Sweep(10, 100, 1), {0, 10}), {{100}, {10, 20, 40, 80}}},
        SpectPlanCase{"below one per octave", Sweep(10, 1000, 0.5), {{1000}, {640}, {160}, {40}, {10}}},
        SpectPlanCase{"flist values alone", WithFlist(Sweep(10, 40, 1), {25}), {{40}, {25}, {20}, {10}}},
        // Above fcoarse the later passes add their points (the second none here,
        // the third 10 * 2^(2/3) * 2); at or below it only the first pass plays.
        SpectPlanCase{"coarse below 30 Hz",
                      WithCoarse(Sweep(10, 40, 3), 30),
                      {{40}, {40 / kThird}, {20}, {10}}}));

// tsettle not given: ten periods of the group's lowest frequency before its
// window, never less than 10 / fend (a flist value above fend); a window of
// whole periods of its lowest frequency, at least tavgmin; four step limits on
// either side. A given tsettle holds for every group.
TEST(SpectPlan, WindowsOfTheGroups) {
    SpectPlanInputs in = WithFlist(Sweep(10, 100, 1), {400});
    const std::vector<SPECTgroup> plan = SPECTbuildPlan(in);
    ASSERT_EQ(plan.size(), 6u);
    EXPECT_DOUBLE_EQ(plan[0].freqs[0], 400);
    EXPECT_NEAR(plan[0].tMeasStart, 0.1 + 4 * 0.01 / 400, 1e-12);
    EXPECT_DOUBLE_EQ(plan[1].stepCap, 1e-4);
    EXPECT_DOUBLE_EQ(plan[1].tStart, plan[0].tEnd);
    EXPECT_NEAR(plan[1].tMeasStart - plan[1].tStart, 0.1004, 1e-12);
    EXPECT_NEAR(plan[1].tMeasEnd - plan[1].tStart, 0.1104, 1e-12);
    EXPECT_NEAR(plan[1].tEnd - plan[1].tStart, 0.1108, 1e-12);
    EXPECT_NEAR(plan[2].tMeasStart - plan[2].tStart, 10.0 / 80 + 4 * 0.01 / 80, 1e-12);
    EXPECT_NEAR(plan[5].tMeasStart - plan[5].tStart, 1.0 + 4 * 0.01 / 10, 1e-12);

    in.tsettleGiven = true;
    in.tsettle = 0.02;
    for (const SPECTgroup& group : SPECTbuildPlan(in))
        EXPECT_NEAR(group.tMeasStart - group.tStart, 0.02 + 4 * group.stepCap, 1e-12) << group.freqs[0];

    SpectPlanInputs slow = Sweep(2500, 5000, 1);
    slow.tavgmin = 1e-3;
    const std::vector<SPECTgroup> windows = SPECTbuildPlan(slow);
    ASSERT_EQ(windows.size(), 2u);
    EXPECT_NEAR(windows[1].tMeasEnd - windows[1].tMeasStart, 1.2e-3, 1e-12); // 0.4 ms x ceil(2.5)
}

// Bare values as the FRA editor has them: an empty group-size table is one
// frequency at a time, a one-number table that many at every frequency.
TEST(SpectPlan, DurationOfBareValues) {
    SpectPlanInputs bare = Sweep(10, 100, 1);
    bare.nmax.clear();
    EXPECT_NEAR(SPECTplanDuration(bare), SPECTbuildPlan(Sweep(10, 100, 1)).back().tEnd, 1e-12);
    bare.nmax = {10};
    EXPECT_NEAR(SPECTplanDuration(bare), SPECTbuildPlan(WithNmax(Sweep(10, 100, 1), {0, 10})).back().tEnd, 1e-12);
    EXPECT_EQ(SPECTplanDuration(WithNmax(Sweep(0, 100, 1), {})), -1);
    EXPECT_EQ(SPECTplanDuration(WithNmax(Sweep(100, 10, 1), {})), -1);
    EXPECT_EQ(SPECTplanDuration(WithNmax(Sweep(10, 100, 1), {5, 1, 10})), -1);
    EXPECT_EQ(SPECTplanDuration(WithNmax(Sweep(10, 100, 1), {0, 1})), -1);
    EXPECT_EQ(SPECTplanDuration(WithFlist(WithNmax(Sweep(10, 100, 1), {}), {0})), -1);
}

// Two groups, each scaled to swing by one from peak to peak, the second fitted
// to the first's end; its current at its start, in the slope's direction.
struct Takeover {
    double current;
    double slope;
};

SPECTgroup Tones(std::vector<double> freqs, double duration) {
    SPECTgroup group;
    group.amps.assign(freqs.size(), 1.0);
    group.freqs = std::move(freqs);
    const std::vector<double> samples = SPECTsampleGroup(group);
    const auto [low, high] = std::minmax_element(samples.begin(), samples.end());
    group.stimulusScale = 1 / (*high - *low);
    group.tEnd = duration;
    return group;
}

struct TakeoverCase {
    const char* what;
    SPECTgroup previous;
    SPECTgroup next;
};

class SpectTakeover : public ::testing::TestWithParam<TakeoverCase> {};

// However the group before ends, the next takes up its current, moving the
// same way: the stimulus never jumps at a group change.
TEST_P(SpectTakeover, NextGroupTakesUpTheCurrentWhereTheOneBeforeLeftIt) {
    const TakeoverCase& c = GetParam();
    SPECTgroup next = c.next;
    SPECTcontinueGroup(c.previous, next, SPECTsampleGroup(next));
    const double end = c.previous.tEnd - c.previous.tStart;
    const double left = SPECTgroupCurrent(c.previous, end);
    EXPECT_NEAR(SPECTgroupCurrent(next, 0), left, 1e-9) << c.what;
    const double before = SPECTgroupSlope(c.previous, end + c.previous.phaseTime);
    const double after = SPECTgroupSlope(next, next.phaseTime);
    EXPECT_GT(before * after, 0) << c.what;
    EXPECT_LT(next.phaseTime, 1 / next.freqs.front()) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Groups, SpectTakeover,
    ::testing::Values(TakeoverCase{"falling, one tone to one", Tones({1000}, 10.3e-3), Tones({957}, 0)},
                      TakeoverCase{"rising, one tone to one", Tones({1000}, 10.9e-3), Tones({957}, 0)},
                      TakeoverCase{"one tone to two", Tones({1000}, 10.45e-3), Tones({300, 600}, 0)},
                      TakeoverCase{"two tones to one", Tones({300, 600}, 20.7e-3), Tones({100}, 0)}));

// A group that never reaches the current the one before leaves starts at the
// nearest of its samples that moves the same way.
TEST(SpectStimulus, AGroupThatCannotReachTheCurrentStartsNearestToIt) {
    SPECTgroup previous = Tones({1000}, 10.25e-3); // ends on its crest, 0.5
    previous.stimulusScale *= 3;                   // 1.5, beyond the next group's reach
    SPECTgroup next = Tones({500}, 0);
    SPECTcontinueGroup(previous, next, SPECTsampleGroup(next));
    EXPECT_NEAR(SPECTgroupCurrent(next, 0), 0.5, 1e-3);
}

// The first group swells in from nothing over its fadeIn, a raised cosine, and
// plays its scaled sines from then on.
TEST(SpectStimulus, FirstGroupSwellsInOverItsFade) {
    SPECTgroup first = Tones({1000}, 20e-3);
    first.fadeIn = 10e-3;
    for (const double t : {0.0, 1.25e-3, 2.5e-3, 5.25e-3, 7.75e-3}) {
        const double swell = 0.5 * (1 - std::cos(std::numbers::pi * t / first.fadeIn));
        EXPECT_NEAR(SPECTgroupCurrent(first, t), swell * 0.5 * std::sin(2 * std::numbers::pi * 1000 * t),
                    1e-12)
            << t;
    }
    EXPECT_NEAR(SPECTgroupCurrent(first, 12.25e-3), 0.5, 1e-12);
}

TEST(SpectPlan, TableValuesOnLogarithmicScales) {
    const std::vector<double> table{10, 1, 1000, 100};
    EXPECT_DOUBLE_EQ(SPECTtableValue(table, 1), 1);
    EXPECT_DOUBLE_EQ(SPECTtableValue(table, 5000), 100);
    EXPECT_NEAR(SPECTtableValue(table, 100), 10, 1e-12);
    EXPECT_DOUBLE_EQ(SPECTtableValue({0, 0.001}, 123), 0.001);
}

} // namespace
