// Complex arithmetic against closed forms: Smith division, scaled magnitude,
// principal roots and logarithms, inverse functions, powers and the row dispatch.
#include "engine/core/math_constants.h"
#include "engine/expr/complex_math.h"
#include "engine/expr/function_table.h"
#include "engine/netlist/solver_globals.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace tarvex;
using B64 = solver_traits::Binary64T;
using B80 = solver_traits::Binary80T;
using C = ComplexValue<B64>;

namespace {

// The tolerance is absolute, not relative. A tolerance of 0 demands equality in both parts, and a
// NaN fails at any tolerance, which is why BothNaN exists.
void ExpectNear(const C& got, double re, double im, double tol = 1e-14) {
    EXPECT_NEAR(got.re, re, tol);
    EXPECT_NEAR(got.im, im, tol);
}

bool BothNaN(const C& z) {
    return std::isnan(z.re) && std::isnan(z.im);
}

} // namespace

TEST(ComplexMath, Division) {
    // Division by zero is expected to give NaN in both parts, not infinity and not an exception.
    EXPECT_TRUE(BothNaN(ComplexDivide<B64>({1, 0}, {0, 0})));
    ExpectNear(ComplexDivide<B64>({1, 1}, {1, 1}), 1, 0, 0);
    ExpectNear(ComplexDivide<B64>({1, 0}, {0, 2}), 0, -0.5, 0);
    // (3+4i)/(1-2i) = (3+4i)(1+2i)/5 = (-5+10i)/5
    ExpectNear(ComplexDivide<B64>({3, 4}, {1, -2}), -1, 2);
    ExpectNear(ComplexMultiply<B64>({3, 4}, {1, -2}), 11, -2, 0);
}

// Squaring the parts directly would overflow: 1e200 squared is 1e400, beyond the double range of
// about 1.8e308. The magnitude has to be formed by scaling.
TEST(ComplexMath, MagnitudeStaysFiniteForHugeParts) {
    ExpectNear(ComplexAbs<B64>({3, 4}), 5, 0, 0);
    EXPECT_EQ(ComplexAbs<B64>({1e200, 1e200}).re, 1.4142135623730951e200);
    EXPECT_EQ(ComplexAbs<B64>({1e300, -1e300}).re, 1.4142135623730951e300);
    EXPECT_EQ(ComplexAbs<B64>({0, -7}).re, 7);
    const ComplexValue<B80> big = ComplexAbs<B80>({1e4000L, 1e4000L});
    EXPECT_TRUE(std::isfinite(big.re));
    // The quotient is taken in long double before the cast, since 1e4000 itself does not fit in a
    // double.
    EXPECT_NEAR(static_cast<double>(big.re / 1e4000L), std::sqrt(2.0), 1e-15);
}

TEST(ComplexMath, RootsAndLogarithms) {
    ExpectNear(ComplexSqrt<B64>({-4, 0}), 0, 2, 0);
    ExpectNear(ComplexSqrt<B64>({0, 2}), 1, 1);
    // A negative real number gives its real cube root, -2, and not the principal one, 1 + i sqrt
    // 3. For 8i below, the angle is a third of pi/2, that is pi/6.
    ExpectNear(ComplexCbrt<B64>({-8, 0}), -2, 0);
    const C c = ComplexCbrt<B64>({0, 8});
    EXPECT_NEAR(ComplexAbs(c).re, 2, 1e-14);
    EXPECT_NEAR(std::atan2(c.im, c.re), kPi / 6, 1e-14);
    ExpectNear(ComplexLog<B64>({-1, 0}), 0, kPi, 0);
    // The logarithm of zero is minus infinity with a zero angle, without an error.
    const C l0 = ComplexLog<B64>({0, 0});
    EXPECT_EQ(l0.re, -INFINITY);
    EXPECT_EQ(l0.im, 0);
    ExpectNear(ComplexLog10<B64>({100, 0}), 2, 0);
    // Decibels are 20 log10 of the argument, so 10 gives 20; the next line goes back, 10^(20/20) =
    // 10, with a wider tolerance.
    ExpectNear(ComplexDecibel<B64>({10, 0}), 20, 0);
    ExpectNear(ComplexFromDecibel<B64>({20, 0}), 10, 0, 1e-13);
}

TEST(ComplexMath, TrigonometricAndHyperbolic) {
    // sin(1+2i) = sin 1 cosh 2 + i cos 1 sinh 2
    ExpectNear(ComplexSin<B64>({1, 2}), std::sin(1.0) * std::cosh(2.0), std::cos(1.0) * std::sinh(2.0));
    ExpectNear(ComplexCos<B64>({1, 2}), std::cos(1.0) * std::cosh(2.0), -std::sin(1.0) * std::sinh(2.0));
    ExpectNear(ComplexSinh<B64>({1, 2}), std::sinh(1.0) * std::cos(2.0), std::cosh(1.0) * std::sin(2.0));
    ExpectNear(ComplexCosh<B64>({1, 2}), std::cosh(1.0) * std::cos(2.0), std::sinh(1.0) * std::sin(2.0));
    // The tolerance of 0 below requires the tangent to agree exactly with the sine divided by the
    // cosine, not merely to approximate it.
    const C t = ComplexTan<B64>({1, 2});
    const C q = ComplexDivide(ComplexSin<B64>({1, 2}), ComplexCos<B64>({1, 2}));
    ExpectNear(t, q.re, q.im, 0);
    ExpectNear(ComplexTanh<B64>({0.5, 0}), std::tanh(0.5), 0, 0);
    ExpectNear(ComplexExp<B64>({0, kPi}), -1, 0);
    // Plain e^60 would be about 1.14e26, so the guarded form grows more slowly here. The tolerance
    // of 1e10 looks large but is only about 3e-15 of the value.
    ExpectNear(ComplexGuardedExp<B64>({60, 0}), 3.7608872112651977e+24, 0, 1e10);
}

TEST(ComplexMath, InverseFunctions) {
    // atanh has a pole at 1, yet a finite value is expected here.
    ExpectNear(ComplexAtanh<B64>({1, 0}), 8.346573590337632, 0);
    // atanh(2) = 0.5 ln((1+2)/(1-2)); Smith's quotient is (-3, -0), whose angle is -pi.
    ExpectNear(ComplexAtanh<B64>({2, 0}), 0.5 * std::log(3.0), -0.5 * kPi);
    ExpectNear(ComplexAcos<B64>({2, 0}), 0, -1.3169578969248166);
    ExpectNear(ComplexAcos<B64>({0.5, 0}), std::acos(0.5), 0, 0);
    // asin(2) = pi/2 - i ln(2 + sqrt 3) by this branch: asinh(2i) rotated by -i.
    const C s = ComplexAsin<B64>({2, 0});
    EXPECT_NEAR(s.re, kPi / 2, 1e-14);
    // Only the size of the imaginary part is compared; its sign is left open.
    EXPECT_NEAR(std::fabs(s.im), std::log(2 + std::sqrt(3.0)), 1e-14);
    // atan(i/2) = i atanh(1/2)
    ExpectNear(ComplexAtan<B64>({0, 0.5}), 0, std::atanh(0.5));
    ExpectNear(ComplexAsinh<B64>({0, 0.5}), 0, std::asin(0.5));
    ExpectNear(ComplexSquare<B64>({1, 2}), -3, 4, 0);
}

// The exponent is the first argument and the base the second: ({3, 0}, {1, 1}) is (1+i)^3 = -2+2i,
// and ({-2, 0}, {1, 1}) is 1/(2i) = -0.5i. A zero base gives 1 for exponent 0, zero for exponent 2
// and NaN for exponent 0.5.
TEST(ComplexMath, Powers) {
    ExpectNear(ComplexPow<B64>({0, 0}, {0, 0}), 1, 0, 0);
    ExpectNear(ComplexPow<B64>({2, 0}, {0, 1}), -1, 0, 0);
    ExpectNear(ComplexPow<B64>({-1, 0}, {0, 2}), 0, -0.5, 0);
    ExpectNear(ComplexPow<B64>({0.5, 0}, {-4, 0}), 0, 2);
    EXPECT_TRUE(BothNaN(ComplexPow<B64>({0.5, 0}, {0, 0})));
    ExpectNear(ComplexPow<B64>({2, 0}, {0, 0}), 0, 0, 0);
    ExpectNear(ComplexPow<B64>({3, 0}, {1, 1}), -2, 2, 0);
    ExpectNear(ComplexPow<B64>({-2, 0}, {1, 1}), 0, -0.5, 0);
    // An exponent near 2^31 ends quickly once the product is zero.
    ExpectNear(ComplexPow<B64>({2147483647, 0}, {0.5, 0}), 0, 0, 0);
}

TEST(ComplexMath, ApplyComplexFunction) {
    SolverGlobals<B64> g;
    const FunctionTableRow<B64>* rows = FunctionTable<B64>();
    // The index found is used on the table without a check, so the names passed here must be ones
    // the table holds.
    const auto fn = [&](const wchar_t* n) { return rows[FindFunctionRowByName<B64>(n)].function; };
    // The operand is passed as separate real and imaginary parts. For -2+5i, sgn looks at the real
    // part only and gives -1+0i.
    ExpectNear(ApplyComplexFunction<B64>(g, fn(L"sgn"), -2, 5), -1, 0, 0);
    ExpectNear(ApplyComplexFunction<B64>(g, fn(L"exp"), 0, kPi), -1, 0);
    // For min the call returns zero instead of raising an error, unlike ddt and the null function
    // below.
    ExpectNear(ApplyComplexFunction<B64>(g, fn(L"min"), 3, 5), 0, 0, 0);
    ExpectNear(ApplyComplexFunction<B64>(g, fn(L"-"), 3, 5), -3, -5, 0);
    try {
        ApplyComplexFunction<B64>(g, EraseValueFunction(&ComplexAbs<B64>), 1, 0);
        // Reached only if nothing was thrown; FAIL then records the failure and leaves the test.
        FAIL() << "no error";
    } catch (const TarvexError& e) {
        EXPECT_NE(e.message().find(L"Internal Error 128"), std::wstring::npos);
    }
    EXPECT_THROW(ApplyComplexFunction<B64>(g, fn(L"ddt"), 1, 0), TarvexError);
    EXPECT_THROW(ApplyComplexFunction<B64>(g, nullptr, 1, 0), TarvexError);
}

TEST(ComplexMath, ExtendedPrecision) {
    const ComplexValue<B80> z = ComplexDivide<B80>({1, 0}, {0, 3});
    EXPECT_EQ(z.re, 0.0L);
    // The constant is divided in long double, so a quotient computed in double would not be equal.
    EXPECT_EQ(z.im, -1.0L / 3);
    const ComplexValue<B80> s = ComplexSqrt<B80>({-4, 0});
    EXPECT_EQ(s.im, 2.0L);
}
