// Resolving a sheet's components to symbols: the search, the missing-symbol
// message, the symbols' attributes carried into the components, the library
// name list and the attribute table.
#include "engine/core/checked_alloc.h"
#include "schematic/model/attribute_table.h"
#include "schematic/model/schematic_sheet.h"
#include "schematic/model/symbol_table.h"
#include "schematic_model_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

namespace tarvex {
namespace {

using test_support::SchematicModelFixture;

// Resolves the components of a hand-built sheet against a small library written to the test
// folder, then exercises the attribute functions on a component without any sheet. The library
// must be written and symbolRoot set before LoadSchematicSymbols runs, and a component's own
// attributes must be set before it too, as loading fills in only what is absent.
class SymbolTableTest : public SchematicModelFixture {};

TEST_F(SymbolTableTest, SheetComponentsResolveOrAreReportedOnce) {
    WriteFile("lib/res.asy", "Version 4\nSymbolType CELL\nWINDOW 3 24 40 Left 2\nSYMATTR Prefix R\n"
                             "SYMATTR Value 1k\nPIN 0 0 NONE 0\nPIN 0 96 NONE 0\n");
    // Puts a file into Opamps so that the folder exists and shows up in the name list.
    WriteFile("lib/Opamps/.keep.txt", "");
    WriteFile("lib/Cap.ASY", "Version 4\nSymbolType CELL\n");
    WriteFile("lib/notes.txt", "");
    SchematicModel().symbolRoot = Folder() + L"/lib";

    sSchematic* sheet = NewSchematic();
    // foo and FOO are one missing name in two cases; sub/res and RES both lead to res.asy.
    const wchar_t* names[] = {L"foo", L"sub/res", L"FOO", L"RES", L"bar"};
    // The array comes zeroed, so each component starts without attributes, and nComps has to match
    // its length.
    sheet->comp = static_cast<sComp*>(xcalloc(5 * sizeof(sComp)));
    sheet->nComps = 5;
    for (int i = 0; i < 5; ++i) std::wcscpy(sheet->comp[i].symbolName, names[i]);
    SetCompAttribute(&sheet->comp[3], kAttrValue, L"22k");

    // Missing symbols do not make the call fail; they show in the message and in a symIdx of -1.
    EXPECT_TRUE(LoadSchematicSymbols(sheet, Folder().c_str()));
    ASSERT_EQ(m_alerts.size(), 1u);
    EXPECT_EQ(m_alerts[0], L"Couldn't find symbol(s):\n   foo \n   bar ");
    EXPECT_EQ(sheet->comp[0].symIdx, -1);
    // No sub folder exists, so the path is dropped and the component is renamed to the symbol
    // found.
    EXPECT_STREQ(sheet->comp[1].symbolName, L"res");
    EXPECT_EQ(sheet->comp[1].symIdx, 0);
    EXPECT_EQ(sheet->comp[3].symIdx, 0);
    EXPECT_EQ(SymbolTableCount(), 1u);
    // A component keeps its own value; one without takes the symbol's, with its window.
    EXPECT_STREQ(GetCompOwnAttribute(&sheet->comp[1], kAttrValue), L"1k");
    EXPECT_EQ(FindCompAttribute(&sheet->comp[1], kAttrValue)->window.pnt.x, 24);
    EXPECT_STREQ(GetCompOwnAttribute(&sheet->comp[3], kAttrValue), L"22k");
    EXPECT_STREQ(GetCompPrefix(&sheet->comp[3]), L"R");
    EXPECT_STREQ(GetCompAttribute(&sheet->comp[1], kAttrType), L"res");
    FreeSchematic(sheet, true);

    std::vector<std::wstring> library;
    for (const wchar_t* const* entry = GetSymbolLibraryNames(0); *entry; ++entry) library.push_back(*entry);
    // Folders come in brackets before the symbols, names lose their extension even if it is .ASY,
    // and other files are left out.
    EXPECT_EQ(library, (std::vector<std::wstring>{L"[Opamps]", L"Cap", L"res"}));
}

TEST_F(SymbolTableTest, AttributeNamesIdsAndWindows) {
    struct Case {
        const wchar_t* name;
        std::int32_t id;
    } cases[] = {{L"InstName", kAttrInstName}, {L"value", kAttrValue}, {L"SPICELINE2", kAttrSpiceLine2},
                 {L"Def Sub", kAttrDefSub},     {L"17", 17},           {L"1024", -1},
                 {L"", -1},                     {L"Nosuch", -1}};
    // Names match in any case. A number in range stands for itself, so 17 gives 17, but 1024 is
    // out of range and gives -1.
    for (const Case& c : cases) EXPECT_EQ(LookupAttributeId(c.name), c.id) << c.name;
    EXPECT_STREQ(AttributeNameById(kAttrValue2), L"Value2");
    EXPECT_EQ(AttributeNameById(-1), nullptr);
    EXPECT_EQ(AttributeWindowNumber(kAttrInstName), 0);
    EXPECT_EQ(AttributeWindowNumber(kAttrValue), 3);
    EXPECT_EQ(AttributeWindowNumber(kAttrValue2), 123);
    EXPECT_EQ(AttributeWindowNumber(900), -1);

    sComp comp;
    std::memset(&comp, 0, sizeof comp);
    SetCompAttribute(&comp, kAttrPrefix, L"  R ");
    SetCompAttribute(&comp, kAttrValue, L" 4.7K ");
    EXPECT_STREQ(GetCompPrefix(&comp), L"R");
    NormalizeValueSuffix(&comp);
    EXPECT_STREQ(GetCompOwnAttribute(&comp, kAttrValue), L"4.7K");
    SetCompAttribute(&comp, kAttrValue, L"10MEG");
    NormalizeValueSuffix(&comp);
    EXPECT_STREQ(GetCompOwnAttribute(&comp, kAttrValue), L"10Meg");
    // In SPICE a single M means milli in either case, so 3M becomes 3m, while mega has to be
    // spelled Meg.
    SetCompAttribute(&comp, kAttrValue, L"3M");
    NormalizeValueSuffix(&comp);
    EXPECT_STREQ(GetCompOwnAttribute(&comp, kAttrValue), L"3m");
    EXPECT_STREQ(GetCompInstName(&comp), L"");
    // Window 123 belongs to Value2. Placing it creates the attribute with a null value, so code
    // that reads values must allow for null.
    SetCompWindow(&comp, 123, 8, 16, 1, 2);
    ASSERT_NE(FindCompAttribute(&comp, kAttrValue2), nullptr);
    EXPECT_EQ(FindCompAttribute(&comp, kAttrValue2)->value, nullptr);
    FreeCompAttributes(&comp);
    EXPECT_TRUE(IsOpCommand(L"  ..op"));
    EXPECT_TRUE(IsOpCommand(L".OP;x"));
    // Blanks and repeated dots before the word are skipped, but op must be the whole word.
    EXPECT_FALSE(IsOpCommand(L".options"));
}

} // namespace
} // namespace tarvex
