/*
 * Runs wide-string names through five name-formatting functions and checks the text that ends up
 * in the output string. The functions share one signature, so a table row pairs a function pointer
 * with an input and its expected result. A second test passes one string as both output and input
 * and compares it with a run into a separate string.
 */
#include "engine/circuit/hier_display_names.h"

#include <gtest/gtest.h>

#include <string>

using namespace tarvex;

namespace {

using NameFn = void (*)(std::wstring&, std::wstring_view);

struct Case {
    NameFn fn;
    const wchar_t* name;
    const wchar_t* expected;
};

} // namespace

TEST(HierDisplayNames, Table) {
    const Case cases[] = {
        {StripSectionMarks, L"x1:r1", L"x1:r1"},
        {StripSectionMarks, L"ab\u00A7cd", L"acd"},
        {StripSectionMarks, L"i(x1:\u00A7r1)", L"i(x1:r1)"},
        {StripSectionMarks, L"i(\u00A7r1)", L"i(r1)"},
        {StripSectionMarks, L"a\u00A7bc\u00A7d", L"abd"},
        {StripSectionMarks, L"\u00A7r1", L"r1"},

        {HierNodeName, L"x1:n1", L"x1:n1"},
        {HierNodeName, L"ab\u00A7c:d", L"ab\u00A7c:d"},
        {HierNodeName, L"x1:\u00A7r1", L"r1"},
        {HierNodeName, L"nothing\u00A7r1", L"r1"},
        {HierNodeName, L"I:X1:X2:\u00A7R1", L"R:X1:X2:1"},
        {HierNodeName, L"I:X1:\u00A7R", L"R:X1"},
        {HierNodeName, L"I:X1:\u00A7", L":X1"},

        {HierVarName, L"I:X1:R1", L"X1:IR1"},
        {HierVarName, L"I:X1:X2:R1", L"X1:X2:IR1"},
        {HierVarName, L"I:R1", L"IR1"},
        {HierVarName, L"r1", L"r1"},
        {HierVarName, L"IX:R1", L"IX:R1"},
        {HierVarName, L"I:", L"I"},

        {HierVarNameCap, L"I:x1:R1", L"X1:IR1"},
        {HierVarNameCap, L"i:\u00E9t:r1", L"\u00C9t:ir1"},
        {HierVarNameCap, L"r1", L"r1"},
        {HierVarNameCap, L"", L""},

        {SubcktPinCurrentName, L"I(X1:A)", L"Ix(X1:A)"},
        {SubcktPinCurrentName, L"i(x1:a)", L"ix(x1:a)"},
        {SubcktPinCurrentName, L"V(X1:A)", L"V(X1:A)"},
        {SubcktPinCurrentName, L"Ix(a)", L"Ix(a)"},
        {SubcktPinCurrentName, L"I", L"I"},
    };
    for (const auto& c : cases) {
        // Leftover text makes a function fail if it appends, or if it returns early without
        // writing, for example on the empty name.
        std::wstring out = L"stale";
        c.fn(out, c.name);
        EXPECT_EQ(out, c.expected) << testing::PrintToString(std::wstring(c.name));
    }
}

TEST(HierDisplayNames, OutputMayBeTheInput) {
    for (NameFn fn : {StripSectionMarks, HierNodeName, HierVarName, HierVarNameCap, SubcktPinCurrentName}) {
        std::wstring s = L"I:X1:X2:\u00A7R1";
        std::wstring expected;
        fn(expected, s);
        // The view points into the string being written, so clearing or overwriting it before the
        // last read would change the result.
        fn(s, s);
        EXPECT_EQ(s, expected);
    }
}
