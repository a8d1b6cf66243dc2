// Direct integration of an impulse response: the thinning of the frequency
// samples, the group delay of both number types, and the response of a first-
// order low pass against exp(-t/tau)/tau.
#include "engine/core/math_constants.h"
#include "engine/core/solver_traits.h"
#include "engine/devices/passive/transfer/impulse_direct.h"
#include "tests/devices/passive/transfer/impulse_integral.h"
#include "tests/support/number_types.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

using namespace tarvex;
using tarvex::test_support::IntegralUpTo;
using B64 = solver_traits::Binary64T;
using B80 = solver_traits::Binary80T;

namespace {

std::vector<FrequencySample> Samples(int count, double (*re)(double), double (*im)(double)) {
    std::vector<FrequencySample> r;
    for (int i = 0; i < count; ++i) {
        const double w = i;
        r.push_back({re(w), im(w), w});
    }
    return r;
}

std::vector<double> Omegas(const std::vector<FrequencySample>& r) {
    std::vector<double> w;
    for (const FrequencySample& s : r)
        w.push_back(s.w);
    return w;
}

TEST(ImpulseDirect, StraightSamplesKeepOnlyTheirEnds) {
    auto r = Samples(
        50, [](double w) { return 3 + 0.5 * w; }, [](double w) { return 1 + 0.25 * w; });
    EXPECT_EQ(ReduceFrequencySamples(r, 1e-9), 2u);
    EXPECT_EQ(Omegas(r), (std::vector<double>{0, 49}));
}

TEST(ImpulseDirect, KinksInEitherPartAreKept) {
    auto re = Samples(
        21, [](double w) { return 1 + std::fabs(w - 5); }, [](double) { return 0.0; });
    EXPECT_EQ(ReduceFrequencySamples(re, 1e-9), 3u);
    EXPECT_EQ(Omegas(re), (std::vector<double>{0, 5, 20}));

    auto im = Samples(
        21, [](double) { return 1.0; }, [](double w) { return -1 - std::fabs(w - 12); });
    EXPECT_EQ(ReduceFrequencySamples(im, 1e-9), 3u);
    EXPECT_EQ(Omegas(im), (std::vector<double>{0, 12, 20}));
}

TEST(ImpulseDirect, ToleranceIsRelativeToLineAndSample) {
    // The middle sample lies 0.1 off the line through 10 and 10: it fits when
    // 0.1 <= tol * (10 + 10.1).
    std::vector<FrequencySample> r = {{10, 0, 0}, {10.1, 0, 1}, {10, 0, 2}};
    std::vector<FrequencySample> copy = r;
    EXPECT_EQ(ReduceFrequencySamples(r, 0.1 / 20.1 * 1.0001), 2u);
    EXPECT_EQ(ReduceFrequencySamples(copy, 0.1 / 20.1 * 0.9999), 3u);
}

TEST(ImpulseDirect, GroupDelayWrapsThePhaseStepOnlyInDouble) {
    // A step of 2.9 rad between 1 and 2 Hz: taken modulo pi it is 2.9 - pi.
    EXPECT_NEAR(GroupDelayBetween<B64>(0.0, 2.9, 1.0, 2.0), -(2.9 - kPi) / (2 * kPi), 1e-15);
    EXPECT_NEAR(GroupDelayBetween<B80>(0.0, 2.9, 1.0, 2.0), -2.9 / (2 * kPi), 1e-15);
    EXPECT_NEAR(GroupDelayBetween<B80>(0.5, 0.3, 10.0, 20.0), 0.2 / (2 * kPi * 10), 1e-15);
    EXPECT_EQ(GroupDelayBetween<B64>(0.0, 1.0, 5.0, 5.0), 0.0);
    EXPECT_EQ(GroupDelayBetween<B80>(0.0, 1.0, 5.0, 5.0), 0.0);
}

template <class T> using ImpulseDirectTyped = test_support::EachNumberType<T>;
TYPED_TEST_SUITE(ImpulseDirectTyped, test_support::NumberTypes);

TYPED_TEST(ImpulseDirectTyped, FirstOrderLowPass) {
    const double tau = 1e-3, tstop = 10e-3;
    const auto lowPass = [tau](double w) { return 1.0 / std::complex<double>(1.0, w * tau); };
    const std::vector<SamplePoint> h = IntegrateImpulseResponse<TypeParam>(lowPass, tstop, 1.0, 1e-3);
    ASSERT_EQ(h.size(), 1000u);
    EXPECT_EQ(h[0].x, 0.0);
    EXPECT_NEAR(h[1].x, tstop * 1e-4, 1e-18);
    EXPECT_NEAR(h.back().x, tstop * std::pow(10.0, 4.0 * 998 / 996 - 4), 1e-12);
    // exp(-t/tau)/tau: unit area, and the step response reaches 1 - 1/e at tau.
    EXPECT_NEAR(IntegralUpTo(h, h.back().x), 1 - std::exp(-h.back().x / tau), 1e-3);
    EXPECT_NEAR(IntegralUpTo(h, tau), 1 - std::exp(-1.0), 1e-3);
    // Away from the start the samples follow the exponential closely.
    for (std::size_t i = 200; i < h.size(); i += 100)
        EXPECT_NEAR(h[i].y * tau, std::exp(-h[i].x / tau), 2e-3) << "t = " << h[i].x;
}

} // namespace
