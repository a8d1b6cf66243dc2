// Cutting measurement statements into items: words, whole expressions, probe
// arguments taken raw, the stray ')' and the depth limit of the recogniser.
#include "engine/expr/statement_items.h"

#include "engine/core/interface_vars.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

using namespace tarvex;

namespace {

// Every item CopyTrimmedToken takes from the text, empty ones included.
std::vector<std::wstring> Items(const InterfaceVars& vars, const wchar_t* text) {
    std::vector<std::wstring> items;
    const wchar_t* p = text;
    while (std::optional<std::wstring> item = CopyTrimmedToken(vars, &p)) {
        items.push_back(*item);
        if (items.size() > 100) break;
    }
    return items;
}

std::vector<std::int32_t> TokenTypes(const InterfaceVars& vars, const wchar_t* text) {
    ExpressionLexer lexer(vars);
    std::vector<std::int32_t> types;
    const wchar_t* p = text;
    for (int i = 0; i < 50; ++i) {
        const ExprItemTokenValue t = LexExpressionToken(lexer, &p);
        types.push_back(t.type);
        if (t.type == kItemEnd) break;
    }
    return types;
}

TEST(StatementItems, ItemsOfStatements) {
    InterfaceVars vars;
    const struct {
        const wchar_t* text;
        std::vector<std::wstring> items;
    } cases[] = {
        {L"AT=1m", {L"AT", L"1m"}},
        {L"v(out)*2 + 1 TD=0", {L"v(out)*2 + 1", L"TD", L"0"}},
        {L"a b", {L"a", L"b"}},
        {L"V(a:b[2])", {L"V(a:b[2])"}},
        // Inside a probe the argument runs to ')' or ',' whatever it holds;
        // elsewhere two operands in a row end the item.
        {L"V(n 1, m-2) x", {L"V(n 1, m-2)", L"x"}},
        {L"x(n 1)", {L"x(n", L"1)"}},
        {L"I(R1)@2 x", {L"I(R1)@2", L"x"}},
        {L"vb(q1) ic(q1)", {L"vb(q1)", L"ic(q1)"}},
        {L"a) b", {L"a)", L"b"}},
        {L")", {L")"}},
        {L"2*x extra words", {L"2*x", L"extra", L"words"}},
        {L"a==b c", {L"a==b", L"c"}},
        {L"a<>b & !c | d<=e ^ f>=g", {L"a<>b & !c | d<=e ^ f>=g"}},
        {L"-1 -2 \u2212 3", {L"-1 -2 \u2212 3"}},
        {L"a ** -b ** c / d", {L"a ** -b ** c / d"}},
        {L"f(a, b) c", {L"f(a, b)", L"c"}},
        {L"{a+b}*2 c", {L"{a+b}*2", L"c"}},
        {L"2(x)", {L"2", L"(x)"}},
        {L"abs(x)(y)", {L"abs(x)", L"(y)"}},
        {L"x = 1", {L"x", L"1"}},
        {L"V(out)=0.5", {L"V(out)", L"0.5"}},
        {L"2N2222 x", {L"2N2222", L"x"}},
        {L"(a", {L"(a"}},
        {L"  ", {L""}},
        {L"", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Items(vars, c.text), c.items) << c.text;
}

TEST(StatementItems, LexerTokens) {
    InterfaceVars vars;
    const struct {
        const wchar_t* text;
        std::vector<std::int32_t> types;
    } cases[] = {
        {L"!a != b", {15, 20, 9, 20, 0}},
        {L"~a", {15, 20, 0}},
        {L"-a - b", {16, 20, 11, 20, 0}},
        {L"+a+b", {17, 20, 10, 20, 0}},
        {L"a**b*c/d", {20, 14, 20, 12, 20, 13, 20, 0}},
        {L"a<b>c<=d>=e==f<>g", {20, 4, 20, 5, 20, 6, 20, 7, 20, 8, 20, 9, 20, 0}},
        {L"a&b|c^d,e", {20, 1, 20, 2, 20, 3, 20, 21, 20, 0}},
        {L"{a}", {18, 20, 19, 0}},
        {L"v(x y,z)", {20, 18, 20, 21, 20, 19, 0}},
        {L"a = b", {20, 0}},
        {L"2(", {20, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TokenTypes(vars, c.text), c.types) << c.text;

    // A lone '=' is consumed with the end of the item; a '(' after a number is not.
    ExpressionLexer lexer(vars);
    const wchar_t* text = L"x=1";
    const wchar_t* p = text;
    LexExpressionToken(lexer, &p);
    EXPECT_EQ(LexExpressionToken(lexer, &p).type, kItemEnd);
    EXPECT_EQ(p, text + 2);
    text = L"1 (";
    p = text;
    LexExpressionToken(lexer, nullptr);
    EXPECT_EQ(LexExpressionToken(lexer, &p).kind, kOperandNumber);
    EXPECT_EQ(LexExpressionToken(lexer, &p).type, kItemEnd);
    EXPECT_EQ(*p, L'(');
}

TEST(StatementItems, OperandKinds) {
    InterfaceVars vars;
    const struct {
        const wchar_t* text;
        std::int32_t kind;
    } cases[] = {{L"1.5k", kOperandNumber}, {L"3k4", kOperandNumber},  {L"2N2222", kOperandName},
                 {L"out", kOperandName},    {L"1e-3", kOperandNumber}, {L"12:30", kOperandName}};
    for (const auto& c : cases) {
        ExpressionLexer lexer(vars);
        const wchar_t* p = c.text;
        const ExprItemTokenValue t = LexExpressionToken(lexer, &p);
        EXPECT_EQ(t.type, kItemOperand) << c.text;
        EXPECT_EQ(t.kind, c.kind) << c.text;
        EXPECT_EQ(*p, 0) << c.text;
    }
}

TEST(StatementItems, NumbersFollowTheStatesReader) {
    // Without the 3K4 notation "3k4" is the number 3k followed by a second operand.
    InterfaceVars vars;
    vars.accept3K4 = 0;
    EXPECT_EQ(Items(vars, L"3k4"), (std::vector<std::wstring>{L"3k", L"4"}));
    vars.accept3K4 = 1;
    EXPECT_EQ(Items(vars, L"3k4"), std::vector<std::wstring>{L"3k4"});
}

TEST(StatementItems, TrimmedCopy) {
    InterfaceVars vars;
    const wchar_t* p = L"";
    EXPECT_FALSE(CopyTrimmedToken(vars, &p).has_value());
    EXPECT_FALSE(CopyTrimmedToken(vars, nullptr).has_value());
    const wchar_t* none = nullptr;
    EXPECT_FALSE(CopyTrimmedToken(vars, &none).has_value());
    // Moving over blanks is not "did not move": the item is there and empty.
    const wchar_t* blanks = L" \t ";
    const std::optional<std::wstring> empty = CopyTrimmedToken(vars, &blanks);
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(empty->empty());
    EXPECT_EQ(*blanks, 0);
    // Trailing white space and '=' go; the cursor stays after the item.
    const wchar_t* text = L"v(a)*2 = rest";
    p = text;
    EXPECT_EQ(CopyTrimmedToken(vars, &p), std::wstring(L"v(a)*2"));
    EXPECT_EQ(std::wstring(p), L" rest");
}

TEST(StatementItems, NestingStopsWhereTheStackIsFull) {
    InterfaceVars vars;
    // 1021 brackets, the operand and the closers fit the 1023 entries: one item.
    std::wstring fits = std::wstring(1021, L'(') + L"a" + std::wstring(1021, L')');
    EXPECT_EQ(Items(vars, fits.c_str()), std::vector<std::wstring>{fits});
    // One level more: the first ')' can not be pushed and ends the item after itself.
    const std::wstring deep = std::wstring(1022, L'(') + L"a" + std::wstring(1022, L')');
    const wchar_t* p = deep.c_str();
    ScanExpressionItem(vars, &p);
    EXPECT_EQ(p - deep.c_str(), 1024);
    // Far deeper text is cut at the full stack, the refused token with it.
    const std::wstring opens(100000, L'(');
    p = opens.c_str();
    ScanExpressionItem(vars, &p);
    EXPECT_EQ(p - opens.c_str(), 1024);
}

TEST(StatementItems, SplitIntoItems) {
    InterfaceVars vars;
    EXPECT_EQ(SplitExpressionItems(vars, L"AT=1m;TD=0\tv(a) + 1 ;; x"),
              (std::vector<std::wstring>{L"AT", L"1m", L"TD", L"0", L"v(a) + 1", L"x"}));
    EXPECT_TRUE(SplitExpressionItems(vars, nullptr).empty());
    EXPECT_TRUE(SplitExpressionItems(vars, L" ; \t").empty());
}

TEST(StatementItems, ThreadsSplitIndependently) {
    InterfaceVars vars;
    const std::vector<std::wstring> expected = {L"TRIG", L"V(a:b[2])", L"VAL",          L"0.5", L"RISE",
                                                L"2",    L"TARG",      L"v(out)*2 + 1", L"TD",  L"1u"};
    std::vector<int> mismatches(4, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 2000; ++i)
                if (SplitExpressionItems(vars, L"TRIG V(a:b[2]) VAL=0.5 RISE=2 TARG v(out)*2 + 1 TD=1u") !=
                    expected)
                    ++mismatches[t];
        });
    }
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(mismatches, std::vector<int>(4, 0));
}

} // namespace
