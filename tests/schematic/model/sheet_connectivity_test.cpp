// Connectivity: wires joined and split where they meet, net names from labels
// (bridges between two labels of one net), generated names N001..., P001 for
// pins that touch, NC_01 for a pin on nothing, label directions, and the
// merges of jumpers and bridges with their renames.
#include "schematic/model/attribute_table.h"
#include "schematic/model/net_merge.h"
#include "schematic/model/schematic_file.h"
#include "schematic/model/schematic_sheet.h"
#include "schematic/model/sheet_connectivity.h"
#include "schematic_model_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace tarvex {
namespace {

using test_support::SchematicModelFixture;

// Writes a small sheet file beside a two-pin symbol, opens it, builds its connectivity and checks
// the resulting wires, labels and net names. The symbol's pins lie at (0, 0) and (64, 0), so the
// coordinates in the sheet lines decide which pins, wires and labels meet. Several checks compare
// net pointers rather than text, since connected objects share one name string.
constexpr char kTwoPinSymbol[] = "Version 4\nSymbolType CELL\nSYMATTR Prefix R\nSYMATTR Value 1k\n"
                                 "PIN 0 0 LEFT 8\nPINATTR SpiceOrder 1\nPIN 64 0 RIGHT 8\nPINATTR SpiceOrder 2\n";

class SheetConnectivityTest : public SchematicModelFixture {
protected:
    // A sheet of the given lines with connectivity built as for a netlist.
    sSchematic* Sheet(const std::string& lines) {
        // The symbol has to be on disk before the sheet is opened, because the lines name it as
        // "two" and the scratch folder is passed along. A sheet that fails to open is returned as
        // null for the test to assert on.
        WriteFile("two.asy", kTwoPinSymbol);
        const std::wstring path = WriteFile("c.asc", "Version 4\nSHEET 1 880 680\n" + lines);
        int error = 0;
        sSchematic* sheet = OpenSchematicFile(Folder().c_str(), path.c_str(), &error);
        if (sheet) UpdateConnectivity(sheet);
        return sheet;
    }
    // Looks at wire ends only, so a point in the middle of a wire gives null.
    static const wchar_t* NetAt(const sSchematic* sheet, std::int32_t x, std::int32_t y) {
        for (std::uint32_t i = 0; i < sheet->nWires; ++i)
            for (const sPoint p : sheet->wire[i].pnt)
                if (p.x == x && p.y == y) return sheet->wire[i].net;
        return nullptr;
    }
};

TEST_F(SheetConnectivityTest, AlignedWiresJoinUnlessSomethingElseMeetsThem) {
    // Both wires meet at (64, 0). Alone they become one; a label or a pin at that point keeps them
    // apart. The crossing wire also counts itself, which makes three.
    const struct {
        const char* extra;
        std::uint32_t wires;
    } cases[] = {
        {"", 1},
        {"FLAG 64 0 a\n", 2},
        {"WIRE 64 0 64 64\n", 3},
        {"SYMBOL two 64 0 R90\n", 2},
    };
    for (const auto& c : cases) {
        sSchematic* sheet = Sheet(std::string("WIRE 0 0 64 0\nWIRE 64 0 128 0\n") + c.extra);
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(sheet->nWires, c.wires) << c.extra;
        FreeSchematic(sheet, true);
    }
    // A wire with a pin inside is split there; both parts and the pin carry one net.
    sSchematic* split = Sheet("WIRE 0 0 128 0\nSYMBOL two 64 -64 R90\n");
    ASSERT_NE(split, nullptr);
    ASSERT_EQ(split->nWires, 2u);
    EXPECT_EQ(split->wire[0].net, split->wire[1].net);
    EXPECT_EQ(split->comp[0].net[1], split->wire[0].net);
    FreeSchematic(split, true);
}

TEST_F(SheetConnectivityTest, NetNamesBridgesAndGeneratedNames) {
    // One wire carries both A and B. B becomes the net's name, and the bridge records the pair in
    // the order A, B.
    sSchematic* labelled = Sheet("WIRE 0 0 64 0\nFLAG 0 0 A\nFLAG 64 0 B\nWIRE 0 64 64 64\nFLAG 0 64 A\n");
    ASSERT_NE(labelled, nullptr);
    EXPECT_STREQ(NetAt(labelled, 64, 0), L"B");
    ASSERT_EQ(labelled->nBridges, 1u);
    EXPECT_STREQ(labelled->bridge[0].name[0], L"A");
    EXPECT_STREQ(labelled->bridge[0].name[1], L"B");
    // The other net labelled A alone is merged into B.
    EXPECT_STREQ(NetAt(labelled, 64, 64), L"B");
    FreeSchematic(labelled, true);

    // The label far away already uses N002, so the generated names skip it and run N001, N003,
    // N004.
    sSchematic* plain = Sheet("WIRE 0 0 64 0\nWIRE 0 64 64 64\nWIRE 0 128 64 128\nFLAG 300 300 N002\n");
    ASSERT_NE(plain, nullptr);
    EXPECT_STREQ(NetAt(plain, 0, 0), L"N001");
    EXPECT_STREQ(NetAt(plain, 0, 64), L"N003");
    EXPECT_STREQ(NetAt(plain, 0, 128), L"N004");
    FreeSchematic(plain, true);

    // The second pin of the first part and the first pin of the second both lie at (64, 0) without
    // a wire. The two outer pins touch nothing and are numbered in component order.
    sSchematic* pins = Sheet("SYMBOL two 0 0 R0\nSYMBOL two 64 0 R0\nSYMATTR InstName R2\n");
    ASSERT_NE(pins, nullptr);
    EXPECT_STREQ(pins->comp[0].net[1], L"P001");
    EXPECT_EQ(pins->comp[1].net[0], pins->comp[0].net[1]);
    EXPECT_STREQ(pins->comp[0].net[0], L"NC_01");
    EXPECT_STREQ(pins->comp[1].net[1], L"NC_02");
    FreeSchematic(pins, true);

    // Ground wins over a label and a label over a generated name, but a plain number is not given
    // up for a label, nor a single name for a range.
    EXPECT_TRUE(PreferSecondNetName(nullptr, L"out", L"0"));
    EXPECT_TRUE(PreferSecondNetName(nullptr, L"N005", L"x"));
    EXPECT_FALSE(PreferSecondNetName(nullptr, L"3", L"x"));
    EXPECT_FALSE(PreferSecondNetName(nullptr, L"x", L"d[0:3]"));
    for (const wchar_t* yes : {L"N001", L"N999", L"N1000"}) EXPECT_TRUE(IsGeneratedNetName(yes)) << yes;
    // A generated name is a capital N and a number padded to three digits: N1 is too short, and
    // N0001 has a zero too many.
    for (const wchar_t* no : {L"N1", L"n001", L"N0001"}) EXPECT_FALSE(IsGeneratedNetName(no)) << no;
}

// The first label sits at the left end of a wire running right and gets 8; the third sits on the
// pin declared LEFT and gets 4. The second touches neither wire nor pin, so it floats.
TEST_F(SheetConnectivityTest, LabelDirectionsAndFloatingLabels) {
    sSchematic* sheet = Sheet("WIRE 0 0 64 0\nFLAG 0 0 right\nFLAG 200 200 alone\nSYMBOL two 0 100 R0\nFLAG 0 100 pin\n");
    ASSERT_NE(sheet, nullptr);
    ASSERT_EQ(sheet->nFlags, 3u);
    EXPECT_EQ(sheet->flag[0].dir, 8u);
    EXPECT_EQ(sheet->flag[0].floating, 0);
    EXPECT_EQ(sheet->flag[1].floating, 1);
    EXPECT_EQ(sheet->flag[2].dir, 4u);
    FreeSchematic(sheet, true);
}

TEST_F(SheetConnectivityTest, AJumperJoinsItsNetsAndVoltageReferencesFollow) {
    // The value 0 makes R1 a jumper even with a comment behind it, so nets a and b merge into b.
    // References to a follow: V( a ,c) becomes V(b,c), losing its blanks, and .out (a, b) becomes
    // .output (b,b). Net c is untouched. The text's \n marks become line ends and its empty line
    // is dropped.
    sSchematic* sheet = Sheet("SYMBOL two 0 0 R0\nSYMATTR InstName R1\nSYMATTR Value 0 ; jumper\nFLAG 0 0 a\n"
                              "FLAG 64 0 b\nSYMBOL two 0 100 R0\nSYMATTR InstName B1\nSYMATTR Value V=V( a ,c)*2\n"
                              "TEXT 0 300 Left 2 !.mach\\n.out (a, b)\\n\\n.endmach\n");
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(IsJumperResistor(&sheet->comp[0]));
    EXPECT_STREQ(sheet->comp[0].net[0], sheet->comp[0].net[1]);
    EXPECT_STREQ(FindCompAttribute(&sheet->comp[1], kAttrValue)->renamed, L"V=V(b,c)*2");
    EXPECT_STREQ(sheet->text[0].netlistText, L".mach\r\n.output (b,b)\r\n.endmach");
    FreeSchematic(sheet, true);
    // The caller owns the returned string and releases it with free. The reference is found even
    // when a letter stands directly before the V.
    std::unique_ptr<wchar_t, decltype(&std::free)> any(RenameNetInVoltageRefs(L"AV(a)", L"a", L"c"), &std::free);
    EXPECT_STREQ(any.get(), L"AV(c)");
}

} // namespace
} // namespace tarvex
