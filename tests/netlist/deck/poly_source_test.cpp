// POLY controlled sources rewritten as behavioural cards: the coefficient order
// of each degree, which coefficients are written, the variable forms, and the
// cards that stay as they are.
#include "engine/core/sized_alloc.h"
#include "engine/netlist/deck/poly_source.h"
#include "tests/support/error_text.h"
#include "tests/support/run_state.h"

#include <gtest/gtest.h>

#include <string>

using namespace tarvex;
using namespace tarvex::test_support;

namespace {

struct PolySource : StateFixture<B64> {
    // The rewritten text, or "(unchanged)" when the card is not rewritten.
    std::wstring Expand(const std::wstring& card, std::int32_t origin = 0) {
        wchar_t* out = ExpandPolySource(g, card.c_str(), origin);
        if (!out) return L"(unchanged)";
        std::wstring text = out;
        SizedFree(out);
        return text;
    }
};

struct PolyCase {
    const wchar_t* card;
    const wchar_t* expected;
};

TEST_F(PolySource, TermsInCoefficientOrder) {
    const PolyCase cases[] = {
        {L"e1 out 0 poly(1) in 0 0 2", L"b\u00a7e1 out 0 v=2*v(in)"},
        {L"g1 a b poly(2) p 0 q 0 0 1 1 0.5", L"b\u00a7g1 a b i=v(p)+v(q)+0.5*v(p)*v(p)"},
        {L"f1 a b poly(1) vx 1m 0.5", L"b\u00a7f1 a b i=1m+0.5*i(vx)"},
        {L"h1 a b poly 1 vx 0 5", L"b\u00a7h1 a b v=5*i(vx)"},
        // Second degree of three variables: x1x1 x1x2 x1x3 x2x2 x2x3 x3x3.
        {L"e1 o 0 poly(3) a 0 b 0 c 0 0 0 0 0 1 2 3 4 5 6",
         L"b\u00a7e1 o 0 v=v(a)*v(a)+2*v(a)*v(b)+3*v(a)*v(c)+4*v(b)*v(b)+5*v(b)*v(c)+6*v(c)*v(c)"},
        // Third degree of two variables: x1x1x1 x1x1x2 x1x2x2 x2x2x2, then the fourth begins.
        {L"e1 o 0 poly(2) a 0 b 0 0 0 0 0 0 0 1 2 3 4 7",
         L"b\u00a7e1 o 0 v=v(a)*v(a)*v(a)+2*v(a)*v(a)*v(b)+3*v(a)*v(b)*v(b)+4*v(b)*v(b)*v(b)+"
         L"7*v(a)*v(a)*v(a)*v(a)"},
        // One variable: the powers follow one another; the coefficients stop the output.
        {L"e1 o 0 poly(1) a 0 1 2 3 4", L"b\u00a7e1 o 0 v=1+2*v(a)+3*v(a)*v(a)+4*v(a)*v(a)*v(a)"},
        {L"e1 o 0 poly(3) a 0 b 0 c 0 5 6", L"b\u00a7e1 o 0 v=5+6*v(a)"},
        // The same variable given twice is two variables: nothing is merged.
        {L"e1 o 0 poly(2) a 0 a 0 0 1 1", L"b\u00a7e1 o 0 v=v(a)+v(a)"},
    };
    for (const PolyCase& c : cases)
        EXPECT_EQ(Expand(c.card), c.expected) << c.card;
}

TEST_F(PolySource, WhichCoefficientsAreWrittenAndHow) {
    const PolyCase cases[] = {
        {L"e1 a 0 poly(1) b 0 0", L"b\u00a7e1 a 0 v=0"}, // the only coefficient
        {L"e1 a 0 poly(1) b 0", L"b\u00a7e1 a 0 v=0."},  // no coefficient at all
        {L"e1 a 0 poly(1) b 0 0 0", L"b\u00a7e1 a 0 v=0."},
        // 1, 1.0 and 1000m are unit coefficients; 0, 0.0 and -0 are skipped.
        {L"e1 o 0 poly(1) a 0 1 1.0 1000m", L"b\u00a7e1 o 0 v=1+v(a)+v(a)*v(a)"},
        {L"e1 o 0 poly(2) a 0 b 0 -0 0.0 -0 2", L"b\u00a7e1 o 0 v=2*v(a)*v(a)"},
        {L"e1 o 0 poly(1) a 0 \u22120 \u22122", L"b\u00a7e1 o 0 v=\u22122*v(a)"},
        // Scale suffixes are not read by the zero test: 0k is zero, 1m is not.
        {L"e1 o 0 poly(1) a 0 0k 1m", L"b\u00a7e1 o 0 v=1m*v(a)"},
        // Brace expressions are never zero and always written as factors.
        {L"e1 o 0 poly(1) a 0 {k0} {k1}", L"b\u00a7e1 o 0 v={k0}+{k1}*v(a)"},
        {L"e1 o 0 poly(1) a 0 {0} {1}", L"b\u00a7e1 o 0 v={0}+{1}*v(a)"},
        {L"e1 o 0 poly(1) a 0 0 {max(1,2)}", L"b\u00a7e1 o 0 v={max(1,2)}*v(a)"},
        // Parentheses and commas between coefficients are separators.
        {L"e1 o 0 poly(1) a 0 (0,2)", L"b\u00a7e1 o 0 v=2*v(a)"},
    };
    for (const PolyCase& c : cases)
        EXPECT_EQ(Expand(c.card), c.expected) << c.card;
}

TEST_F(PolySource, VariableForms) {
    const PolyCase cases[] = {
        {L"e1 o 0 poly(2) a b (c,gnd) 0 1 1", L"b\u00a7e1 o 0 v=v(a,b)+v(c)"},
        {L"g1 o 0 poly(2) (c d) (e , f) 0 1 1", L"i=v(c,d)+v(e,f)"},
        {L"e1 o 0 poly(1) <a> <0> 0 1", L"b\u00a7e1 o 0 v=v(a)"},
        {L"f1 o 0 poly(3) vx i(vy) ( vz ) 0 1 1 1", L"b\u00a7f1 o 0 i=i(vx)+i(vy)+i(vz)"},
        {L"h1 o 0 poly(1) I(vy) 0 2", L"b\u00a7h1 o 0 v=2*I(vy)"},
        // Variables past the end of the card read as v(,) and leave no coefficient.
        {L"e1 a 0 poly(2) (p,q)", L"b\u00a7e1 a 0 v=0."},
        {L"e1 a 0 poly(3) p 0", L"b\u00a7e1 a 0 v=0."},
        {L"e1 a 0 poly(2000000000) p 0", L"b\u00a7e1 a 0 v=0."},
        // The keyword in any case, the card letter folded, a blank before the parenthesis.
        {L"E1 o 0 POLY(1) a 0 0 2", L"b\u00a7E1 o 0 v=2*v(a)"},
        {L"e1 o 0 poly (1) a 0 0 2", L"b\u00a7e1 o 0 v=2*v(a)"},
        {L"e1 o 0 poly(1x) a 0 0 2", L"b\u00a7e1 o 0 v=2*v(a)"},
    };
    for (const PolyCase& c : cases) {
        const std::wstring out = Expand(c.card);
        EXPECT_TRUE(out.ends_with(c.expected)) << c.card << " gave " << out;
    }
}

TEST_F(PolySource, CardsThatAreNotRewritten) {
    const wchar_t* cards[] = {
        L"e1 out 0 poly 0 2",      // only one word after the digits: "poly" is a node name
        L"e1 out 0 poly 2 a b c",  // the third word is no number
        L"e1 out 0 poly a b 0",    // no digits
        L"e1 out 0 poly() a 0 1",  // no digits in the parentheses
        L"e1 out 0 polyx a 0 0 2", // not the keyword
        L"e1 out 0 in 0 2",
        L"e1 out 0 poly",
        L"e1 out 0 poly(99999999999) a 0 1", // a dimension that no int holds
        L"b1 out 0 poly(1) a 0 0 2",         // not a controlled source
    };
    for (const wchar_t* card : cards)
        EXPECT_EQ(Expand(card), L"(unchanged)") << card;
    EXPECT_EQ(LogText(), L"");
}

TEST_F(PolySource, VariableWithASecondCommaLeavesTheCardWithAWarning) {
    EXPECT_EQ(Expand(L"e1 a 0 poly(1) (p,q,r) 0 1"), L"(unchanged)");
    EXPECT_EQ(Expand(L"g2 a 0 poly(2) p 0 (p,q,r) 0 1"), L"(unchanged)");
    EXPECT_EQ(LogText(), L"WARNING: Missing the first variable in the POLY() statement for element e1 -- "
                         L"assuming poly is node name\n"
                         L"WARNING: Missing the second variable in the POLY() statement for element g2 -- "
                         L"assuming poly is node name\n");
}

TEST_F(PolySource, ErrorsEndTheRun) {
    const struct {
        const wchar_t* card;
        std::int32_t origin;
        const wchar_t* message;
    } cases[] = {
        {L"e1 a 0 poly(1) b 0 0 }2", 0, L"Miss-matched curly braces"},
        {L"e1 a 0 poly(1 b 0 0 2", 0, L"Missing closing ')' in \"(1 b 0 0 2\""},
        {L"e1 a 0 poly(1) (b,c 0 2", 0, L"Missing closing ')' in \"(b,c 0 2\""},
        {L"e1 a 0 poly(1) (b,c 0 2", 2, L"Missing closing ')' in \"<protected library text>\""},
        {L"e1 a 0 poly(1) b 0 0 abc", 0, L"Numerical value expected here: \"abc\"."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RaisedBy([&] { Expand(c.card, c.origin); }), c.message) << c.card;
}

TEST_F(PolySource, AnExpansionBeyondTheSizeLimitRaises) {
    // One variable: the product of degree d holds d factors, so the texts grow
    // with the square of the coefficient count.
    std::wstring fits = L"e1 a 0 poly(1) b 0", tooLarge = fits;
    for (int i = 0; i < 1000; ++i)
        fits += L" 0";
    for (int i = 0; i < 3000; ++i)
        tooLarge += L" 0";
    EXPECT_EQ(Expand(fits), L"b\u00a7e1 a 0 v=0.");
    EXPECT_EQ(RaisedBy([&] { Expand(tooLarge); }),
              L"The POLY() statement for element e1 expands to more than 16777216 characters.");
}

TEST_F(PolySource, DimensionForms) {
    const struct {
        const wchar_t* text;
        int n;
        const wchar_t* rest; // where the cursor stops
    } cases[] = {
        {L"poly(2) a", 2, L" a"},
        {L"POLY \t(3)x", 3, L"x"},
        {L"poly 1 a 0 2", 1, L"a 0 2"},
        // Without parentheses the third word must be a number, as in "a 0 2" above.
        {L"poly 2 a 0 b 0 1", 0, L"poly 2 a 0 b 0 1"},
        {L"poly 1 vx 0 .5", 1, L"vx 0 .5"},
        {L"poly)2( a b 5", 2, L"a b 5"},
        {L"poly 0 a b 1", 0, L"poly 0 a b 1"},
        {L"poly 2 a b", 0, L"poly 2 a b"},
        {L"poly 2x a b 1", 0, L"poly 2x a b 1"},
        {L"pole(2)", 0, L"pole(2)"},
    };
    for (const auto& c : cases) {
        const wchar_t* p = c.text;
        EXPECT_EQ(ReadPolyDimension(&p), c.n) << c.text;
        EXPECT_STREQ(p, c.rest) << c.text;
    }
}

TEST_F(PolySource, OrdinalTexts) {
    const std::pair<int, const wchar_t*> cases[] = {{0, L"zeroth"}, {1, L"first"}, {2, L"second"},
                                                    {3, L"third"},  {4, L"4th"},   {21, L"21th"}};
    for (const auto& [n, text] : cases)
        EXPECT_STREQ(OrdinalText(g, n), text);
}

TEST(PolyHelpers, PowersAndZeroCoefficients) {
    EXPECT_TRUE(IsPowerOf(L"v(a)", L"v(a)"));
    EXPECT_TRUE(IsPowerOf(L"v(a)", L"v(a) * v(a)\u2028*v(a)"));
    EXPECT_TRUE(IsPowerOf(L"v(a)", L""));
    EXPECT_FALSE(IsPowerOf(L"v(a)", L"v(a)*v(b)"));
    EXPECT_FALSE(IsPowerOf(L"v(a)", L"v(a)x"));
    const std::wstring products[] = {L"v(a)*v(b)", L"v(b)*v(b)", L"v(b)*v(b)"};
    EXPECT_EQ(FindPowerProduct(L"v(b)", products, 3), 1);
    EXPECT_EQ(FindPowerProduct(L"v(a)", products, 3), -1);
    EXPECT_EQ(FindPowerProduct(L"v(b)", products, 1), -1);

    for (const wchar_t* zero :
         {static_cast<const wchar_t*>(nullptr), L"", L"0", L"-0", L"0.0", L"0k", L"\u22120"})
        EXPECT_TRUE(IsZeroCoefficient(zero)) << (zero ? zero : L"null");
    for (const wchar_t* nonzero : {L"1m", L"{0}", L"abc", L".5", L"1e999"})
        EXPECT_FALSE(IsZeroCoefficient(nonzero)) << nonzero;
}

TEST(PolyHelpers, NodeDelimitersOutsideBraces) {
    std::wstring text = L"(1,2) <a> {f(1,2)} {{x}(y)} z";
    BlankNodeDelimiters(text.data());
    EXPECT_EQ(text, L" 1 2   a  {f(1,2)} {{x}(y)} z");
    std::wstring unbalanced = L"{a}}";
    EXPECT_EQ(RaisedBy([&] { BlankNodeDelimiters(unbalanced.data()); }), L"Miss-matched curly braces");
}

} // namespace
