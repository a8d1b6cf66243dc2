// Name, bracket, wildcard and escape rules of the front end's text helpers.
#include "frontend/base/text_helpers.h"

#include "engine/core/dstring.h"
#include "engine/core/text_cursor.h"
#include "engine/core/wildcard_match.h"

#include <gtest/gtest.h>

#include <string>

namespace tarvex {
namespace {

struct NamePairCase {
    const wchar_t* pattern;
    const wchar_t* text;
    bool expected;
};

TEST(FrontEndTextHelpers, WildcardMatchStopsAtHierarchySeparators) {
    // '*' does not cross a ':', so the pattern has to name the separator itself. Nor does it retry
    // further on: in "*ab" against "abab" the star gives way at the first "ab", and the remaining
    // "ab" makes the match fail. Case is ignored.
    const NamePairCase cases[] = {
        {L"V(*)", L"v(out)", true}, {L"V(*)", L"V(x1:out)", false}, {L"*:*", L"x1:out", true},
        {L"*", L"a:b", false},      {L"?(*)", L"I(R1)", true},      {L"*ab", L"abab", false},
        {L"X1*", L"X1:N5", false},  {L"X1:*", L"X1:N5", true},      {L"*a", L"aba", false},
        {L"a??", L"abc", true},     {L"", L"a", false},             {L"a", L"", false},
    };
    for (const NamePairCase& c : cases)
        EXPECT_EQ(WildcardMatch(c.pattern, c.text), c.expected) << "case " << (&c - cases);
}

struct NameCase {
    const wchar_t* text;
    bool expected;
};

TEST(FrontEndTextHelpers, TwoPortDiodeAndReservedNames) {
    // The opening bracket is part of the test, so Y22 without one is refused, as is a port index
    // of 3.
    const NameCase twoPort[] = {{L"s21(", true},  {L"Zin(1)", true}, {L"S31(", false}, {L"Zi(", false},
                                {L"h12(x)", true}, {L"Yout(", true},  {L"Y22", false},  {L"", false}};
    for (const NameCase& c : twoPort) EXPECT_EQ(IsTwoPortParamName(c.text), c.expected) << "case " << (&c - twoPort);
    EXPECT_FALSE(IsTwoPortParamName(nullptr));

    const NameCase diodes[] = {{L"SILICON", true}, {L"fastrecovery", true}, {L"Switching", true},
                               {L"Schottky", false}, {L"Rectifier ", false}};
    for (const NameCase& c : diodes) EXPECT_EQ(IsStandardDiodeType(c.text), c.expected) << "case " << (&c - diodes);
    EXPECT_FALSE(IsStandardDiodeType(nullptr));

    // Here case counts, unlike in the diode names: #Base is refused. #hi needs digits after it,
    // and nothing but digits.
    const NameCase reserved[] = {{L"#hi12", true},  {L"#hi", false},  {L"#Base", false}, {L"#hi1a", false},
                                 {L"#lo7", true},   {L"#base", true}, {L"#c4", true},    {L"#c5", false},
                                 {L"base", false},  {L"#int1", true}};
    for (const NameCase& c : reserved) EXPECT_EQ(IsReservedNodeName(c.text), c.expected) << "case " << (&c - reserved);
}

TEST(FrontEndTextHelpers, NamesStartingWithDigits) {
    // A text that can be read as a number is not a name: the n of 2nd passes as a scale suffix and
    // 12e5 has a full exponent. 12ex and 12e have an e without exponent digits and count as names.
    const NameCase cases[] = {{L"2xy", true},  {L"2nd", false}, {L"12k", false}, {L"12e5", false}, {L"12ex", true},
                              {L"12", false},  {L"12e", true},  {L"12e-", false}, {L"x2", false},  {L"3.5v", false},
                              {L"4(", false},  {L"7_a", true}, {L"7$", true}};
    for (const NameCase& c : cases) EXPECT_EQ(IsNameStartingWithDigits(c.text), c.expected) << "case " << (&c - cases);
}

TEST(FrontEndTextHelpers, BracketsAndAssignments) {
    const wchar_t* text = L"(a(b)c)d";
    // The pointer must stand on an opening bracket. The inner pair closes at index 4 and is
    // skipped, leaving the partner at index 6.
    EXPECT_EQ(MatchingBracket(text), text + 6);
    EXPECT_EQ(MatchingBracket(L"(a(b)"), nullptr);
    EXPECT_EQ(MatchingBracket(L"a(b)"), nullptr);
    EXPECT_EQ(MatchingBracket(L")"), nullptr);

    const wchar_t* eq = L"a==b c<=d e>=f g=1";
    // The '=' signs of ==, <= and >= are passed over; the first plain one follows g at index 16.
    EXPECT_EQ(FindAssignmentEquals(eq), eq + 16);
    EXPECT_EQ(FindAssignmentEquals(L"a==b"), nullptr);

    const wchar_t* list = L"1 b={x+1}, c=2";
    // The result points at the last character of the value, not past it, so a one-character value
    // returns its own start. For {x+1} it is the closing brace, 4 further on. Text with nothing
    // but separators has no value and gives null.
    EXPECT_EQ(ParamValueEnd(list), list);
    const wchar_t* braced = list + 4;
    EXPECT_EQ(ParamValueEnd(braced), braced + 4);
    const wchar_t* last = L"2 , ";
    EXPECT_EQ(ParamValueEnd(last), last);
    EXPECT_EQ(ParamValueEnd(L" , "), nullptr);
    EXPECT_EQ(ParamValueEnd(L""), nullptr);

    // Both helpers edit the text in place, so they need writable arrays rather than literals.
    wchar_t stripped[] = L" [(x)] ";
    EXPECT_EQ(StripSquareBrackets(stripped), 1);
    EXPECT_STREQ(stripped, L"x");
    wchar_t tidy[] = L"a =\t1\tb  =  2";
    TidyEquals(tidy);
    EXPECT_STREQ(tidy, L"a=1 b=2");
}

TEST(FrontEndTextHelpers, EscapesAndTimeDifferences) {
    DString text;
    text.Set(L"R=1\u03A9 \u00FF \u00FE");
    EscapeNonLatin1(text);
    // Escaping starts at U+00FF itself, although that is still a Latin-1 character; U+00FE is the
    // last one kept.
    EXPECT_STREQ(text.m_str, L"R=1(U+03A9) (U+00FF) \u00FE");
    text.Set(nullptr);

    // 10.200 s less 8.700 s: the milliseconds give -500, so one second is borrowed, leaving 1 s
    // and 500 ms.
    const TimeStamp d = TimeDiff({10, 200}, {8, 700});
    EXPECT_EQ(d.seconds, 1);
    EXPECT_EQ(d.milliseconds, 500);
}

} // namespace
} // namespace tarvex
