// The white-noise table: Ran1's sequence is fixed by its seed and uniform in
// [0, 1); the table is band-limited to n / (2 oversample) and its RMS follows
// from Parseval: uniform samples of variance 1/12, a fraction 1/(2 os) of the
// spectrum kept on one side, half of that power in the real part.
#include "engine/core/fft_any_length.h"
#include "engine/core/solver_traits.h"
#include "engine/expr/white_noise_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

namespace tarvex {
namespace {

TEST(Ran1, SameSeedSameSequenceAndReseedingRestarts) {
    Ran1State a, b;
    std::vector<float> first;
    first.push_back(Ran1(a, -7));
    for (int i = 0; i < 200; ++i)
        first.push_back(Ran1(a, 0));
    EXPECT_EQ(Ran1(b, -7), first[0]);
    for (int i = 1; i <= 200; ++i)
        EXPECT_EQ(Ran1(b, 0), first[static_cast<std::size_t>(i)]) << i;
    // A negative seed re-initialises a used generator; a positive one continues.
    EXPECT_EQ(Ran1(a, -7), first[0]);
    EXPECT_EQ(Ran1(a, 5), first[1]);
    // Another seed, another sequence.
    Ran1State c;
    Ran1(c, -8);
    int same = 0;
    for (int i = 1; i <= 50; ++i)
        same += Ran1(c, 0) == first[static_cast<std::size_t>(i)];
    EXPECT_LT(same, 3);
}

TEST(Ran1, UniformInTheUnitInterval) {
    Ran1State s;
    Ran1(s, -12345);
    constexpr int kCount = 200000;
    int bins[10] = {};
    double sum = 0.0;
    for (int i = 0; i < kCount; ++i) {
        const float v = Ran1(s, 0);
        ASSERT_GE(v, 0.0f);
        ASSERT_LT(v, 1.0f);
        sum += v;
        ++bins[static_cast<int>(v * 10)];
    }
    EXPECT_NEAR(sum / kCount, 0.5, 0.005);
    for (int b : bins)
        EXPECT_NEAR(b, kCount / 10, kCount / 100); // within 10% of the expected count
}

TEST(Ran1, LargeSeedsDoNotOverflow) {
    Ran1State s;
    const float v = Ran1(s, -2147483647 - 1);
    EXPECT_GE(v, 0.0f);
    EXPECT_LT(v, 1.0f);
    Ran1State first;
    const float w = Ran1(first, 2147483647); // a positive seed on the first call initialises too
    EXPECT_GE(w, 0.0f);
    EXPECT_LT(w, 1.0f);
}

template <class T> struct WhiteNoise : ::testing::Test {};
using Types = ::testing::Types<solver_traits::Binary64T, solver_traits::Binary80T>;
TYPED_TEST_SUITE(WhiteNoise, Types);

TYPED_TEST(WhiteNoise, SameArgumentSameTable) {
    std::vector<double> a, b, c;
    WhiteNoiseTable<TypeParam>(a, 256, 4, 3.7);
    WhiteNoiseTable<TypeParam>(b, 256, 4, -3.2); // |x| truncated: the same seed
    WhiteNoiseTable<TypeParam>(c, 256, 4, 4.0);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    // A seed of 0 restarts as well.
    std::vector<double> z1, z2;
    WhiteNoiseTable<TypeParam>(z1, 64, 4, 0.4);
    WhiteNoiseTable<TypeParam>(z2, 64, 4, 0.0);
    EXPECT_EQ(z1, z2);
}

TYPED_TEST(WhiteNoise, SpectrumAboveTheBandIsEmpty) {
    const std::size_t n = 1024;
    std::vector<double> table;
    WhiteNoiseTable<TypeParam>(table, n, 4, 11.0);
    ASSERT_EQ(table.size(), n);
    std::vector<std::complex<double>> spectrum(table.begin(), table.end());
    ComplexFFT<TypeParam>(spectrum.data(), 0, n);
    // A real table: bins 128 ... 1024 - 128 hold nothing (the mirror of the cleared half).
    double inBand = 0.0;
    for (std::size_t k = 0; k < n; ++k) {
        if (k >= 128 && k <= n - 128)
            EXPECT_LT(std::abs(spectrum[k]), 1e-11) << k;
        else
            inBand = std::max(inBand, std::abs(spectrum[k]));
    }
    EXPECT_GT(inBand, 0.1);
}

TYPED_TEST(WhiteNoise, RmsFollowsTheKeptBandwidth) {
    const std::size_t n = 8192;
    for (std::uint64_t oversample : {1u, 4u}) {
        std::vector<double> table;
        WhiteNoiseTable<TypeParam>(table, n, oversample, 99.0);
        double power = 0.0;
        for (double v : table)
            power += v * v;
        const double rms = std::sqrt(power / n);
        const double expect = std::sqrt(1.0 / (48.0 * static_cast<double>(oversample)));
        EXPECT_NEAR(rms, expect, 0.06 * expect) << oversample;
    }
}

TYPED_TEST(WhiteNoise, DegenerateSizes) {
    std::vector<double> table{1.0, 2.0};
    WhiteNoiseTable<TypeParam>(table, 1, 4, 5.0);
    ASSERT_EQ(table.size(), 1u);
    EXPECT_EQ(table[0], 0.0); // c = 0: every bin is cleared
    WhiteNoiseTable<TypeParam>(table, 16, 0, 5.0);
    for (double v : table)
        EXPECT_EQ(v, 0.0);
    WhiteNoiseTable<TypeParam>(table, 0, 4, 5.0);
    EXPECT_TRUE(table.empty());
}

} // namespace
} // namespace tarvex
