// The hit tests, distances and label boxes of the symbol view, the orientation
// of held texts and the names and orders placed pins take.
#include "schematic/model/attribute_table.h"
#include "symbol/model/symbol_hit_tests.h"
#include "symbol/model/symbol_view_state.h"
#include "symbol_model_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace tarvex {
namespace {

using test_support::FixedTextMeasure;
using test_support::SymbolBuilder;

// The items lie far enough apart that each point meets at most one of them. Every finder runs on
// every point, so a finder that answers for another kind of item fails as well. The results are
// indexes into the record's arrays, or -1.
TEST(SymbolHitTests, FindItemsNearAPoint) {
    const FixedTextMeasure measure;
    SymbolBuilder s;
    s.Pin({0, 0}, L"A", 1, kJustifyLeft, 8)
        .Line({100, 0}, {200, 100})
        .Circle({0, 100}, {40, 140})
        .Rect({300, 300}, {400, 400})
        .Text({0, 200}, kJustifyLeft, 2, L"abc")
        .Text({100, 200}, kJustifyCenter, 2, L"TV")
        .Attribute(kAttrValue, nullptr, kJustifyRight, {0, 300});
    // The fixed measure makes the boxes easy to work out. The pin's one-character label is 10 by
    // 20 at offset 8, spanning x 8 to 18, so {15, 3} hits it and {5, -5} does not. "abc" spans x 0
    // to 30. "TV" would reach only from x 90 to 110 as plain text, yet {118, 208} must hit: it is
    // sized as a logo, not by its characters.
    struct Case {
        const char* what;
        sPoint p;
        std::int32_t pin, line, circle, rect, rectEdge, text, window;
    } cases[] = {
        {"pin 4 away", {4, 4}, 0, -1, -1, -1, -1, -1, -1},
        {"pin 5 away, off its label", {5, -5}, -1, -1, -1, -1, -1, -1, -1},
        {"inside the pin's label", {15, 3}, 0, -1, -1, -1, -1, -1, -1},
        {"on the slanted line", {150, 51}, -1, 0, -1, -1, -1, -1, -1},
        {"on the circle", {20, 100}, -1, -1, 0, -1, -1, -1, -1},
        {"inside the rectangle", {350, 350}, -1, -1, -1, 0, -1, -1, -1},
        {"near the rectangle's edge", {350, 302}, -1, -1, -1, 0, 0, -1, -1},
        {"inside a text's box", {25, 205}, -1, -1, -1, -1, -1, 0, -1},
        {"inside the logo's box", {118, 208}, -1, -1, -1, -1, -1, 1, -1},
        {"inside the window's text", {-30, 300}, -1, -1, -1, -1, -1, -1, 0},
    };
    // The window result is an index into the attribute array. A point near a rectangle's edge
    // counts for both rectangle finders, a point well inside for FindRectAt() alone.
    for (const Case& c : cases) {
        EXPECT_EQ(FindPinAt(&*s, c.p, measure), c.pin) << c.what;
        EXPECT_EQ(FindLineAt(&*s, c.p), c.line) << c.what;
        EXPECT_EQ(FindCircleAt(&*s, c.p), c.circle) << c.what;
        EXPECT_EQ(FindRectAt(&*s, c.p), c.rect) << c.what;
        EXPECT_EQ(FindRectEdgeAt(&*s, c.p), c.rectEdge) << c.what;
        EXPECT_EQ(FindTextAt(&*s, c.p, measure), c.text) << c.what;
        EXPECT_EQ(FindAttributeWindowAt(&*s, c.p, measure), c.window) << c.what;
    }
    const sPoint far[2] = {{0, 0}, {10, 0}};
    // {20, 0} lies a full length past the end and counts as far away. {12, 3} is just 2 past it
    // and is measured to the end point: 2 * 2 + 3 * 3 = 13.
    EXPECT_EQ(SegmentDistanceSquared(far, {20, 0}), kFarDistanceSquared);
    EXPECT_EQ(SegmentDistanceSquared(far, {12, 3}), 13);
}

// A label of 40 by 10 sits 8 units from an anchor at the origin. Left starts at x 8 and ends at
// 48, centred on y 0. The vertical codes swap width and height, so VTop is 10 wide and 40 high but
// lies on the same side as Left.
TEST(SymbolHitTests, LabelBoxesFollowTheJustification) {
    struct Case {
        std::int32_t code;
        sPoint min, max;
    } cases[] = {
        {kJustifyLeft, {8, -5}, {48, 5}},   {kJustifyRight, {-48, -5}, {-8, 5}},
        {kJustifyTop, {-20, 8}, {20, 18}},  {kJustifyBottom, {-20, -18}, {20, -8}},
        {kJustifyVTop, {8, -20}, {18, 20}}, {kJustifyVBottom, {-18, -20}, {-8, 20}},
        {kJustifyVRight, {-5, 8}, {5, 48}}, {kJustifyVLeft, {-5, -48}, {5, -8}},
    };
    for (const Case& c : cases) {
        sPoint box[2];
        ASSERT_TRUE(LabelBox({0, 0}, {40, 10}, 8, c.code, false, box)) << c.code;
        EXPECT_EQ(box[0].x, c.min.x) << c.code;
        EXPECT_EQ(box[0].y, c.min.y) << c.code;
        EXPECT_EQ(box[1].x, c.max.x) << c.code;
        EXPECT_EQ(box[1].y, c.max.y) << c.code;
    }
    sPoint box[2];
    // With offset 0, neither the centre code nor code 3 yields a box, and callers have to check
    // the result before using the corners.
    EXPECT_FALSE(LabelBox({0, 0}, {40, 10}, 0, kJustifyCenter, false, box));
    EXPECT_FALSE(LabelBox({0, 0}, {40, 10}, 0, 3, true, box));
}

TEST(SymbolViewState, JustificationsTurnWithHeldItems) {
    SpriteRotation r;
    EXPECT_EQ(UnrotateJustification(kJustifyLeft, r), kJustifyLeft);
    r = Multiply(kRotateR90, r);
    EXPECT_EQ(UnrotateJustification(kJustifyLeft, r), kJustifyVRight);
    EXPECT_EQ(UnrotateJustification(kJustifyVTop, r), kJustifyTop);
    EXPECT_EQ(UnrotateJustification(kJustifyLeft, kMirrorM0), kJustifyRight);
    EXPECT_EQ(UnrotateJustification(kJustifyVTop, kMirrorM0), kJustifyVBottom);
    // The order of the product matters for mirrored items. The expected 36 is the code the file
    // writer names VRIGHT.
    EXPECT_EQ(UnrotateJustification(kJustifyLeft, Multiply(kMirrorM0, kRotateR90)), 36);
    // A code that names no single justification comes back unchanged, even under a quarter turn.
    EXPECT_EQ(UnrotateJustification(7, r), 7);
    EXPECT_TRUE(kMirrorM0.IsMirror());
}

TEST(SymbolViewState, NamesOrdersAndShownTexts) {
    // Trailing digits count up as a number, so IN9 becomes IN10, and a name without digits gets a
    // 1. The last name is already 31 characters long; its number grows from five digits to six, so
    // the first letter is dropped to stay at 31.
    for (const auto& [name, next] :
         {std::pair{L"A1", L"A2"},
          {L"A", L"A1"},
          {L"IN9", L"IN10"},
          {L"", L"1"},
          {L"abcdefghijklmnopqrstuvwxyz99999", L"bcdefghijklmnopqrstuvwxyz100000"}})
        EXPECT_EQ(NextPinName(name), next);
    SymbolBuilder s;
    EXPECT_EQ(NextFreeSpiceOrder(&*s), 1u);
    EXPECT_EQ(AttributeDisplayString(&*s, kAttrInstName), L"<InstName>");
    EXPECT_EQ(AttributeDisplayString(&*s, kAttrValue), L"<Value>");
    // Orders 1, 2 and 4 are taken, so the lowest gap, 3, is next, not 5. The prefix x also changes
    // the instance name from its placeholder to "Unnn"; a prefix R gives "Rnnn".
    s.Pin({0, 0}, L"a", 1).Pin({0, 16}, L"b", 2).Pin({0, 32}, L"c", 4).Attribute(kAttrPrefix, L"x");
    EXPECT_EQ(NextFreeSpiceOrder(&*s), 3u);
    EXPECT_EQ(AttributeDisplayString(&*s, kAttrInstName), L"Unnn");
    EXPECT_FALSE(IsSymbolEmpty(&*s));
}

} // namespace
} // namespace tarvex
