// Card field tokens, value tokens, bracket strippers and the option word splitter.
#include "tests/netlist/netlist_fixture.h"

#include "engine/core/card_tokens.h"
#include "engine/core/sized_alloc.h"
#include "engine/core/tarvex_error.h"
#include "engine/netlist/cards/word_list.h"

#include <gmock/gmock.h>

using namespace tarvex;
using namespace tarvex::test;
using ::testing::ElementsAre;

namespace {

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
            SizedFree(tok);
        }
        EXPECT_EQ(got, c.tokens) << WideToUtf8(c.text);
    }
}

TEST(CardTokens, InPlaceStrippers) {
    wchar_t a[] = L"  ([ (x) ])  ";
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

std::vector<std::wstring> Words(WordNode* list) {
    std::vector<std::wstring> out;
    for (WordNode* n = list; n; n = n->next)
        out.emplace_back(n->word ? n->word : L"<none>");
    FreeStringList(list);
    return out;
}

using WordSplitter = NetlistFixture;

TEST_F(WordSplitter, OptionTexts) {
    EXPECT_THAT(Words(LexWords(g, L"a=1, b=(2,3) c")), ElementsAre(L"a=1", L"b=(2,3)", L"c"));
    EXPECT_THAT(Words(LexWords(g, L"x<y $<y a&b;c")),
                ElementsAre(L"x", L"<", L"y", L"$<y", L"a", L"&", L"b", L";", L"c"));
    EXPECT_THAT(Words(LexWords(g, L"name=\"a b, c\" 'q r'")), ElementsAre(L"name=\"a b, c\"", L"'q r'"));
    EXPECT_EQ(LexWords(g, L"# comment"), nullptr);
    EXPECT_EQ(LexWords(g, L""), nullptr);
    EXPECT_THAT(Words(LexWords(g, L"   ")), ElementsAre(L"<none>"));
    EXPECT_EQ(Log(), L"");
}

TEST_F(WordSplitter, LongLinesAreCut) {
    std::wstring line;
    for (int i = 0; i < 110; ++i)
        line += L"abcdefghi ";
    // The first 1022 characters: 102 whole words and "ab" of the next.
    const std::vector<std::wstring> words = Words(LexWords(g, line.c_str()));
    ASSERT_EQ(words.size(), 103u);
    EXPECT_EQ(words[101], L"abcdefghi");
    EXPECT_EQ(words[102], L"ab");
    EXPECT_EQ(Log(), L"Warning: line too long.\n");
}

TEST_F(WordSplitter, PrintAndJoin) {
    WordNode* a = LexWords(g, L"x y");
    WordNode* b = LexWords(g, L"z");
    WordNode* all = AppendWordList(a, b);
    PrintWordList(g, all);
    EXPECT_EQ(Log(), L"x y z");
    EXPECT_EQ(all->next->next->prev, all->next);
    FreeStringList(all);
    EXPECT_EQ(IsNumericStartInTempList(g, L"  -5"), 1);
    EXPECT_EQ(IsNumericStartInTempList(g, L" t"), 0);
}

} // namespace
