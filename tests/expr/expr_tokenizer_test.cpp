// Token streams of behavioral expressions (signs, raw reference operands, numbers
// versus names, ends of expressions) and the brace rewriter built on them.
#include "engine/core/sized_alloc.h"
#include "engine/core/tarvex_error.h"
#include "engine/expr/expr_tokenizer.h"
#include "engine/netlist/solver_globals.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tarvex;
using B64 = solver_traits::Binary64T;
using B80 = solver_traits::Binary80T;

namespace {

// One token as text: operator kinds by number, names as "n:<text>", numbers as "#<value>".
template <class T>
std::vector<std::wstring> Tokens(SolverGlobals<T>& g, const wchar_t* text, int maxTokens = 40) {
    std::vector<std::wstring> out;
    // A null cursor resets the tokenizer. State is kept in g between calls, so without this the
    // previous text could affect how the first token is read.
    TokenizeExpression<T>(g, nullptr);
    const wchar_t* p = text;
    // The bound makes the loop finish even if the end token does not arrive.
    for (int i = 0; i < maxTokens; ++i) {
        sPTelement<T>* t = TokenizeExpression(g, &p);
        // The end token does not imply the end of the text: a value directly after another value
        // also ends the expression, so "3 4" yields one token.
        if (t->token == TOK_END) break;
        // Names and numbers share the kind TOK_VALUE, and the active alternative of the variant
        // tells them apart.
        if (t->token == TOK_VALUE && t->value.index() == VALUE_NAME) {
            out.push_back(L"n:" + std::wstring(std::get<VALUE_NAME>(t->value)));
        } else if (t->token == TOK_VALUE) {
            out.push_back(L"#" + std::to_wstring(static_cast<double>(std::get<VALUE_NUMBER>(t->value))));
        } else {
            out.push_back(std::to_wstring(t->token));
        }
    }
    return out;
}

std::wstring K(int kind) {
    return std::to_wstring(kind);
}
std::wstring Name(const wchar_t* name) {
    return L"n:" + std::wstring(name);
}
// Must format exactly as Tokens does, since the comparison is between texts: 1k is expected as
// "#1000.000000".
std::wstring V(double v) {
    return L"#" + std::to_wstring(v);
}

struct TokenCase {
    const wchar_t* text;
    std::vector<std::wstring> tokens;
};

// The framework creates a new fixture for each test, so a test that sets complexMode does not pass
// it on to the others.
class Tokenizer : public ::testing::Test {
protected:
    SolverGlobals<B64> g;
};

} // namespace

TEST_F(Tokenizer, OperatorsSignsAndValues) {
    // The rows depend on what precedes a character. A minus is a sign at the start, after "(" and
    // after an operator, but a subtraction after a value. A colon splits "1:2" into three tokens,
    // yet stays inside the name "a:b". Letter case decides between 2n2222, read as 2e-9, and the
    // name 2N2222.
    const std::vector<TokenCase> cases = {
        {L"a-b", {Name(L"a"), K(PT_MINUS), Name(L"b")}},
        {L"-a", {K(TOK_NEG), Name(L"a")}},
        {L"(-a", {K(TOK_LPAREN), K(TOK_NEG), Name(L"a")}},
        {L"a*-b", {Name(L"a"), K(PT_TIMES), K(TOK_NEG), Name(L"b")}},
        {L"a \u2212 +b", {Name(L"a"), K(PT_MINUS), K(TOK_POS), Name(L"b")}},
        {L"a**b", {Name(L"a"), K(PT_POWER), Name(L"b")}},
        {L"a^b", {Name(L"a"), K(PT_XOR), Name(L"b")}},
        {L"a==b", {Name(L"a"), K(PT_EQUAL), Name(L"b")}},
        {L"a<>b != c<=d>=e",
         {Name(L"a"), K(PT_NOT_EQU), Name(L"b"), K(PT_NOT_EQU), Name(L"c"), K(PT_LTE), Name(L"d"), K(PT_GTE),
          Name(L"e")}},
        {L"!a & ~b | c", {K(TOK_NOT), Name(L"a"), K(PT_AND), K(TOK_NOT), Name(L"b"), K(PT_OR), Name(L"c")}},
        {L"{a}", {K(TOK_LPAREN), Name(L"a"), K(TOK_RPAREN)}},
        {L".5+1k", {V(0.5), K(PT_PLUS), V(1000)}},
        {L"2n2222", {V(2e-9)}},
        {L"2N2222+1Meg", {Name(L"2N2222"), K(PT_PLUS), Name(L"1Meg")}},
        {L"x1:out", {Name(L"x1:out")}},
        {L"c ? 1:2", {Name(L"c"), K(PT_QUESTION), V(1), K(PT_COLON), V(2)}},
        {L"c ? a:b", {Name(L"c"), K(PT_QUESTION), Name(L"a:b")}},
        {L"3 4", {V(3)}},
        {L"2(3)", {V(2)}},
        {L"(a)(b)", {K(TOK_LPAREN), Name(L"a"), K(TOK_RPAREN)}},
        {L"v(out, ref)", {Name(L"v"), K(TOK_LPAREN), Name(L"out"), K(PT_COMMA), Name(L"ref"), K(TOK_RPAREN)}},
        {L"v([a b])", {Name(L"v"), K(TOK_LPAREN), Name(L"a b"), K(TOK_RPAREN)}},
        {L"i(x1:q1(2))*2", {Name(L"i"), K(TOK_LPAREN), Name(L"x1:q1(2)"), K(TOK_RPAREN), K(PT_TIMES), V(2)}},
        {L"V(a+b)", {Name(L"V"), K(TOK_LPAREN), Name(L"a"), K(PT_PLUS), Name(L"b"), K(TOK_RPAREN)}},
    };
    for (const TokenCase& c : cases)
        EXPECT_EQ(Tokens(g, c.text), c.tokens) << c.text;
}

TEST_F(Tokenizer, CursorStopsAtTheSecondValue) {
    TokenizeExpression<B64>(g, nullptr);
    const wchar_t* text = L"3 4";
    const wchar_t* p = text;
    EXPECT_EQ(TokenizeExpression(g, &p)->token, TOK_VALUE);
    EXPECT_EQ(TokenizeExpression(g, &p)->token, TOK_END);
    // The cursor has passed the blank and rests on the 4, so a caller can carry on from the value
    // that ended the expression.
    EXPECT_EQ(p, text + 2);
}

TEST_F(Tokenizer, ComplexModeReadsCaretAsPower) {
    // Setting this before calling Tokens works because the reset there leaves complexMode alone.
    // With the mode off, the caret is read as PT_XOR.
    g.complexMode = 1;
    EXPECT_EQ(Tokens(g, L"s^2"), (std::vector<std::wstring>{Name(L"s"), K(PT_POWER), V(2)}));
}

TEST_F(Tokenizer, LoneEqualSignIsRefused) {
    try {
        Tokens(g, L"a=b");
        FAIL() << "no error";
    } catch (const TarvexError& e) {
        EXPECT_EQ(e.message(), L"Unexpected equal sign in behavioral expression");
    }
}

TEST_F(Tokenizer, UnclosedParenthesisInsideRawOperand) {
    try {
        Tokens(g, L"v(a(b");
        FAIL() << "no error";
    } catch (const TarvexError& e) {
        // The quoted text starts at the innermost unclosed parenthesis, "(b", and not at the one
        // that opens the operand.
        EXPECT_EQ(e.message(), L"Missing closing ')' in \"(b\"");
    }
}

TEST_F(Tokenizer, ResetClearsStateButNotComplexMode) {
    g.complexMode = 1;
    // Three calls stop partway through this text, so the reset that follows acts on a tokenizer
    // that has been in use.
    const wchar_t* p = L"v(a ? ";
    for (int i = 0; i < 3; ++i)
        TokenizeExpression(g, &p);
    // The reset call returns null instead of a token, so its result must not be dereferenced.
    EXPECT_EQ(TokenizeExpression<B64>(g, nullptr), nullptr);
    EXPECT_EQ(g.lexPrevKind, 0);
    EXPECT_EQ(g.lexNodeNameMode, 0);
    EXPECT_EQ(g.lexTernaryDepth, 0);
    EXPECT_EQ(g.lexToken.token, TOK_END);
    EXPECT_EQ(g.complexMode, 1);
}

// The "+1" behind the 5000 characters shows that the cursor ends up exactly after the name, with
// neither truncation nor leftover characters.
TEST_F(Tokenizer, LongNamesAreReadWhole) {
    const std::wstring name(5000, L'q');
    EXPECT_EQ(Tokens(g, (name + L"+1").c_str()),
              (std::vector<std::wstring>{Name(name.c_str()), K(PT_PLUS), V(1)}));
}

TEST(TokenizerExtended, NumbersInLongDouble) {
    SolverGlobals<B80> g;
    TokenizeExpression<B80>(g, nullptr);
    const wchar_t* p = L"0.1";
    // Where long double is wider than double, a value that had passed through double would differ
    // from 0.1L and fail this exact comparison.
    EXPECT_EQ(std::get<VALUE_NUMBER>(TokenizeExpression(g, &p)->value), 1.0L * 0.1L);
}

TEST(IsDigitLedName, DecidesNumberOrName) {
    struct Case {
        const wchar_t* text;
        bool name;
    };
    // An e counts as an exponent when digits follow, with or without a sign: 1e5 and 1e-5 are
    // numbers, whereas 12e and 3ex are names. Text that does not begin with a digit, such as a1,
    // gives false even though it is a name.
    const Case cases[] = {{L"2n2222", false}, {L"1meg", false}, {L"2N2222", true}, {L"1Meg", true},
                          {L"1r", true},      {L"12e", true},   {L"3ex", true},    {L"1e5", false},
                          {L"1e-5", false},   {L"1em", false},  {L"12", false},    {L"1.5k", false},
                          {L"1+a", false},    {L"a1", false},   {L"1_x", true},    {L"1\u00B5", false},
                          {L"2\u4E00", true}, {L"1:2", false}};
    for (const Case& c : cases)
        EXPECT_EQ(IsDigitLedName(c.text), c.name) << c.text;
}

TEST(BranchCurrentNames, FourteenNamesOnly) {
    for (const wchar_t* n : {L"i", L"i1", L"i2", L"i6", L"i7", L"i8", L"ib", L"ic", L"id", L"ie", L"ig",
                             L"iint1", L"iint2", L"is"})
        EXPECT_TRUE(IsBranchCurrentName(n)) << n;
    for (const wchar_t* n : {L"i3", L"ix", L"v", L"iint", L"", L"b"})
        EXPECT_FALSE(IsBranchCurrentName(n)) << n;
    // The length limits what is read, so "ib" is recognized inside "ibx" without a terminator
    // after it.
    EXPECT_TRUE(IsBranchCurrentNameView(L"ibx", 2));
    EXPECT_FALSE(IsBranchCurrentName(nullptr));
}

// On success the pointer moves past the keyword, the blanks and an equal sign if there is one; an
// opening parenthesis is left for the caller. The keyword must be a whole word, and on failure the
// pointer stays where it was.
TEST(LaplaceKeyword, ConsumesKeywordAndEquals) {
    const wchar_t* p = L"laplace = 1/s";
    EXPECT_TRUE(ConsumeLaplaceKeyword(&p));
    EXPECT_STREQ(p, L"1/s");
    p = L"laplace(1/s)";
    EXPECT_TRUE(ConsumeLaplaceKeyword(&p));
    EXPECT_STREQ(p, L"(1/s)");
    p = L"laplacex=1";
    EXPECT_FALSE(ConsumeLaplaceKeyword(&p));
    EXPECT_STREQ(p, L"laplacex=1");
}

namespace {

std::wstring Rewrite(SolverGlobals<B64>& g, const wchar_t* text, const wchar_t* const* names,
                     bool laplace = false) {
    wchar_t* r = RewriteExpressionText(g, text, names, laplace);
    // The rewriter returns null when it has no new text to offer. Mapping that to a marker lets
    // the tables list it like any other result.
    if (!r) return L"<null>";
    std::wstring s(r);
    // The caller owns the returned buffer and releases it with SizedFree, so the text is copied
    // first.
    SizedFree(r);
    return s;
}

} // namespace

TEST(RewriteExpressionText, WrapsFreeNames) {
    SolverGlobals<B64> g;
    // The list holds names to leave unwrapped and ends with a null pointer, which is how its
    // length is known.
    const wchar_t* timeTemp[] = {L"time", L"temp", nullptr};
    const wchar_t* timeTempX[] = {L"time", L"temp", L"x", nullptr};
    struct Case {
        const wchar_t* text;
        const wchar_t* const* names;
        bool laplace;
        const wchar_t* result;
    };
    // Null is expected when no name gets wrapped: "x*2" gives it once x is in the list. Text after
    // the end of the expression is kept unchanged behind a blank, so "a*2(b)" becomes "{a}*2 (b)"
    // with b unwrapped. In "2(a)" the expression ends after the 2, before any name, hence null.
    const Case cases[] = {
        {L"2 * gain * v(out, 0) + sin(time) 5", timeTemp, false, L"2*{gain}*v(out,0)+sin(time) 5"},
        {L"{gain}*2", timeTemp, false, L"{{gain}}*2"},
        {L"1k*r1", timeTemp, false, L"1k*{r1}"},
        {L"sin(time)+temp", timeTemp, false, L"<null>"},
        {L"x*2", timeTempX, false, L"<null>"},
        {L"x*2", timeTemp, false, L"{x}*2"},
        {L"i(r1)*k + ib(q1, 2)", timeTemp, false, L"i(r1)*{k}+ib({q1},2)"},
        {L"v(a)*g laplace = 1/(1+s*tau)", timeTemp, true, L"v(a)*{g} laplace = 1/(1+s*{tau})"},
        {L"a laplace=s", timeTemp, false, L"{a} laplace=s"},
        {L"c ? a : b", timeTemp, false, L"{c}?{a}:{b}"},
        {L"2(a)", timeTemp, false, L"<null>"},
        {L"a*2(b)", timeTemp, false, L"{a}*2 (b)"},
        {L"v(", timeTemp, false, L"<null>"},
        {L"k*v(a,", timeTemp, false, L"{k}*v(a,"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Rewrite(g, c.text, c.names, c.laplace), c.result) << c.text;
}

TEST(RewriteExpressionText, LongTokensKeepEveryCharacter) {
    SolverGlobals<B64> g;
    // A list holding just the terminator exempts no name at all.
    const wchar_t* none[] = {nullptr};
    const std::wstring name(300, L'n');
    EXPECT_EQ(Rewrite(g, (L"1+" + name).c_str(), none), L"1+{" + name + L"}");
}
