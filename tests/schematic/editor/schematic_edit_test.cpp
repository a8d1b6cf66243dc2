// The editing operations on a sheet without a window: rotation and mirroring
// come back to the start, a moved, rotated or mirrored component keeps every
// connection of every example, copies are new objects under fresh names, and
// undo and redo walk whole-sheet copies.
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

// Whether a pin of the marked component sits where something that stayed is:
// a turn in place that puts a pin there joins it, as the user sees it do.
bool APinLandsOnWhatStayed(const sSchematic* sheet, std::uint32_t index) {
    std::vector<sPoint> staying;
    for (std::uint32_t i = 0; i < sheet->nFlags; ++i) staying.push_back(sheet->flag[i].pnt);
    for (std::uint32_t i = 0; i < sheet->nWires; ++i) {
        const sWire& w = sheet->wire[i];
        if (!(w.uflags & kMarkWireEnd0)) staying.push_back(w.pnt[0]);
        if (!(w.uflags & kMarkWireEnd1)) staying.push_back(w.pnt[1]);
    }
    for (std::uint32_t c = 0; c < sheet->nComps; ++c) {
        const sSymbol* symbol = SymbolOfComp(&sheet->comp[c]);
        for (std::uint32_t k = 0; symbol && k < symbol->nPins; ++k) {
            const sPoint p = PinSheetPoint(sheet->comp[c], symbol->pin[k]);
            if (c != index) staying.push_back(p);
        }
    }
    const sSymbol* symbol = SymbolOfComp(&sheet->comp[index]);
    for (std::uint32_t k = 0; symbol && k < symbol->nPins; ++k) {
        const sPoint p = PinSheetPoint(sheet->comp[index], symbol->pin[k]);
        for (const sPoint& q : staying)
            if (p.x == q.x && p.y == q.y) return true;
    }
    return false;
}

// Moves, rotates and mirrors each component of each example on its own, as a
// drag and Ctrl+R or Ctrl+E do it, and compares the netlist's connectivity
// before and after. A turn in place that would drop a pin on something else is
// made after a drag away from the sheet instead.
TEST_F(SchematicEditOperationsTest, EveryComponentOfEveryExampleKeepsItsConnectionsWhenMovedRotatedOrMirrored) {
    enum class Op { Move, Rotate, Mirror };
    int checked = 0, turnedInPlace = 0;
    for (const auto& entry : std::filesystem::directory_iterator(TARVEX_EXAMPLES_DIR)) {
        if (entry.path().extension() != ".asc") continue;
        const std::wstring folderText = entry.path().parent_path().wstring(), path = entry.path().wstring();
        auto open = [&] {
            int failed = 0;
            sSchematic* sheet = OpenSchematicFile(folderText.c_str(), path.c_str(), &failed);
            if (sheet) GrandUpdate(sheet);
            return sheet;
        };
        sSchematic* first = open();
        ASSERT_NE(first, nullptr) << entry.path();
        const std::uint32_t count = first->nComps;
        const auto before = PinConnectivity(first);
        FreeSchematic(first, true);
        for (std::uint32_t index = 0; index < count; ++index) {
            for (Op op : {Op::Move, Op::Rotate, Op::Mirror}) {
                sSchematic* sheet = nullptr;
                for (bool away : {false, true}) {
                    if (sheet) FreeSchematic(sheet, true);
                    sheet = open();
                    sheet->comp[index].uflags |= kMarkSelected;
                    MarkAttachedWireEnds(sheet, kMarkSelected);
                    if (op == Op::Move || away) MoveMarked(sheet, kMarkSelected, {-400, 272});
                    if (op != Op::Move) TransformMarked(sheet, kMarkSelected, op == Op::Mirror);
                    if (op == Op::Move || away || !APinLandsOnWhatStayed(sheet, index)) break;
                }
                SCOPED_TRACE(entry.path().filename().string() + " " +
                             std::filesystem::path(InstanceNetlistName(&sheet->comp[index])).string() + " op " +
                             std::to_string(static_cast<int>(op)));
                turnedInPlace += op != Op::Move && sheet->comp[index].rotation[kTx] > -200;
                SettleBridgeWires(sheet);
                ClearMarks(sheet, kMarkAllEditing);
                GrandUpdate(sheet);
                EXPECT_EQ(PinConnectivity(sheet), before);
                FreeSchematic(sheet, true);
                ++checked;
            }
        }
    }
    EXPECT_GE(checked, 60);
    EXPECT_GE(turnedInPlace, 20);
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

// Transistors, resistors, a block and a controlled source, wired and labelled:
// each click names the trace the run's waveform file holds for it.
TEST_F(SchematicEditOperationsTest, AProbeClickNamesTheTerminalCurrentOrNodeVoltageOfWhatItHits) {
    const std::wstring text =
        L"Version 4\nSHEET 1 880 680\n"
        L"WIRE 448 0 448 -64\n"
        L"FLAG 64 0 out\nFLAG 0 48 b\nFLAG 64 192 0\nFLAG 448 -64 dj\nFLAG 64 288 e\n"
        L"SYMBOL res 48 96 R0\nSYMATTR InstName load\n"
        L"SYMBOL npn 0 0 R0\nSYMATTR InstName Q1\n"
        L"SYMBOL res 48 192 R0\nSYMATTR InstName R2\n"
        L"SYMBOL res 48 288 R0\nSYMATTR InstName R3\n"
        L"SYMBOL nmos4 192 0 R0\nSYMATTR InstName M1\n"
        L"SYMBOL njf 384 0 R0\nSYMATTR InstName J1\n"
        L"SYMBOL attenuator 576 0 R0\nSYMATTR InstName X1\n"
        L"SYMBOL e 800 0 R0\nSYMATTR InstName E1\n";
    sSchematic* sheet = ReadSheetText(text, L"" TARVEX_EXAMPLES_DIR);
    ASSERT_NE(sheet, nullptr);
    ASSERT_EQ(sheet->nComps, 8u);
    GrandUpdate(sheet);
    const sComp& load = sheet->comp[0];
    const struct {
        sPoint at;
        const wchar_t* trace;
    } cases[] = {
        {{64, 0}, L"Ic(Q1)"},        // the collector alone, under a label
        {{0, 48}, L"Ib(Q1)"},        // the base alone, under a label
        {{64, 96}, L"Ie(Q1)"},       // the emitter where a resistor (read first) meets it
        {{64, 192}, L"I(R\u00A7load)"}, // two resistors under ground: the first, by its netlist name
        {{64, 288}, L"V(e)"},        // two resistors meet under a label
        {{(load.bodyBoundBox[0].x + load.bodyBoundBox[1].x) / 2, (load.bodyBoundBox[0].y + load.bodyBoundBox[1].y) / 2},
         L"I(R\u00A7load)"},
        {{32, 40}, L""},             // the transistor's body names no current
        {{256, 0}, L"Id(M1)"}, {{192, 80}, L"Ig(M1)"}, {{256, 96}, L"Is(M1)"}, {{272, 48}, L"Ib(M1)"},
        {{448, 0}, L"Id(J1)"}, {{384, 48}, L"Ig(J1)"}, {{448, 96}, L"Is(J1)"},
        {{448, -32}, L"V(dj)"},      // the wire on the drain
        {{576, 32}, L"Ix(1:IN)"}, {{672, 32}, L"Ix(1:OUT)"}, // the block's line is X1: its path is 1
        {{800, 0}, L"I(E1)"}, {{800, 96}, L"I(E1)"},
        {{1200, 600}, L""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ProbeTraceAt(sheet, c.at, 2), c.trace) << c.at.x << "," << c.at.y;
    FreeSchematic(sheet, true);
}

} // namespace
} // namespace tarvex::test_support
