// The any-length transform against the direct sum, on lengths that exercise
// each kind of pass: radix 4, a lone radix 2, 3, 5, primes and their mixtures,
// large primes through the chirp convolution.
#include "engine/core/fft_any_length.h"
#include "engine/core/solver_traits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

namespace tarvex {
namespace {

using Cd = std::complex<double>;

std::vector<Cd> Signal(std::size_t n) {
    std::vector<Cd> x(n);
    for (std::size_t i = 0; i < n; ++i)
        x[i] = {std::sin(0.37 * static_cast<double>(i * i) + 1.0),
                std::cos(1.3 * static_cast<double>(i)) - 0.2};
    return x;
}

// X[k] = sum x[m] e^(sign j 2pi k m / n), accumulated in long double over a
// table of the n roots of unity.
std::vector<Cd> DirectDft(const std::vector<Cd>& x, double sign) {
    const std::size_t n = x.size();
    std::vector<long double> c(n), s(n);
    for (std::size_t i = 0; i < n; ++i) {
        const long double a = sign * 2 * std::numbers::pi_v<long double> * static_cast<long double>(i) /
                              static_cast<long double>(n);
        c[i] = std::cos(a);
        s[i] = std::sin(a);
    }
    std::vector<Cd> out(n);
    for (std::size_t k = 0; k < n; ++k) {
        long double re = 0, im = 0;
        for (std::size_t m = 0; m < n; ++m) {
            const std::size_t i = (k * m) % n;
            re += x[m].real() * c[i] - x[m].imag() * s[i];
            im += x[m].real() * s[i] + x[m].imag() * c[i];
        }
        out[k] = {static_cast<double>(re), static_cast<double>(im)};
    }
    return out;
}

template <class T> struct FftTest : ::testing::Test {};
using Types = ::testing::Types<solver_traits::Binary64T, solver_traits::Binary80T>;
TYPED_TEST_SUITE(FftTest, Types);

TYPED_TEST(FftTest, MatchesTheDirectSumForwardAndInverse) {
    // 1009 and 2 * 3 * 67 hold a prime factor large enough for the chirp convolution.
    for (std::size_t n : {2u, 3u, 4u, 5u, 7u, 8u, 12u, 48u, 50u, 97u, 210u, 1000u, 2048u, 1009u, 402u}) {
        const std::vector<Cd> x = Signal(n);
        std::vector<Cd> forward = x;
        ComplexFFT<TypeParam>(forward.data(), 0, n);
        const std::vector<Cd> expectForward = DirectDft(x, -1.0);
        std::vector<Cd> inverse = x;
        ComplexFFT<TypeParam>(inverse.data(), 1, n);
        const std::vector<Cd> expectInverse = DirectDft(x, 1.0);
        const double tol = 1e-11 * static_cast<double>(n);
        for (std::size_t k = 0; k < n; ++k) {
            EXPECT_NEAR(forward[k].real(), expectForward[k].real(), tol) << "n=" << n << " k=" << k;
            EXPECT_NEAR(forward[k].imag(), expectForward[k].imag(), tol) << "n=" << n << " k=" << k;
            EXPECT_NEAR(inverse[k].real(), expectInverse[k].real() / static_cast<double>(n), tol / n)
                << "n=" << n << " k=" << k;
            EXPECT_NEAR(inverse[k].imag(), expectInverse[k].imag() / static_cast<double>(n), tol / n)
                << "n=" << n << " k=" << k;
        }
    }
}

TYPED_TEST(FftTest, ForwardThenInverseReturnsTheInput) {
    // 3 * 5 * 7 * 11 * 13 * 2: every kind of pass in one length, with 1024-step twiddle restarts.
    const std::size_t n = 30030;
    const std::vector<Cd> x = Signal(n);
    std::vector<Cd> y = x;
    ComplexFFT<TypeParam>(y.data(), 0, n);
    ComplexFFT<TypeParam>(y.data(), 1, n);
    for (std::size_t i = 0; i < n; ++i)
        ASSERT_NEAR(std::abs(y[i] - x[i]), 0.0, 1e-11) << i;
}

// A large prime length costs about what a power of two near it does, not its square.
TYPED_TEST(FftTest, LargePrimeLengthsRoundTrip) {
    const std::size_t n = 100003;
    const std::vector<Cd> x = Signal(n);
    std::vector<Cd> y = x;
    ComplexFFT<TypeParam>(y.data(), 0, n);
    ComplexFFT<TypeParam>(y.data(), 1, n);
    for (std::size_t i = 0; i < n; ++i)
        ASSERT_NEAR(std::abs(y[i] - x[i]), 0.0, 1e-9) << i;
}

TYPED_TEST(FftTest, LengthOneAndZeroLeaveTheDataAlone) {
    Cd one{3.0, -2.0};
    ComplexFFT<TypeParam>(&one, 0, 1);
    EXPECT_EQ(one, Cd(3.0, -2.0));
    ComplexFFT<TypeParam>(&one, 1, 1);
    EXPECT_EQ(one, Cd(3.0, -2.0));
    ComplexFFT<TypeParam>(&one, 0, 0);
    EXPECT_EQ(one, Cd(3.0, -2.0));
}

TYPED_TEST(FftTest, AToneLandsInItsBin) {
    // cos(2pi 5 m / n): half of n in bins 5 and n - 5, nothing elsewhere. 67 * 71
    // puts a chirp-convolution pass before another one.
    for (std::size_t n : {40u, 4757u}) {
        std::vector<Cd> x(n);
        for (std::size_t m = 0; m < n; ++m)
            x[m] = std::cos(2 * std::numbers::pi * 5.0 * static_cast<double>(m) / static_cast<double>(n));
        ComplexFFT<TypeParam>(x.data(), 0, n);
        const double tol = 1e-12 * static_cast<double>(n);
        for (std::size_t k = 0; k < n; ++k) {
            const double expect = (k == 5 || k == n - 5) ? static_cast<double>(n) / 2 : 0.0;
            ASSERT_NEAR(x[k].real(), expect, tol) << "n=" << n << " k=" << k;
            ASSERT_NEAR(x[k].imag(), 0.0, tol) << "n=" << n << " k=" << k;
        }
    }
}

} // namespace
} // namespace tarvex
