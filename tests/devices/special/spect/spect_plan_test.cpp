// The FRA source's frequency plan: which frequencies play together and in
// which order, the measurement windows, the duration of a plan from bare
// values, and the interpolation of its tables.
#include "engine/devices/special/spect/spect_device.h"

#include <gtest/gtest.h>

#include <cmath>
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

// tsettle not given: 10 / fend before every window; a window of whole periods
// of its lowest frequency, at least tavgmin; four step limits on either side.
TEST(SpectPlan, WindowsOfTheGroups) {
    SpectPlanInputs in = Sweep(10, 100, 1);
    const std::vector<SPECTgroup> plan = SPECTbuildPlan(in);
    ASSERT_EQ(plan.size(), 5u);
    EXPECT_DOUBLE_EQ(plan[0].stepCap, 1e-4);
    EXPECT_NEAR(plan[0].tMeasStart, 0.1004, 1e-12);
    EXPECT_NEAR(plan[0].tMeasEnd, 0.1104, 1e-12);
    EXPECT_NEAR(plan[0].tEnd, 0.1108, 1e-12);
    EXPECT_DOUBLE_EQ(plan[1].tStart, plan[0].tEnd);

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

TEST(SpectPlan, TableValuesOnLogarithmicScales) {
    const std::vector<double> table{10, 1, 1000, 100};
    EXPECT_DOUBLE_EQ(SPECTtableValue(table, 1), 1);
    EXPECT_DOUBLE_EQ(SPECTtableValue(table, 5000), 100);
    EXPECT_NEAR(SPECTtableValue(table, 100), 10, 1e-12);
    EXPECT_DOUBLE_EQ(SPECTtableValue({0, 0.001}, 123), 0.001);
}

} // namespace
