// The block symbol a ".subckt" line makes: the exact lines of the opamp's
// symbol, the split of the ports between the sides, the reading of names,
// ports and parameters, and the refusals.
#include "documents/data/block_symbol_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarvex {
namespace {

// Five ports split two to the left and three to the right, spaced 32 apart and centred on y 0. The
// fuller side sets the height: three pins reach from -32 to 32, and 24 more at each end gives the
// box's -56 and 56.
TEST(BlockSymbolTextTest, OpampSubcktGivesTheExactSymbol) {
    SubcktHeader header;
    std::wstring message;
    // The keyword in capitals, the blanks in front and the text behind the semicolon must leave no
    // trace in the symbol. The SpiceLine below ends at gain=100.
    ASSERT_TRUE(ParseSubcktLine(L"  .SUBCKT opamp inp inn out vcc vee PARAMS: gain=100 ; comment", header, message));
    // The text is compared whole because the order of its lines counts too. SpiceOrder runs on
    // from the left side to the right one, since a subcircuit call connects its nodes by position,
    // not by name.
    EXPECT_EQ(BlockSymbolText(header, L"amp.lib"),
              L"Version 4\n"
              L"SymbolType BLOCK\n"
              L"RECTANGLE Normal -64 -56 64 56\n"
              L"WINDOW 0 0 -56 Bottom 2\n"
              L"SYMATTR Prefix X\n"
              L"SYMATTR Value opamp\n"
              L"SYMATTR ModelFile amp.lib\n"
              L"SYMATTR SpiceLine gain=100\n"
              L"WINDOW 3 0 56 Top 2\n"
              L"WINDOW 39 0 80 Top 2\n"
              L"PIN -64 -16 LEFT 8\nPINATTR PinName inp\nPINATTR SpiceOrder 1\n"
              L"PIN -64 16 LEFT 8\nPINATTR PinName inn\nPINATTR SpiceOrder 2\n"
              L"PIN 64 -32 RIGHT 8\nPINATTR PinName out\nPINATTR SpiceOrder 3\n"
              L"PIN 64 0 RIGHT 8\nPINATTR PinName vcc\nPINATTR SpiceOrder 4\n"
              L"PIN 64 32 RIGHT 8\nPINATTR PinName vee\nPINATTR SpiceOrder 5\n");
}

TEST(BlockSymbolTextTest, PortsNamesAndParameters) {
    struct Case {
        std::wstring line, name;
        std::vector<std::wstring> ports;
        // Parentheses separate ports just as blanks do. In the parameters, blanks around an equals
        // sign go, a doubled sign becomes one and a run of blanks shrinks to one, so "r = 1k
        // c=={x}" reads as "r=1k c={x}". A repeated PARAMS: adds nothing.
        std::wstring params;
    } cases[] = {
        {L".subckt amp(in out)", L"amp", {L"in", L"out"}, L""},
        {L".subckt f a b c params: r = 1k  c=={x}", L"f", {L"a", L"b", L"c"}, L"r=1k c={x}"},
        {L".subckt g 1 2 PARAMS: PARAMS:", L"g", {L"1", L"2"}, L""},
        {L".SubCkt a/b\tn1", L"a/b", {L"n1"}, L""},
    };
    for (const Case& c : cases) {
        SubcktHeader header;
        std::wstring message;
        ASSERT_TRUE(ParseSubcktLine(c.line, header, message)) << std::string(c.line.begin(), c.line.end());
        EXPECT_EQ(header.name, c.name);
        EXPECT_EQ(header.ports, c.ports);
        EXPECT_EQ(header.params, c.params);
    }
    // A slash may stand in a subcircuit's name but not in a file name, so both kinds become
    // underscores here, while the parsed name above keeps its slash.
    EXPECT_EQ(BlockSymbolFileName(L"a/b\\c"), L"a_b_c.asy");
}

TEST(BlockSymbolTextTest, OnePortGoesLeftTwoPortsOneEachSide) {
    SubcktHeader one{L"t", {L"a"}, L""};
    const std::wstring text1 = BlockSymbolText(one, L"m");
    // A single pin sits at y 0, which leaves just the 24 above and below it.
    EXPECT_NE(text1.find(L"RECTANGLE Normal -16 -24 32 24\n"), std::wstring::npos) << std::string(text1.begin(), text1.end());
    EXPECT_NE(text1.find(L"PIN -16 0 LEFT 8\n"), std::wstring::npos);
    EXPECT_EQ(text1.find(L"RIGHT"), std::wstring::npos);
    // Without parameters the window line for them is left out as well.
    EXPECT_EQ(text1.find(L"WINDOW 39"), std::wstring::npos);
    SubcktHeader two{L"t", {L"in", L"out"}, L""};
    const std::wstring text2 = BlockSymbolText(two, L"m");
    EXPECT_NE(text2.find(L"PIN -48 0 LEFT 8\nPINATTR PinName in\nPINATTR SpiceOrder 1\n"), std::wstring::npos)
        << std::string(text2.begin(), text2.end());
    EXPECT_NE(text2.find(L"PIN 64 0 RIGHT 8\nPINATTR PinName out\nPINATTR SpiceOrder 2\n"), std::wstring::npos);
}

TEST(BlockSymbolTextTest, RefusalsAndModelFile) {
    SubcktHeader header;
    std::wstring message;
    EXPECT_FALSE(ParseSubcktLine(L"R1 a b 1k", header, message));
    EXPECT_EQ(message, kNotOnSubcktLine);
    EXPECT_FALSE(ParseSubcktLine(L".subckt lonely", header, message));
    EXPECT_EQ(message, kSubcktWithoutPorts);
    EXPECT_FALSE(ParseSubcktLine(L".subckt", header, message));
    EXPECT_EQ(message, kSubcktWithoutPorts);
    // One folder is given with a closing slash and one without, and both must work. The match
    // ignores case and ends at a folder boundary: cmpx is not inside cmp, so that path stays
    // whole.
    const std::vector<std::wstring> libs = {L"/L/lib/cmp", L"/L/lib/sub/"};
    EXPECT_EQ(BlockSymbolModelFile(L"/l/LIB/sub/op.lib", libs), L"op.lib");
    EXPECT_EQ(BlockSymbolModelFile(L"/L/lib/cmp/x/a.lib", libs), L"x/a.lib");
    EXPECT_EQ(BlockSymbolModelFile(L"/L/lib/cmpx/a.lib", libs), L"/L/lib/cmpx/a.lib");
    // Each path is one element of the list, with no quoting added, so the blank, the semicolon and
    // the "$(" reach the program unchanged.
    EXPECT_EQ(ExpandedListingArguments(L"/d/a b;$(x).cir", L"/d/a b;$(x).sp"),
              (std::vector<std::wstring>{L"-b", L"/d/a b;$(x).cir", L"-ParseOnly", L"/d/a b;$(x).sp"}));
}

} // namespace
} // namespace tarvex
