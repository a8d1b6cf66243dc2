// The editing operations on a sheet without a window: rotation and mirroring
// come back to the start, a moved component keeps its wires, copies are new
// objects under fresh names, and undo and redo walk whole-sheet copies.
#include "tests/schematic/editor/schematic_window_fixture.h"

#include "schematic/editor/schematic_edit.h"
#include "schematic/model/attribute_table.h"
#include "schematic/model/schematic_sheet.h"

namespace tarvex::test_support {
namespace {

class SchematicEditOperationsTest : public SchematicWindowFixture {
protected:
    sSchematic* ReadSheet(const char* name) {
        const std::wstring path = (std::filesystem::path(TARVEX_EXAMPLES_DIR) / name).wstring();
        int failed = 0;
        return OpenSchematicFile(L"", path.c_str(), &failed);
    }
};

TEST_F(SchematicEditOperationsTest, FourRotationsOrTwoMirrorsGiveTheSheetBack) {
    sSchematic* sheet = ReadSheet("diode_rectifier.asc");
    ASSERT_NE(sheet, nullptr);
    const std::wstring before = SchematicFileText(sheet);
    ClearMarks(sheet, kMarkAllEditing);
    SelectInBox(sheet, {-1000, -1000}, {1000, 1000});
    struct Case { bool mirror; int times; } cases[] = {{false, 4}, {true, 2}};
    for (const Case& c : cases) {
        TransformMarked(sheet, kMarkSelected, c.mirror);
        EXPECT_NE(SchematicFileText(sheet), before);
        for (int i = 1; i < c.times; ++i) TransformMarked(sheet, kMarkSelected, c.mirror);
        EXPECT_EQ(SchematicFileText(sheet), before) << c.mirror;
    }
    FreeSchematic(sheet, true);
}

TEST_F(SchematicEditOperationsTest, AMovedComponentTakesTheEndsOfItsWiresAlong) {
    sSchematic* sheet = ReadSheet("rc_lowpass.asc");
    ASSERT_NE(sheet, nullptr);
    // R1 (R90 at 224, -16) has a pin at (128, 0) where the wire from V1 ends.
    sComp& r1 = sheet->comp[1];
    r1.uflags |= kMarkSelected;
    MarkAttachedWireEnds(sheet, kMarkSelected);
    MoveMarked(sheet, kMarkSelected, {0, -32});
    GrandUpdate(sheet);
    bool found = false;
    for (std::uint32_t i = 0; i < sheet->nWires; ++i)
        for (const sPoint& p : sheet->wire[i].pnt) found = found || (p.x == 128 && p.y == -32);
    EXPECT_TRUE(found);
    const std::wstring text = SchematicFileText(sheet);
    EXPECT_NE(text.find(L"SYMBOL res 224 -48 R90"), std::wstring::npos);
    FreeSchematic(sheet, true);
}

TEST_F(SchematicEditOperationsTest, CopiesAreNewObjectsAndHistoryWalksBothWays) {
    sSchematic* sheet = ReadSheet("rc_lowpass.asc");
    ASSERT_NE(sheet, nullptr);
    const std::wstring before = SchematicFileText(sheet);
    SchematicHistory history;
    history.SnapShot(sheet);
    sheet->comp[1].uflags |= kMarkSelected;
    sheet->comp[2].uflags |= kMarkSelected;
    DuplicateSelection(sheet, kMarkSelected);
    MoveMarked(sheet, kMarkSelected, {96, 0});
    ClearMarks(sheet, kMarkAllEditing);
    GrandUpdate(sheet);
    ASSERT_EQ(sheet->nComps, 5u);
    EXPECT_STREQ(sheet->comp[4].symbolName, sheet->comp[2].symbolName);
    // The copies are new components under names of their own.
    EXPECT_STREQ(GetCompInstName(&sheet->comp[3]), L"R2");
    EXPECT_STREQ(GetCompInstName(&sheet->comp[4]), L"C2");
    const std::wstring after = SchematicFileText(sheet);
    sSchematic* back = history.Undo(sheet);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(SchematicFileText(back), before);
    sSchematic* forward = history.Redo(back);
    ASSERT_NE(forward, nullptr);
    EXPECT_EQ(SchematicFileText(forward), after);
    FreeSchematic(sheet, false);
    FreeSchematic(back, false);
    FreeSchematic(forward, true);
}

} // namespace
} // namespace tarvex::test_support
