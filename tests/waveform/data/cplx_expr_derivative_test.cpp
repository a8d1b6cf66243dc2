// Differentiation along the frequency: the symbolic rules against closed forms
// (the frequency's own derivative is exactly 1, so functions of freq give
// exact derivatives), difference quotients of data rows, and the group delay
// of an RC low-pass against its closed form.
#include "engine/core/math_constants.h"
#include "tests/waveform/data/wave_expr_sets.h"
#include "waveform/data/cplx_expression.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace tarvex;
using namespace tarvex::test_support;

namespace {

struct DerivativeCase {
    const wchar_t* text;
    Cplx value; // at row 1, f = 2 Hz
};

class CplxDerivatives : public ::testing::Test {
protected:
    Cplx ValueAt(const wchar_t* text, std::size_t row) {
        CCplxExpression e(&ac.vars);
        EXPECT_EQ(e.Compile(text, &ac.set, false), L"") << text;
        return e.EvalAt(ac.Row(row), 0);
    }
    void ExpectCases(const std::vector<DerivativeCase>& cases) {
        for (const DerivativeCase& c : cases) {
            const Cplx v = ValueAt(c.text, 1);
            EXPECT_NEAR(v.real(), c.value.real(), 1e-12 * (1 + std::abs(c.value))) << c.text;
            EXPECT_NEAR(v.imag(), c.value.imag(), 1e-12 * (1 + std::abs(c.value))) << c.text;
        }
    }
    // V(x) at rows 0, 1, 2 and the central difference quotient at row 1.
    Cplx At(int var, std::size_t row) { return {ac.Row(row)[2 * var], ac.Row(row)[2 * var + 1]}; }
    Cplx Slope(int var) { return (At(var, 2) - At(var, 0)) / 3.0; }
    AcSet ac;
};

TEST_F(CplxDerivatives, RulesOfTheFrequencyAndOfConstants) {
    const double f = 2.0;
    ExpectCases({
        {L"d(freq)", 1.0},
        {L"d(3)", 0.0},
        {L"d(w)", 2 * kPi},
        {L"d(freq^3)", 3 * f * f},
        {L"d(freq^2)", 2 * f},
        {L"d(freq^freq)", std::pow(f, f) * (std::log(f) + 1)},
        {L"d(1/freq)", -1 / (f * f)},
        {L"d(exp(freq))", std::exp(f)},
        {L"d(ln(freq))", 1 / f},
        {L"d(log(freq))", 1 / f},
        {L"d(log10(freq))", 0.4342944819032518 / f},
        {L"d(sqrt(freq))", 0.5 / std::sqrt(f)},
        {L"d(square(freq))", 2 * f},
        {L"d(cosh(freq))", std::sinh(f)},
        {L"d(sinh(freq))", std::cosh(f)},
        {L"d(tanh(freq))", 1 / (std::cosh(f) * std::cosh(f))},
        {L"d(acosh(freq))", 1 / std::sqrt(f * f - 1)},
        {L"d(asinh(freq))", 1 / std::sqrt(f * f + 1)},
        {L"d(atanh(freq/10))", 0.1 / (1 - 0.04)},
        {L"d(-freq)", -1.0},
        {L"d(+freq)", 1.0},
        {L"d(re(i*freq))", 0.0},
        {L"d(im(i*freq))", 1.0},
        {L"d(conj(i*freq))", {0.0, -1.0}},
    });
}

TEST_F(CplxDerivatives, TrigonometricDerivativesFollowTheAngleUnit) {
    const double f = 2.0;
    // Degrees: sin(u) is sin(u pi/180), so its derivative carries pi/180.
    ExpectCases({
        {L"d(sin(freq))", std::cos(f * kDegreesToRadians) * kDegreesToRadians},
        {L"d(cos(freq))", -std::sin(f * kDegreesToRadians) * kDegreesToRadians},
        {L"d(tan(freq))",
         kDegreesToRadians / (std::cos(f * kDegreesToRadians) * std::cos(f * kDegreesToRadians))},
        {L"d(asin(freq/10))", 0.1 / std::sqrt(0.96) / kDegreesToRadians},
        {L"d(arcsin(freq/10))", 0.1 / std::sqrt(0.96) / kDegreesToRadians},
        {L"d(acos(freq/10))", -0.1 / std::sqrt(0.96) / kDegreesToRadians},
        {L"d(atan(freq))", 1 / (1 + f * f) / kDegreesToRadians},
    });
    ac.vars.RadianMeasure = 1;
    ExpectCases({
        {L"d(sin(freq))", std::cos(f)},
        {L"d(cos(freq))", -std::sin(f)},
        {L"d(tan(freq))", 1 / (std::cos(f) * std::cos(f))},
        {L"d(asin(freq/10))", 0.1 / std::sqrt(0.96)},
        {L"d(atan(freq))", 1 / (1 + f * f)},
    });
}

TEST_F(CplxDerivatives, DataAreDifferentiatedByNeighbouringRows) {
    const Cplx a = At(kAcA, 1), b = At(kAcB, 1);
    const Cplx da = Slope(kAcA), db = Slope(kAcB);
    ExpectCases({
        {L"d(V(a))", da},
        {L"d(2*V(a))", 2.0 * da},
        {L"d(V(a)*2)", 2.0 * da},
        {L"d(V(a)^3)", 3.0 * a * a * da},
        {L"d(V(a)^2)", 2.0 * a * da},
        {L"d(V(a)^1)", da},
        {L"d(V(a)*V(b))", da * b + a * db},
        {L"d(V(a)/V(b))", (da * b - a * db) / (b * b)},
        {L"d(V(a)+V(b))", da + db},
        {L"d(V(a,b))", da - db},
        {L"d(V(0,a))", -da},
        {L"d(abs(V(a)))", (da * std::conj(a) + a * std::conj(da)) / (2.0 * std::abs(a))},
    });
    // The ends use the first two and the last two rows.
    EXPECT_EQ(ValueAt(L"d(V(a))", 0), (At(kAcA, 1) - At(kAcA, 0)) / 1.0);
    EXPECT_EQ(ValueAt(L"d(V(a))", 2), (At(kAcA, 2) - At(kAcA, 1)) / 2.0);
}

TEST_F(CplxDerivatives, TheMagnitudeIsDifferentiatedAsTheRootOfZTimesItsConjugate) {
    CCplxExpression e(&ac.vars);
    ASSERT_EQ(e.Compile(L"d(abs(V(a)))", &ac.set, false), L"");
    const std::wstring tree = e.TreeText();
    EXPECT_NE(tree.find(L"sqrt((var(1)*conj(var(1))))"), std::wstring::npos) << tree;
}

TEST_F(CplxDerivatives, NeighboursAtOneFrequencyGiveZero) {
    AcSet flat(AcSet::DefaultVariables(), {AcSet::DefaultRows()[0], AcSet::DefaultRows()[0]});
    CCplxExpression e(&flat.vars);
    ASSERT_EQ(e.Compile(L"d(V(a))", &flat.set, false), L"");
    EXPECT_EQ(e.EvalAt(flat.Row(0), 0), Cplx(0.0, 0.0));
}

// H(f) = 1/(1 + j f/fp): group delay 1/(2 pi fp)/(1 + (f/fp)^2).
TEST(CplxGroupDelay, FirstOrderLowPassAgainstItsClosedForm) {
    const double fp = 1000.0;
    std::vector<std::vector<Cplx>> rows;
    constexpr int kPerDecade = 100;
    for (int k = 0; k <= 6 * kPerDecade; ++k) {
        const double f = std::pow(10.0, static_cast<double>(k) / kPerDecade);
        rows.push_back({f, 1.0 / Cplx(1.0, f / fp)});
    }
    AcSet rc({{L"frequency", L"frequency"}, {L"V(out)", L"voltage"}}, rows);
    CCplxExpression e(&rc.vars);
    ASSERT_EQ(e.Compile(L"tg(V(out))", &rc.set, false), L"");
    EXPECT_EQ(e.TreeText().substr(0, 3), L"im(");
    double worst = 0.0;
    for (std::size_t p = 1; p + 1 < rows.size(); ++p) {
        const double f = rows[p][0].real();
        const double expected = 1.0 / (2 * kPi * fp) / (1.0 + (f / fp) * (f / fp));
        const Cplx tg = e.EvalAt(rc.Row(p), 0);
        EXPECT_GT(tg.real(), 0.0);
        EXPECT_EQ(tg.imag(), 0.0);
        worst = std::max(worst, std::fabs(tg.real() / expected - 1.0));
    }
    // The quotient (H(f r) - H(f / r)) / (f r - f / r), r = 10^0.01, is the slope
    // at the midpoint f (r + 1/r) / 2 = f (1 + 2.65e-4) to second order; tau falls
    // by 2u^2/(1 + u^2) per unit of relative frequency (u = f/fp), so the relative
    // error stays below 2 * 2.65e-4 = 5.3e-4, plus a curvature term near 1e-4.
    EXPECT_LT(worst, 1e-3);
    const double tau0 = 1.0 / (2 * kPi * fp);
    EXPECT_NEAR(e.EvalAt(rc.Row(1), 0).real(), tau0, 1e-5 * tau0);

    CCplxExpression constant(&rc.vars);
    ASSERT_EQ(constant.Compile(L"tg(5)", &rc.set, false), L"");
    EXPECT_EQ(constant.TreeText(), L"0");
}

} // namespace
