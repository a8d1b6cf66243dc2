// The unwrapped exp and log give the standard calls' results to the bit,
// across the range the device loads reach and at its edges (overflow to
// infinity, underflow to zero and through the subnormals, poles, NaN).
#include "engine/core/libm_quiet.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

using namespace tarvex;

namespace {

std::uint64_t Bits(double x) {
    std::uint64_t b;
    std::memcpy(&b, &x, sizeof b);
    return b;
}

std::vector<double> Arguments() {
    constexpr double kInf = std::numeric_limits<double>::infinity();
    std::vector<double> xs = {0.0,    -0.0,    1.0,     -1.0,  0.5,    -39.5, -40.0,      1e-300,
                              -745.2, -745.13, -708.4,  709.7, 709.79, 710.0, 1e-320,     -1e-320,
                              kInf,   -kInf,   std::numeric_limits<double>::quiet_NaN(), 0.33};
    // A sweep of the junction and depletion arguments, in steps that are not
    // round numbers so that the table's every interval is met.
    for (double x = -800.0; x < 800.0; x += 0.0731) xs.push_back(x);
    for (double a = 1e-6; a < 50.0; a *= 1.0137) xs.push_back(a);
    return xs;
}

TEST(LibmQuiet, ExpAndLogKeepTheStandardCallsBits) {
    for (const double x : Arguments()) {
        EXPECT_EQ(Bits(ExpQuiet(x)), Bits(std::exp(x))) << "exp " << x;
        EXPECT_EQ(Bits(LogQuiet(x)), Bits(std::log(x))) << "log " << x;
    }
}

TEST(LibmQuiet, LongDoubleTakesTheStandardCalls) {
    const long double x = 0.7L;
    EXPECT_EQ(ExpQuiet(x), std::exp(x));
    EXPECT_EQ(LogQuiet(x), std::log(x));
    // Around the point where the extended exponential rounds to zero: the
    // shortcut to zero must not start above it.
    for (const long double y : {-11355.0L, -11398.0L, -11399.4L, -11399.6L, -11400.0L, -11401.0L, -20000.0L,
                                -std::numeric_limits<long double>::infinity()}) {
        EXPECT_EQ(ExpQuiet(y), std::exp(y)) << static_cast<double>(y);
        EXPECT_EQ(std::signbit(ExpQuiet(y)), std::signbit(std::exp(y)));
    }
}

} // namespace
