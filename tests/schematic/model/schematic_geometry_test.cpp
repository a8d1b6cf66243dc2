// Orientations, justification rotation, text extents from the shipped font and
// the boxes of placed components and arcs.
#include "schematic/model/attribute_table.h"
#include "schematic/model/schematic_geometry.h"
#include "schematic_model_fixture.h"

#include "frontend/base/font_metrics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

namespace tarvex {
namespace {

using test_support::SchematicModelFixture;

// Checks the sheet's integer geometry with cases small enough to work out by hand: orientation
// words to transforms and back, justification codes, text sizes, and the boxes of arcs and
// components. Expected text widths are computed from the same font table the code measures with,
// not written as numbers. The component test brings the parts together: the orientation moves
// drawing, pins and windows, and a text size decides how far the name reaches.
class SchematicGeometryTest : public SchematicModelFixture {};

// Blanks and letter case are forgiven. A wrong family letter falls back to R but keeps the digits,
// so X90 gives R90, while wrong digits or trailing letters fall back to R0. Both fallbacks raise
// an alert.
TEST_F(SchematicGeometryTest, OrientationNamesParseByFamilyLetterAndDigits) {
    struct Case {
        const wchar_t* text;
        const wchar_t* name;
        const wchar_t* alert;  // null: none
    } cases[] = {
        {L"R0", L"R0", nullptr},
        {L"r90", L"R90", nullptr},
        {L"R 90", L"R90", nullptr},
        {L"m270", L"M270", nullptr},
        {L"X90", L"R90", L"Internal Error:  Bad mirror/rotation specified"},
        {L"R90x", L"R0", L"Internal Error:  Unknown mirror/rotation -- using unrotated"},
        {L"R45", L"R0", L"Internal Error:  Unknown mirror/rotation -- using unrotated"},
    };
    for (const Case& c : cases) {
        m_alerts.clear();
        std::int32_t t[6];
        const wchar_t* matched = nullptr;
        ParseOrientation(c.text, 5, 7, t, &matched);
        EXPECT_STREQ(matched, c.name) << c.text;
        EXPECT_STREQ(OrientationName(t), c.name) << c.text;
        // The offsets are set even when the orientation was not understood, so a component with a
        // bad word still stands at its place.
        EXPECT_EQ(t[kTx], 5);
        EXPECT_EQ(t[kTy], 7);
        if (c.alert) {
            ASSERT_EQ(m_alerts.size(), 1u) << c.text;
            EXPECT_EQ(m_alerts[0], c.alert);
        } else {
            EXPECT_TRUE(m_alerts.empty()) << c.text;
        }
    }
    // Doubled in x only, the transform still counts as R0, so the name cannot rest on entries of
    // exactly 1.
    const std::int32_t scaled[6] = {2, 0, 0, 1, 0, 0};
    EXPECT_STREQ(OrientationName(scaled), L"R0");
    std::int32_t m90[6];
    ParseOrientation(L"M90", 0, 0, m90);
    EXPECT_TRUE(IsMirroredTransform(m90));
    std::int32_t r270[6];
    ParseOrientation(L"R270", 0, 0, r270);
    EXPECT_FALSE(IsMirroredTransform(r270));
    // A drag on the sheet maps back into the symbol's frame: R90 undone by R270.
    std::int32_t r90[6];
    ParseOrientation(L"R90", 0, 0, r90);
    // R90 takes (3, 8) to (-8, 3), and the inverse has to bring that back to (3, 8).
    const sPoint back = InverseTransformPoint(TransformPoint(r90, {3, 8}), r90);
    EXPECT_EQ(back.x, 3);
    EXPECT_EQ(back.y, 8);
}

TEST_F(SchematicGeometryTest, JustificationWordsAndRotation) {
    // Words match in any case, and extra letters behind a full word are ignored, so Leftover is
    // Left. A bare L is too short and gives 0.
    struct Word {
        const wchar_t* word;
        std::int32_t code;
    } words[] = {{L"left", 1}, {L"LEFT", 1}, {L"Leftover", 1}, {L"VRIGHT", 36}, {L"VBottom", 34},
                 {L"NONE", 0}, {L"L", 0},    {L"Invisible", -1}};
    for (const Word& w : words) EXPECT_EQ(JustificationCode(w.word), w.code) << w.word;
    // Names are given for codes the word table does not hold: -7 counts as invisible just as -1
    // does, and 3 is still called Left.
    EXPECT_STREQ(JustificationName(-7), L"Invisible");
    EXPECT_STREQ(JustificationName(3), L"Left");
    EXPECT_STREQ(JustificationName(40), L"VLeft");

    // Left (1) under R90 becomes 36, the code of VRight. The orientation must be in capitals here:
    // r90 turns nothing, although ParseOrientation accepts it. Codes such as 0 and 3 pass through
    // unchanged.
    struct Turn {
        std::int32_t code;
        const wchar_t* orientation;
        std::int32_t sheet;
    } turns[] = {{1, L"R90", 36}, {1, L"r90", 1},  {3, L"R90", 3},   {0, L"R90", 0},   {4, L"M90", 33},
                 {36, L"M0", 36}, {48, L"R90", 16}, {34, L"M270", 4}, {8, L"R180", 4}, {2, L"R0", 2}};
    for (const Turn& t : turns)
        EXPECT_EQ(RotateJustification(t.code, t.orientation), t.sheet) << t.code << " " << t.orientation;

    // The gap of 4 moves the anchor along the reading direction: Left goes right to 14, VLeft goes
    // up to 6, and code 16 leaves x alone.
    EXPECT_EQ(OffsetByJustification({10, 10}, 4, 1).x, 14);
    EXPECT_EQ(OffsetByJustification({10, 10}, 4, 40).y, 6);
    EXPECT_EQ(OffsetByJustification({10, 10}, 4, 16).x, 10);
}

TEST_F(SchematicGeometryTest, TextExtentsComeFromTheShippedFont) {
    // Index 2 measures at 2/3 of the 33-point widths the character table holds.
    const double s2 = 1.5 * 0.6666666666666667 / 1.5;
    // Taking 1e-9 off before rounding up keeps float noise from adding a unit: 20.0000000001 gives
    // 20, not 21. Only then is the whole width scaled and rounded.
    const auto width = [](const char* text, double s) {
        return static_cast<std::int32_t>(
            std::lround(s * std::ceil(ShippedFontTextWidth(ShippedFont::Proportional, text, 33.0) - 1e-9)));
    };
    // widest is the part of the text expected to set the width. Trailing line breaks add no
    // height, two leading ones add a single line, and the underscores around RESET add no width.
    struct Case {
        const wchar_t* text;
        std::int32_t font;
        const char* widest;
        int lines;
    } cases[] = {
        {L"R1", 2, "R1", 1},     {L"ab\ncd", 2, "ab", 2}, {L"\n\nab", 2, "ab", 2}, {L"ab\n\n", 2, "ab", 1},
        {L"1k", 7, "1k", 1},     {L"x", 0, "x", 1},       {L"_RESET_", 2, "RESET", 1},
        {L"Hello world", 9, "Hello world", 1},
    };
    for (const Case& c : cases) {
        const double s = FontScaleOf(c.font) * 0.6666666666666667 / 1.5;
        const TextSize size = TextExtentSize(c.text, c.font);
        EXPECT_EQ(size.width, width(c.widest, s)) << c.text;
        EXPECT_EQ(size.height, std::lround(s * 33 * c.lines)) << c.text;
        // The packed form holds the width in the low 32 bits and the height in the high 32.
        const std::uint64_t packed = TextExtent(c.text, c.font);
        EXPECT_EQ(static_cast<std::int32_t>(packed & 0xFFFFFFFFu), size.width);
        EXPECT_EQ(static_cast<std::int32_t>(packed >> 32), size.height);
    }
    EXPECT_EQ(TextExtentSize(L"ab\ncd", 2).height, std::lround(s2 * 66));
    // A null text measures as wide as one blank instead of zero.
    EXPECT_EQ(TextExtentSize(nullptr, 2).width, TextExtentSize(L" ", 2).width);
}

TEST_F(SchematicGeometryTest, ArcBoxesFollowTheSampledArc) {
    // The first two points are the corners of the circle's box, the last two the ends of the arc.
    // In the third case the radius of 8 reaches above the flat box, so the expected top is -4
    // although the box starts at 0.
    struct Case {
        sPoint pnt[4];
        bool mirrored;
        sPoint min, max;
    } cases[] = {
        // A half circle of radius 16 over the top of its box, and mirrored over the bottom.
        {{{0, 0}, {32, 32}, {32, 16}, {0, 16}}, false, {0, 0}, {32, 16}},
        {{{0, 0}, {32, 32}, {32, 16}, {0, 16}}, true, {0, 16}, {32, 32}},
        // A non-square box takes the mean radius: (8 + 24) / 4 = 8 about (12, 4).
        {{{0, 0}, {24, 8}, {20, 4}, {4, 4}}, false, {4, -4}, {20, 4}},
    };
    for (const Case& c : cases) {
        sPoint box[2];
        // Starting from an empty box means the result comes from the arc alone.
        SetEmptyBox(box);
        ArcBoundBox(c.pnt, box, c.mirrored);
        EXPECT_EQ(box[0].x, c.min.x);
        EXPECT_EQ(box[0].y, c.min.y);
        EXPECT_EQ(box[1].x, c.max.x);
        EXPECT_EQ(box[1].y, c.max.y);
    }
}

TEST_F(SchematicGeometryTest, ComponentBoxesCoverDrawingPinsAndWindows) {
    // Symbols are numbered in the order they are loaded: this one is 0 and empty.asy is 1, which
    // the symIdx values below rely on.
    sSymbol* symbol = LoadSymbolText("part.asy",
                                     "Version 4\nSymbolType CELL\nLINE Normal 0 0 32 64\n"
                                     "WINDOW 0 36 40 Left 2\nSYMATTR Prefix X\n"
                                     "PIN 0 0 NONE 0\nPINATTR PinName A\nPINATTR SpiceOrder 1\n"
                                     "PIN 64 0 NONE 0\nPINATTR PinName \\hidden\nPINATTR SpiceOrder 2\n");
    ASSERT_NE(symbol, nullptr);
    sSymbol* empty = LoadSymbolText("empty.asy", "Version 4\nSymbolType CELL\n");
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(m_alerts.empty());

    sComp comp;
    // Fields the test does not set must read as zero or null.
    std::memset(&comp, 0, sizeof comp);
    comp.symIdx = 0;
    ParseOrientation(L"R90", 100, 200, comp.rotation);
    std::wcscpy(comp.mirRotStr, L"R90");
    SetCompAttribute(&comp, kAttrInstName, L"X1");
    SetCompWindow(&comp, 0, 36, 40, 1, 2);
    // Comes last, since the box depends on the transform, the InstName text and its window set
    // above.
    UpdateCompBoundBox(&comp, false);
    // R90 maps (x, y) to (100 - y, 200 + x): the line ends at (100, 200) and (36, 232),
    // the pin square is (96, 196)-(104, 204); the pin named "\hidden" adds nothing.
    EXPECT_EQ(comp.bodyBoundBox[0].x, 36);
    EXPECT_EQ(comp.bodyBoundBox[0].y, 196);
    EXPECT_EQ(comp.bodyBoundBox[1].x, 104);
    EXPECT_EQ(comp.bodyBoundBox[1].y, 232);
    // The InstName window at (60, 236) reads VRight on the sheet: it hangs below its anchor.
    const TextSize name = TextExtentSize(L"X1", 2);
    EXPECT_EQ(comp.boundBox[0].x, 36);
    // The name runs downward, so its width adds to y. The body box leaves the name out, which is
    // why it ended at 232.
    EXPECT_EQ(comp.boundBox[1].y, 236 + name.width);
    EXPECT_EQ(comp.boundBox[1].x, 104);

    sComp bare;
    std::memset(&bare, 0, sizeof bare);
    bare.symIdx = 1;
    ParseOrientation(L"R0", 48, -16, bare.rotation);
    // With nothing to draw, the full box shrinks to the anchor point (48, -16), while the body box
    // stays empty.
    UpdateCompBoundBox(&bare, false);
    EXPECT_EQ(bare.boundBox[0].x, 48);
    EXPECT_EQ(bare.boundBox[0].y, -16);
    EXPECT_EQ(bare.boundBox[1].x, 48);
    EXPECT_EQ(bare.boundBox[1].y, -16);
    EXPECT_TRUE(IsEmptyBox(bare.bodyBoundBox));
    // comp lives on the stack, so its attributes are released by hand; bare was given none.
    FreeCompAttributes(&comp);
}

} // namespace
} // namespace tarvex
