// The impulse-response helpers against closed forms: cosine and sine
// differences by the product identities in extended precision (also far past
// any 32-bit multiple of 2 pi), phase delays by hand, the band search over a
// response with sharp edges, and the thinning of lines and corners.
#include "engine/core/impulse_numeric.h"
#include "engine/core/math_constants.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace tarvex {
namespace {

// cos a - cos b = -2 sin((a+b)/2) sin((a-b)/2), exact to long double.
double CosDiffRef(double a, double b) {
    const long double la = a, lb = b;
    return static_cast<double>(-2 * std::sin((la + lb) / 2) * std::sin((la - lb) / 2));
}

double SinDiffRef(double a, double b) {
    const long double la = a, lb = b;
    return static_cast<double>(2 * std::cos((la + lb) / 2) * std::sin((la - lb) / 2));
}

TEST(ImpulseNumeric, CosDifferenceMatchesTheProductForm) {
    struct Case {
        double a, b, relTol;
    };
    const Case cases[] = {
        {0.3, 1.2, 1e-14},
        {-2.0, 3.0, 1e-14},
        {0.01, 0.011, 1e-13},                    // series branch
        {0.01 + 2 * kPi, 0.011 + 2 * kPi, 1e-9}, // the same, one turn up
        {-0.015, 0.019, 1e-13},                  // series across 0
        {100.0, 100.5, 1e-13},
        {1e9, 1e9 + 0.25, 1e-8},
    };
    for (const Case& c : cases) {
        const double expect = CosDiffRef(c.a, c.b);
        EXPECT_NEAR(CosDifference(c.a, c.b), expect, c.relTol * std::fabs(expect)) << c.a << " " << c.b;
    }
}

TEST(ImpulseNumeric, CosDifferenceOneTurnApartAgrees) {
    EXPECT_NEAR(CosDifference(0.01 + 2 * kPi, 0.011 + 2 * kPi), CosDifference(0.01, 0.011), 1e-12);
}

TEST(ImpulseNumeric, CosDifferenceFarBeyondAThirtyTwoBitMultiple) {
    // omega t near 6e12: the multiple of 2 pi is about 1e12.
    for (double a : {6e12, -6e12, 6.283185307e12, 3e13}) {
        for (double d : {0.5, 2.0, 1000.0}) {
            const long double la = a, lb = a + d;
            const double expect = static_cast<double>(std::cos(la) - std::cos(lb));
            EXPECT_NEAR(CosDifference(a, a + d), expect, 1e-5) << a << " " << d;
        }
    }
    // Beyond any useful precision the result is still a difference of cosines.
    const double huge = CosDifference(1e300, -1e300);
    EXPECT_LE(std::fabs(huge), 2.0);
    EXPECT_TRUE(std::isnan(CosDifference(NAN, 1.0)));
}

TEST(ImpulseNumeric, SinDifferenceBranches) {
    EXPECT_NEAR(SinDifference(0.5, 0.2), SinDiffRef(0.5, 0.2), 1e-15);
    EXPECT_NEAR(SinDifference(3.0, 1.0), SinDiffRef(3.0, 1.0), 1e-14);
    EXPECT_NEAR(SinDifference(-7.0, 40.0), SinDiffRef(-7.0, 40.0), 1e-14);
    EXPECT_NEAR(SinDifference(5e8, 5e8 + 0.1), SinDiffRef(5e8, 5e8 + 0.1), 1e-8);
    EXPECT_EQ(SinDifference(2.0, 2.0), 0.0);
    EXPECT_EQ(SinDifference(2e9, 0.0), 0.0); // only a is tested against the limit
}

TEST(ImpulseNumeric, WeightedCosDifference) {
    struct Case {
        double A, x, B, y;
    };
    const Case cases[] = {
        {2.0, 0.001, 3.0, 0.002}, {5.0, -0.004, 5.0, 0.0045}, {1.5, 1.0, 0.5, 2.0}, {7.0, 0.001, 1.0, 0.3}};
    for (const Case& c : cases) {
        const long double expect =
            c.A * std::cos(static_cast<long double>(c.x)) - c.B * std::cos(static_cast<long double>(c.y));
        EXPECT_NEAR(WeightedCosDifference(c.A, c.x, c.B, c.y), static_cast<double>(expect),
                    1e-15 * (c.A + c.B));
    }
    // Equal weights and nearly equal small arguments: the series keeps the digits.
    const double expect = CosDiffRef(0.001, 0.0011) * 4.0;
    EXPECT_NEAR(WeightedCosDifference(4.0, 0.001, 4.0, 0.0011), expect, 1e-12 * std::fabs(expect));
}

TEST(ImpulseNumeric, PhaseSlopeDelay) {
    EXPECT_NEAR(PhaseSlopeDelay(0.0, -0.1, 1.0, 2.0), 0.1 / (2 * kPi), 1e-15);
    EXPECT_NEAR(PhaseSlopeDelay(0.0, 2.9, 1.0, 2.0), -(2.9 - kPi) / (2 * kPi), 1e-15);
    EXPECT_NEAR(PhaseSlopeDelay(0.0, -2.9, 1.0, 2.0), -(-2.9 + kPi) / (2 * kPi), 1e-15);
    EXPECT_NEAR(PhaseSlopeDelay(1.0, 1.0 - 0.2 + 3 * kPi, 10.0, 20.0), 0.2 / (2 * kPi) / 10.0, 1e-15);
    EXPECT_EQ(PhaseSlopeDelay(0.0, 1.0, 5.0, 5.0), 0.0);
}

// A response of 0 dB inside [lo, hi] and -20 dB outside.
struct Box {
    double lo, hi;
};
void BoxResponse(const void* source, double omega, double* re, double* im) {
    const Box& box = *static_cast<const Box*>(source);
    const double f = omega / (2 * kPi);
    *re = (f >= box.lo && f <= box.hi) ? 1.0 : 0.1;
    *im = 0.0;
}

TEST(ImpulseNumeric, FindTableBandWalksToTheSixDecibelEdges) {
    const double table[] = {0, -20, 0, 100, 0, 0, 1000, -40, 0};
    const Box box{50, 200};
    double upper = 0, width = 0, peak = 0;
    EXPECT_TRUE(FindTableBand(table, 9, BoxResponse, &box, &upper, &width, &peak));
    EXPECT_EQ(upper, 1000.0);
    EXPECT_EQ(peak, 100.0);
    // Up: 100 * 1.01^70 is the first step past 200; down: 100 * 0.99^69 the first below 50.
    EXPECT_NEAR(width, 100 * std::pow(1.01, 70) - 100 * std::pow(0.99, 69), 1e-9);
}

TEST(ImpulseNumeric, FindTableBandFromAPeakAtZero) {
    const double table[] = {0, 0, 0, 10, -3, 0, 20, -50, 0};
    const Box box{0, 5};
    double upper = 0, width = 0, peak = 0;
    EXPECT_TRUE(FindTableBand(table, 9, BoxResponse, &box, &upper, &width, &peak));
    EXPECT_EQ(peak, 0.0);
    // Up from 0.1 * 10 Hz to the first step past 5 Hz; down takes one step and stays at 0.
    EXPECT_NEAR(width, std::pow(1.01, 162), 1e-9);
}

TEST(ImpulseNumeric, FindTableBandReachingTheTop) {
    const double table[] = {0, 0, 0, 10, 0, 0, 20, 0, 0};
    const Box box{0, 1e9};
    double upper = 0, width = 0, peak = 0;
    EXPECT_FALSE(FindTableBand(table, 9, BoxResponse, &box, &upper, &width, &peak));
    EXPECT_EQ(upper, 20.0);
    EXPECT_GE(width, 20.0);
}

std::vector<SamplePoint> Line(std::size_t n, double slope, double offset) {
    std::vector<SamplePoint> p(n);
    for (std::size_t i = 0; i < n; ++i)
        p[i] = {static_cast<double>(i), offset + slope * static_cast<double>(i)};
    return p;
}

TEST(ImpulseNumeric, SegmentFitsTolerance) {
    std::vector<SamplePoint> p = Line(10, 0.5, 1.0);
    EXPECT_TRUE(SegmentFits(&p[0], &p[9], 0.0, 1e-12));
    EXPECT_TRUE(SegmentFits(&p[3], &p[4], 0.0, 0.0)); // nothing between
    p[4].y += 0.1;
    // tolerance = rtol * max(|1|, |5.5|) + atol
    EXPECT_FALSE(SegmentFits(&p[0], &p[9], 0.01, 0.04));
    EXPECT_TRUE(SegmentFits(&p[0], &p[9], 0.01, 0.046));
    EXPECT_TRUE(SegmentFits(&p[5], &p[9], 0.0, 0.0));
}

TEST(ImpulseNumeric, SegmentFitsSkipsAheadOnLongSegments) {
    // More than 128 points apart: after point 1 every fourth point is tested
    // while more than 16 remain, so point 3 is never looked at and point 5 is.
    std::vector<SamplePoint> p = Line(200, 1.0, 0.0);
    p[3].y += 5.0;
    EXPECT_TRUE(SegmentFits(&p[0], &p[199], 0.0, 1e-9));
    p[5].y += 5.0;
    EXPECT_FALSE(SegmentFits(&p[0], &p[199], 0.0, 1e-9));
    // Near the end every point is tested again.
    std::vector<SamplePoint> q = Line(200, 1.0, 0.0);
    q[196].y += 5.0;
    EXPECT_FALSE(SegmentFits(&q[0], &q[199], 0.0, 1e-9));
}

std::vector<double> Pairs(const std::vector<double>& ys) {
    std::vector<double> s;
    for (double y : ys) {
        s.push_back(y);
        s.push_back(-99.0); // the second of each pair is not used
    }
    return s;
}

TEST(ImpulseNumeric, ThinCurveLeavesTheEndsOfAStraightLine) {
    std::vector<double> ys(1000);
    for (std::size_t i = 0; i < ys.size(); ++i)
        ys[i] = 2.0 - 0.001 * static_cast<double>(i);
    const std::vector<double> samples = Pairs(ys);
    std::vector<SamplePoint> out;
    ThinCurve(out, samples.data(), ys.size(), 0.5, 1e-6, 1e-9);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].x, 0.0);
    EXPECT_EQ(out[0].y, 2.0);
    EXPECT_EQ(out[1].x, 999 * 0.5);
    EXPECT_EQ(out[1].y, ys[999]);
}

TEST(ImpulseNumeric, ThinCurveSegmentsAreAtMostTenThousandPointsLong) {
    const std::vector<double> samples = Pairs(std::vector<double>(25000, 1.0));
    std::vector<SamplePoint> out;
    ThinCurve(out, samples.data(), 25000, 1.0, 0.0, 1e-12);
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(out[0].x, 0.0);
    EXPECT_EQ(out[1].x, 9999.0);
    EXPECT_EQ(out[2].x, 19998.0);
    EXPECT_EQ(out[3].x, 24999.0);
}

TEST(ImpulseNumeric, ThinCurveKeepsACorner) {
    std::vector<double> ys(101);
    for (std::size_t i = 0; i < ys.size(); ++i)
        ys[i] = std::fabs(static_cast<double>(i) - 50.0);
    const std::vector<double> samples = Pairs(ys);
    std::vector<SamplePoint> out;
    ThinCurve(out, samples.data(), ys.size(), 1.0, 0.0, 1e-9);
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[1].x, 50.0);
    EXPECT_EQ(out[1].y, 0.0);
    EXPECT_EQ(out[2].x, 100.0);
}

TEST(ImpulseNumeric, ThinCurveOfTwoPointsIsUnchanged) {
    const std::vector<double> samples = Pairs({3.0, 4.0});
    std::vector<SamplePoint> out;
    ThinCurve(out, samples.data(), 2, 0.25, 0.1, 0.1);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[1].x, 0.25);
    EXPECT_EQ(out[1].y, 4.0);
}

} // namespace
} // namespace tarvex
