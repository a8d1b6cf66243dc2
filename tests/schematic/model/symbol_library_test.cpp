// Every symbol of the library this program ships (lib/sym) loads without a
// message and carries the pins, pin order, attributes and drawing the netlister
// and the editor expect of it.
#include "frontend/base/file_layer.h"
#include "schematic/model/attribute_table.h"
#include "schematic/model/schematic_geometry.h"
#include "schematic/model/symbol_search.h"
#include "schematic/model/symbol_table.h"
#include "schematic_model_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace tarvex {
namespace {

using test_support::SchematicModelFixture;

// Loads the shipped symbols by name and compares what comes back with a table of expected values.
// The fixture points symbolRoot at the library folder before each test, so lookups that pass no
// sheet folder are answered from there. One test walks the table row by row, then sets the number
// of rows against the library's own name list, so the table must grow with the library. The other
// asks for symbols in different spellings and checks that they end in the same loaded entry.
class SymbolLibraryTest : public SchematicModelFixture {
protected:
    // The base SetUp runs first, so the library folder set here stands whatever the base put into
    // symbolRoot.
    void SetUp() override {
        SchematicModelFixture::SetUp();
        SchematicModel().symbolRoot = std::filesystem::path(TARVEX_LIBRARY_SYMBOLS).wstring();
    }
};

// Position in the symbol's own coordinates, which may be negative: the control pins of the
// controlled sources lie at x = -64.
struct LibraryPin {
    const wchar_t* name;
    std::int32_t x, y;
};

struct LibrarySymbol {
    const wchar_t* name;
    const wchar_t* prefix;
    const wchar_t* value;
    std::vector<LibraryPin> pins;  // in SpiceOrder 1, 2, ...
    sPoint bodyMin, bodyMax;       // placed R0 at the origin
};

// Rows with the same pins share one list, declared before the table because the table copies it
// while being built on the first call. In each row the box reaches 4 units above the topmost pin
// and 4 below the lowest: pins at y = 0 and 96 give -4 and 100. The sides follow the drawing, so
// they differ between rows with equal pins, as for ind (12 to 24) and ind2 (12 to 36).
const std::vector<LibrarySymbol>& LibraryTable() {
    static const std::vector<LibraryPin> vertical96 = {{L"A", 16, 0}, {L"B", 16, 96}};
    static const std::vector<LibraryPin> source = {{L"+", 0, 0}, {L"-", 0, 96}};
    static const std::vector<LibraryPin> controlled = {{L"+", 0, 0}, {L"-", 0, 96}, {L"C+", -64, 32}, {L"C-", -64, 64}};
    static const std::vector<LibraryPin> diode = {{L"A", 16, 0}, {L"K", 16, 64}};
    static const std::vector<LibraryPin> bjt = {{L"C", 64, 0}, {L"B", 0, 48}, {L"E", 64, 96}};
    static const std::vector<LibraryPin> mos3 = {{L"D", 64, 0}, {L"G", 0, 80}, {L"S", 64, 96}};
    static const std::vector<LibraryPin> mos4 = {{L"D", 64, 0}, {L"G", 0, 80}, {L"S", 64, 96}, {L"B", 80, 48}};
    static const std::vector<LibraryPin> jfet = {{L"D", 64, 0}, {L"G", 0, 48}, {L"S", 64, 96}};
    static const std::vector<LibrarySymbol> table = {
        {L"res", L"R", L"1k", vertical96, {4, -4}, {28, 100}},
        {L"cap", L"C", L"1u", {{L"A", 16, 0}, {L"B", 16, 64}}, {0, -4}, {32, 68}},
        {L"polcap", L"C", L"10u", {{L"+", 16, 0}, {L"-", 16, 64}}, {0, -4}, {32, 68}},
        {L"ind", L"L", L"1m", vertical96, {12, -4}, {24, 100}},
        {L"ind2", L"L", L"1m", vertical96, {12, -4}, {36, 100}},
        {L"bead", L"L_Ferrite_Bead", L"1u", vertical96, {4, -4}, {28, 100}},
        {L"voltage", L"V", L"1", source, {-24, -4}, {24, 100}},
        {L"current", L"I", L"1m", source, {-24, -4}, {24, 100}},
        {L"e", L"E", L"1", controlled, {-68, -4}, {24, 100}},
        {L"g", L"G", L"1m", controlled, {-68, -4}, {24, 100}},
        {L"f", L"F", L"V1 1", source, {-24, -4}, {24, 100}},
        {L"h", L"H", L"V1 1", source, {-24, -4}, {24, 100}},
        {L"bv", L"B", L"V=0", source, {-24, -4}, {24, 100}},
        {L"bi", L"B", L"I=0", source, {-24, -4}, {24, 100}},
        {L"diode", L"D", L"D", diode, {0, -4}, {32, 68}},
        {L"zener", L"D", L"DZ", diode, {-6, -4}, {38, 68}},
        {L"Schottky", L"D", L"DS", diode, {-6, -4}, {38, 68}},
        {L"LED", L"D", L"DLED", diode, {0, -4}, {52, 68}},
        {L"npn", L"QN", L"NPN", bjt, {-4, -4}, {68, 100}},
        {L"pnp", L"QP", L"PNP", bjt, {-4, -4}, {68, 100}},
        {L"nmos", L"MN", L"NMOS", mos3, {-4, -4}, {68, 100}},
        {L"pmos", L"MP", L"PMOS", mos3, {-4, -4}, {68, 100}},
        {L"nmos4", L"MN", L"NMOS", mos4, {-4, -4}, {84, 100}},
        {L"pmos4", L"MP", L"PMOS", mos4, {-4, -4}, {84, 100}},
        {L"njf", L"JN", L"NJF", jfet, {-4, -4}, {68, 100}},
        {L"pjf", L"JP", L"PJF", jfet, {-4, -4}, {68, 100}},
        {L"mesfet", L"Z", L"MESFET", jfet, {-4, -4}, {68, 100}},
        {L"sw", L"S", L"SW", controlled, {-68, -4}, {14, 100}},
        {L"csw", L"W", L"V1 CSW", {{L"A", 0, 0}, {L"B", 0, 96}}, {-4, -4}, {14, 100}},
    };
    return table;
}

TEST_F(SymbolLibraryTest, EverySymbolLoadsWithItsPinsAttributesAndBox) {
    for (const LibrarySymbol& expected : LibraryTable()) {
        SCOPED_TRACE(std::wstring(expected.name));
        const sSymbol* symbol = LookupSymbol(expected.name, nullptr);
        ASSERT_NE(symbol, nullptr);
        // The alerts are not cleared between rows, so a message from one symbol fails the
        // following rows too; the first trace reported names the symbol to look at.
        EXPECT_TRUE(m_alerts.empty()) << (m_alerts.empty() ? std::wstring() : m_alerts[0]);
        EXPECT_EQ(symbol->type, kSymbolCell);
        EXPECT_STREQ(GetSymbolPrefix(symbol), expected.prefix);
        EXPECT_STREQ(GetSymbolAttribute(symbol, kAttrValue), expected.value);
        const wchar_t* description = GetSymbolAttribute(symbol, kAttrDescription);
        EXPECT_TRUE(description && description[0]);
        // Instance name and value each need a window of their own, or the symbol fails here.
        for (std::int32_t id : {kAttrInstName, kAttrValue}) {
            const sTextWindow* window = GetSymbolWindow(symbol, id);
            ASSERT_NE(window, nullptr);
            EXPECT_EQ(window->justify, kJustifyLeft);
            EXPECT_EQ(window->font, 2);
        }
        // Stops the test on a mismatch, because the loop below indexes expected.pins by the
        // symbol's own pin count.
        ASSERT_EQ(symbol->nPins, expected.pins.size());
        for (std::uint32_t i = 0; i < symbol->nPins; ++i) {
            const sPin& pin = symbol->pin[i];
            EXPECT_STREQ(pin.name, expected.pins[i].name);
            // Pins are stored by ascending order without gaps, so index 0 holds order 1. A symbol
            // whose orders start at 0 or skip a number fails here even if its names match.
            EXPECT_EQ(pin.spiceOrder, i + 1);
            EXPECT_EQ(pin.pnt.x, expected.pins[i].x);
            EXPECT_EQ(pin.pnt.y, expected.pins[i].y);
            // Wires meet pins on the editor's 16-unit grid.
            EXPECT_EQ(pin.pnt.x % 16, 0);
            EXPECT_EQ(pin.pnt.y % 16, 0);
        }
        sComp comp;
        // The component is built by hand rather than read from a sheet, so every field not set
        // below has to start as zero.
        std::memset(&comp, 0, sizeof comp);
        // The index is the component's only link to its symbol, as symbolName stays empty.
        comp.symIdx = SymbolIndexOf(symbol);
        ParseOrientation(L"R0", 0, 0, comp.rotation);
        std::wcscpy(comp.mirRotStr, L"R0");
        UpdateCompBoundBox(&comp, false);
        // Entry 0 is the upper left corner and entry 1 the lower right. With R0 at the origin
        // nothing is turned or moved, so the box equals the one in symbol coordinates.
        EXPECT_EQ(comp.bodyBoundBox[0].x, expected.bodyMin.x);
        EXPECT_EQ(comp.bodyBoundBox[0].y, expected.bodyMin.y);
        EXPECT_EQ(comp.bodyBoundBox[1].x, expected.bodyMax.x);
        EXPECT_EQ(comp.bodyBoundBox[1].y, expected.bodyMax.y);
    }
    // The table covers the whole library.
    std::vector<std::wstring> names;
    // The list ends with a null pointer. Comparing the counts is enough, since the loop above has
    // already loaded each row: a library symbol without a row makes the numbers differ.
    for (const wchar_t* const* entry = GetSymbolLibraryNames(0); *entry; ++entry) names.push_back(*entry);
    EXPECT_EQ(names.size(), LibraryTable().size());
}

TEST_F(SymbolLibraryTest, NamesTypedInAnotherCaseFindTheLibraryFile) {
    // The standard symbol "Schottky" is asked for in other cases by sheets and by the preload.
    for (const wchar_t* typed : {L"schottky", L"SCHOTTKY", L"led"}) {
        const wchar_t* path = FindSymbolFile(typed, nullptr);
        ASSERT_NE(path, nullptr) << typed;
        EXPECT_TRUE(FileExists(path));
    }
    const sSymbol* a = LookupSymbol(L"schottky", nullptr);
    const sSymbol* b = LookupSymbol(L"Schottky.asy", nullptr);
    ASSERT_NE(a, nullptr);
    // Comparing pointers shows that another case and an added .asy extension lead to one entry,
    // not to two equal copies. The count of 1 also shows that FindSymbolFile only searches: it
    // found LED above without loading it.
    EXPECT_EQ(a, b);
    EXPECT_EQ(SymbolTableCount(), 1u);
    EXPECT_EQ(FindSymbolFile(L"nosuchpart", nullptr), nullptr);
}

} // namespace
} // namespace tarvex
