// The deck-notation number reader at a card cursor, directly and in token mode.
#include "engine/expr/card_value.h"
#include "tests/support/run_state.h"
#include "tests/support/card_list.h"
#include "tests/support/error_text.h"

using namespace tarvex;
using namespace tarvex::test_support;

namespace {

// One text with its expected outcome; value is compared only where ok is true.
struct CardValueCase {
    const wchar_t* text;
    bool ok;
    double value;
};

} // namespace

TEST(CardValue, DirectReadings) {
    TestState<B64> s;
    // With this switch off, digits after a scale letter are not taken as decimals; ThreeK4Notation
    // covers the other setting.
    s.g.accept3K4 = 0;
    // Both m and M mean milli, and mega has to be spelled meg. Letters after the scale are skipped
    // as a unit, so "1farad" is read as 1 with the scale f, 1e-15. A lone point reads as 0 and
    // "1e" as 1, both without error. The order of signs counts: "+-5" is -5, but "-+5" is
    // rejected.
    const CardValueCase cases[] = {
        {L"1k", true, 1000},     {L"1K", true, 1000},       {L"1meg", true, 1e6},     {L"1MEG", true, 1e6},
        {L"1m", true, 1e-3},     {L"1M", true, 1e-3},       {L"1mil", true, 2.54e-5}, {L"5%", true, 0.05},
        {L"1u", true, 1e-6},     {L"1\u00b5", true, 1e-6},  {L"1\u03bc", true, 1e-6}, {L"1e3k", true, 1e6},
        {L"1d3", true, 1000},    {L"2.5e-3", true, 0.0025}, {L"1e", true, 1},         {L"10v", true, 10},
        {L"10ohm", true, 10},    {L"1farad", true, 1e-15},  {L"++5", true, 5},        {L"+-5", true, -5},
        {L"-+5", false, 0},      {L"\u22123", true, -3},    {L".5", true, 0.5},       {L".", true, 0},
        {L"x", false, 0},        {L"12:30", false, 0},      {L"0.3", true, 0.3},      {L"1e-30", true, 1e-30},
        {L"4.7n", true, 4.7e-9}, {L"3t", true, 3e12},       {L"2g", true, 2e9},       {L"7p", true, 7e-12},
    };
    for (const CardValueCase& c : cases) {
        const wchar_t* cursor = c.text;
        // Starting from -1 means that an ok row passes only if the reader itself stores 0.
        int error = -1;
        const double v = ParseCardValue(s.g, &cursor, &error, false, false);
        EXPECT_EQ(error == 0, c.ok) << c.text;
        if (c.ok) {
            EXPECT_DOUBLE_EQ(v, c.value) << c.text;
        }
    }
}

TEST(CardValue, ThreeK4Notation) {
    TestState<B64> s;
    s.g.accept3K4 = 1;
    // The scale letter stands where the decimal point would be: 3k4 is 3.4 * 1000, 2m2 is 2.2 *
    // 0.001, and r scales by 1, so 4r7 is 4.7.
    const CardValueCase cases[] = {
        {L"3k4", true, 3400},   {L"4r7", true, 4.7},     {L"2m2", true, 0.0022},
        {L"1.5k3", true, 1500}, {L"4k7ohm", true, 4700},
    };
    for (const CardValueCase& c : cases) {
        const wchar_t* cursor = c.text;
        int error = -1;
        EXPECT_DOUBLE_EQ(ParseCardValue(s.g, &cursor, &error, false, false), c.value) << c.text;
        EXPECT_EQ(error, 0) << c.text;
    }
    // After a decimal point the digits after the scale letter are left for the next read.
    const wchar_t* cursor = L"1.5k3";
    int error = 0;
    ParseCardValue(s.g, &cursor, &error, false, false);
    EXPECT_STREQ(cursor, L"3");
}

TEST(CardValue, CursorAndColonStop) {
    TestState<B64> s;
    int error = 0;
    const wchar_t* text = L"12:30";
    const wchar_t* cursor = text;
    // The last argument lets a number end at a colon. The value is 12 and the cursor stays on the
    // colon; with false, the same text below is an error.
    EXPECT_DOUBLE_EQ(ParseCardValue(s.g, &cursor, &error, false, true), 12);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(*cursor, L':');
    cursor = text;
    ParseCardValue(s.g, &cursor, &error, false, false);
    EXPECT_EQ(error, 1);
    EXPECT_EQ(cursor, text); // back where it started
    // Direct failure leaves the cursor after the signs.
    const wchar_t* signs = L"+-x";
    cursor = signs;
    ParseCardValue(s.g, &cursor, &error, false, false);
    EXPECT_EQ(error, 1);
    EXPECT_EQ(cursor, signs + 2);
    // The cursor is left after the last character used, unit letters included.
    cursor = L"10kohm rest";
    ParseCardValue(s.g, &cursor, &error, false, false);
    EXPECT_STREQ(cursor, L" rest");
}

// In token mode successive calls walk through the text: the second call starts where the first one
// stopped and has to get past the blank by itself.
TEST(CardValue, TokenMode) {
    TestState<B80> s;
    int error = 0;
    const wchar_t* cursor = L"1k 2meg";
    EXPECT_EQ(ParseCardValue(s.g, &cursor, &error, true, false), 1000.0L);
    EXPECT_EQ(ParseCardValue(s.g, &cursor, &error, true, false), 2e6L);
    EXPECT_EQ(error, 0);
    const wchar_t* text = L"x 5";
    cursor = text;
    ParseCardValue(s.g, &cursor, &error, true, false);
    EXPECT_EQ(error, 1);
    EXPECT_EQ(cursor, text); // the token is not consumed
    cursor = L"0.1";
    // 0.1L is not the double 0.1 widened, so a reading that passed through double would fail here.
    EXPECT_EQ(ParseCardValue(s.g, &cursor, &error, true, false), 0.1L); // nearest long double
}
