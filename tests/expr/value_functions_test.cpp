// Value functions of the function table against the documented values, in
// double precision and where the extended type has its own rules.
#include "engine/expr/value_functions.h"
#include "tests/expr/eval_checks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace tarvex;
using test_support::kNaN;
using B64 = solver_traits::Binary64T;
using B80 = solver_traits::Binary80T;

namespace {

const double kInf = std::numeric_limits<double>::infinity();

struct Unary {
    const char* label;
    // A plain function over double, so only Binary64T instances fit in these rows; the extended
    // ones work in long double and have tests of their own.
    double (*f)(double);
    double x;
    double expected;
};

} // namespace

TEST(ValueFunctions, UnaryRowsInDoublePrecision) {
    // The guarded functions continue along a tangent instead of overflowing. Beyond 54.7549 _exp
    // is a straight line of slope 6.022e23: at 60 it gives (60 - 54.7549 + 1) * 6.022e23 =
    // 3.76e24, while plain exp(800) is infinite. ln mirrors this near zero, which gives -54.7549 -
    // 1 = -55.7549 at 0 and a finite value at -1. Logic functions count only values above 0.5 as
    // true, so inv(0.5) is 1 and buf(0.5) is 0.
    const Unary cases[] = {
        {"ln(0)", PTln<B64>, 0, -55.7548999590509},
        {"ln(-1)", PTln<B64>, -1, -6.0221408570000075e+23},
        {"ln(e)", PTln<B64>, std::exp(1.0), 1},
        {"PTlogDer(0)", PTlogDer<B64>, 0, 6.0221408570000075e+23},
        {"PTlogDer(4)", PTlogDer<B64>, 4, 0.25},
        {"log10(1000)", PTlog10<B64>, 1000, std::log(1000.0) * 0.4342944819032518},
        {"_exp(60)", GuardedExp<B64>, 60, 3.7608872112651977e+24},
        {"_exp(1)", GuardedExp<B64>, 1, std::exp(1.0)},
        {"_dExp(60)", _dExp<B64>, 60, 6.0221408570000075e+23},
        {"exp(800)", PTexp<B64>, 800, kInf},
        {"atanh(1)", PTatanh<B64>, 1, 8.346573590337632},
        {"atanh(-1)", PTatanh<B64>, -1, -8.346573590337632},
        {"atanh(0.5)", PTatanh<B64>, 0.5, std::atanh(0.5)},
        {"acos(2)", PTacos<B64>, 2, 0},
        {"acos(-2)", PTacos<B64>, -2, 3.141592653589793},
        {"asin(1.5)", PTasin<B64>, 1.5, 1.5707963267948966},
        {"asin(-1.5)", PTasin<B64>, -1.5, -1.5707963267948966},
        {"acosh(0.5)", PTacosh<B64>, 0.5, 0},
        {"acosh(2)", PTacosh<B64>, 2, 1.3169578969248166},
        {"asinh(1)", PTasinh<B64>, 1, 0.881373587019543},
        {"sqrt(-4)", PTsqrt<B64>, -4, 0},
        {"sqrt(nan)", PTsqrt<B64>, kNaN, 0},
        {"PTdsqrt(0)", PTdsqrt<B64>, 0, 0},
        {"PTdsqrt(4)", PTdsqrt<B64>, 4, 0.25},
        {"int(-2.7)", PTint<B64>, -2.7, -2},
        {"int(1e300)", PTint<B64>, 1e300, 9.223372036854776e18},
        {"int(nan)", PTint<B64>, kNaN, 0},
        {"round(2.5)", PTround<B64>, 2.5, 3},
        {"round(-2.5)", PTround<B64>, -2.5, -3},
        {"round(-2.4)", PTround<B64>, -2.4, -2},
        {"inv(0.5)", PTinv<B64>, 0.5, 1},
        {"inv(nan)", PTinv<B64>, kNaN, 1},
        {"inv(0.6)", PTinv<B64>, 0.6, 0},
        {"buf(0.5)", PTbuf<B64>, 0.5, 0},
        {"u(0)", PTustep<B64>, 0, 0},
        {"u(1e-300)", PTustep<B64>, 1e-300, 1},
        {"sgn(nan)", PTsgn<B64>, kNaN, 0},
        {"sgn(-3)", PTsgn<B64>, -3, -1},
        {"uramp(-3)", PTuramp<B64>, -3, 0},
        {"uramp(2)", PTuramp<B64>, 2, 2},
        {"PTdtanh(0)", PTdtanh<B64>, 0, 1},
        {"PTdtanh(400)", PTdtanh<B64>, 400, 0},
        {"PTdatanh(2)", PTdatanh<B64>, 2,
         1 / (1 - (1 - 3.059023205018258e-07) * (1 - 3.059023205018258e-07))},
        {"_Sinh(100)", GuardedSinh<B64>, 100,
         ((100 - 54.7548999590509 + 1) * 6.0221408570000075e+23 - 0) / 2},
        {"_Cosh(1)", GuardedCosh<B64>, 1, std::cosh(1.0)},
    };
    // EXPECT_DOUBLE_EQ accepts equal infinities but fails on NaN, so a function that returns NaN
    // needs a check outside the table.
    for (const Unary& c : cases)
        EXPECT_DOUBLE_EQ(c.f(c.x), c.expected) << c.label;
}

TEST(ValueFunctions, UramprKeepsNaN) {
    // Unlike sqrt and sgn, which turn NaN into 0, the ramp hands it on.
    EXPECT_TRUE(std::isnan(PTuramp<B64>(kNaN)));
}

TEST(ValueFunctions, ExtendedLogarithmFloor) {
    // The extended type has a floor instead of the tangent: ln(0) is the logarithm of 1e-100, or
    // -100 * 2.302585 = -230.2585, and log10(0) is accordingly -100.
    EXPECT_NEAR(static_cast<double>(PTln<B80>(0)), -230.25850929940458, 1e-12);
    // On the floor the logarithm is constant, so its derivative is 0, where the double type gives
    // the tangent slope 6.022e23.
    EXPECT_EQ(PTlogDer<B80>(0), 0.0L);
    EXPECT_EQ(PTlogDer<B80>(4), 0.25L);
    EXPECT_NEAR(static_cast<double>(PTlog10<B80>(0)), -100, 1e-12);
    EXPECT_EQ(PTlog10Der<B80>(0), 0.0L);
    // The floor does not swallow NaN.
    EXPECT_TRUE(std::isnan(PTln<B80>(std::numeric_limits<long double>::quiet_NaN())));
    // Both types hold the same guard constants, so the continued atanh agrees.
    EXPECT_NEAR(static_cast<double>(PTatanh<B80>(1)), 8.346573590337632, 1e-14);
    EXPECT_EQ(GuardConstants<B80>::E, static_cast<long double>(GuardConstants<B64>::E));
}

TEST(ValueFunctions, Powers) {
    struct Case {
        const char* label;
        double (*f)(double, double);
        double a, b, expected;
    };
    // A negative base needs a whole exponent: (-2)^3 is -8, but (-8)^(1/3) is 0 and not -2. The
    // exponent 3e9 is whole yet outside the 32-bit range, and gives 0 too. pwr uses the magnitude
    // of the base and pwrs puts its sign back, except that a zero exponent gives +1 here.
    const Case cases[] = {
        {"pow(-8,1/3)", SafePow<B64>, -8, 1.0 / 3, 0},
        {"pow(-2,3)", SafePow<B64>, -2, 3, -8},
        {"pow(0,0)", SafePow<B64>, 0, 0, 1},
        {"pow(nan,0)", SafePow<B64>, kNaN, 0, 1},
        {"pow(-2,3e9)", SafePow<B64>, -2, 3e9, 0},
        {"pow(2,0.5)", SafePow<B64>, 2, 0.5, std::sqrt(2.0)},
        {"pow(0,-1)", SafePow<B64>, 0, -1, kInf},
        {"pwr(-4,0.5)", PTpwr<B64>, -4, 0.5, 2},
        {"pwr(-4,0)", PTpwr<B64>, -4, 0, 1},
        {"pwrs(-4,0.5)", PTpwrs<B64>, -4, 0.5, -2},
        {"pwrs(-3,0)", PTpwrs<B64>, -3, 0, 1},
        {"hypot(3,4)", PThypot<B64>, 3, 4, 5},
        {"min(nan,2)", PTmin<B64>, kNaN, 2, 2},
        {"max(1,2)", PTmax<B64>, 1, 2, 2},
        {"atan2(1,-1)", PTatan2<B64>, 1, -1, std::atan2(1.0, -1.0)},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(c.f(c.a, c.b), c.expected) << c.label;
    // The second operand comes out, as it does for min(nan, 2) = 2 above; the position of the NaN
    // therefore matters.
    EXPECT_TRUE(std::isnan(PTmax<B64>(1, kNaN)));
}

TEST(ValueFunctions, ExtendedPowerRules) {
    // With a zero exponent the extended type keeps the sign of the base, so the result is -1 where
    // the double type gives 1.
    EXPECT_EQ(PTpwrs<B80>(-3, 0), -1.0L);
    EXPECT_EQ(PTpwrs<B80>(-4, 0.5L), -2.0L);
    // Zero to a negative power is 0 in the extended type, for pwr as well, while pwr in double
    // gives infinity.
    EXPECT_EQ(PTpwrs<B80>(0, -0.5L), 0.0L);
    EXPECT_EQ(PTpwr<B80>(0, -0.5L), 0.0L);
    EXPECT_EQ(PTpwr<B64>(0, -0.5), kInf);
    EXPECT_EQ(PTpwr<B80>(-4, 0.5L), 2.0L);
}

TEST(ValueFunctions, LimitsAndSelection) {
    // The two limits may come in either order: 3, 1 and 1, 3 span the same range.
    EXPECT_EQ(PTlimit<B64>(5, 3, 1), 3);
    EXPECT_EQ(PTlimit<B64>(0, 3, 1), 1);
    EXPECT_EQ(PTlimit<B64>(2, 1, 3), 2);
    // x below the limits: the derivative of the lower limit (b when a > b).
    EXPECT_EQ(PTlimDer6<B64>(0, 3, 1, 10, 20, 30), 30);
    EXPECT_EQ(PTlimDer6<B64>(0, 1, 3, 10, 20, 30), 20);
    // The last three arguments belong to x, the first limit and the second limit in that order.
    // Here x = 5 lies above the upper limit 3, which comes first, so 20 is chosen; x = 2 lies
    // inside and gives 10.
    EXPECT_EQ(PTlimDer6<B64>(5, 3, 1, 10, 20, 30), 20);
    EXPECT_EQ(PTlimDer6<B64>(2, 3, 1, 10, 20, 30), 10);
    EXPECT_EQ(PTlimDer4<B64>(2, 3, 1, 10, 0, 0), 10);
    EXPECT_EQ(PTlimDer4<B64>(4, 3, 1, 10, 0, 0), 0);
    // Exactly 0.5 counts as false and selects the last argument, the same threshold as in inv and
    // buf.
    EXPECT_EQ(PTif<B64>(0.5, 1, 2), 2);
    EXPECT_EQ(PTif<B64>(0.6, 1, 2), 1);
    for (double x : {-1.0, 0.5, 0.9})
        EXPECT_EQ(PTuplim<B64>(x, 1, 0.1), x);
    // Above pos - z the result bends towards pos with slope 1 at the joint.
    EXPECT_NEAR(PTuplim<B64>(0.9 + 1e-7, 1, 0.1), 0.9 + 1e-7, 1e-12);
    // The bend starts at 1 - 0.1 = 0.9, so x = 1 is one width z past the joint and gives 1 - 0.1 *
    // exp(-1) = 0.9632.
    EXPECT_DOUBLE_EQ(PTuplim<B64>(1.0, 1, 0.1), 1 - 0.1 * std::exp(-1.0));
    EXPECT_NEAR(PTuplim<B64>(5, 1, 0.1), 1.0, 1e-15);
    // The lower limit mirrors the upper one. Its joint is at 0 + 0.1, and that point itself still
    // passes unchanged.
    for (double x : {0.1, 2.0})
        EXPECT_EQ(PTdnlim<B64>(x, 0, 0.1), x);
    EXPECT_DOUBLE_EQ(PTdnlim<B64>(0, 0, 0.1), 0.1 * std::exp(-1.0));
    EXPECT_NEAR(PTdnlim<B64>(-5, 0, 0.1), 0.0, 1e-15);
}

TEST(ValueFunctions, Atan2Derivative) {
    // d/dt atan2(y, x) = (x dy - y dx) / (x^2 + y^2)
    EXPECT_DOUBLE_EQ(PTatan2Der<B64>(1, 2, 3, 4), (2 * 3 - 1 * 4) / 5.0);
    // At the origin the denominator is 0, and the result is defined as 0 instead of NaN.
    EXPECT_EQ(PTatan2Der<B64>(0, 0, 3, 4), 0);
    // x = 0 alone is no special case: (0 * 3 - 2 * 4) / 4 = -2.
    EXPECT_EQ(PTatan2Der<B64>(2, 0, 3, 4), -2);
}

TEST(ValueFunctions, RoundToNearestInt) {
    // Halves go away from zero on both sides, so -2.5 becomes -3 and not -2.
    EXPECT_EQ(RoundToNearestInt(2.5), 3);
    EXPECT_EQ(RoundToNearestInt(-2.5), -3);
    // Values outside the 64-bit range stop at its ends and NaN becomes 0, cases in which a plain
    // conversion to an integer is undefined.
    EXPECT_EQ(RoundToNearestInt(1e300), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(RoundToNearestInt(-1e300), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(RoundToNearestInt(kNaN), 0);
}
