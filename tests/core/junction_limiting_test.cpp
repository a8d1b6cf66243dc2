// Newton-step limiters and Meyer capacitances against hand-worked values, in
// both number types; the two junction-limiter forms where they part ways; and
// the extended form's results to long double accuracy.
#include "engine/core/junction_limiting.h"
#include "tests/support/number_types.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

using namespace tarvex;

namespace {

using B64 = solver_traits::Binary64T;
using B80 = solver_traits::Binary80T;

template <class T> using Limiting = test_support::EachNumberType<T>;
TYPED_TEST_SUITE(Limiting, test_support::NumberTypes);

struct LimitCase {
    const char* what;
    long double vnew;
    long double vold;
    long double extra; // vto for the FET limiter
    long double expected;
};

// The byte is set exactly when the result moved, and a byte already set stays set.
template <class T, class F> void CheckLimiter(const LimitCase& c, F limit) {
    using R = RealOf<T>;
    std::uint8_t check = 0;
    const R got = limit(&check, R(c.vnew), R(c.vold), R(c.extra));
    EXPECT_NEAR(static_cast<double>(got), static_cast<double>(c.expected), 1e-12) << c.what;
    EXPECT_EQ(check, got != R(c.vnew) ? 1 : 0) << c.what;
    std::uint8_t already = 1;
    limit(&already, R(c.vnew), R(c.vold), R(c.extra));
    EXPECT_EQ(already, 1) << c.what;
}

TYPED_TEST(Limiting, LimvdsCapsStepsAroundTheKnee) {
    using T = TypeParam;
    const LimitCase cases[] = {
        {"low, rising far: capped at 4", 10, 1, 0, 4},
        {"low, rising a little", 2, 1, 0, 2},
        {"low, falling far: floor -0.5", -3, 1, 0, -0.5},
        {"low, falling a little", 0.2, 1, 0, 0.2},
        {"high, rising: 3*5+2 = 17", 30, 5, 0, 17},
        {"high, rising within 3*vold+2", 12, 5, 0, 12},
        {"high, falling below the knee: floor 2", 0, 5, 0, 2},
        {"high, falling below the knee but above 2", 3, 5, 0, 3},
        {"high, falling above the knee", 4, 5, 0, 4},
        {"at the knee counts as high: 3*3.5+2 = 12.5", 20, 3.5, 0, 12.5},
    };
    for (const LimitCase& c : cases)
        CheckLimiter<T>(
            c, [](std::uint8_t* k, auto vnew, auto vold, auto) { return DEVlimvds<T>(k, vnew, vold); });
}

TYPED_TEST(Limiting, FetlimFollowsTheThresholdRegions) {
    using T = TypeParam;
    // vto = 1 throughout: vtox = 4.5; vtsthi = |2(vold - 1)| + 2, vtstlo = vtsthi/2 + 2.
    const LimitCase cases[] = {
        // On (vold = 6): vtsthi = 12.
        {"on, falling within the on region", 5, 6, 1, 5},
        {"on, falling out of the on region: vto + 2", 2, 6, 1, 3},
        {"on, falling out of the on region to above vto + 2", 4, 6, 1, 4},
        {"on, rising by vtsthi or more: 6 + 12", 20, 6, 1, 18},
        {"on, rising less than vtsthi", 10, 6, 1, 10},
        // Middle (1 <= vold = 2 < 4.5).
        {"middle, falling far: vto - 0.5", 0, 2, 1, 0.5},
        {"middle, falling a little", 1.5, 2, 1, 1.5},
        {"middle, rising far: vto + 4", 7, 2, 1, 5},
        {"middle, rising a little", 3, 2, 1, 3},
        // Off (vold = 0): vtsthi = 4.
        {"off, rising past vto + 0.5", 5, 0, 1, 1.5},
        {"off, rising to below vto + 0.5", 1.2, 0, 1, 1.2},
        {"off, falling by more than vtsthi: 0 - 4", -5, 0, 1, -4},
        {"off, falling by less than vtsthi", -3, 0, 1, -3},
        // Off far below (vold = -10): vtsthi = 24.
        {"off far below, falling by 30: -10 - 24", -40, -10, 1, -34},
    };
    for (const LimitCase& c : cases)
        CheckLimiter<T>(c, [](std::uint8_t* k, auto vnew, auto vold, auto vto) {
            return DEVfetlim<T>(k, vnew, vold, vto);
        });
}

// vt = 0.025 (5·vt = 0.125), vcrit = 0.6 (0.6·vcrit = 0.36) unless the case says otherwise.
struct PnjCase {
    const char* what;
    long double vnew;
    long double vold;
    long double vcrit;
    long double expected64;
    long double expected80;
};

TYPED_TEST(Limiting, PnjlimHandValues) {
    using T = TypeParam;
    using R = RealOf<T>;
    const PnjCase cases[] = {
        // base = max(0.36, 0.5) = 0.5; arg = (2 - 0.5 - 0.125)/0.025 = 55;
        // 0.125 + 0.5 + 0.025·ln 56 = 0.7256337922683787.
        {"large forward step from above the knee", 2, 0.5, 0.6, 0.7256337922683787L, 0.7256337922683787L},
        // base = 0.36; arg = (1 - 0.36 - 0.125)/0.025 = 20.6; 0.485 + 0.025·ln 21.6 = 0.5618173328672530.
        {"large forward step from below the knee", 1, 0, 0.6, 0.5618173328672530L, 0.5618173328672530L},
        // arg = (0.4 - 0.36 - 0.125)/0.025 < 0: nothing to limit.
        {"forward step ending just past the knee", 0.4, 0, 0.6, 0.4, 0.4},
        {"step of less than 5·vt", 0.8, 0.7, 0.6, 0.8, 0.8},
        // Reverse from above vcrit: arg = (0.8 + 5 - 0.125)/0.025 = 227;
        // 0.8 - 0.025·ln 228 - 0.125 = 0.5392663592761390. The extended form leaves it.
        {"reverse step from above vcrit", -5, 0.8, 0.6, 0.5392663592761390L, -5},
        // arg = 24027: 0.675 - 0.025·ln 24028 = 0.4228256226007487; extended: 0.8 - 500.
        {"very large reverse step from above vcrit", -600, 0.8, 0.6, 0.4228256226007487L, -499.2L},
        {"below vcrit, reverse step beyond 500 V", -800, 0, 0.6, -500, -500},
        {"below vcrit, reverse step within 500 V", -300, 0, 0.6, -300, -300},
        {"forward step of 1000.3 V ending below the knee", 0.3, -1000, 0.6, -500, -500},
        {"vcrit of 0 never limits", 1000, 0, 0, 1000, 1000},
        {"negative vcrit never limits", -1000, 0.8, -1, -1000, -1000},
    };
    for (const PnjCase& c : cases) {
        const long double expected = T::kExtended ? c.expected80 : c.expected64;
        std::uint8_t check = 0;
        const R got = DEVpnjlim<T>(&check, R(c.vnew), R(c.vold), R(0.025L), R(c.vcrit));
        EXPECT_NEAR(static_cast<double>(got), static_cast<double>(expected), 1e-13) << c.what;
        EXPECT_EQ(check, got != R(c.vnew) ? 1 : 0) << c.what;
        std::uint8_t already = 1;
        DEVpnjlim<T>(&already, R(c.vnew), R(c.vold), R(0.025L), R(c.vcrit));
        EXPECT_EQ(already, 1) << c.what;
    }
}

TEST(LimitingPrecision, ExtendedPnjlimKeepsLongDoubleDigits) {
    // A result rounded through double would be off by up to 5.5e-17 here. (The
    // difference is taken in long double: EXPECT_NEAR compares doubles.)
    std::uint8_t check = 0;
    const long double forward = DEVpnjlim<B80>(&check, 2.0L, 0.5L, 0.025L, 0.6L);
    EXPECT_LT(std::fabs(forward - 0.725633792268378730834L), 2e-19L);
    const long double fromBelow = DEVpnjlim<B80>(&check, 1.0L, 0.0L, 0.025L, 0.6L);
    EXPECT_LT(std::fabs(fromBelow - 0.561817332867252982960L), 2e-19L);
}

struct MeyerCase {
    const char* what;
    long double vgs;
    long double vgd;
    long double capgs;
    long double capgd;
    long double capgb;
};

TYPED_TEST(Limiting, QmeyerInEachRegion) {
    using T = TypeParam;
    using R = RealOf<T>;
    // cox = 6e-15, phi = 0.6, von = 0, vdsat = 1: cox/2 = 3e-15, cox/3 = 2e-15.
    const MeyerCase cases[] = {
        {"accumulation", -0.8, -0.8, 0, 0, 3e-15},
        {"vgst exactly -phi", -0.6, -0.6, 0, 0, 3e-15},
        // capgb = 0.45·6e-15/(2·0.6) = 2.25e-15.
        {"depletion", -0.45, -0.45, 0, 0, 2.25e-15},
        // capgs = 2e-15 + (-0.15)·6e-15/0.9 = 1e-15; capgb = 0.15·6e-15/1.2 = 0.75e-15.
        {"weak inversion", -0.15, -0.15, 1e-15, 0, 0.75e-15},
        {"vgst exactly 0", 0, 0, 2e-15, 0, 0},
        {"saturation", 2, 0.5, 2e-15, 0, 0},
        {"vds exactly vdsat is saturated", 2, 1, 2e-15, 0, 0},
        // vds = 0.5: vddif = 1.5; capgs = (1 - 0.25/2.25)·2e-15 = 16/9·1e-15,
        // capgd = (1 - 1/2.25)·2e-15 = 10/9·1e-15.
        {"linear", 2, 1.5, 16e-15L / 9, 10e-15L / 9, 0},
        // vds = 0: vddif = 2; both (1 - 1/4)·2e-15 = 1.5e-15.
        {"linear at vds = 0", 2, 2, 1.5e-15, 1.5e-15, 0},
    };
    for (const MeyerCase& c : cases) {
        R gs = -1, gd = -1, gb = -1;
        DEVqmeyer<T>(&gs, &gd, &gb, R(c.vgs), R(c.vgd), R(0), R(1), R(0.6L), R(6e-15L));
        EXPECT_NEAR(static_cast<double>(gs), static_cast<double>(c.capgs), 1e-28) << c.what;
        EXPECT_NEAR(static_cast<double>(gd), static_cast<double>(c.capgd), 1e-28) << c.what;
        EXPECT_NEAR(static_cast<double>(gb), static_cast<double>(c.capgb), 1e-28) << c.what;
    }
}

} // namespace
