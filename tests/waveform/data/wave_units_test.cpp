// Unit texts, name tests, SI prefixes, engineering numbers and expression lists.
#include "engine/core/interface_vars.h"
#include "waveform/data/expression_list.h"
#include "waveform/data/wave_names.h"
#include "waveform/data/wave_number_format.h"
#include "waveform/data/wave_units.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <string>
#include <vector>

using namespace tarvex;

namespace {

// Plain text helpers are checked against tables of inputs and expected results: unit texts, name
// tests, number formatting and the splitting of expression lists. Unit texts are runs of bracketed
// names with an optional exponent, and an empty text stands for no units. Only the prefix and
// number functions take settings, from an InterfaceVars that their test changes and sets back.
TEST(WaveUnits, CombiningInvertingAndRaising) {
    EXPECT_EQ(NormalizeUnitText(L"[V][A][V,-1]"), L"[A]");
    EXPECT_EQ(NormalizeUnitText(L"[V][V]"), L"[V,2]");
    EXPECT_EQ(NormalizeUnitText(L"[Hz,0.5][V][Hz,-0.5]"), L"[V]");
    // The three exponents add up to one, and an exponent of one is not written.
    EXPECT_EQ(NormalizeUnitText(L"[V,0.3333333333333333][V,0.3333333333333333][V,0.3333333333333333]"),
              L"[V]");
    EXPECT_EQ(NormalizeUnitText(L"[V][V,-1]"), L"");
    EXPECT_EQ(NormalizeUnitText(L""), L"");
    EXPECT_EQ(InvertUnitText(L"[V][Hz,-0.5]"), L"[V,-1][Hz,0.5]");
    EXPECT_EQ(InvertUnitText(L""), L"");
    EXPECT_EQ(RaiseUnitText(L"[V][A,-1]", 2.0), L"[V,2][A,-2]");
    EXPECT_EQ(RaiseUnitText(L"[V,2]", 0.5), L"[V]");
    // Raising to zero leaves no units, not a unit with exponent 0.
    EXPECT_EQ(RaiseUnitText(L"[V]", 0.0), L"");
}

TEST(WaveUnits, SuffixesTypesAndDisplay) {
    // Case matters for s and S, which are seconds and inverse ohms, but not for the first letter
    // of Hz and ohm. An unknown suffix gives an empty text.
    const std::pair<const wchar_t*, const wchar_t*> suffixes[] = {
        {L"V", L"[V]"},      {L"A", L"[A]"},     {L"Hz", L"[Hz]"},   {L"hz", L"[Hz]"},
        {L"s", L"[s]"},      {L"ohm", L"[ohm]"}, {L"Ohm", L"[ohm]"}, {L"\u03A9", L"[ohm]"},
        {L"S", L"[ohm,-1]"}, {L"i", L""},        {L"xyz", L""},      {L"", L""},
    };
    for (const auto& [suffix, units] : suffixes)
        EXPECT_EQ(UnitTextFromSuffix(suffix), units) << suffix;
    EXPECT_EQ(DefaultUnitOfType(L"time"), L"s");
    EXPECT_EQ(DefaultUnitOfType(L"VOLTAGE"), L"V");
    EXPECT_EQ(DefaultUnitOfType(L"device_current"), L"A");
    EXPECT_EQ(DefaultUnitOfType(L"Temperature"), L"\u00B0C");
    // This is the plain form of the unit, without the brackets and comma that the unit texts above
    // use.
    EXPECT_EQ(DefaultUnitOfType(L"conductance"), L"ohm-1");
    EXPECT_EQ(DefaultUnitOfType(L"transfer"), L"");
    EXPECT_EQ(UnitDisplayText(L"[V]"), L"V");
    // Units with a negative exponent go behind a slash with the sign dropped; when nothing stands
    // before the slash, a 1 is written.
    EXPECT_EQ(UnitDisplayText(L"[V][A,-1]"), L"V/A");
    EXPECT_EQ(UnitDisplayText(L"[V,2][s]"), L"V^2*s");
    EXPECT_EQ(UnitDisplayText(L"[ohm,-1]"), L"1/ohm");
    EXPECT_EQ(UnitDisplayText(L"[V][Hz,-0.5]"), L"V/Hz^0.5");
}

TEST(WaveNames, CharacterAndShapeTests) {
    EXPECT_TRUE(IsExprNameChar(L'a'));
    EXPECT_TRUE(IsExprNameChar(L'9'));
    for (wchar_t c : std::wstring(L"#$.:@\\_\u00A7\u00C0\u00DF\u00FF\u0100"))
        EXPECT_TRUE(IsExprNameChar(c)) << static_cast<int>(c);
    for (wchar_t c : std::wstring(L"()+-*/,= \u00B0\u00B5\u00D7\u00F7"))
        EXPECT_FALSE(IsExprNameChar(c)) << static_cast<int>(c);
    EXPECT_TRUE(IsFollowedByParen(L" \t(x)"));
    // Unicode line separators count as blanks here, and an opening brace counts like a
    // parenthesis.
    EXPECT_TRUE(IsFollowedByParen(L"\u2028{x}"));
    EXPECT_FALSE(IsFollowedByParen(L" x("));
    EXPECT_TRUE(IsDeviceCurrentName(L"Ib(Q1)"));
    EXPECT_TRUE(IsDeviceCurrentName(L"ix(U1:IN)"));
    EXPECT_TRUE(IsDeviceCurrentName(L"I6(x)"));
    EXPECT_FALSE(IsDeviceCurrentName(L"Iq(Q1)"));
    // The opening parenthesis is required; the prefix alone does not make a device current.
    EXPECT_FALSE(IsDeviceCurrentName(L"Ib Q1"));
    EXPECT_TRUE(IsDeviceVoltageName(L"VBE(q1)"));
    EXPECT_TRUE(IsDeviceVoltageName(L"vint2(x)"));
    EXPECT_FALSE(IsDeviceVoltageName(L"vbx(q1)"));
    // Port digits other than 1 and 2 are refused, as in S31, and both digits are needed. The in
    // and out forms need their parenthesis too, which is why Zin alone fails.
    const std::pair<const wchar_t*, bool> ports[] = {
        {L"S21(v1)", true}, {L"z11(", true},   {L"H22(a)", true}, {L"Y12(", true}, {L"S31(", false},
        {L"S2(", false},    {L"Zin(x)", true}, {L"yout(", true},  {L"Zin", false}, {L"X11(", false},
    };
    for (const auto& [text, expected] : ports)
        EXPECT_EQ(IsNetParamName(text, std::wcslen(text)), expected) << text;
}

TEST(WaveNumbers, PrefixesAndEngineeringText) {
    InterfaceVars vars;
    const std::pair<double, wchar_t> prefixes[] = {
        {1e-13, L'f'}, {1e-10, L'p'}, {1e-7, L'n'}, {1e-4, L'\u00B5'}, {0.5, L'm'}, {5.0, L' '},
        {5e3, L'K'},   {5e6, L'M'},   {5e9, L'G'},  {5e12, L'T'},      {5e15, 0},
    };
    // The two values have opposite signs and differ by a factor of two, so the sign must not
    // influence the choice. A value of 0.5 already gets m, and 5e15 lies beyond the largest prefix
    // and gives 0.
    for (const auto& [value, prefix] : prefixes)
        EXPECT_EQ(ChooseSIPrefix(&vars, value, -value / 2), prefix) << value;
    // This mode replaces the micro sign by a plain u. It is set back below because the 2.5e-5 case
    // expects the sign again.
    vars.LvsMode = 1;
    EXPECT_EQ(ChooseSIPrefix(&vars, 1e-4, 0), L'u');
    vars.LvsMode = 0;

    wchar_t out[64];
    struct Case {
        const wchar_t* unit;
        wchar_t prefix;
        int digits;
        double value;
        const wchar_t* text;
    };
    // Prefix 0 lets the function choose, while a blank prints the value unscaled, so 1234.5 stays
    // as it is. Scaling comes before rounding: 0.0012345 with m is 1.2345 and then 1.23 at two
    // digits. A blank or null unit adds nothing to the text.
    const Case cases[] = {
        {L"V", 0, -1, 0.0047, L"4.7mV"},
        {L"", 0, -1, 1.5e6, L"1.5M"},
        {L"s", L'm', 2, 0.0012345, L"1.23ms"},
        {L" ", L'K', -1, 1500, L"1.5K"},
        {L"A", 0, -4, 1.234567, L"1.2346A"},
        {L"A", 0, -3, 1.234567, L"1.235A"},
        {L"V", 0, -1, 0.0, L"0V"},
        {L"V", L' ', -1, 1234.5, L"1234.5V"},
        {L"Hz", 0, -1, 2.5e-5, L"25\u00B5Hz"},
        {nullptr, L'x', -1, 12.0, L"12"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(std::wstring(FormatEngNumber(&vars, c.unit, out, c.prefix, c.digits, c.value)), c.text)
            << c.text;
    // A text of 21 characters or more is printed again with %g.
    EXPECT_EQ(std::wstring(FormatEngNumber(&vars, L"", out, L' ', 15, 123456.0)), L"123456");
}

TEST(ExpressionList, SplitsWhereANewOperandFollowsBlanks) {
    // Blanks end a piece only if an operand follows: an operator or an opening parenthesis
    // continues it, so "V(a) -V(b)" stays whole. Tabs and semicolons turn into blanks that stay at
    // the end of the piece, hence the two blanks after V(a) for ";;". Leading blanks are dropped.
    const std::pair<const wchar_t*, std::vector<std::wstring>> cases[] = {
        {L"V(a) V(b)*2\tI(R1)", {L"V(a) ", L"V(b)*2 ", L"I(R1)"}},
        {L"V(a) + V(b)", {L"V(a) + V(b)"}},
        {L"  V(a) -V(b);V(c)", {L"V(a) -V(b) ", L"V(c)"}},
        {L"V(a);;V(b)  ", {L"V(a)  ", L"V(b)  "}},
        {L"sin (x) 2", {L"sin (x) ", L"2"}},
        {L"f(a, b) g(c)", {L"f(a, b) ", L"g(c)"}},
        {L"", {}},
    };
    for (const auto& [text, pieces] : cases)
        EXPECT_EQ(SplitExpressionList(text), pieces) << text;
    EXPECT_TRUE(SplitExpressionList(nullptr).empty());
    PlotDefsChanged();
    EXPECT_EQ(PlotDefsErrorText(), L"");
}

} // namespace
