// Sheets: a new sheet's size and bounds, deep copies that share nothing with
// their source, deletion by marks and by address, and the bounds' growth.
#include "engine/core/checked_alloc.h"
#include "schematic/model/attribute_table.h"
#include "schematic/model/schematic_sheet.h"
#include "schematic/model/symbol_table.h"
#include "schematic_model_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <cwchar>
#include <set>
#include <string>

namespace tarvex {
namespace {

using test_support::SchematicModelFixture;

// Builds sheets in memory by growing their raw blocks one zeroed element at a time, then runs the
// model's copy, delete, bounds and naming functions on them. Symbols come from small files loaded
// in a fixed order, because components refer to them by table index, starting at 0 once the
// fixture has cleared the table. Net names are plain pointers into a sheet's net name list or into
// its labels, so the copy test compares addresses as well as text. The tests free the sheets they
// make.
class SchematicSheetTest : public SchematicModelFixture {
protected:
    // Grows the block by one element, zeroes it and returns a reference to it. The next Append to
    // the same block may move it, so earlier references and pointers into that block must not be
    // used afterwards.
    template <typename T>
    static T& Append(T*& block, std::uint32_t& n) {
        block = static_cast<T*>(xrealloc(block, (n + 1) * sizeof(T)));
        std::memset(&block[n], 0, sizeof(T));
        return block[n++];
    }
    // The symbol index must match the load order of the test, or be -1 for a component that
    // carries its own symbol in tmpSym.
    static sComp& AddComp(sSchematic* sheet, std::int32_t symIdx, const wchar_t* instName, std::int32_t x,
                          std::int32_t y) {
        sComp& c = Append(sheet->comp, sheet->nComps);
        c.symIdx = symIdx;
        SetCompPlacement(&c, x, y, L"R0");
        SetCompAttribute(&c, kAttrInstName, instName);
        SetCompAttribute(&c, kAttrValue, L"1k");
        return c;
    }
    // Stores the net pointer as given without copying the text, so the name must outlive its use
    // by the wire.
    static sWire& AddWire(sSchematic* sheet, sPoint a, sPoint b, const wchar_t* net) {
        sWire& w = Append(sheet->wire, sheet->nWires);
        w.pnt[0] = a;
        w.pnt[1] = b;
        w.net = net;
        return w;
    }
};

// The bounds of an empty sheet are much smaller than its size and start at -1, so a test that
// expects growth has to go beyond 880 by 680, not beyond the bounds.
TEST_F(SchematicSheetTest, NewSheetIsTheDefaultSizeWithItsBounds) {
    sSchematic* sheet = NewSchematic();
    EXPECT_EQ(sheet->sheetSize.x, 880);
    EXPECT_EQ(sheet->sheetSize.y, 680);
    EXPECT_EQ(sheet->bounds[0].x, -1);
    EXPECT_EQ(sheet->bounds[0].y, -1);
    EXPECT_EQ(sheet->bounds[1].x, 441);
    EXPECT_EQ(sheet->bounds[1].y, 346);
    EXPECT_EQ(sheet->nComps + sheet->nWires + sheet->nFlags + sheet->nTexts, 0u);
    FreeSchematic(sheet, true);
}

// Puts at least one element into the blocks checked here, so that a pointer copied by value
// instead of duplicated shows up as an address found in both sheets.
TEST_F(SchematicSheetTest, CopiesShareNoPointerWithTheirSourceAndOutliveIt) {
    sSymbol* part = LoadSymbolText("two.asy", "Version 4\nSymbolType CELL\nSYMATTR Prefix R\nLINE Normal 0 0 0 32\n"
                                              "PIN 0 0 NONE 0\nPINATTR SpiceOrder 1\nPIN 0 32 NONE 0\n"
                                              "PINATTR SpiceOrder 2\n");
    ASSERT_NE(part, nullptr);
    sSchematic* source = NewSchematic();
    source->path = SafeWcsdup(L"/tmp/sheet.asc");
    Append(source->netName, source->nNetNames) = SafeWcsdup(L"N001");
    // Wires, pins, the tap and the bridge below point at the name stored inside this label. A
    // second label appended later could move the block and leave them dangling, so the sheet gets
    // just one.
    sFlag& label = Append(source->flag, source->nFlags);
    std::wcscpy(label.name, L"out");
    label.pnt = {0, 32};
    sComp& r1 = AddComp(source, 0, L"R1", 0, 0);
    // One net slot for each of the symbol's two pins. The first points into the net name list and
    // the second into the label, which covers both kinds of pointer the copy has to redirect.
    r1.net = static_cast<const wchar_t**>(xcalloc(2 * sizeof(const wchar_t*)));
    r1.net[0] = source->netName[0];
    r1.net[1] = label.name;
    // Index -1 means no table symbol; the component owns a private copy instead, which the sheet's
    // copy has to duplicate too.
    sComp& loose = AddComp(source, -1, L"U1", 64, 0);
    loose.tmpSym = CopySymbol(part);
    loose.uflags = 2;
    AddWire(source, {0, 0}, {0, -32}, source->netName[0]);
    AddWire(source, {0, 32}, {0, 64}, label.name).uflags = 2;
    // This name is in neither the net name list nor a label, so the copy cannot redirect it into a
    // block of its own; it comes out as the ground name "0".
    AddWire(source, {32, 32}, {32, 64}, L"gnd");
    sTap& tap = Append(source->tap, source->nTaps);
    tap.net = label.name;
    sDataFlag& probe = Append(source->dataFlag, source->nDataFlags);
    probe.expr = SafeWcsdup(L"V(out)*2");
    sText& directive = Append(source->text, source->nTexts);
    directive.text = SafeWcsdup(L".op");
    directive.isDirective = 1;
    directive.justify = 1;
    Append(source->bus, source->nBuses).name = SafeWcsdup(L"D[0:3]");
    Append(source->junct, source->nJuncts).pnt = {0, 32};
    sBridge& bridge = Append(source->bridge, source->nBridges);
    bridge.name[0] = label.name;
    bridge.name[1] = source->netName[0];

    sSchematic* copy = CopySchematic(source);
    ASSERT_NE(copy, nullptr);

    // Every block and owned text of the copy is its own.
    std::set<const void*> owned = {source->path, source->comp, source->wire, source->flag, source->tap,
                                   source->dataFlag, source->text, source->bus, source->junct, source->netName,
                                   source->netName[0], source->dataFlag[0].expr, source->text[0].text,
                                   source->bus[0].name, source->comp[0].attribute, source->comp[0].net,
                                   source->comp[1].tmpSym};
    // The casts give the list a single element type, without which the loop's initializer list
    // could not be deduced. Looking each address up in the whole set also catches a block of the
    // copy that aliases a different block of the source.
    for (const void* p : {static_cast<const void*>(copy->path), static_cast<const void*>(copy->comp),
                          static_cast<const void*>(copy->wire), static_cast<const void*>(copy->flag),
                          static_cast<const void*>(copy->tap), static_cast<const void*>(copy->dataFlag),
                          static_cast<const void*>(copy->text), static_cast<const void*>(copy->bus),
                          static_cast<const void*>(copy->junct), static_cast<const void*>(copy->netName),
                          static_cast<const void*>(copy->netName[0]), static_cast<const void*>(copy->dataFlag[0].expr),
                          static_cast<const void*>(copy->text[0].text), static_cast<const void*>(copy->bus[0].name),
                          static_cast<const void*>(copy->comp[0].attribute), static_cast<const void*>(copy->comp[0].net),
                          static_cast<const void*>(copy->comp[1].tmpSym)}) {
        // A null pointer would pass the lookup below unnoticed, so it is ruled out first.
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(owned.count(p), 0u);
    }
    // Net names point into the copy itself (or at the static ground name).
    EXPECT_EQ(copy->comp[0].net[0], copy->netName[0]);
    // Compares addresses, not text: equal strings would also pass if the copy still pointed into
    // the source's label.
    EXPECT_EQ(copy->comp[0].net[1], copy->flag[0].name);
    EXPECT_EQ(copy->wire[0].net, copy->netName[0]);
    EXPECT_EQ(copy->wire[1].net, copy->flag[0].name);
    EXPECT_STREQ(copy->wire[2].net, L"0");
    EXPECT_EQ(copy->tap[0].net, copy->flag[0].name);
    // Bridges are not carried over, although the source has one; junctions are.
    EXPECT_EQ(copy->nBridges, 0u);
    EXPECT_EQ(copy->nJuncts, 1u);
    EXPECT_STREQ(copy->bus[0].name, L"D[0:3]");
    EXPECT_EQ(copy->comp[0].attribute[0].computed, nullptr);

    // The source goes first; the copy keeps working (the sanitizer build sees any shared block).
    FreeSchematic(source, true);
    // A mask of 0 matches no mark, so both components stay. The mask 2 | 8 then takes the
    // component and the wire marked 2, leaving one of two components and two of three wires.
    DeleteMarkedObjects(copy, 0);
    EXPECT_EQ(copy->nComps, 2u);
    DeleteMarkedObjects(copy, 2 | 8);
    EXPECT_EQ(copy->nComps, 1u);
    EXPECT_EQ(copy->nWires, 2u);
    EXPECT_STREQ(GetCompInstName(&copy->comp[0]), L"R1");
    EXPECT_STREQ(copy->comp[0].net[1], L"out");
    EXPECT_STREQ(copy->tap[0].net, L"out");
    EXPECT_STREQ(copy->dataFlag[0].expr, L"V(out)*2");
    // Copies once more after the deletion, then frees the first copy before reading, so the second
    // must hold its own names as well.
    sSchematic* again = CopySchematic(copy);
    FreeSchematic(copy, false);
    EXPECT_STREQ(again->wire[0].net, L"N001");
    FreeSchematic(again, false);
}

// Covers deletion by address for a wire and a text, and the removal of texts that are empty or
// have no string at all.
TEST_F(SchematicSheetTest, DeletingObjectsByAddressAndEmptyTexts) {
    sSchematic* sheet = NewSchematic();
    AddWire(sheet, {0, 0}, {16, 0}, nullptr);
    sText& empty = Append(sheet->text, sheet->nTexts);
    empty.text = SafeWcsdup(L"");
    Append(sheet->text, sheet->nTexts).text = SafeWcsdup(L"kept");
    // This text keeps the null string pointer of its zeroed element. With the empty string above
    // it makes two of three texts to remove, one on each side of the text to keep.
    Append(sheet->text, sheet->nTexts);
    DeleteSchematicObject(sheet, &sheet->wire[0]);
    // Removing the last element also leaves the block pointer null, not just the count at zero.
    EXPECT_EQ(sheet->nWires, 0u);
    EXPECT_EQ(sheet->wire, nullptr);
    // An address outside the sheet's blocks is ignored; the texts counted below are still there.
    int elsewhere = 0;
    DeleteSchematicObject(sheet, &elsewhere);
    DeleteEmptyTexts(sheet);
    ASSERT_EQ(sheet->nTexts, 1u);
    EXPECT_STREQ(sheet->text[0].text, L"kept");
    // An address three bytes into the element still finds it, so the match is by the element's
    // range and not by its start.
    DeleteSchematicObject(sheet, reinterpret_cast<char*>(&sheet->text[0]) + 3);
    EXPECT_EQ(sheet->nTexts, 0u);
    EXPECT_EQ(sheet->text, nullptr);
    FreeSchematic(sheet, true);
}

// The reference to the note stays valid while wires are appended, because texts and wires live in
// separate blocks.
TEST_F(SchematicSheetTest, BoundsGrowTheSheetAndNormaliseTextJustification) {
    sSchematic* sheet = NewSchematic();
    AddWire(sheet, {0, 0}, {1001, 16}, nullptr);
    sText& note = Append(sheet->text, sheet->nTexts);
    note.text = SafeWcsdup(L"a note");
    note.justify = 7;
    note.font = 2;
    note.pnt = {100, 100};
    // Carries the out-of-bounds mark, so its far end at 5000 must not count. The other wire ends
    // at x = 1001, which gives a right bound of 1002 and a width of 1004; its y of 16 leaves the
    // height at 680.
    AddWire(sheet, {0, 0}, {5000, 5000}, nullptr).uflags = kMarkOutOfBounds;
    ComputeSchematicBounds(sheet);
    EXPECT_EQ(note.justify, 1);
    EXPECT_EQ(sheet->bounds[1].x, 1002);
    EXPECT_EQ(sheet->sheetSize.x, 1004);
    EXPECT_EQ(sheet->sheetSize.y, 680);
    // A sheet larger than its contents keeps its size: the bounds only enlarge it, they do not
    // shrink it back to 1004.
    sheet->sheetSize.x = 2000;
    ComputeSchematicBounds(sheet);
    EXPECT_EQ(sheet->sheetSize.x, 2000);
    FreeSchematic(sheet, true);
}

// Load order makes r.asy index 0 and logo.asy index 1. L1 and L2 share a place but have no pins,
// so they do not count as stacked, and R1 and R2 differ in y. Only R3, placed exactly on R2, makes
// a pair.
TEST_F(SchematicSheetTest, StackedComponentsAreFoundUnlessPinlessMasters) {
    ASSERT_NE(LoadSymbolText("r.asy", "Version 4\nSymbolType CELL\nPIN 0 0 NONE 0\n"), nullptr);
    ASSERT_NE(LoadSymbolText("logo.asy", "Version 4\nSymbolType MASTER\nLINE Normal 0 0 8 8\n"), nullptr);
    sSchematic* sheet = NewSchematic();
    AddComp(sheet, 1, L"L1", 0, 0);
    AddComp(sheet, 1, L"L2", 0, 0);
    AddComp(sheet, 0, L"R1", 32, 0);
    AddComp(sheet, 0, L"R2", 32, 16);
    EXPECT_EQ(FindStackedComps(sheet), nullptr);
    AddComp(sheet, 0, L"R3", 32, 16);
    const wchar_t* pair = FindStackedComps(sheet);
    ASSERT_NE(pair, nullptr);
    EXPECT_STREQ(pair, L"R2 and R3");
    EXPECT_TRUE(IsPinlessKind5Comp(&sheet->comp[0]));
    EXPECT_EQ(FindStackedComps(nullptr), nullptr);
    FreeSchematic(sheet, true);

    // Codes the functions do not turn come back unchanged, as 0 does here. The orientation X90 is
    // not one of the names the other tests place components with, and code 1 passes through it as
    // it is, while the mirror M0 turns 1 into 2.
    EXPECT_EQ(UnrotateJustification(36, L"R90"), 1);
    EXPECT_EQ(UnrotateJustification(0, L"R90"), 0);
    EXPECT_EQ(RotateSideJustification(16, L"R90"), 16);
    EXPECT_EQ(RotateSideJustification(1, L"X90"), 1);
    EXPECT_EQ(RotateSideJustification(1, L"M0"), 2);
}

// The number given is one above the highest in use, not the first gap: R1 and r7 lead to R8
// although R2 is free.
TEST_F(SchematicSheetTest, CopiesTakeTheNextFreeNumberOfTheirPrefix) {
    ASSERT_NE(LoadSymbolText("r.asy", "Version 4\nSymbolType CELL\nSYMATTR Prefix R\nPIN 0 0 NONE 0\n"), nullptr);
    ASSERT_NE(LoadSymbolText("c.asy", "Version 4\nSymbolType CELL\nSYMATTR Prefix C\nPIN 0 0 NONE 0\n"), nullptr);
    ASSERT_NE(LoadSymbolText("blk.asy", "Version 4\nSymbolType BLOCK\nPIN 0 0 NONE 0\n"), nullptr);
    sSchematic* sheet = NewSchematic();
    AddComp(sheet, 0, L"R1", 0, 0);
    AddComp(sheet, 0, L"r7", 0, 64);   // another letter case is the same prefix
    AddComp(sheet, 0, L"Rload", 0, 128); // not a number: does not count
    AddComp(sheet, 1, L"C1", 64, 0);
    AddComp(sheet, 2, L"X2", 128, 0);
    EXPECT_EQ(NextFreeInstName(sheet, L"R"), L"R8");
    EXPECT_EQ(NextFreeInstName(sheet, L"L"), L"L1");
    // With no prefix the name starts with X and counts on from X2. The prefix X itself gives U1
    // below, so the two must not be treated alike.
    EXPECT_EQ(NextFreeInstName(sheet, L""), L"X3");
    // The prefix's letter names the part, whatever follows it; a subcircuit is a U.
    const struct {
        const wchar_t* prefix;
        const wchar_t* name;
    } letters[] = {{L"QN", L"Q1"}, {L"qp", L"Q1"}, {L"c", L"C2"}, {L"L_Ferrite_Bead", L"L1"}, {L"X", L"U1"}};
    for (const auto& letter : letters)
        EXPECT_EQ(NextFreeInstName(sheet, letter.prefix), letter.name) << letter.prefix;
    sSchematic* copies = NewSchematic();
    // The copies are renamed in order, and a name just given counts for the next one: R1 becomes
    // R8, so Rload becomes R9. In the same way the two C1 become C2 and C3.
    struct Case { std::int32_t symIdx; const wchar_t* name; const wchar_t* fresh; } cases[] = {
        {0, L"R1", L"R8"}, {0, L"Rload", L"R9"}, {1, L"C1", L"C2"}, {1, L"C1", L"C3"}, {2, L"X2", L"X3"},
        {0, L"R[0:3]", L"R[0:3]"}, // an arrayed instance keeps its range
    };
    for (const Case& c : cases) AddComp(copies, c.symIdx, c.name, 0, 0);
    // The first sheet is renamed; the second supplies the names already taken.
    GiveFreshInstNames(copies, sheet);
    for (std::uint32_t i = 0; i < copies->nComps; ++i)
        EXPECT_STREQ(GetCompInstName(&copies->comp[i]), cases[i].fresh) << i;
    FreeSchematic(copies, true);
    FreeSchematic(sheet, true);
}

} // namespace
} // namespace tarvex
