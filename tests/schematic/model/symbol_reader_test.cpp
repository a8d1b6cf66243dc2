// The .asy grammar as the reader takes it, the pin-order rules and the refusal
// of the older binary symbol form.
#include "schematic/model/attribute_table.h"
#include "schematic/model/symbol_reader.h"
#include "schematic/model/symbol_search.h"
#include "schematic/model/symbol_table.h"
#include "schematic_model_fixture.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <string>
#include <vector>

namespace tarvex {
namespace {

using test_support::SchematicModelFixture;

// Feeds small symbol texts to the reader through the fixture's LoadSymbolText and checks both the
// sSymbol it builds and the messages gathered in m_alerts. Two helpers flatten the pin array into
// vectors, so a whole pin order is compared at once. Faulty lines and pin orders are reported
// while the symbol still loads; a binary file is refused and leaves the symbol table empty. Tests
// that load several files clear m_alerts before each load whose messages they count.
class SymbolReaderTest : public SchematicModelFixture {
protected:
    // Lists the pins as they stand after the reader's sorting, so an index here and in PinOrders
    // means the same pin.
    std::vector<std::wstring> PinNames(const sSymbol& s) {
        std::vector<std::wstring> names;
        for (std::uint32_t i = 0; i < s.nPins; ++i) names.push_back(s.pin[i].name);
        return names;
    }
    std::vector<std::uint32_t> PinOrders(const sSymbol& s) {
        std::vector<std::uint32_t> orders;
        for (std::uint32_t i = 0; i < s.nPins; ++i) orders.push_back(s.pin[i].spiceOrder);
        return orders;
    }
};

// Writes one PIN line per entry, 16 units apart, each followed by its own PINATTR lines, since an
// attribute belongs to the pin read last. Order 0 writes no SpiceOrder line: a with 3 and b with 0
// give pins at x = 0 and 16, of which only a has a number in the file.
std::string SymbolPinLines(const std::vector<std::pair<const char*, int>>& pins) {
    std::string text;
    int x = 0;
    for (const auto& [name, order] : pins) {
        text += "PIN " + std::to_string(x) + " 0 NONE 0\nPINATTR PinName " + name + "\n";
        if (order) text += "PINATTR SpiceOrder " + std::to_string(order) + "\n";
        x += 16;
    }
    return text;
}

TEST_F(SymbolReaderTest, PinOrdersAreImpliedSortedAndChecked) {
    // An order of 0 stands for a pin without a number. With prefix Q the unnumbered pins B, C, E
    // come out as C 1, B 2, E 3, following their names and not the file. With prefix R both pins
    // keep 0 and the file's order, without a message. Under X, numbers that repeat, or a missing
    // one beside a given one, are reported.
    struct Case {
        const char* prefix;
        std::vector<std::pair<const char*, int>> pins;
        std::vector<std::wstring> sortedNames;
        std::vector<std::uint32_t> sortedOrders;
        const wchar_t* alertTail;  // null: no alert
    } cases[] = {
        {"Q", {{"B", 0}, {"C", 0}, {"E", 0}}, {L"C", L"B", L"E"}, {1, 2, 3}, nullptr},
        {"V", {{"-", 0}, {"+", 0}}, {L"+", L"-"}, {1, 2}, nullptr},
        {"R", {{"A", 0}, {"B", 0}}, {L"A", L"B"}, {0, 0}, nullptr},
        {"M", {{"G", 0}, {"S", 0}, {"D", 0}, {"B", 0}}, {L"D", L"G", L"S", L"B"}, {1, 2, 3, 4}, nullptr},
        {"E", {{"+", 0}, {"-", 0}, {"P", 0}, {"N", 0}}, {L"+", L"-", L"P", L"N"}, {1, 2, 3, 4}, nullptr},
        {"X", {{"a", 3}, {"b", 1}, {"c", 2}}, {L"b", L"c", L"a"}, {1, 2, 3}, nullptr},
        {"X", {{"a", 1}, {"b", 1}}, {L"a", L"b"}, {1, 1}, L"\n  Duplicate pin number: 1"},
        {"X", {{"a", 0}, {"b", 1}}, {L"a", L"b"}, {0, 1}, L"\n  Pin order problem"},
    };
    int n = 0;
    for (const Case& c : cases) {
        m_alerts.clear();
        // The running number tells which case failed: the fourth one loads order3.asy.
        const std::string name = "order" + std::to_string(n++) + ".asy";
        sSymbol* s = LoadSymbolText(name, std::string("Version 4\nSymbolType CELL\nSYMATTR Prefix ") + c.prefix +
                                              "\n" + SymbolPinLines(c.pins));
        // A bad pin order does not refuse the file, so even the cases with an alert must return a
        // symbol.
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(PinNames(*s), c.sortedNames) << name;
        EXPECT_EQ(PinOrders(*s), c.sortedOrders) << name;
        if (c.alertTail) {
            ASSERT_EQ(m_alerts.size(), 1u) << name;
            // The whole message is compared, with its line break and indent. The name comes from
            // the symbol itself, so the check does not depend on how the reader stores it.
            EXPECT_EQ(m_alerts[0], L"Symbol \"" + std::wstring(s->name) + L"\" incorrectly defined." + c.alertTail);
        } else {
            EXPECT_TRUE(m_alerts.empty()) << name;
        }
    }
}

TEST_F(SymbolReaderTest, GrammarLinesAndTheirProblems) {
    // Good and bad lines stand in one file, to show that a bad one does not stop the reading. The
    // PINATTR before the first PIN has no pin to go to and is passed over silently. Value is given
    // four times, and the last one, with its outer blanks removed, is what remains.
    sSymbol* s = LoadSymbolText("grammar.asy",
                                "Version 3\n"
                                "SymbolType cell\n"
                                "PINATTR PinName ignored\n"
                                "LINE Normal 1 2 3 4\n"
                                "LINE Normal 0 0 16 0 Dash\n"
                                "line normal 0 0 16 0 2\n"
                                "LINE Normal 0 0 16\n"
                                "ARC Normal 0 0 8 8 8 4 0 4 DashDot\n"
                                "TEXT 2 3 VLeft 3  Hello there  \n"
                                "SYMATTR Value\n"
                                "SYMATTR Value ;x\n"
                                "SYMATTR Value ( )\n"
                                "SYMATTR Nosuch 1\n"
                                "SYMATTR Value  10k \n"
                                "WINDOW 3 4 5 VTop 1\n"
                                "PIN 0 0 LEFT 2\n"
                                "PIN 1 1 NONE 0\n"
                                "PINATTR PinName second\n"
                                "TABLE 1 2\n");
    ASSERT_NE(s, nullptr);
    // The file says 3, but the loaded symbol counts as version 4, because its coordinates have
    // been converted.
    EXPECT_EQ(s->version, 4);
    EXPECT_EQ(s->type, kSymbolCell);
    // The short LINE is reported and left out; the others read (version 3 coordinates times 4).
    ASSERT_EQ(s->nLines, 3u);
    EXPECT_EQ(s->line[0].pnt[0].x, 4);
    EXPECT_EQ(s->line[0].pnt[0].y, 8);
    EXPECT_EQ(s->line[0].pnt[1].x, 12);
    EXPECT_EQ(s->line[0].pnt[1].y, 16);
    // A style may be a word or a number: Dash reads as 1, a plain 2 as 2, and DashDot on the arc
    // as 3. The line in small letters shows that keywords match in any case.
    EXPECT_EQ(s->line[1].style, 1);
    EXPECT_EQ(s->line[2].style, 2);
    ASSERT_EQ(s->nArcs, 1u);
    EXPECT_EQ(s->arc[0].style, 3);
    // The third point of the arc is 8 4 in the file, so x becomes 8 * 4 = 32.
    EXPECT_EQ(s->arc[0].pnt[2].x, 32);
    ASSERT_EQ(s->nTexts, 1u);
    // Blanks around the text are dropped, the one inside it is kept.
    EXPECT_STREQ(s->text[0].text, L"Hello there");
    EXPECT_EQ(s->text[0].justify, 40);
    EXPECT_EQ(s->text[0].font, 3);
    EXPECT_EQ(s->text[0].pnt.x, 8);
    EXPECT_STREQ(GetSymbolAttribute(s, kAttrValue), L"10k");
    // WINDOW 3 is the number that belongs to Value. Its x scales from 4 to 16, while the font
    // number 1 is no length and stays as it is.
    const sTextWindow* window = GetSymbolWindow(s, kAttrValue);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->pnt.x, 16);
    EXPECT_EQ(window->justify, 33);
    EXPECT_EQ(window->font, 1);
    ASSERT_EQ(s->nPins, 2u);
    // Only the second pin is followed by a PINATTR line, so the first keeps an empty name.
    EXPECT_STREQ(s->pin[0].name, L"");
    EXPECT_EQ(s->pin[0].justify, 1);
    // The offset is a length as well and scales with the version: 2 becomes 8.
    EXPECT_EQ(s->pin[0].offset, 8);
    EXPECT_STREQ(s->pin[1].name, L"second");
    // The file has no such attribute; it is filled with the file name without its extension.
    EXPECT_STREQ(GetSymbolAttribute(s, kAttrType), L"grammar");
    const std::wstring name = s->name;
    // The order is part of the check: the short LINE comes before the other two faults in the
    // file, yet its message is the last.
    EXPECT_EQ(m_alerts, (std::vector<std::wstring>{L"Unknown Symbol Attribute: Nosuch",
                                                   L"Unknown symbol syntax: \"TABLE 1 2\"",
                                                   name + L":  Line syntax problem"}));
}

// Type words match in any case, and an unknown word loads as type 0 instead of failing.
TEST_F(SymbolReaderTest, SymbolTypesAndPinSides) {
    struct Case {
        const char* word;
        std::int32_t type;
    } types[] = {{"cell", kSymbolCell},   {"component", kSymbolComponent}, {"GRAPHIC", kSymbolGraphic},
                 {"gate", kSymbolGate},   {"block", kSymbolBlock},         {"pin", kSymbolPin},
                 {"Master", kSymbolMaster}, {"xyz", 0}};
    int n = 0;
    for (const Case& c : types) {
        sSymbol* s = LoadSymbolText("type" + std::to_string(n++) + ".asy",
                                    std::string("Version 4\nSymbolType ") + c.word + "\n");
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->type, c.type) << c.word;
    }
    // Pins marked NONE get their side from where they lie on the 32 by 64 rectangle: (16, 64) is
    // on the bottom, (0, 32) on the left, and the corner (0, 0) counts as top. The pin at (16, 32)
    // is inside and gets 0. So does the last one, which lies on the right edge but states RIGHT
    // itself. No pin has a number, so they stay in file order.
    sSymbol* s = LoadSymbolText("sides.asy",
                                "Version 4\nSymbolType CELL\nRECTANGLE Normal 0 0 32 64\n"
                                "PIN 0 0 NONE 0\nPIN 16 64 NONE 0\nPIN 0 32 NONE 0\nPIN 32 32 NONE 0\n"
                                "PIN 16 32 NONE 0\nPIN 32 16 RIGHT 4\n");
    ASSERT_NE(s, nullptr);
    std::vector<std::uint32_t> sides;
    for (std::uint32_t i = 0; i < s->nPins; ++i) sides.push_back(s->pin[i].orientation);
    EXPECT_EQ(sides, (std::vector<std::uint32_t>{kPinSideTop, kPinSideBottom, kPinSideLeft, kPinSideRight, 0, 0}));
}

TEST_F(SymbolReaderTest, CraftedNamesAreCutToTheirFields) {
    const std::string longName(5000, 'p');
    const std::string longWord = "LEFT" + std::string(5000, 'L');
    sSymbol* s = LoadSymbolText("long.asy", "Version 4\nSymbolType CELL\nPIN 0 0 " + longWord + " 99999999999\n"
                                            "PINATTR PinName " + longName + "\nSYMATTR Prefix X\n");
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->nPins, 1u);
    // One place of the field is kept for the terminating zero.
    EXPECT_EQ(std::wcslen(s->pin[0].name), static_cast<std::size_t>(kPinNameChars - 1));
    // The overlong word still reads as LEFT, and the offset, too large for 32 bits, is held at the
    // largest coordinate.
    EXPECT_EQ(s->pin[0].justify, 1);
    EXPECT_EQ(s->pin[0].offset, kLargestFileCoordinate);
}

TEST_F(SymbolReaderTest, BinarySymbolFilesAreRefusedByName) {
    std::string binary = "W\xAC";
    binary.resize(64, '\x01');
    const std::wstring sym = WriteFile("old.sym", binary);
    // The same bytes under an .asy name show that the content is recognised, not just the .sym
    // extension.
    const std::wstring disguised = WriteFile("old2.asy", binary);
    for (const std::wstring& path : {sym, disguised}) {
        m_alerts.clear();
        EXPECT_EQ(LoadSymbolFile(path.c_str(), 0), -1);
        ASSERT_EQ(m_alerts.size(), 1u);
        EXPECT_NE(m_alerts[0].find(L"\"" + path + L"\""), std::wstring::npos) << m_alerts[0];
        EXPECT_NE(m_alerts[0].find(L"older binary symbol format"), std::wstring::npos);
    }
    EXPECT_EQ(SymbolTableCount(), 0u);
    // The search still finds the binary file, so the refusal names it rather than "not found".
    const wchar_t* found = FindSymbolFile(L"old", Folder().c_str());
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(std::wstring(found), sym);
    m_alerts.clear();
    EXPECT_EQ(LookupSymbol(L"old", Folder().c_str()), nullptr);
    // Exactly one message: the refused load is not followed by a second one for the missing
    // symbol.
    EXPECT_EQ(m_alerts.size(), 1u);
}

} // namespace
} // namespace tarvex
