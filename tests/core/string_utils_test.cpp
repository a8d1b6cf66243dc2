/*
 * Pins down the text helpers mostly through tables of inputs and expected answers: case folding,
 * comparison and search, trimming, delimiter classes, and recognition of node, card and parameter
 * names. Folding covers Latin-1, and the case-blind comparisons and searches are tested against
 * the same rule. Many rows sit just beside a boundary, so a changed range or an extra accepted
 * character fails a specific row. Null and empty inputs are checked separately because the helpers
 * do not treat them alike.
 */
#include "engine/core/string_utils.h"

#include "engine/netlist/solver_globals.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <string>

using namespace tarvex;

TEST(StringUtils, Latin1FoldingBoundaries) {
    // The rows sit at the edges of the letter ranges. 0xD7 and 0xF7 are the multiplication and
    // division signs, which lie 0x20 apart among the letters but must not fold. 0xDF and 0xFF have
    // no capital within Latin-1, and characters from 0x100 up stay unchanged.
    const struct {
        wchar_t c, lower, upper;
    } cases[] = {
        {L'A', L'a', L'A'}, {L'z', L'z', L'Z'},    {L'@', L'@', L'@'},    {L'[', L'[', L'['},
        {0xC0, 0xE0, 0xC0}, {0xD6, 0xF6, 0xD6},    {0xD7, 0xD7, 0xD7},    {0xDE, 0xFE, 0xDE},
        {0xDF, 0xDF, 0xDF}, {0xE0, 0xE0, 0xC0},    {0xF7, 0xF7, 0xF7},    {0xFE, 0xFE, 0xDE},
        {0xFF, 0xFF, 0xFF}, {0x100, 0x100, 0x100}, {0x391, 0x391, 0x391},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ToLowerLatin1(c.c), c.lower) << std::hex << int(c.c);
        EXPECT_EQ(ToUpperLatin1(c.c), c.upper) << std::hex << int(c.c);
    }
}

TEST(StringUtils, Comparisons) {
    EXPECT_TRUE(EqualsNoCase(L"Stra\u00C9", L"sTRA\u00E9"));
    EXPECT_FALSE(EqualsNoCase(L"abc", L"abcd"));
    // Folding by simply flipping bit 0x20 would make these two signs equal.
    EXPECT_FALSE(EqualsNoCase(L"\u00D7", L"\u00F7"));
    // Null counts as an empty string here, whereas the prefix tests below refuse null text even
    // for an empty prefix.
    EXPECT_TRUE(EqualsNoCase(nullptr, L""));

    // Just the first three characters take part, so the differing fourth does not matter.
    EXPECT_TRUE(EqualsNoCaseSV(L"GNDx", 3, L"gndy", 3));
    EXPECT_FALSE(EqualsNoCaseSV(L"gnd", 3, L"gnd", 2));
    EXPECT_TRUE(EqualsNoCaseSV(L"a", 0, L"b", 0));

    // The prefix comes first and the text second; this form respects case.
    EXPECT_TRUE(StartsWithCStr(L".tran", L".tran 1m"));
    EXPECT_FALSE(StartsWithCStr(L".tran", L".TRAN 1m"));
    EXPECT_FALSE(StartsWithCStr(L".tran", L".tr"));
    EXPECT_TRUE(StartsWithCStr(L"", L"x"));
    EXPECT_FALSE(StartsWithCStr(L"", nullptr));
    EXPECT_TRUE(StartsWithNoCase(L".Step", L".STEP param"));
    EXPECT_FALSE(StartsWithNoCase(L".step", nullptr));
    EXPECT_FALSE(StartsWithNoCase(L".steps", L".step"));

    EXPECT_TRUE(StartsWithSV(L"ab", 2, L"abc", 3));
    // The text is two characters long by its given length, so the matching third character must
    // not be read.
    EXPECT_FALSE(StartsWithSV(L"abc", 3, L"abcd", 2));
    EXPECT_FALSE(StartsWithSV(L"ab", 2, L"aB", 2));
    EXPECT_TRUE(StartsWithNoCaseSV(L"aB", 2, L"Abc", 3));
    EXPECT_TRUE(StartsWithNoCaseSV(L"x", 0, L"", 0));
    EXPECT_FALSE(StartsWithNoCaseSV(L"abc", 3, L"ab", 2));
}

TEST(StringUtils, CaseInsensitiveSearch) {
    const wchar_t* text = L"v1 a 0 SINE(0 1 1k) \u00C9t\u00E9";
    // The result points into the searched text, at the place where the match starts.
    EXPECT_EQ(wcsistr(text, L"sine"), text + 7);
    EXPECT_EQ(wcsistr(text, L"\u00E9T\u00C9"), text + 20);
    EXPECT_EQ(wcsistr(text, L"sinus"), nullptr);
    // An empty search string finds nothing here, while StrCaseStrNarrow returns the start of the
    // text for it.
    EXPECT_EQ(wcsistr(text, L""), nullptr);
    EXPECT_EQ(wcsistr(L"", L"a"), nullptr);
    EXPECT_EQ(wcsistr(nullptr, L"a"), nullptr);
    EXPECT_EQ(wcsistr(L"ab", L"abc"), nullptr);

    const char* narrow = "Model NMOS level=3";
    EXPECT_EQ(StrCaseStrNarrow(narrow, "LEVEL"), narrow + 11);
    EXPECT_EQ(StrCaseStrNarrow(narrow, "pmos"), nullptr);
    EXPECT_EQ(StrCaseStrNarrow(narrow, ""), narrow);
    EXPECT_EQ(StrCaseStrNarrow("ab", "abc"), nullptr);
    EXPECT_EQ(StrCaseStrNarrow(nullptr, "a"), nullptr);
}

TEST(StringUtils, CaseConversions) {
    std::wstring out = L"old";
    // The length limits the copy to four characters, and the result replaces the old content
    // instead of being appended.
    ToUpperWString(out, L"abc\u00E9def", 4);
    EXPECT_EQ(out, L"ABC\u00C9");

    wchar_t dest[16];
    ToUpperCopy(dest, L"x1:r\u00FF");
    EXPECT_STREQ(dest, L"X1:R\u00FF");
    wchar_t text[] = L"MiXeD \u00C0\u00E0";
    ToUpperInPlace(text);
    EXPECT_STREQ(text, L"MIXED \u00C0\u00C0");
    // Works on what the upper-casing left, so the original mix of cases is gone and both accented
    // letters come out lower.
    ToLowerInPlace(text);
    EXPECT_STREQ(text, L"mixed \u00E0\u00E0");
    ToLowerInPlace(nullptr);
}

TEST(StringUtils, Delimiters) {
    for (wchar_t c : std::wstring(L" +/-*%=(){},&|^\t\n\f"))
        EXPECT_TRUE(IsExprDelimiter(c)) << int(c);
    // The terminator counts as a delimiter, so a scan for the end of a word also stops at the end
    // of the string. It needs its own line because the loop does not visit a terminator.
    EXPECT_TRUE(IsExprDelimiter(0));
    for (wchar_t c : std::wstring(L"a.<>\r!:_"))
        EXPECT_FALSE(IsExprDelimiter(c)) << int(c);

    // The classes differ on purpose in these tables: white space ends a token but is no node
    // delimiter, and angle brackets are the reverse.
    for (wchar_t c : std::wstring(L" \t\n\v\f\r\u2028(),"))
        EXPECT_TRUE(IsTokenDelimiter(c)) << int(c);
    for (wchar_t c : std::wstring(L"=<>a;"))
        EXPECT_FALSE(IsTokenDelimiter(c)) << int(c);
    for (wchar_t c : std::wstring(L"(),<>"))
        EXPECT_TRUE(IsNodeDelimiter(c)) << int(c);
    for (wchar_t c : std::wstring(L" \t=a"))
        EXPECT_FALSE(IsNodeDelimiter(c)) << int(c);
}

TEST(StringUtils, TrimsAndSmallHelpers) {
    // Trimming edits the text in place, so these are arrays and not literals. U+2028, the line
    // separator, counts as white space, while inner blanks stay.
    wchar_t a[] = L"\u2028 \t a b \r\n\u2028";
    TrimWhitespaceInPlace(a);
    EXPECT_STREQ(a, L"a b");
    wchar_t b[] = L" \t ";
    TrimWhitespaceInPlace(b);
    EXPECT_STREQ(b, L"");
    wchar_t c[] = L" x \t";
    TrimRightInPlace(c);
    EXPECT_STREQ(c, L" x");
    TrimWhitespaceInPlace(nullptr);

    const wchar_t* cont = L" \t+ r2 a b";
    // Points just past the plus, so the blank before r2 is still included.
    EXPECT_EQ(ContinuationText(cont), cont + 3);
    // A plus counts only as the first character that is not blank.
    EXPECT_EQ(ContinuationText(L"r2 + a"), nullptr);
    EXPECT_EQ(ContinuationText(nullptr), nullptr);

    const wchar_t* p1 = L"C:\\lib/sub\\x.lib";
    // The later of the two kinds of separator wins: the backslash at 10 beats the slash at 6.
    EXPECT_EQ(LastPathSeparator(p1), p1 + 10);
    const wchar_t* p2 = L"/a\\b/c";
    EXPECT_EQ(LastPathSeparator(p2), p2 + 4);
    EXPECT_EQ(LastPathSeparator(L"plain"), nullptr);
}

TEST(StringUtils, GroundNames) {
    InterfaceVars vars;
    // "0" is ground in every mode, and GND in any case is too while QRCsimMode is 0. With it set,
    // GND needs acceptGndInQRCsim, or acceptAnyGndInQRCsim, which also accepts names that merely
    // contain it, such as "aGnd_2". Outside that mode the last flag changes nothing, so "AGND"
    // stays an ordinary node.
    const struct {
        std::uint8_t qrc, acceptGnd, acceptAny;
        const wchar_t* name;
        bool ground;
    } cases[] = {
        {0, 0, 0, L"0", true},      {0, 0, 0, L"GND", true},   {0, 0, 0, L"gnd", true},
        {0, 0, 0, L"gNd", true},    {0, 0, 0, L"00", false},   {0, 0, 0, L"GND1", false},
        {0, 0, 0, L"", false},      {0, 0, 1, L"AGND", false}, {1, 0, 0, L"GND", false},
        {1, 0, 0, L"0", true},      {1, 1, 0, L"gnd", true},   {1, 1, 0, L"agnd", false},
        {1, 0, 1, L"aGnd_2", true}, {1, 0, 1, L"GND", true},   {1, 0, 1, L"vdd", false},
    };
    for (const auto& c : cases) {
        vars.QRCsimMode = c.qrc;
        vars.acceptGndInQRCsim = c.acceptGnd;
        vars.acceptAnyGndInQRCsim = c.acceptAny;
        EXPECT_EQ(IsGroundNodeName(vars, c.name), c.ground)
            << testing::PrintToString(std::wstring(c.name)) << " qrc=" << int(c.qrc) << int(c.acceptGnd)
            << int(c.acceptAny);
    }
}

TEST(StringUtils, AnalysisCardTypes) {
    // The word must match as a whole, in any case: ".trans" gives 0, but ";" or U+2028 may end it.
    // Leading blanks are skipped, though not a newline. One extra dot, or a comma in place of the
    // dot, is tolerated, and three dots are not.
    const struct {
        const wchar_t* card;
        int type;
    } cases[] = {
        {L".ac dec 10 1 1meg", 1},
        {L".DC v1 0 1 0.1", 2},
        {L".noise v(out) v1 dec 10 1 1k", 3},
        {L".op", 4},
        {L".tran 1n 1u", 5},
        {L".tf v(out) v1", 6},
        {L".fra", 7},
        {L".trans 1n", 0},
        {L" \t\v\f\u2028.tran", 5},
        {L"..tran", 5},
        {L",tran", 5},
        {L"...tran", 0},
        {L"\n.tran", 0},
        {L"tran", 0},
        {L". tran", 5},
        {L".op;comment", 4},
        {L".op\u2028", 4},
        {L"", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetAnalysisCardType(c.card), c.type) << testing::PrintToString(std::wstring(c.card));
    EXPECT_EQ(GetAnalysisCardType(nullptr), 0);
}

TEST(StringUtils, InductorParameterNames) {
    const wchar_t* names[] = {L"inductance", L"ic",          L"rser",        L"rpar",  L"cpar", L"m",
                              L"mfact",      L"mfactor",     L"flux",        L"ipk",   L"mfg",  L"pn",
                              L"hc",         L"bs",          L"br",          L"a",     L"lm",   L"lg",
                              L"n",          L"relmusat",    L"temp",        L"t_abs", L"tnom", L"tref",
                              L"t_measured", L"t_rel_local", L"t_rel_gobal", L"tc1",   L"tc2",  L"thc",
                              L"tbs",        L"tbr",         L"noiseless"};
    // Fails the build when a name is added or dropped without the count being changed.
    static_assert(std::size(names) == 33);
    for (const wchar_t* n : names)
        EXPECT_TRUE(InductorParamNameExact(n)) << testing::PrintToString(std::wstring(n));
    // Matching is exact, so capitals, shortened names and the empty string are refused.
    for (const wchar_t* n : {L"IC", L"inductanc", L"t_rel_global", L"", L"r"})
        EXPECT_FALSE(InductorParamNameExact(n)) << testing::PrintToString(std::wstring(n));
    EXPECT_FALSE(InductorParamNameExact(nullptr));
    // The length selects the name: four characters give "rser", five would include the equals
    // sign.
    EXPECT_TRUE(IsInductorParam(L"rser=1m", 4));
    EXPECT_FALSE(IsInductorParam(L"rser=1m", 5));
}

TEST(StringUtils, ParenNumbers) {
    // The number must fill the parentheses completely, so a blank or letter inside fails.
    // 18446744073709551615 is the largest 64-bit value, and one more is refused instead of
    // wrapping to 0. In "a)(5)" the early closing parenthesis is passed over.
    const struct {
        const wchar_t* text;
        bool ok;
        std::uint64_t value;
    } cases[] = {
        {L"x(42)", true, 42},
        {L"n(007)y", true, 7},
        {L"(18446744073709551615)", true, UINT64_MAX},
        {L"(18446744073709551616)", false, 0},
        {L"x(4a)", false, 0},
        {L"x(4 )", false, 0},
        {L"x()", false, 0},
        {L"x(12", false, 0},
        {L"x12)", false, 0},
        {L"a)(5)", true, 5},
    };
    for (const auto& c : cases) {
        // No row expects 999, so finding it afterwards shows that a failed parse leaves the output
        // untouched.
        std::uint64_t v = 999;
        EXPECT_EQ(ParseParenNumber(c.text, v), c.ok) << testing::PrintToString(std::wstring(c.text));
        EXPECT_EQ(v, c.ok ? c.value : 999u) << testing::PrintToString(std::wstring(c.text));
    }
}

TEST(StringUtils, NumberedNetNames) {
    // A numbered name is N with at least three digits, or NC_ with at least two, in either case.
    // It follows a parenthesis or the last colon and must be closed by a parenthesis directly
    // after the digits; what comes later does not matter, as in "V(a:N001)b".
    const struct {
        const wchar_t* name;
        bool numbered;
    } cases[] = {
        {L"V(N001)", true},   {L"V(n12345)", true},  {L"V(N01)", false},        {L"V(N001", false},
        {L"V(N001a)", false}, {L"V(X1:N002)", true}, {L"I(x1:x2:nc_01)", true}, {L"V(NC_1)", false},
        {L"V(Nc_12)", true},  {L"V(NC01)", false},   {L"V(out)", false},        {L"V(a:N001)b", true},
        {L"V", false},        {L"", false},          {L"X:N001)", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsNumberedNetName(c.name), c.numbered) << testing::PrintToString(std::wstring(c.name));
}

TEST(StringUtils, NamedValueList) {
    // Null is the empty list. Each push puts its entry in front and moves head, so the entries
    // come back in reverse order.
    NamedValue* head = nullptr;
    PushNamedValue(head, L"first", 1.5);
    PushNamedValue(head, L"second", -2.0);
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->name, L"second");
    EXPECT_EQ(head->value, -2.0);
    ASSERT_NE(head->next, nullptr);
    EXPECT_EQ(head->next->name, L"first");
    EXPECT_EQ(head->next->value, 1.5);
    EXPECT_EQ(head->next->next, nullptr);
    FreeNamedValueList(head);
    // Freeing also clears the caller's pointer, so no dangling head remains.
    EXPECT_EQ(head, nullptr);
}
