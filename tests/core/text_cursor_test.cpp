// The text cursor readers: tokens, words, statements, view helpers, bracket
// matching, and the card field readers with their bracket strippers.
#include "engine/core/text_cursor.h"

#include "engine/core/sized_alloc.h"
#include "engine/core/tarvex_error.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tarvex;
using ::testing::ElementsAre;

namespace {

// Every token a cursor tokenizer yields; "<null>" marks a null result, after which it stops.
// Tokenizers that return "" at the end stop at the first empty token.
std::vector<std::wstring> Drain(const wchar_t* (*next)(const wchar_t**), const wchar_t* text) {
    std::vector<std::wstring> out;
    const wchar_t* cursor = text;
    // The cap ends the loop for a tokenizer that stops advancing; the overlong list then fails the
    // comparison.
    for (int guard = 0; guard < 50; ++guard) {
        const wchar_t* token = next(&cursor);
        if (!token) {
            out.push_back(L"<null>");
            break;
        }
        // Copied at once, so the list does not depend on how long the returned pointer stays
        // valid.
        out.push_back(token);
        if (!*token) break;
    }
    return out;
}

// The view is taken by value, so the caller's stays whole while next shortens this one. The loop
// ends on an empty view, so separators left behind after the last token would show up as an extra
// entry.
std::vector<std::wstring> DrainView(std::wstring_view (*next)(std::wstring_view&), std::wstring_view view) {
    std::vector<std::wstring> out;
    for (int guard = 0; guard < 50 && !view.empty(); ++guard)
        out.emplace_back(next(view));
    return out;
}

using W = std::vector<std::wstring>;

// A call that does not throw gives "<no error>", so the mismatch shows up in the comparison
// itself.
std::wstring MessageOf(const wchar_t* text, std::size_t n) {
    try {
        MatchClosingBracketN(text, n);
    } catch (const TarvexError& e) {
        return e.message();
    }
    return L"<no error>";
}

} // namespace

TEST(TextCursor, NextTokenStaticCountsParentheses) {
    // The comma inside the parentheses belongs to the token; the one outside ends it and is
    // consumed with the blank after it.
    EXPECT_EQ(Drain(NextTokenStatic, L"f(a, b), c"), (W{L"f(a, b)", L"c", L"<null>"}));
    EXPECT_EQ(Drain(NextTokenStatic, L" \t\u2028 "), (W{L"<null>"}));
    EXPECT_EQ(Drain(NextTokenStatic, L"v(a) ,, i(v1)\u2028x"), (W{L"v(a)", L"i(v1)", L"x", L"<null>"}));
    // A closing parenthesis without a partner does not push the depth below zero, so the next
    // blank still ends the token.
    EXPECT_EQ(Drain(NextTokenStatic, L"a) b ,c"), (W{L"a)", L"b", L"c", L"<null>"}));
    // Two parentheses open and one closes, so the blank is still inside and the token runs to the
    // end of the text.
    EXPECT_EQ(Drain(NextTokenStatic, L"g((x) y"), (W{L"g((x) y", L"<null>"}));
    // Leading blanks are skipped but a leading comma is not: it ends an empty token, which is
    // distinct from the null at the end of text.
    EXPECT_EQ(Drain(NextTokenStatic, L", x"), (W{
                                                  L"",
                                              }));

    const wchar_t* cursor = L"v(out), next";
    EXPECT_EQ(NextTokenView(&cursor), L"v(out)");
    EXPECT_STREQ(cursor, L"next");
    EXPECT_EQ(NextTokenView(&cursor), L"next");
    // The view form reports the end by null data, as the pointer forms do by a null pointer.
    EXPECT_EQ(NextTokenView(&cursor).data(), nullptr);

    cursor = L"  i(r1),v(a)";
    wchar_t* copy = NextTokenCopy(&cursor);
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy, L"i(r1)");
    // The copy belongs to the caller and is released with SizedFree.
    SizedFree(copy);
    copy = NextTokenCopy(&cursor);
    EXPECT_STREQ(copy, L"v(a)");
    SizedFree(copy);
    EXPECT_EQ(NextTokenCopy(&cursor), nullptr);
}

TEST(TextCursor, WordTokenizers) {
    EXPECT_EQ(Drain(NextDelimitedTokenStatic, L" v(a,b)  (c) d\u2028"),
              (W{L"v", L"a", L"b", L"c", L"d", L"<null>"}));
    EXPECT_EQ(Drain(NextDelimitedTokenStatic, L"(,) "), (W{L"<null>"}));
    // Angle brackets, parentheses and commas separate node names, but '=' does not, so d=1 stays
    // whole. The end is an empty token, not null.
    EXPECT_EQ(Drain(NextNodeTokenStatic, L"<a>(b),c d=1"), (W{L"a", L"b", L"c", L"d=1", L""}));
    // Here '=' separates and parentheses do not, the reverse of the node tokenizer.
    EXPECT_EQ(Drain(NextParamTokenStatic, L" w = 1u l=2\u2028m=(3)"),
              (W{L"w", L"1u", L"l", L"2", L"m", L"(3)", L""}));
    // The semicolon ends the keyword, and the next call gives an empty token without reaching x.
    EXPECT_EQ(Drain(NextKeywordTokenStatic, L"\u2028 tran;x"), (W{L"tran", L""}));

    // The word tokenizers without a trailing skip leave the cursor on the separator.
    const wchar_t* cursor = L"n1)";
    EXPECT_STREQ(NextNodeTokenStatic(&cursor), L"n1");
    EXPECT_STREQ(cursor, L")");
}

TEST(TextCursor, NextStatementSkipsEmptyOnes) {
    EXPECT_EQ(Drain(NextStatementStatic, L"a b;;c"), (W{L"a b", L"c", L"<null>"}));
    // Blanks around a statement are trimmed, U+2028 among them, and a statement of blanks alone is
    // passed over.
    EXPECT_EQ(Drain(NextStatementStatic, L" ; /usr/lib \t; ;\u2028 ~/models ;"),
              (W{L"/usr/lib", L"~/models", L"<null>"}));
    EXPECT_EQ(Drain(NextStatementStatic, L" ;; "), (W{L"<null>"}));
}

TEST(TextCursor, ViewTokenizers) {
    EXPECT_EQ(DrainView(NextTokenSV, L"  r1 n(a, b),\u2028x  "), (W{L"r1", L"n(a, b)", L"x"}));
    EXPECT_EQ(DrainView(NextDelimitedTokenSV, L"(a,b) c "), (W{L"a", L"b", L"c"}));

    // A view that ends inside a token stops there; nothing past the view is read.
    const std::wstring text = L"abc(def) ghi";
    // Six characters end the view after "abc(de" although the buffer goes on, so a reader relying
    // on the terminator would return more.
    std::wstring_view view(text.data(), 6);
    EXPECT_EQ(NextTokenSV(view), L"abc(de");
    EXPECT_TRUE(view.empty());
    view = std::wstring_view(text.data(), 4);
    EXPECT_EQ(NextDelimitedTokenSV(view), L"abc");
    EXPECT_TRUE(view.empty());
}

TEST(TextCursor, ViewHelpers) {
    EXPECT_EQ(SkipCharsSV(L" \t=x= ", L" \t="), L"x= ");
    EXPECT_EQ(SkipCharsSV(L"   ", L" "), L"");
    EXPECT_EQ(TrimRightSV(L"x= \t", L" \t="), L"x");
    EXPECT_EQ(TrimRightSV(L"==", L"="), L"");
    // The cut is at whichever listed character comes first, here the '=' at index 4.
    EXPECT_EQ(PrefixBeforeAnyOfSV(L"name=value(x)", L"=("), L"name");
    EXPECT_EQ(PrefixBeforeAnyOfSV(L"plain", L"=("), L"plain");
    EXPECT_EQ(AfterLastOfSV(L"/a\\b/c.lib", L"/\\"), L"c.lib");
    EXPECT_EQ(AfterLastOfSV(L"c.lib", L"/\\"), L"c.lib");
    EXPECT_EQ(AfterLastOfSV(L"dir/", L"/"), L"");
    EXPECT_EQ(TrimUnbracketSV(L" \u2028[a b]\t"), L"a b");
    EXPECT_EQ(TrimUnbracketSV(L"[a"), L"[a");
    // Blanks outside the brackets are trimmed, but those inside are kept.
    EXPECT_EQ(TrimUnbracketSV(L" [ ] "), L" ");
    // One character cannot be both the opening and the closing bracket, so it stays.
    EXPECT_EQ(TrimUnbracketSV(L"["), L"[");
    EXPECT_EQ(TrimUnbracketSV(L"  "), L"");
}

TEST(TextCursor, MatchClosingBracketN) {
    // The index is that of the bracket which brings the depth back to zero. In "(a(b)(c))d)" the
    // depth goes 1, 2, 1, 2, 1 and reaches 0 at index 8. Only the kind of the first bracket is
    // counted, so the '(' in "{(})" is ignored.
    const struct {
        const wchar_t* text;
        std::size_t index;
    } cases[] = {
        {L"{a{b}c}", 6}, {L"()", 1}, {L"(a(b)(c))d)", 8}, {L"[x]]", 2}, {L"<a<b>>", 5}, {L"{(})", 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MatchClosingBracketN(c.text, std::wcslen(c.text)), c.index)
            << testing::PrintToString(std::wstring(c.text));

    EXPECT_EQ(MessageOf(L"{a", 2), L"Missing closing '}' in \"{a\"");
    EXPECT_EQ(MessageOf(L"(a(b)", 5), L"Missing closing ')' in \"(a(b)\"");
    // A length of 2 hides the ']' at index 2, and the message quotes only the characters within
    // the length.
    EXPECT_EQ(MessageOf(L"[a]", 2), L"Missing closing ']' in \"[a\"");

    const std::wstring internal39 = MessageOf(L"x", 0);
    EXPECT_NE(internal39.find(L"--- Internal Error 39 ---"), std::wstring::npos);
    // Text that does not start with an opening bracket is a caller's error, reported like empty
    // and null text and not as a missing bracket.
    for (const wchar_t* bad : {L"a(b)", L"}x{", L")", L">"})
        EXPECT_EQ(MessageOf(bad, std::wcslen(bad)), internal39) << testing::PrintToString(std::wstring(bad));
    EXPECT_EQ(MessageOf(nullptr, 3), internal39);
}

namespace {

// Collects tokens until one comes back empty with the text used up; an empty token before that
// point is recorded. With no cap on the loop, the reader has to advance on each call.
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

TEST(TextCursorCardFields, FieldsAndBrackets) {
    EXPECT_THAT(Tokens(L"r1 (a,b)=5", true), ElementsAre(L"r1", L"a", L"b", L"5"));
    std::vector<int> br;
    // The flag is set only when a closed pair of square brackets came off: "[y" loses its bracket
    // but reports 0.
    EXPECT_THAT(Tokens(L"[node] [[x]] [y", false, &br), ElementsAre(L"node", L"x", L"y"));
    EXPECT_THAT(br, ElementsAre(1, 1, 0));

    std::wstring t;
    std::wstring_view v = L"  q1 = 2, rest";
    // The flag pointer may be null when the caller does not need it.
    NextCardTokenSV(&t, v, true, nullptr);
    EXPECT_EQ(t, L"q1");
    EXPECT_EQ(v, L"2, rest");
}

TEST(TextCursorCardFields, ValueTokens) {
    struct Case {
        const wchar_t* text;
        std::vector<std::wstring> tokens;
    };
    // A sign right after the exponent letter stays in the number; elsewhere it starts a new token,
    // so "2-3" gives 2 and -3. An operator such as '*' is a token of its own, and a leading plus
    // is dropped.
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
            NextValueTokenCopy(&p, &tok, true);
            if (*tok) got.emplace_back(tok);
            // Freed even when the token was empty and left out of the list.
            SizedFree(tok);
        }
        EXPECT_EQ(got, c.tokens) << WideToUtf8(c.text);
    }
}

TEST(TextCursorCardFields, InPlaceStrippers) {
    // A writable array, since the stripper edits its argument in place.
    wchar_t a[] = L"  ([ (x) ])  ";
    // Blanks, round and square pairs are peeled off layer by layer; the result 1 tells that a
    // square pair was among them.
    EXPECT_EQ(StripSquareBrackets(a), 1);
    EXPECT_STREQ(a, L"x");
    wchar_t b[] = L"(a";
    // An unpaired bracket is left in the text.
    EXPECT_EQ(StripSquareBrackets(b), 0);
    EXPECT_STREQ(b, L"(a");
    wchar_t* out = nullptr;
    const wchar_t* p = L" [n1] x";
    EXPECT_EQ(NextCardTokenCopy(&p, &out, false), 1);
    EXPECT_STREQ(out, L"n1");
    SizedFree(out);
}

} // namespace
