// Values of complex waveform expressions against hand calculations: operator
// precedence, folding, the function table in degree and radian mode, numbers
// with scale letters, imaginary and unit suffixes, and the name binding of
// voltages, currents, device quantities and two-port parameters.
#include "engine/core/math_constants.h"
#include "tests/waveform/data/wave_expr_sets.h"
#include "waveform/data/cplx_expression.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

using namespace tarvex;
using namespace tarvex::test_support;

namespace {

// Compiles expressions against a small AC set and compares the results with values worked out by
// hand. Most tests hand a list of cases to the fixture, which compiles each text afresh, evaluates
// it at a chosen row or with no row at all, and checks both parts of the complex result. Folding
// is checked on the printed tree instead, because a folded and an unfolded tree may evaluate
// alike. Tests that change a setting do so on the fixture's variables before the first compile.
struct ValueCase {
    const wchar_t* text;
    Cplx value;
};

class CplxValues : public ::testing::Test {
protected:
    // The value at row p (null row: constants only), or a failure naming the message.
    Cplx ValueAt(const wchar_t* text, int p = -1) {
        CCplxExpression e(&ac.vars);
        const std::wstring error = e.Compile(text, &ac.set, false);
        // An ASSERT cannot be used in a function that returns a value. After a failed compile the
        // evaluation below gives NaN, so the caller's comparison fails too.
        EXPECT_EQ(error, L"") << text;
        return e.EvalAt(p < 0 ? nullptr : ac.Row(static_cast<std::size_t>(p)), 0);
    }
    std::wstring Tree(const wchar_t* text) {
        CCplxExpression e(&ac.vars);
        const std::wstring error = e.Compile(text, &ac.set, false);
        EXPECT_EQ(error, L"") << text;
        return e.TreeText();
    }
    void ExpectCases(const std::vector<ValueCase>& cases, int row = -1) {
        for (const ValueCase& c : cases) {
            const Cplx v = ValueAt(c.text, row);
            // The tolerance is absolute near zero and relative for large values: 1e-12 around 0,
            // about 1e-9 around 1000.
            EXPECT_NEAR(v.real(), c.value.real(), 1e-12 * (1 + std::abs(c.value.real()))) << c.text;
            EXPECT_NEAR(v.imag(), c.value.imag(), 1e-12 * (1 + std::abs(c.value.imag()))) << c.text;
        }
    }
    AcSet ac;
};

// The expected values tell the groupings apart: 2^3^2 is 2^9 = 512, where grouping from the left
// would give 64, and 10-4-3 is 3, where grouping from the right would give 9.
TEST_F(CplxValues, OperatorsBindAsTheTableSays) {
    ExpectCases({
        {L"-2^2", 4.0},    // the prefix minus binds tighter than ^
        {L"2^3^2", 512.0}, // ^ is right-associative
        {L"2**3", 8.0},
        {L"10-4-3", 3.0}, // left-associative
        {L"12/3/2", 2.0},
        {L"1+2*3", 7.0},
        {L"{1+2}*3", 9.0}, // braces group like parentheses
        {L"(1+2)*3", 9.0},
        {L"- -3", 3.0},
        {L"+5", 5.0},
        {L"3 \u2212 2", 1.0}, // U+2212 between blanks is a minus
        {L"2^-1", 0.5},
    });
}

TEST_F(CplxValues, ConstantPartsFoldWhileTheTreeIsBuilt) {
    EXPECT_EQ(Tree(L"2*pi"), L"6.283185307179586");
    // A zero factor on either side removes the column from the tree, so the data are not read at
    // all.
    EXPECT_EQ(Tree(L"0*V(a)"), L"0");
    EXPECT_EQ(Tree(L"V(a)*0"), L"0");
    // Powers of 0.5 and 2 turn into sqrt and square nodes, and pow() with a constant exponent
    // takes the same route as ^.
    EXPECT_EQ(Tree(L"V(a)^0.5"), L"sqrt(var(1))");
    EXPECT_EQ(Tree(L"V(a)^2"), L"square(var(1))");
    EXPECT_EQ(Tree(L"V(a)^1"), L"var(1)");
    EXPECT_EQ(Tree(L"V(a)^0"), L"1");
    EXPECT_EQ(Tree(L"pow(V(a),2)"), L"square(var(1))");
    EXPECT_EQ(Tree(L"1*V(a)+0"), L"var(1)");
    EXPECT_EQ(Tree(L"0-V(a)"), L"-(var(1))");
    EXPECT_EQ(Tree(L"V(a)/1"), L"var(1)");
    EXPECT_EQ(Tree(L"-V(a)*V(b)"), L"(-(var(1))*var(2))");
    // The constant operand folds although its neighbour depends on data. The digits are those of
    // the double-precision sine of 30 degrees.
    EXPECT_EQ(Tree(L"sin(30)+V(a)"), L"(0.49999999999999994+var(1))");
}

TEST_F(CplxValues, FunctionsInDegreeMode) {
    ExpectCases({
        {L"sin(90)", 1.0},
        {L"cos(180)", -1.0},
        {L"tan(45)", 1.0},
        {L"asin(1)", 90.0},
        {L"arcsin(1)", 90.0},
        {L"acos(0)", 90.0},
        {L"atan(1)", 45.0},
        {L"arctan(1)", 45.0},
        {L"ph(-1)", 180.0},
        {L"ph(i)", 90.0},
    });
}

TEST_F(CplxValues, FunctionsInRadianMode) {
    // Has to precede the cases, which compile with a pointer to these variables.
    ac.vars.RadianMeasure = 1;
    ExpectCases({
        {L"ph(-1)", kPi},
        {L"sin(pi/2)", 1.0},
        {L"asin(1)", kPi / 2},
        {L"atan(1)", kPi / 4},
    });
}

// Some entries settle a choice of meaning: log is the natural logarithm, db is 20 times the
// decimal one, cbrt(-27) takes the real root -3, and sqrt(-4) moves to the imaginary axis instead
// of failing.
TEST_F(CplxValues, TheRestOfTheTableIgnoresTheAngleSetting) {
    ExpectCases({
        {L"sqrt(-4)", {0.0, 2.0}},
        {L"sqrt(4)", 2.0},
        {L"ln(-1)", {0.0, kPi}},
        {L"log(e)", 1.0},
        {L"log10(1000)", 3.0},
        {L"exp(0)", 1.0},
        {L"db(10)", 20.0},
        {L"invdb(20)", 10.0},
        {L"abs(3+4i)", 5.0},
        {L"mag(-3-4i)", 5.0},
        {L"re(3+4i)", 3.0},
        {L"im(3+4i)", 4.0},
        {L"conj(3+4i)", {3.0, -4.0}},
        {L"square(1+i)", {0.0, 2.0}},
        {L"cbrt(-27)", -3.0},
        {L"cosh(0)", 1.0},
        {L"sinh(0)", 0.0},
        {L"tanh(0)", 0.0},
        {L"asinh(0)", 0.0},
        {L"acosh(1)", 0.0},
        {L"atanh(0)", 0.0},
        {L"pow(2,10)", 1024.0},
        {L"i*i", -1.0},
    });
}

// In 2.5ki the scale letter comes first and the i still makes the number imaginary, 2500i. In 3k4
// the letter doubles as the decimal point, 3.4k, and r in 4r7 does so without scaling.
TEST_F(CplxValues, NumbersWithScaleLettersImaginaryAndUnitSuffixes) {
    ExpectCases({
        {L"5i", {0.0, 5.0}},
        {L"2.5ki", {0.0, 2500.0}},
        {L"1e3i", 1000.0}, // the i after an exponent is unit text
        {L"1e3", 1000.0},
        {L"10kHz", 10000.0},
        {L"1.5meg", 1.5e6},
        {L"2mil", 5.08e-5},
        {L"4.7u", 4.7e-6},
        {L"4.7\u00B5", 4.7e-6},
        {L"10mV", 0.01},
        {L"5V", 5.0},
        {L"50%", 0.5},
        {L"1e-3", 0.001},
        {L"1E+2", 100.0},
        {L".5", 0.5},
        {L"3k4", 3400.0},
        {L"4r7", 4.7},
    });
}

TEST_F(CplxValues, ThreeKFourNotationFollowsTheSetting) {
    ac.vars.accept3K4 = 0;
    ExpectCases({{L"3k4", 3000.0}});
    // 4r7 is now an error, so it is compiled directly; ValueAt would count the message as a
    // failure.
    CCplxExpression e(&ac.vars);
    EXPECT_EQ(e.Compile(L"4r7", &ac.set, false), L"-- Syntax Error --\n4r7\u00AB\u00BB");
}

TEST_F(CplxValues, NamedConstantsAndFrequencies) {
    ExpectCases({{L"e", 2.718281828459045}, {L"pi", kPi}, {L"k", 1.3806503e-23}, {L"q", 1.602176462e-19}});
    // Row 1 lies at 2 Hz, so the angular frequency is 2*pi*2. The constants above need no row.
    ExpectCases({{L"freq", 2.0}, {L"frequency", 2.0}, {L"w", 4 * kPi}, {L"omega", 4 * kPi}}, 1);
}

// At row 1 V(a) is 3-1i and V(b) is 1+1i, so V(a,b) is 2-2i, the same as the written difference.
// @0 means the current run and is accepted even though this set has no steps.
TEST_F(CplxValues, NamesBindToTheColumnsOfTheRow) {
    ExpectCases(
        {
            {L"V(a)", {3.0, -1.0}},
            {L"v( A )", {3.0, -1.0}}, // node names are trimmed and compared without case
            {L"V(a,b)", {2.0, -2.0}},
            {L"V(a)-V(b)", {2.0, -2.0}},
            {L"V(0,a)", {-3.0, 1.0}}, // ground on either side reads as 0 V
            {L"V(a,0)", {3.0, -1.0}},
            {L"V(a, gnd)", {3.0, -1.0}},
            {L"V(0)", 0.0},
            {L"V(0,0)", 0.0},
            {L"I(R1)", 0.002},
            {L"i(r1)*1k", 2.0},
            {L"Ib(Q1)", 2e-6},
            {L"Vbe(Q1)", 0.66},
            {L"S21(v1)", {0.2, 0.1}},
            {L"V(out)/V(a)", Cplx(0.25, 0.5) / Cplx(3.0, -1.0)},
            {L"V(out)@0", {0.25, 0.5}},
        },
        1);
}

TEST_F(CplxValues, ANullRowReadsDataAsZero) {
    // The derivative also has to cope with the missing row and contributes 0.
    ExpectCases({{L"V(out)+1", 1.0}, {L"d(V(out))+2", 2.0}});
}

TEST_F(CplxValues, ZeroTimesDataIsZeroEvenWhenTheDataAreNot) {
    // A row holds pairs of real and imaginary parts, the frequency first and V(a) second.
    // Multiplying this infinity by 0 would give NaN; the result is 0 because the product was
    // folded away during the compile.
    double row[16] = {1.0, 0.0, std::numeric_limits<double>::infinity(), 0.0};
    CCplxExpression e(&ac.vars);
    ASSERT_EQ(e.Compile(L"0*V(a)", &ac.set, false), L"");
    EXPECT_EQ(e.EvalAt(row, 0), Cplx(0.0, 0.0));
}

TEST_F(CplxValues, InterpolationBetweenRows) {
    CCplxExpression e(&ac.vars);
    ASSERT_EQ(e.Compile(L"V(a)", &ac.set, false), L"");
    EXPECT_EQ(e.EvalInterpolated(0, 0, 1.0), Cplx(2.0, 1.0));
    // Rows 0 and 1 lie at 1 and 2 Hz with 2+1i and 3-1i, so halfway both parts are averaged: 2.5
    // and 0.
    EXPECT_EQ(e.EvalInterpolated(0, 0, 1.5), Cplx(2.5, 0.0));
    EXPECT_EQ(e.EvalInterpolated(1, 0, 3.0), Cplx(4.0, 0.5));
    // Past the last segment the last segment is used.
    EXPECT_EQ(e.EvalInterpolated(7, 0, 3.0), Cplx(4.0, 0.5));
    // Row 2 is the last one. Asking for a row beyond it gives NaN, unlike the interpolation above,
    // which falls back to the last segment.
    EXPECT_EQ(e.EvalPoint(2, 0), Cplx(5.0, 2.0));
    EXPECT_TRUE(std::isnan(e.EvalPoint(3, 0).real()));

    // With a single row there is no segment, so that row's value is returned whatever abscissa is
    // asked for: twice 1+1i at 123.
    AcSet one(AcSet::DefaultVariables(), {AcSet::DefaultRows()[1]});
    CCplxExpression single(&one.vars);
    ASSERT_EQ(single.Compile(L"V(b)*2", &one.set, false), L"");
    EXPECT_EQ(single.EvalInterpolated(0, 0, 123.0), Cplx(2.0, 2.0));
}

TEST_F(CplxValues, AFailedCompileEvaluatesToNaN) {
    CCplxExpression e(&ac.vars);
    EXPECT_NE(e.Compile(L"V(nowhere)", &ac.set, false), L"");
    EXPECT_FALSE(e.IsCompiled());
    // NaN separates a failed compile from data that read as zero.
    EXPECT_TRUE(std::isnan(e.EvalAt(ac.Row(0), 0).real()));
}

} // namespace
