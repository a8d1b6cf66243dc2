// Card field tokens, value tokens and bracket strippers.
#include "engine/core/card_tokens.h"
#include "engine/core/sized_alloc.h"
#include "engine/core/tarvex_error.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

using namespace tarvex;
using ::testing::ElementsAre;

namespace {

// Splits the text by calling NextCardToken until it hands back an empty token with the cursor on
// the terminator. An empty token earlier in the text is kept, so a stray one shows up in the
// comparison. The optional vector gets one bracket flag per token, in the same order.
std::vector<std::wstring> Tokens(const wchar_t* text, bool skipAssign,
                                 std::vector<int>* bracketed = nullptr) {
    std::vector<std::wstring> out;
    const wchar_t* p = text;
    for (;;) {
        std::wstring t;
        std::uint8_t b = 0;
        NextCardToken(&t, &p, skipAssign, &b);
        if (t.empty() && !*p) break;
        out.push_back(t);
        if (bracketed) bracketed->push_back(b);
    }
    return out;
}

TEST(CardTokens, FieldsAndBrackets) {
    EXPECT_THAT(Tokens(L"r1 (a,b)=5", true), ElementsAre(L"r1", L"a", L"b", L"5"));
    // A pair of brackets is stripped at any depth shown here and flagged as 1, so [[x]] gives x
    // with 1, not 2. In [y the bracket is dropped too, but without its partner the flag stays 0.
    std::vector<int> br;
    EXPECT_THAT(Tokens(L"[node] [[x]] [y", false, &br), ElementsAre(L"node", L"x", L"y"));
    EXPECT_THAT(br, ElementsAre(1, 1, 0));

    std::wstring t;
    std::wstring_view v = L"  q1 = 2, rest";
    NextCardTokenView(&t, &v, true, nullptr);
    EXPECT_EQ(t, L"q1");
    EXPECT_EQ(v, L"2, rest");
}

TEST(CardTokens, ValueTokens) {
    struct Case {
        const wchar_t* text;
        std::vector<std::wstring> tokens;
    };
    // A sign inside an exponent stays with its number, while one after a finished number starts
    // the next token: 2-3 gives 2 and -3. A leading plus is dropped.
    const Case cases[] = {{L"1e-3*2", {L"1e-3", L"*", L"2"}},
                          {L"2-3", {L"2", L"-3"}},
                          {L"-5", {L"-5"}},
                          {L"+5", {L"5"}},
                          {L"(1.5k, 2e+3)", {L"1.5k", L"2e+3"}}};
    for (const Case& c : cases) {
        std::vector<std::wstring> got;
        const wchar_t* p = c.text;
        while (*p) {
            wchar_t* tok = nullptr;
            NextValueToken(&p, &tok, true);
            if (*tok) got.emplace_back(tok);
            // Each call allocates its token, so it is freed even when it is empty and not
            // recorded.
            SizedFree(tok);
        }
        EXPECT_EQ(got, c.tokens) << WideToUtf8(c.text);
    }
}

TEST(CardTokens, InPlaceStrippers) {
    wchar_t a[] = L"  ([ (x) ])  ";
    // The array itself reads x afterwards, so the stripped text has been moved to its front.
    EXPECT_EQ(StripSquareBrackets(a), 1);
    EXPECT_STREQ(a, L"x");
    wchar_t b[] = L"(a";
    EXPECT_EQ(StripSquareBrackets(b), 0);
    EXPECT_STREQ(b, L"(a");
    wchar_t* out = nullptr;
    const wchar_t* p = L" [n1] x";
    EXPECT_EQ(NextCardTokenAlloc(&p, &out, false), 1);
    EXPECT_STREQ(out, L"n1");
    SizedFree(out);
}

} // namespace
