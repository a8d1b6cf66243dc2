// Where the sheet shows its texts: a component's texts beside its body under
// every orientation, upright; every bundled example with no text over another
// or over a body; a block's pin names inside its box.
#include "schematic/model/attribute_table.h"
#include "schematic/model/schematic_file.h"
#include "schematic/model/schematic_geometry.h"
#include "schematic/model/schematic_sheet.h"
#include "schematic_model_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace tarvex {
namespace {

// Opens sheets with the real symbol library, asks the model where it places their texts, and
// compares the resulting boxes with one another and with the component bodies. Boxes are corner
// pairs, smaller coordinates first, and two that merely share an edge do not overlap. One test
// turns a resistor through eight orientations, one checks the example sheets as a whole, and one
// looks inside a block. Opened sheets belong to the fixture, which frees them after the test.
bool Overlap(const sPoint a[2], const sPoint b[2]) {
    return a[0].x < b[1].x && b[0].x < a[1].x && a[0].y < b[1].y && b[0].y < a[1].y;
}

// Goes through a path object to turn wide text into the narrow strings that traces and failure
// messages take.
std::string Narrow(const std::wstring& text) { return std::filesystem::path(text).string(); }

class SheetTextsTest : public test_support::SchematicModelFixture {
protected:
    void SetUp() override {
        // Must come first: the base resets the model settings and would wipe the library folders
        // set below.
        SchematicModelFixture::SetUp();
        const std::wstring library = std::filesystem::path(TARVEX_LIBRARY_SYMBOLS).wstring();
        SchematicModel().symbolRoot = library;
        SchematicModel().librarySymbolFolders = {library};
    }
    void TearDown() override {
        // The sheets go before the base clears the symbol table that their components index into.
        for (sSchematic* sheet : m_sheets) FreeSchematic(sheet, true);
        SchematicModelFixture::TearDown();
    }
    // Keeps the sheet for TearDown, so a test must not free it itself. A failed open returns null
    // and is not recorded.
    sSchematic* Open(const std::filesystem::path& path) {
        int error = 0;
        sSchematic* sheet =
            OpenSchematicFile(path.parent_path().wstring().c_str(), path.wstring().c_str(), &error);
        if (sheet) m_sheets.push_back(sheet);
        return sheet;
    }

private:
    std::vector<sSchematic*> m_sheets;
};

TEST_F(SheetTextsTest, AResistorsNameAndValueStayBesideItsBodyUprightUnderEveryOrientation) {
    const std::wstring path = WriteFile("one.asc", "Version 4\nSHEET 1 880 680\nSYMBOL res 0 0 R0\n"
                                                   "SYMATTR InstName R1\nSYMATTR Value 1k\n");
    sSchematic* sheet = Open(path);
    ASSERT_NE(sheet, nullptr);
    ASSERT_EQ(sheet->nComps, 1u);
    sComp& comp = sheet->comp[0];
    enum Side { kRight, kBelow, kLeft, kAbove };
    // A quarter turn makes the texts vertical and moves them below or above the body; a half turn
    // or M0 puts them on the left. Several orientations give the same result, such as R0 and M180,
    // because the text itself is kept upright and is not mirrored along with the body.
    const struct {
        const wchar_t* orientation;
        std::int32_t code;  // both windows are Left in the symbol
        Side side;
    } cases[] = {
        {L"R0", kJustifyLeft, kRight},    {L"R90", kJustifyVRight, kBelow}, {L"R180", kJustifyRight, kLeft},
        {L"R270", kJustifyVLeft, kAbove}, {L"M0", kJustifyRight, kLeft},    {L"M90", kJustifyVRight, kBelow},
        {L"M180", kJustifyLeft, kRight},  {L"M270", kJustifyVLeft, kAbove},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Narrow(c.orientation));
        // One component is reused for the eight cases, so its boxes are brought up to date after
        // each new placement; otherwise the texts would be compared with the body of the previous
        // orientation.
        SetCompPlacement(&comp, 0, 0, c.orientation);
        UpdateCompBoundBox(&comp, false);
        const std::vector<PlacedText> texts = ComponentTexts(comp);
        ASSERT_EQ(texts.size(), 2u);
        // The name comes before the value in the list, and the checks by index rely on that order.
        EXPECT_EQ(texts[0].text, L"R1");
        EXPECT_EQ(texts[1].text, L"1k");
        EXPECT_FALSE(Overlap(texts[0].box, texts[1].box));
        const sPoint* body = comp.bodyBoundBox;
        for (const PlacedText& t : texts) {
            SCOPED_TRACE(Narrow(t.text));
            EXPECT_EQ(t.justify, c.code);
            EXPECT_FALSE(t.ofBody);
            // Upright: a horizontal line runs along x at its measured size, a vertical one along y.
            const TextSize size = TextExtentSize(t.text.c_str(), 2);
            // Relies on the vertical codes being numbered above the centre code. For those the
            // measured width runs along y and the height along x, so the two sides of the box
            // swap.
            const bool vertical = c.code > kJustifyCenter;
            EXPECT_EQ((vertical ? t.box[1].y - t.box[0].y : t.box[1].x - t.box[0].x), size.width);
            EXPECT_EQ((vertical ? t.box[1].x - t.box[0].x : t.box[1].y - t.box[0].y), size.height);
            // The comparisons allow equality: a text may touch the edge of the body but not cross
            // it.
            switch (c.side) {
            case kRight: EXPECT_GE(t.box[0].x, body[1].x); break;
            case kLeft: EXPECT_LE(t.box[1].x, body[0].x); break;
            case kBelow: EXPECT_GE(t.box[0].y, body[1].y); break;
            case kAbove: EXPECT_LE(t.box[1].y, body[0].y); break;
            }
        }
    }
}

TEST_F(SheetTextsTest, EveryExampleShowsEachTextClearOfTheOtherTextsAndOfEveryBody) {
    // The owner is a signed 64-bit value so that it holds any 32-bit component index as well as
    // -1. Comparing it with an index below can then never match a label or a free text by
    // accident.
    struct Shown {
        std::string what;
        PlacedText text;
        std::int64_t owner;  // the component it belongs to, -1 for none
    };
    int sheets = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(TARVEX_EXAMPLES_DIR)) {
        if (entry.path().extension() != ".asc") continue;
        const std::string file = entry.path().filename().string();
        SCOPED_TRACE(file);
        sSchematic* sheet = Open(entry.path());
        ASSERT_NE(sheet, nullptr);
        ++sheets;
        std::vector<Shown> shown;
        for (std::uint32_t i = 0; i < sheet->nComps; ++i)
            for (PlacedText& t : ComponentTexts(sheet->comp[i]))
                shown.push_back({Narrow(GetCompInstName(&sheet->comp[i])) + " \"" + Narrow(t.text) + "\"", t, i});
        for (std::uint32_t i = 0; i < sheet->nFlags; ++i)
            for (PlacedText& t : FlagTexts(*sheet, sheet->flag[i]))
                shown.push_back({"label \"" + Narrow(t.text) + "\"", t, -1});
        // A text may hold several lines, and each placed line is recorded on its own, so the lines
        // of one text are also checked against each other.
        for (std::uint32_t i = 0; i < sheet->nTexts; ++i) {
            std::vector<PlacedText> lines;
            PlaceTextLines(sheet->text[i].text, sheet->text[i].pnt, sheet->text[i].justify, sheet->text[i].font, lines);
            for (PlacedText& t : lines) shown.push_back({"text \"" + Narrow(t.text) + "\"", t, -1});
        }
        // Expects at least two texts for each component on average. Without this a sheet whose
        // texts were not placed at all would pass, as there would be nothing to overlap.
        EXPECT_GE(shown.size(), 2u * sheet->nComps);
        for (std::size_t a = 0; a < shown.size(); ++a) {
            // Starting behind a tests each pair once and never a text against itself.
            for (std::size_t b = a + 1; b < shown.size(); ++b)
                EXPECT_FALSE(Overlap(shown[a].text.box, shown[b].text.box))
                    << file << ": " << shown[a].what << " over " << shown[b].what;
            for (std::uint32_t c = 0; c < sheet->nComps; ++c) {
                // Only a text that belongs inside a body, such as a block's pin name, may lie over
                // its own component. An ordinary name or value over its own body still fails, and
                // so does a pin name over another body.
                if (shown[a].owner == c && shown[a].text.ofBody) continue;
                EXPECT_FALSE(Overlap(shown[a].text.box, sheet->comp[c].bodyBoundBox))
                    << file << ": " << shown[a].what << " over the body of " << Narrow(GetCompInstName(&sheet->comp[c]));
            }
        }
    }
    // Guards against a folder with few or no sheets, for which the loop would pass without
    // checking much.
    EXPECT_GE(sheets, 8);
}

TEST_F(SheetTextsTest, ABlockShowsItsPinNamesInsideItsBox) {
    sSchematic* sheet = Open(std::filesystem::path(TARVEX_EXAMPLES_DIR) / "two_attenuators.asc");
    ASSERT_NE(sheet, nullptr);
    const sComp* block = nullptr;
    // Compares as a string object, since comparing the raw pointers would test addresses and not
    // the name.
    for (std::uint32_t i = 0; i < sheet->nComps; ++i)
        if (std::wstring(GetCompInstName(&sheet->comp[i])) == L"X2") block = &sheet->comp[i];
    ASSERT_NE(block, nullptr);
    // X2 sits at (288, -32): its box runs to (384, 32), the pins are the middles of its sides.
    const struct {
        // The pins lie at (288, 0) and (384, 0), and the names are moved 8 units inwards: 288 + 8
        // = 296 on the left and 384 - 8 = 376 on the right. Each is justified so that it runs from
        // its side towards the middle.
        const wchar_t* name;
        std::int32_t code;
        sPoint anchor;  // the pin point moved by the name's offset into the box
    } pins[] = {{L"IN", kJustifyLeft, {296, 0}}, {L"OUT", kJustifyRight, {376, 0}}};
    const std::vector<PlacedText> texts = ComponentTexts(*block);
    for (const auto& pin : pins) {
        SCOPED_TRACE(Narrow(pin.name));
        // Searches by text because the block's own name and other texts are in the same list, so
        // the position of a pin name is not assumed.
        const auto found = std::find_if(texts.begin(), texts.end(), [&](const PlacedText& t) { return t.text == pin.name; });
        ASSERT_NE(found, texts.end());
        // This flag is what lets the pin names lie over their own block in the check of the
        // examples.
        EXPECT_TRUE(found->ofBody);
        EXPECT_EQ(found->justify, pin.code);
        EXPECT_EQ(found->anchor.x, pin.anchor.x);
        EXPECT_EQ(found->anchor.y, pin.anchor.y);
        // Strict comparisons: a name that touches the edge of the box already fails.
        EXPECT_GT(found->box[0].x, 288);
        EXPECT_LT(found->box[1].x, 384);
        EXPECT_GT(found->box[0].y, -32);
        EXPECT_LT(found->box[1].y, 32);
    }
}

} // namespace
} // namespace tarvex
