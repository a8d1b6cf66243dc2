// Hash-based and C-library random numbers. The byte table is filled at compile
// time by a fixed generator; its length is a prime so that the lanes of
// neighbouring quotients mix well.
#include "engine/expr/random_functions.h"

#include "engine/expr/expr_state.h"
#include "engine/expr/value_functions.h"

#include <cmath>
#include <cstdlib>

namespace tarvex {

namespace {

// Two separate paths produce numbers here. On the hash path an argument becomes an unsigned
// integer, HashRandomIndex mixes table bytes chosen by its base-kTableSize quotients, and the
// result is scaled to a fraction; PTrandom and PTwhite join the fractions of two neighbouring
// integers with Blend. This path keeps no state, so call order does not matter. On the other path
// UniformDraw advances the C library generator and GaussianDeviate also keeps a spare in
// ExprCommonState, so there the order of calls decides the results.
constexpr std::size_t kTableSize = RandomByteTableSize;

constexpr std::array<std::uint8_t, kTableSize> MakeByteTable() {
    std::array<std::uint8_t, kTableSize> t{};
    std::uint64_t s = 0x9E3779B97F4A7C15ull;
    for (std::size_t i = 0; i < kTableSize; ++i) {
        s += 0x9E3779B97F4A7C15ull;
        std::uint64_t z = s;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        z ^= z >> 31;
        t[i] = static_cast<std::uint8_t>(z >> 56);
    }
    return t;
}

constexpr std::array<std::uint8_t, kTableSize> kBytes = MakeByteTable();

constexpr std::uint64_t kPow1 = kTableSize;
constexpr std::uint64_t kPow2 = kPow1 * kTableSize;
constexpr std::uint64_t kPow3 = kPow2 * kTableSize;
constexpr std::uint64_t kPow4 = kPow3 * kTableSize;
constexpr std::uint64_t kPow5 = kPow4 * kTableSize;
// A kPow5 that wrapped in its last multiplication would give a quotient below kTableSize.
static_assert(kPow5 / kPow4 == kTableSize, "M^5 must fit in 64 bits");

std::uint8_t RotateLeft(std::uint8_t b, int n) {
    return static_cast<std::uint8_t>((b << n) | (b >> (8 - n)));
}
std::uint8_t SwapBitPairs(std::uint8_t b) {
    return static_cast<std::uint8_t>(((b & 0x55) << 1) | ((b & 0xAA) >> 1));
}
std::uint8_t ReverseNibbles(std::uint8_t b) {
    // Bits 0<->3 and 1<->2 in each half-byte.
    return static_cast<std::uint8_t>(((b & 0x11) << 3) | ((b & 0x22) << 1) | ((b & 0x44) >> 1) |
                                     ((b & 0x88) >> 3));
}
std::uint8_t SwapNibbles(std::uint8_t b) {
    return static_cast<std::uint8_t>((b << 4) | (b >> 4));
}

// HashRandomIndex passes i from 1 to 5, so each quotient gets its own bit permutation and equal
// table bytes from two quotients need not cancel in the XOR.
std::uint8_t Transform(int i, std::uint8_t b) {
    if (i <= 3) return RotateLeft(b, i);
    if (i == 4) return SwapBitPairs(b);
    return ReverseNibbles(b);
}

std::uint64_t TruncateToUint64(long double x) {
    if (!(x >= 1)) return 0; // below 1, negative and NaN
    // Saturates, because converting a floating value beyond the integer range is undefined.
    if (x >= 18446744073709551615.0L) return ~std::uint64_t{0};
    return static_cast<std::uint64_t>(x);
}

// The C library generator as a number in [0, 1].
double UniformDraw() {
    return static_cast<double>(std::rand()) / 2147483647.0;
}

} // namespace

const std::array<std::uint8_t, RandomByteTableSize> RandomByteTable = kBytes;

double HashRandomIndex(std::uint64_t n) {
    if (n == 0) return 0.5;
    // Dividing n by rising powers gives quotients that fall strictly until they reach 0, so only 0
    // can repeat.
    const std::uint64_t q[6] = {n, n / kPow1, n / kPow2, n / kPow3, n / kPow4, n / kPow5};
    std::uint8_t lane[4];
    for (int j = 0; j < 4; ++j)
        lane[j] = kBytes[(q[0] % kTableSize + j) % kTableSize];
    for (int i = 1; i <= 5; ++i) {
        bool seen = false;
        for (int k = 0; k < i; ++k)
            seen = seen || q[k] == q[i];
        // Repeated zeros are mixed once. For n = 5 the quotients are 5, 0, 0, 0, 0, 0: the lanes
        // start from bytes 5 to 8, take bytes 0 to 3 rotated by one, and i = 2 to 5 are skipped.
        if (seen) continue;
        for (int j = 0; j < 4; ++j)
            lane[j] ^= Transform(i, kBytes[(q[i] % kTableSize + j) % kTableSize]);
    }
    const std::uint32_t r = (std::uint32_t{SwapNibbles(lane[0])} << 24) |
                            (std::uint32_t{SwapNibbles(lane[1])} << 16) |
                            (std::uint32_t{SwapNibbles(lane[2])} << 8) | std::uint32_t{SwapNibbles(lane[3])};
    // The factor is 2^-32, so r = 0x80000000 gives 0.5 and the largest r stays below 1.
    return static_cast<double>(r) * 2.3283064365386963e-10;
}

double HashRandom(double x) {
    return HashRandomIndex(TruncateToUint64(x));
}

template <class T> RealOf<T> PTrand(RealOf<T> x) {
    return static_cast<RealOf<T>>(HashRandomIndex(TruncateToUint64(x)));
}

namespace {

// The hash at an integer n: negative integers hash as 0.
template <class R> R HashAt(std::int64_t n) {
    return static_cast<R>(HashRandomIndex(n < 0 ? 0 : static_cast<std::uint64_t>(n)));
}

// The cubic blend between a = hash(n) and b = hash(m) at distance t from their
// midpoint, the transition spanning |c| on each side of it.
template <class R> R Blend(R a, R b, R t, R c) {
    // With these coefficients the cubic equals b at t = c and a at t = -c, with zero slope at both
    // ends.
    const R h = (b - a) / 2;
    const R k = R(-0.5) * h / (c * c * c);
    return (a + b) / 2 + t * (k * t * t + R(1.5) * h / c);
}

} // namespace

template <class T> RealOf<T> PTrandom(RealOf<T> x) {
    using R = RealOf<T>;
    const std::int64_t n = TruncateToInt64(x < 0 ? x - R(0.5) : x + R(0.5));
    const R d = x - static_cast<R>(n);
    // The plateau ends where the blend begins: |d| = 0.125 means |t| = 0.375, where Blend returns
    // the hash of n with zero slope.
    if (std::fabs(d) <= R(0.125)) return HashAt<R>(n);
    const std::int64_t m = d < 0 ? n - 1 : n + 1;
    const R t = x - (static_cast<R>(n) + static_cast<R>(m)) / 2;
    // The sign of c puts n's value on the side x lies on. For x = 2.7, n = 3, m = 2 and t = 0.2,
    // so c = -0.375 and hash(3) is reached at t = 0.375.
    const R c = t > 0 ? R(-0.375) : R(0.375);
    return Blend(HashAt<R>(n), HashAt<R>(m), t, c);
}

template <class T> RealOf<T> PTwhite(RealOf<T> x) {
    using R = RealOf<T>;
    const std::int64_t n = TruncateToInt64(x < 0 ? x - R(0.5) : x + R(0.5));
    const R d = x - static_cast<R>(n);
    // Blend would return the same value at an integer; this saves the second hash.
    if (d == 0) return HashAt<R>(n) - R(0.5);
    const std::int64_t m = d < 0 ? n - 1 : n + 1;
    const R t = x - (static_cast<R>(n) + static_cast<R>(m)) / 2;
    const R c = t > 0 ? R(-0.5) : R(0.5);
    return Blend(HashAt<R>(n), HashAt<R>(m), t, c) - R(0.5);
}

double GaussianDeviate(ExprCommonState& g) {
    if (g.gaussSpareValid) {
        g.gaussSpareValid = 0;
        return g.gaussSpare;
    }
    double u1, u2, s;
    do {
        u1 = 2.0 * UniformDraw() - 1.0;
        u2 = 2.0 * UniformDraw() - 1.0;
        s = u1 * u1 + u2 * u2;
    } while (!(s > 0 && s < 1));
    const double f = std::sqrt(-2.0 * std::log(s) / s);
    g.gaussSpare = u1 * f;
    g.gaussSpareValid = 1;
    return u2 * f;
}

double DeckFlat(double x) {
    return (x + x) * (UniformDraw() - 0.5);
}

double DeckGauss(ExprCommonState& g, double x) {
    return x * GaussianDeviate(g);
}

double DeckMc(double x, double tolerance) {
    // For x = 100 and tolerance 0.05 a draw of 1 gives 10 * 0.5 + 100 = 105.
    return (x * tolerance + x * tolerance) * (UniformDraw() - 0.5) + x;
}

#define TARVEX_RANDOM_FUNCTIONS(T)                                                                           \
    template RealOf<T> PTrand<T>(RealOf<T>);                                                                 \
    template RealOf<T> PTrandom<T>(RealOf<T>);                                                               \
    template RealOf<T> PTwhite<T>(RealOf<T>);

TARVEX_RANDOM_FUNCTIONS(solver_traits::Binary64T)
TARVEX_RANDOM_FUNCTIONS(solver_traits::Binary80T)

} // namespace tarvex
