// The front end's number readers and the expression syntax check, case by case.
#include "frontend/base/numbers.h"

#include "engine/core/interface_vars.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace tarvex {
namespace {

// accept3K4 turns on the notation in which the scale letter stands where the decimal point would
// be.
struct SINumberCase {
    const wchar_t* text;
    bool accept3K4;
    double expected;
};

TEST(FrontEndNumbers, ParseSINumberReadsScaleSuffixes) {
    // Outside the plot reader M means milli in either case and only Meg is mega; mil is 25.4e-6,
    // so 3mil is 7.62e-05. With accept3K4 the digits after the letter are added as decimals:
    // 2.2u47 is (2.2 + 0.47) * 1e-6. They take the sign of the text, even in -0R5, where the
    // leading number is zero.
    const SINumberCase cases[] = {
        {L"4.7k", false, 4700},         {L"10Meg", false, 1e7},
        {L"10MEG", false, 1e7},         {L"10M", false, 0.01},
        {L"3mil", false, 7.62e-05},     {L"2.2\u00B5", false, 2.2e-06},
        {L"2.2\u03BC", false, 2.2e-06}, {L"5%", false, 0.05},
        {L"\u22123", false, -3},        {L"abc", false, 0},
        {L"1f", false, 1e-15},          {L"3T", false, 3e12},
        {L"3k4", true, 3400},           {L"4R7", true, 4.7},
        {L"1meg5", true, 1.5e6},        {L"3.3k", true, 3300},
        {L"3k4", false, 3000},          {L"4R7", false, 4},
        {L"2.2u47", true, 2.67e-06},    {L"-3k4", true, -3400},
        {L"\u22124R7", true, -4.7},     {L"-0R5", true, -0.5},
    };
    // The tolerance is relative, so for "abc", where 0 is expected, it is zero and the match must
    // be exact.
    for (const SINumberCase& c : cases)
        EXPECT_NEAR(ParseSINumber(c.text, c.accept3K4), c.expected, std::fabs(c.expected) * 1e-12)
            << std::wstring(c.text).size() << " characters, accept3K4 " << c.accept3K4;
    EXPECT_EQ(ParseSINumber(nullptr, true), 0.0);

    InterfaceVars vars;
    vars.accept3K4 = 0;
    // This overload takes the notation switch from the interface settings instead of an argument.
    EXPECT_DOUBLE_EQ(ParseSINumber(vars, L"3k4"), 3000);
    vars.accept3K4 = 1;
    EXPECT_DOUBLE_EQ(ParseSINumber(vars, L"3k4"), 3400);
}

TEST(FrontEndNumbers, ThePlotReaderTakesCapitalMAsMega) {
    EXPECT_DOUBLE_EQ(ParseSINumberPlot(L"10M"), 1e7);
    EXPECT_DOUBLE_EQ(ParseSINumberPlot(L"10m"), 0.01);
    EXPECT_DOUBLE_EQ(ParseSINumberPlot(L"10meg"), 1e7);
    // Meg and Mil are recognised as words before a lone M counts as mega: 10Mil is 10 * 25.4e-6,
    // not 1e7.
    EXPECT_DOUBLE_EQ(ParseSINumberPlot(L"10Mil"), 2.54e-4);
    EXPECT_DOUBLE_EQ(ParseSINumberPlot(L"3k4"), 3000);
    // A positive result puts the first argument after the second, so larger values sort first. It
    // also shows that M is mega here: as milli, 2M would be smaller than 1k.
    EXPECT_EQ(CompareSIDescending(L"1k", L"2M"), 1);
    EXPECT_EQ(CompareSIDescending(L"2M", L"1k"), -1);
    EXPECT_EQ(CompareSIDescending(L"1000", L"1k"), 0);
}

TEST(FrontEndNumbers, PlainConversionsIgnoreSuffixesAndTheLocale) {
    EXPECT_DOUBLE_EQ(WideToDouble(L"\u22122.5k"), -2.5);
    EXPECT_EQ(WideToInt(L"\u221242"), -42);
    EXPECT_EQ(WideToDouble(L""), 0.0);
    EXPECT_EQ(WideToInt(nullptr), 0);
    EXPECT_DOUBLE_EQ(WideAtof(L" 1.5e3x"), 1500);
    EXPECT_EQ(WideAtoi(L"17 apples"), 17);
}

TEST(FrontEndNumbers, SmallComparisons) {
    // A zero first argument gives false even against 5. Otherwise a gap of 1e-5 relative to 1 is
    // too small to count and one of 1e-4 is enough.
    EXPECT_FALSE(LessWithTolerance(0, 5));
    EXPECT_FALSE(LessWithTolerance(1, 1.00001));
    EXPECT_TRUE(LessWithTolerance(1, 1.0001));
    EXPECT_EQ(CompareDoubles(1, 2), -1);
    EXPECT_EQ(CompareDoubles(2, 2), 0);
    // This test is finer than LessWithTolerance: a relative gap of 1e-5 already counts as a
    // difference, while 1e-7 does not.
    EXPECT_TRUE(DiffersRelatively(1, 1.00001));
    EXPECT_FALSE(DiffersRelatively(1, 1.0000001));
    EXPECT_FALSE(IsFiniteNumber(NAN));
    EXPECT_DOUBLE_EQ(InterpolateBetweenPoints(0, 0, 2, 4, 1), 2);
    EXPECT_NEAR(ToDecibel(10), 20, 1e-12);
    EXPECT_NEAR(FromDecibel(-20), 0.1, 1e-15);
    EXPECT_GT(AvailableMemoryBytes(), 0);
}

TEST(FrontEndNumbers, ModelAttributeValueFindsWholeKeywords) {
    // Keywords match in any case but only as whole words, so Is is not found inside Diss. Blanks
    // around '=' are allowed and an underscore in the value is returned as a space. A keyword
    // without a value gives an empty string, an absent one null.
    EXPECT_STREQ(ModelAttributeValue(L"D(Is=1e-14 Rs=0.5)", L"rs"), L"0.5");
    EXPECT_EQ(ModelAttributeValue(L"D(Diss=1)", L"Is"), nullptr);
    EXPECT_STREQ(ModelAttributeValue(L"NPN(BF = 200 mfg=Our_Parts)", L"mfg"), L"Our Parts");
    EXPECT_STREQ(ModelAttributeValue(L"D(Is= )", L"Is"), L"");
    EXPECT_EQ(ModelAttributeValue(L"", L"Is"), nullptr);
    EXPECT_EQ(ModelAttributeValue(L"D(Is=1)", nullptr), nullptr);
}

struct ExpressionCase {
    const wchar_t* text;
    bool accept3K4;
    bool wellFormed;
};

TEST(FrontEndNumbers, ExpressionSyntaxCheck) {
    // A comma is valid only directly inside a call's brackets, hence f(x, y) passes but (a,b) and
    // f((a,b)) do not. Two operands side by side are never an implied product, and a call needs at
    // least one argument. A number may carry a suffix or unit, as in 10V, but an exponent needs
    // digits.
    const ExpressionCase cases[] = {
        {L"2*(a+b)", false, true},   {L"f(x, y)", false, true},   {L"a,b", false, false},
        {L"!a", false, false},       {L"(a", false, false},       {L"a)", false, false},
        {L"a b", false, false},      {L"1e", false, false},       {L"1.2.3", false, false},
        {L"10k", false, true},       {L"2**-3", false, true},     {L"a=b", false, false},
        {L"a==b", false, true},      {L"", false, false},         {L"   ", false, false},
        {L"-a**b", false, true},     {L"(a)(b)", false, false},   {L"(a)b", false, false},
        {L"(a,b)", false, false},    {L"f((a,b))", false, false}, {L"10V", false, true},
        {L"4R7", true, true},        {L"4R7", false, false},      {L"4.7R", true, true},
        {L"1e3+x", false, true},     {L"1e3.5", false, false},    {L"a & b | c ^ d", false, true},
        {L"a<=b", false, true},      {L"{a}*2", false, true},     {L"v(out)*i(R1)", false, true},
        {L"\u22121", false, true},   {L"a*", false, false},       {L"#", false, false},
        {L".5", false, true},        {L".", false, false},        {L"f()", false, false},
    };
    for (const ExpressionCase& c : cases)
        EXPECT_EQ(IsWellFormedExpression(c.text, c.accept3K4), c.wellFormed)
            << "case " << (&c - cases) << ", accept3K4 " << c.accept3K4;
    // The sense is the reverse of IsWellFormedExpression: null means that the expression is
    // accepted.
    EXPECT_STREQ(CheckExpression(L"a=b", false), L"error");
    EXPECT_EQ(CheckExpression(L"a==b", false), nullptr);
}

TEST(FrontEndNumbers, DeepNestingIsAnErrorNotACrash) {
    // The depth limit lies somewhere between the 100 brackets accepted below and the 3000 refused
    // here. Both texts are balanced, so depth alone decides.
    std::wstring deep(3000, L'(');
    deep += L"a";
    deep += std::wstring(3000, L')');
    EXPECT_FALSE(IsWellFormedExpression(deep.c_str(), false));
    std::wstring shallow = std::wstring(100, L'(') + L"a" + std::wstring(100, L')');
    EXPECT_TRUE(IsWellFormedExpression(shallow.c_str(), false));
    // A run of signs nests without any bracket, so it has to be bounded as well.
    std::wstring signs(5000, L'-');
    signs += L"a";
    EXPECT_FALSE(IsWellFormedExpression(signs.c_str(), false));
}

} // namespace
} // namespace tarvex
