// A saved block symbol gives the sheet that implements it its pins as ports.
#include "engine/core/checked_alloc.h"
#include "schematic/model/netlist_writer.h"
#include "schematic/model/schematic_model_fixture.h"
#include "schematic/model/schematic_sheet.h"
#include "schematic/model/symbol_table.h"

#include <gtest/gtest.h>

#include <string>

namespace tarvex {
namespace {

using test_support::SchematicModelFixture;

class BlockPortsTest : public SchematicModelFixture {};

TEST_F(BlockPortsTest, ASavedBlockSymbolRenamesThePortsOfItsSheet) {
    // The numbers 1 and 2 follow the order of the pins in the file, so in is port[0] and out is
    // port[1] by either ordering.
    WriteFile("blk.asy",
              "Version 4\nSymbolType BLOCK\nPIN 0 0 LEFT 8\nPINATTR PinName in\nPINATTR SpiceOrder 1\n"
              "PIN 64 0 RIGHT 8\nPINATTR PinName out\nPINATTR SpiceOrder 2\n");
    sSchematic* sheet = NewSchematic();
    // The sheet is not read from disk. It gets only a path, whose stem blk is what ties it to the
    // symbol file.
    sheet->path = SafeWcsdup((Folder() + L"/blk.asc").c_str());
    EXPECT_FALSE(ReReadPortInfo(sheet, (Folder() + L"/other.asy").c_str()));
    EXPECT_EQ(sheet->nPorts, 0u);
    // BLK.asy differs from the sheet's blk only in case, and the call must still take the pins. A
    // true return means the ports changed.
    ASSERT_TRUE(ReReadPortInfo(sheet, (Folder() + L"/BLK.asy").c_str()));
    ASSERT_EQ(sheet->nPorts, 2u);
    EXPECT_STREQ(sheet->port[0].name, L"in");
    EXPECT_STREQ(sheet->port[1].name, L"out");
    EXPECT_FALSE(ReReadPortInfo(sheet, (Folder() + L"/blk.asy").c_str())); // the same pins: nothing changes
    FreeSchematic(sheet, true);
}

} // namespace
} // namespace tarvex
