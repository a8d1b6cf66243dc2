/*
 * Checks helpers that look up keyword values in card text, format numbers with SI suffixes, demand
 * required tokens and recognise MOSFET type numbers. The lookup and the formatter take the
 * fixture's run state g; the other helpers work from their arguments alone. Where an error is
 * expected, FAIL() follows the call inside the try block, so a missing exception fails the test,
 * and the message is compared in full.
 */
#include "engine/netlist/cards/card_value_helpers.h"

#include "engine/core/tarvex_error.h"
#include "tests/support/run_state.h"
#include "tests/support/card_list.h"
#include "tests/support/error_text.h"

#include <gtest/gtest.h>

#include <optional>

using namespace tarvex;
using namespace tarvex::test_support;

namespace {

struct CardValues : StateFixture<B64> {};

TEST_F(CardValues, KeywordValueTakesTheLastStandAloneOccurrence) {
    struct Case {
        const wchar_t* text;
        double expected;
    };
    // The default passed in is -7, so that result means the keyword was not found. "nl" and "lx"
    // do not count as "l", while a bare "l" without a value gives 0, not the default.
    const Case cases[] = {
        {L" w=2u l=1u", 1e-6}, {L" nl=3 l=1u", 1e-6}, {L"l=1u w=2u l=3u", 3e-6}, {L"lx=5", -7.0},
        {L" ad=1p", -7.0},     {L" l", 0.0},          {L" l=(2u)", 2e-6},        {L" l = +1u", 1e-6},
        {L"(l=4k", 4000.0},    {L"", -7.0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(FindKeywordValue(g, c.text, L"l", -7.0), c.expected) << std::wstring(c.text).size();
    EXPECT_DOUBLE_EQ(FindKeywordValue(g, nullptr, L"l", -7.0), -7.0);
    EXPECT_DOUBLE_EQ(FindKeywordValue(g, L".options defw=2u defl=3u", L"defl", 1e-4), 3e-6);
    try {
        FindKeywordValue(g, L" l=abc", L"l", 1.0);
        FAIL();
    } catch (const TarvexError& e) {
        EXPECT_EQ(e.message(), L"Numerical value expected here: \"abc\".");
    }
}

TEST_F(CardValues, SIValueText) {
    struct Case {
        double value;
        const wchar_t* text;
    };
    // 0.9999999 gives "1000m" because the suffix follows from the unrounded value, which is below
    // 1; rounding then lifts 999.9999 to 1000. 1e15 stays in T.
    const Case cases[] = {
        {0.0, L"0"},         {-0.0, L"0"},       {1e-6, L"1\u00B5"}, {1e-4, L"100\u00B5"},  {2.5e-7, L"250n"},
        {-4.7e-9, L"-4.7n"}, {1500, L"1.5K"},    {2.2e6, L"2.2Meg"}, {0.9999999, L"1000m"}, {1e15, L"1000T"},
        {3e-13, L"300f"},    {4.7e-12, L"4.7p"}, {47, L"47"},        {3.3e9, L"3.3G"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatSIValue(g, c.value), c.text) << c.value;
    // With this mode set, the micro sign gives way to a plain ASCII "u".
    g.LvsMode = 1;
    EXPECT_EQ(FormatSIValue(g, 1e-6), L"1u");
}

TEST_F(CardValues, RequiredTokens) {
    EXPECT_NO_THROW(RequireCardToken(L"d", L"Missing Gate node for {:s}", L"m1"));
    try {
        RequireCardToken(L"", L"Missing Gate node for {:s}", L"m1");
        FAIL();
    } catch (const TarvexError& e) {
        // The name arrives as "m1" and is reported in upper case, whereas the missing-node message
        // further down keeps "r1" as passed.
        EXPECT_EQ(e.message(), L"Missing Gate node for M1");
    }
    try {
        CheckNodesPresent(L"", L"r1");
        FAIL();
    } catch (const TarvexError& e) {
        EXPECT_EQ(e.message(), L"r1: Missing node(s).");
    }
    EXPECT_NO_THROW(CheckNodesPresent(L"a", L"r1"));
}

TEST(MosfetTypes, Membership) {
    for (int t : {5, 11, 15, 40})
        EXPECT_TRUE(IsMosfetType(t)) << t;
    // 16 and 21 lie between accepted types, so membership is not one continuous range.
    for (int t : {4, 16, 21, -1, 41})
        EXPECT_FALSE(IsMosfetType(t)) << t;
}

} // namespace
