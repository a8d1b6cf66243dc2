// Annotations on a two-pane plot without a window: each kind placed, moved in
// its pane and into the other, deleted, undone and carried through a .plt
// file; the geometry of the hit test; several records moved out of one pane
// at once; a record put down outside every pane.
#include "waveform/plot/plot_annotations.h"

#include "waveform/plot/plot_settings_file.h"
#include "waveform/plot/plot_view_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace tarvex {
namespace {

// Pane 0 spans y 0..100 and pane 1 y 100..200 of the view; x data 0..400 lies
// at view x 50..450 and y data maps at 10 units per volt about each pane's middle.
void SetGeometry(sPane& pane, int index) {
    const double base = 100.0 * index;
    pane.m_paneRect = {{0.0, base}, {500.0, 100.0}};
    pane.m_plotRect = {{50.0, base + 10.0}, {400.0, 80.0}};
    pane.m_xScale = 1.0;
    pane.m_xOffset = 50.0;
    pane.m_nYaxes = 1;
    pane.m_yUnits[0] = L"V";
    pane.m_yScale[0] = 10.0;
    // View y is the offset plus 10 times the data value, so -2 V lies at 30 in pane 0 and at 130
    // in pane 1.
    pane.m_yOffset[0] = base + 50.0;
}

// The model already starts with one pane, so a single AddPane makes two. Every test builds its own
// instance, which keeps panes, sprites and undo history apart.
struct TwoPanes {
    PlotViewModel model;
    AnnotationSprites sprites;
    ShippedFontPlotMeasurer measurer;
    TwoPanes() {
        model.AddPane();
        for (int k = 0; k < 2; ++k) SetGeometry(model.Panes()[static_cast<std::size_t>(k)], k);
    }
    std::vector<sPane>& Panes() { return model.Panes(); }
    // Called after each Undo, so that the panes put back have the fixed mapping again.
    void Regeometry() {
        for (int k = 0; k < 2; ++k) SetGeometry(model.Panes()[static_cast<std::size_t>(k)], k);
    }
};

// Texts have a list and record type of their own; the other kinds share sAnnoGraphic and are
// reached through GraphicList.
std::size_t Count(const sPane& pane, int kind) {
    return kind == kAnnoText ? pane.m_annoTexts.size() : GraphicList(pane, kind).size();
}
// Reads the first record without a check, so callers assert the count beforehand.
PlotPoint FirstPoint(const sPane& pane, int kind) {
    return kind == kAnnoText ? pane.m_annoTexts[0].m_pt : GraphicList(pane, kind)[0].m_pt[0];
}

struct KindCase {
    int kind;
    const char* name;
    PlotPoint onIt; // a view point on the annotation placed from (100,30) to (200,70)
};
// The kind is the test parameter, so all five kinds run through the same steps.
class AnnotationKinds : public ::testing::TestWithParam<KindCase> {};

TEST_P(AnnotationKinds, ArePlacedMovedBetweenPanesDeletedUndoneAndKeptInThePlotFile) {
    const KindCase& c = GetParam();
    TwoPanes v;
    if (c.kind == kAnnoText) {
        AnnoSprite s;
        s.kind = kAnnoText;
        s.text.m_text = L"gain \U0001D6FD peak";
        s.text.m_units = L"V";
        s.text.m_flags = kAnnoFlagNew;
        // A sprite holds view coordinates. With mark and pointer equal it is dropped unshifted,
        // and (150, 50) becomes (100, 0) in the data of pane 0.
        s.text.m_pt = {150.0, 50.0};
        v.sprites.items.push_back(s);
        v.sprites.mark = v.sprites.pointer = {150.0, 50.0};
        DropSprites(v.Panes(), v.sprites, nullptr);
    } else {
        ASSERT_TRUE(StartShape(v.Panes(), v.sprites, c.kind, {100.0, 30.0}));
        EXPECT_FALSE(FinishShape(v.model, v.sprites, {100.0, 30.0})) << "a click on the first point is ignored";
        ASSERT_TRUE(FinishShape(v.model, v.sprites, {200.0, 70.0}));
        // Emptied so that the next drop carries only what the pick below puts into the list.
        v.sprites.items.clear();
        EXPECT_EQ(GraphicList(v.Panes()[0], c.kind)[0].m_units, L"V");
        // View (200, 70) is 200 - 50 = 150 in x and (70 - 50) / 10 = 2 V in y.
        EXPECT_EQ(GraphicList(v.Panes()[0], c.kind)[0].m_pt[1], (PlotPoint{150.0, 2.0}));
    }
    ASSERT_EQ(Count(v.Panes()[0], c.kind), 1u);
    const PlotPoint placed = FirstPoint(v.Panes()[0], c.kind);
    EXPECT_EQ(placed, (PlotPoint{c.kind == kAnnoText ? 100.0 : 50.0, c.kind == kAnnoText ? 0.0 : -2.0}));

    const AnnotationRef hit = WhatAnnotationIsAt(v.Panes(), c.onIt, v.measurer);
    EXPECT_EQ(hit.kind, c.kind);
    EXPECT_EQ(hit.pane, 0);

    // Within the pane: 20 units right and 5 up.
    v.model.HistorySnapShot();
    // The last argument is false for a move and true for a copy; the result is the number of
    // records picked.
    ASSERT_EQ(PickClickedGraphic(v.Panes(), v.sprites, c.onIt, v.measurer, false), 1);
    v.sprites.mark = c.onIt;
    // A drop shifts by pointer minus mark, here (20, 5), which is 20 in x and 5 / 10 = 0.5 V in y.
    v.sprites.pointer = {c.onIt.x + 20.0, c.onIt.y + 5.0};
    DropSprites(v.Panes(), v.sprites, nullptr);
    ASSERT_EQ(Count(v.Panes()[0], c.kind), 1u);
    EXPECT_EQ(FirstPoint(v.Panes()[0], c.kind), (PlotPoint{placed.x + 20.0, placed.y + 0.5}));

    // Into pane 1.
    const PlotPoint moved{c.onIt.x + 20.0, c.onIt.y + 5.0};
    // Each snapshot is taken before the change it protects; the two undos at the end rely on this
    // one and on the one before the deletion.
    v.model.HistorySnapShot();
    ASSERT_EQ(PickClickedGraphic(v.Panes(), v.sprites, moved, v.measurer, false), 1);
    v.sprites.mark = moved;
    // The shift is exactly one pane height. The offset of pane 1 is also 100 larger, so the data
    // coordinates come out the same as in pane 0.
    v.sprites.pointer = {moved.x, moved.y + 100.0};
    DropSprites(v.Panes(), v.sprites, nullptr);
    EXPECT_EQ(Count(v.Panes()[0], c.kind), 0u);
    ASSERT_EQ(Count(v.Panes()[1], c.kind), 1u);
    EXPECT_EQ(FirstPoint(v.Panes()[1], c.kind), (PlotPoint{placed.x + 20.0, placed.y + 0.5}));

    // The plot file gives back what the panes hold, texts beyond 16 bits included.
    const RawViewState before = v.model.CurrentState();
    const std::wstring section = PlotSettingsSection(before, L"Transient Analysis");
    RawViewState back;
    ASSERT_EQ(ReadPlotSettings(back, DecodePlotSettingsText(EncodeUtf16LE(section)), L"Transient Analysis"), L"");
    ASSERT_EQ(back.m_panes.size(), 2u);
    // Compared through the PaneAnnotations base, so geometry and other pane members do not take
    // part.
    for (std::size_t k = 0; k < 2; ++k)
        EXPECT_EQ(static_cast<const PaneAnnotations&>(back.m_panes[k]),
                  static_cast<const PaneAnnotations&>(before.m_panes[k]));

    v.model.HistorySnapShot();
    ASSERT_EQ(DeleteClickedGraphic(v.Panes(), {moved.x, moved.y + 100.0}, v.measurer), 1);
    EXPECT_EQ(Count(v.Panes()[1], c.kind), 0u);
    // The first undo takes back the deletion, the second the move into pane 1, so the record ends
    // up in pane 0 again.
    v.model.Undo();
    v.Regeometry();
    EXPECT_EQ(Count(v.Panes()[1], c.kind), 1u);
    v.model.Undo();
    v.Regeometry();
    EXPECT_EQ(Count(v.Panes()[0], c.kind), 1u);
    EXPECT_EQ(Count(v.Panes()[1], c.kind), 0u);
}

// Each point lies on the drawn outline, since the inside of a shape is no hit: the middle of a
// side for the rectangle, the rightmost point for the circle. The names become parts of test
// names, where GoogleTest accepts only letters and digits, with underscores discouraged.
INSTANTIATE_TEST_SUITE_P(EveryKind, AnnotationKinds,
                         ::testing::Values(KindCase{kAnnoLine, "line", {150.0, 50.0}},
                                           KindCase{kAnnoArrow, "arrow", {150.0, 50.0}},
                                           KindCase{kAnnoRect, "rectangle", {150.0, 30.0}},
                                           KindCase{kAnnoCircle, "circle", {200.0, 50.0}},
                                           KindCase{kAnnoText, "text", {150.0, 50.0}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AnnotationGeometry, FollowsTheHitTestRules) {
    PlotPoint c, d;
    ArrowBarbs({0.0, 0.0}, {10.0, 0.0}, 14.0, c, d);
    // The barbs run back from the tip at (10, 0), 14 long and 20 degrees off the shaft, to x of
    // about -3.16 and y of about 4.79 on either side. Which of the two comes first is left open by
    // the absolute value.
    EXPECT_NEAR(c.x, 10.0 - 14.0 * 0.939692620785908, 1e-12);
    EXPECT_NEAR(std::fabs(c.y), 14.0 * 0.342020143325669, 1e-12);
    EXPECT_NEAR(c.y, -d.y, 1e-12);
    // The squared distance beside a long line is compared with the tolerance itself.
    EXPECT_EQ(SegmentDistanceSquared({50.0, 2.0}, {0.0, 0.0}, {100.0, 0.0}), 4);
    // Past the end of the segment the distance is taken to the end point: 10 units, squared 100.
    EXPECT_EQ(SegmentDistanceSquared({110.0, 0.0}, {0.0, 0.0}, {100.0, 0.0}), 100);
    // The nearest point on the diagonal is (5, 5), so the squared distance is 25 + 25.
    EXPECT_EQ(SegmentDistanceSquared({0.0, 10.0}, {0.0, 0.0}, {10.0, 10.0}), 50);
    EXPECT_EQ(EllipseDistanceSquared({20.0, 0.0}, {-10.0, -5.0}, {10.0, 5.0}), 100);
    // A circle without extent still has to give an ordinary number; a NaN would fail this
    // comparison.
    EXPECT_LT(EllipseDistanceSquared({0.0, 0.0}, {0.0, 0.0}, {0.0, 0.0}), 1);

    TwoPanes v;
    sAnnoGraphic line;
    line.m_units = L"V";
    line.m_pt[0] = {50.0, 0.0}; // view (100, 50) to (300, 50)
    line.m_pt[1] = {250.0, 0.0};
    v.Panes()[0].m_annoLines.push_back(line);
    sAnnoGraphic rect = line;
    rect.m_pt[0] = {50.0, -3.0};
    rect.m_pt[1] = {250.0, 3.0};
    v.Panes()[0].m_annoRects.push_back(rect);
    // Kind 0 means that nothing was hit. In the view the rectangle spans (100, 20) to (300, 80),
    // so y = 21 is one unit off its side, while y = 65 is 15 units away from the nearest one.
    const struct {
        PlotPoint p;
        int kind;
    } cases[] = {
        {{200.0, 52.0}, 0},         // two units beside the middle of the line
        {{101.0, 51.5}, kAnnoLine}, // near an end point
        {{200.0, 50.0}, kAnnoLine}, // the line wins over the rectangle behind it
        {{200.0, 21.0}, kAnnoRect}, // on the rectangle's lower side
        {{200.0, 65.0}, 0},         // inside the rectangle
    };
    for (const auto& k : cases) EXPECT_EQ(WhatAnnotationIsAt(v.Panes(), k.p, v.measurer).kind, k.kind) << k.p.y;
    // No axis of the pane carries these units any more, so the line has no place in the view to be
    // hit at.
    v.Panes()[0].m_annoLines[0].m_units = L"v";
    EXPECT_EQ(WhatAnnotationIsAt(v.Panes(), {200.0, 50.0}, v.measurer).kind, 0) << "units match exactly";
}

TEST(AnnotationMoves, ManyOutOfOnePaneKeepTheOthersAndTheirCoordinates) {
    TwoPanes v;
    for (int k = 0; k < 3; ++k) {
        sAnnoGraphic a;
        a.m_units = L"V";
        // The colours 2, 3 and 4 tell the arrows apart after the move, when their positions in the
        // lists have changed.
        a.m_color = 2 + k;
        a.m_pt[0] = {100.0 * k + 20.0, -1.0};
        a.m_pt[1] = {100.0 * k + 60.0, 1.0};
        v.Panes()[0].m_annoArrows.push_back(a);
    }
    const sAnnoGraphic middle = v.Panes()[0].m_annoArrows[1];
    // A drag box around the first arrow's ends and the third's first end.
    ASSERT_EQ(PickGraphicsInBox(v.Panes(), v.sprites, {60.0, 20.0}, {120.0, 80.0}, v.measurer, BoxPick::Drag), 1);
    // The second pick adds to the sprites of the first. The third arrow spans view x 270 to 310
    // and the middle one 170 to 210, which is outside both boxes.
    ASSERT_EQ(PickGraphicsInBox(v.Panes(), v.sprites, {255.0, 20.0}, {320.0, 80.0}, v.measurer, BoxPick::Move), 1);
    v.sprites.mark = {0.0, 0.0};
    v.sprites.pointer = {0.0, 100.0};
    DropSprites(v.Panes(), v.sprites, nullptr);
    ASSERT_EQ(v.Panes()[0].m_annoArrows.size(), 1u);
    EXPECT_EQ(v.Panes()[0].m_annoArrows[0], middle);
    ASSERT_EQ(v.Panes()[1].m_annoArrows.size(), 2u);
    // The moved records arrive in the order in which they were picked, colour 2 before colour 4.
    EXPECT_EQ(v.Panes()[1].m_annoArrows[0].m_color, 2);
    EXPECT_EQ(v.Panes()[1].m_annoArrows[0].m_pt[0], (PlotPoint{20.0, -1.0}));
    EXPECT_EQ(v.Panes()[1].m_annoArrows[1].m_color, 4);
    EXPECT_EQ(v.Panes()[1].m_annoArrows[1].m_pt[1], (PlotPoint{260.0, 1.0}));
    // Marks set on a record while it is being carried must not stay behind after the drop.
    for (const sAnnoGraphic& a : v.Panes()[1].m_annoArrows) EXPECT_EQ(a.m_flags, 0u);

    // Put down above every pane, a record returns to its slot as it was.
    const sAnnoGraphic before = v.Panes()[1].m_annoArrows[0];
    // The first arrow now runs from (70, 140) to (110, 160) in the view, so this picks it by its
    // end point.
    ASSERT_EQ(PickClickedGraphic(v.Panes(), v.sprites, {70.0, 140.0}, v.measurer, false), 1);
    v.sprites.mark = {70.0, 140.0};
    v.sprites.pointer = {70.0, 900.0};
    DropSprites(v.Panes(), v.sprites, nullptr);
    EXPECT_EQ(v.Panes()[1].m_annoArrows[0], before);
}

TEST(AnnotationMoves, ACopyPutDownInItsOwnPaneIsAddedAndTheOriginalStays) {
    TwoPanes v;
    sAnnoText t;
    t.m_units = L"V";
    t.m_text = L"here";
    t.m_pt = {100.0, 0.0}; // view (150, 50)
    v.Panes()[0].m_annoTexts.push_back(t);
    ASSERT_EQ(PickClickedGraphic(v.Panes(), v.sprites, {150.0, 50.0}, v.measurer, true), 1);
    EXPECT_EQ(v.Panes()[0].m_annoTexts[0].m_flags, 0u) << "a copy leaves the original drawn";
    v.sprites.mark = {150.0, 50.0};
    // The shift of (20, 10) adds 20 to x and 10 / 10 = 1 V to y of the copy.
    v.sprites.pointer = {170.0, 60.0};
    DropSprites(v.Panes(), v.sprites, nullptr);
    ASSERT_EQ(v.Panes()[0].m_annoTexts.size(), 2u);
    EXPECT_EQ(v.Panes()[0].m_annoTexts[0], t);
    EXPECT_EQ(v.Panes()[0].m_annoTexts[1].m_pt, (PlotPoint{120.0, 1.0}));
    EXPECT_EQ(v.Panes()[0].m_annoTexts[1].m_text, L"here");
}

TEST(AnnotationSprites, FourTurnsOrTwoMirrorsAreTheIdentity) {
    AnnotationSprites s;
    s.mark = {10.0, 10.0};
    // With the pointer on the mark there is no shift, so only the turn or mirror shows in the
    // results.
    s.pointer = {10.0, 10.0};
    s.Rotate();
    // A turn maps the offset (10, 0) from the mark to (0, 10); three more below complete the
    // circle.
    EXPECT_EQ(s.Sprited({20.0, 10.0}), (PlotPoint{10.0, 20.0}));
    for (int k = 0; k < 3; ++k) s.Rotate();
    EXPECT_EQ(s.Sprited({20.0, 10.0}), (PlotPoint{20.0, 10.0}));
    s.Mirror();
    // Mirroring negates the x offset from the mark, from 10 to -10, and leaves y alone.
    EXPECT_EQ(s.Sprited({20.0, 10.0}), (PlotPoint{0.0, 10.0}));
    s.Mirror();
    EXPECT_EQ((std::vector<int>(s.rot, s.rot + 4)), (std::vector<int>{1, 0, 0, 1}));
}

} // namespace
} // namespace tarvex
