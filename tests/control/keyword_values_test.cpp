// Keyword searches over card texts: case, word boundaries, {...} groups, and the
// value that follows a keyword.
#include "engine/control/keyword_values.h"

#include <gtest/gtest.h>

#include <string>

using namespace tarvex;

namespace {

TEST(KeywordValues, FindsKeywordOutsideBracesAsAWord) {
    const struct {
        const wchar_t* text;
        const wchar_t* key;
        int after; // offset just after the key, -1 for none
    } cases[] = {
        {L"rin=50 rout=75", L"rout", 11},
        {L"RIN=3", L"rin", 3},
        {L"prin=1 rin=2", L"rin", 10},
        {L"rinx=1", L"rin", -1},
        {L"x={rin} rin=3", L"rin", 11},
        {L"{a {rin}} (rin)", L"rin", 14},
        {L"{rin rin=2", L"rin", -1}, // a group without partner ends the search
        {L"v(rin,rout)", L"rout", 10},
        {L"a\trin\n", L"rin", 5},
        {L"rin", L"rin", 3},
        {L"", L"rin", -1},
    };
    for (const auto& c : cases) {
        const wchar_t* found = FindKeyword(c.text, c.key);
        EXPECT_EQ(found ? static_cast<int>(found - c.text) : -1, c.after) << c.text;
    }
    EXPECT_EQ(FindKeyword(nullptr, L"rin"), nullptr);
    EXPECT_EQ(FindKeyword(L"rin", L""), nullptr);
}

TEST(KeywordValues, NoCaseSearchSkipsBracedGroups) {
    const wchar_t* text = L"{Abc} xABCd";
    EXPECT_EQ(FindNoCaseOutsideBraces(text, L"abc"), text + 7);
    // Latin-1 letters fold too.
    const wchar_t* latin = L"\u00c9T\u00c9";
    EXPECT_EQ(FindNoCaseOutsideBraces(latin, L"\u00e9t\u00e9"), latin);
    EXPECT_EQ(FindNoCaseOutsideBraces(L"ab", L"abc"), nullptr);
}

TEST(KeywordValues, ValueAfterKeyword) {
    const struct {
        const wchar_t* text;
        const wchar_t* value;
        bool found;
    } cases[] = {
        {L"a rin=50 b", L"50", true},
        {L"rin = , 50,rout", L"50", true},
        {L"rin='1k * 2' x", L"'1k * 2'", true},
        {L"rin={a {b} c} x", L"{a {b} c}", true},
        {L"rin='x y", L"'x", true},
        {L"rin={x y", L"{x", true},
        {L"rin=(5)", L"5", true},
        {L"rout=5", L"", false},
        {L"rin=", L"", false},
    };
    for (const auto& c : cases) {
        std::wstring out = L"stale";
        EXPECT_EQ(GetKeywordValue(L"rin", c.text, out), c.found) << c.text;
        EXPECT_EQ(out, c.value) << c.text;
        EXPECT_EQ(GetKeywordValueText(L"rin", c.text), c.value) << c.text;
    }
}

} // namespace
