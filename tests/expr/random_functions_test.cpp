// Hash-based random rows (staircase, smoothed and centred forms) and the
// C-library draws of the deck functions.
#include "engine/expr/random_functions.h"
#include "engine/netlist/solver_globals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>

using namespace tarvex;
using B64 = solver_traits::Binary64T;
using B80 = solver_traits::Binary80T;

TEST(RandomFunctions, RandIsAStaircaseOfTheIntegerPart) {
    // None of these has a positive integer part to hash, so the result is the fixed 0.5. NaN must
    // be caught before any conversion to an integer, which would be undefined.
    for (double x : {0.3, 0.0, -7.0, std::numeric_limits<double>::quiet_NaN()})
        EXPECT_EQ(PTrand<B64>(x), 0.5);
    EXPECT_EQ(PTrand<B64>(5.2), PTrand<B64>(5.0));
    EXPECT_EQ(PTrand<B64>(5.9), PTrand<B64>(5.0));
    EXPECT_NE(PTrand<B64>(5.0), PTrand<B64>(6.0));
    // Both arguments lie beyond the 64-bit range, the second being 2^64 itself, so they saturate
    // to one index. Infinity shows that this index is the one with all bits set.
    EXPECT_EQ(HashRandom(1e30), HashRandom(1.8446744073709552e19));
    EXPECT_EQ(HashRandom(std::numeric_limits<double>::infinity()), HashRandomIndex(~std::uint64_t{0}));
    EXPECT_EQ(static_cast<double>(PTrand<B80>(123456.7L)), PTrand<B64>(123456.0));
}

TEST(RandomFunctions, RandValuesAreSpreadOverTheUnitInterval) {
    int low = 0, high = 0;
    double sum = 0;
    for (int k = 1; k <= 20000; ++k) {
        // The indices are evenly spaced multiples, so the hash itself has to break up a regular
        // pattern.
        const double v = HashRandomIndex(static_cast<std::uint64_t>(k) * 7919u);
        ASSERT_GE(v, 0.0);
        ASSERT_LT(v, 1.0);
        sum += v;
        low += v < 0.1;
        high += v >= 0.9;
    }
    EXPECT_NEAR(sum / 20000, 0.5, 0.01);
    // A tenth of 20000 draws is 2000, with a standard deviation near 42, so 200 is a wide margin.
    // The indices are fixed, so each run gives the same counts.
    EXPECT_NEAR(low, 2000, 200);
    EXPECT_NEAR(high, 2000, 200);
}

TEST(RandomFunctions, RandomAndWhiteBlendNeighbours) {
    EXPECT_EQ(PTrandom<B64>(3.1), PTrand<B64>(3));
    EXPECT_DOUBLE_EQ(PTrandom<B64>(3.5), (PTrand<B64>(3) + PTrand<B64>(4)) / 2);
    EXPECT_NEAR(PTrandom<B64>(2.5 + 1e-12), PTrandom<B64>(2.5 - 1e-12), 1e-10);
    // The transition starts with zero slope at an eighth of a unit past the integer
    EXPECT_EQ(PTrandom<B64>(3.125), PTrand<B64>(3));
    // A linear start would move the value by roughly 1e-9 here, far above the 1e-15 allowed; a
    // quadratic one moves it by about 1e-18.
    EXPECT_NEAR(PTrandom<B64>(3.125 + 1e-9), PTrand<B64>(3), 1e-15);
    EXPECT_EQ(PTwhite<B64>(3), PTrand<B64>(3) - 0.5);
    EXPECT_DOUBLE_EQ(PTwhite<B64>(3.5), (PTrand<B64>(3) + PTrand<B64>(4)) / 2 - 0.5);
    EXPECT_NEAR(PTwhite<B64>(4 - 1e-9), PTwhite<B64>(4), 1e-8);
    for (double x = 0; x < 50; x += 0.37) {
        EXPECT_GE(PTrandom<B64>(x), 0.0);
        EXPECT_LT(PTrandom<B64>(x), 1.0);
        EXPECT_GE(PTwhite<B64>(x), -0.5);
        EXPECT_LT(PTwhite<B64>(x), 0.5);
    }
}

TEST(RandomFunctions, GaussianDeviatesComeInPairs) {
    SolverGlobals<B64> g;
    // Clearing the flag forces the next call to draw a new pair instead of returning a stored
    // value.
    g.gaussSpareValid = 0;
    std::srand(12345);
    const double first = DeckGauss(g, 1);
    EXPECT_EQ(g.gaussSpareValid, 1);
    const double spare = g.gaussSpare;
    // The second value uses no draw: the generator state is unchanged by it.
    const int nextDraw = std::rand();
    std::srand(12345);
    EXPECT_EQ(DeckGauss(g, 1), spare); // the spare left from before comes first
    g.gaussSpareValid = 0;
    std::srand(12345);
    // Doubling is exact in binary, so plain equality holds. The spare is kept unscaled: the next
    // call, with scale 1, returns it without the factor 2.
    EXPECT_EQ(DeckGauss(g, 2), 2 * first);
    EXPECT_EQ(DeckGauss(g, 1), spare);
    EXPECT_EQ(std::rand(), nextDraw);
}

TEST(RandomFunctions, DeckFunctionRanges) {
    std::srand(7);
    EXPECT_EQ(DeckFlat(0), 0);
    for (int i = 0; i < 1000; ++i) {
        // The second argument is a relative tolerance: 10 * (1 - 0.1) = 9 and 10 * (1 + 0.1) = 11.
        const double m = DeckMc(10, 0.1);
        EXPECT_GE(m, 9.0);
        EXPECT_LE(m, 11.0);
        const double f = DeckFlat(2);
        EXPECT_GE(f, -2.0);
        EXPECT_LE(f, 2.0);
    }
    EXPECT_TRUE(std::isnan(DeckFlat(std::numeric_limits<double>::quiet_NaN())));
}
