// The symbol view's editing without a window: events in symbol units, the
// undo history, drawing, picking up, copying and pasting between symbols.
#include "schematic/model/schematic_model_fixture.h"
#include "symbol/model/symbol_editor.h"
#include "symbol/model/symbol_file_writer.h"
#include "symbol_model_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace tarvex {
namespace {

using test_support::FixedTextMeasure;
using test_support::RecordingHost;
using test_support::SchematicModelFixture;
using test_support::SymbolBuilder;

// Positions are fractional symbol units, so a test can press between grid points and see where the
// editor snaps.
SymbolPointerEvent At(double x, double y, std::uint32_t modifiers = 0) {
    return {{x, y}, modifiers};
}

class SymbolEditorTest : public SchematicModelFixture {
protected:
    // Press and release at one point with no drag between them, which the editor treats
    // differently from a dragged release.
    void Click(SymbolEditor& e, double x, double y, std::uint32_t modifiers = 0) {
        e.MouseDown(At(x, y, modifiers));
        e.MouseUp(At(x, y, modifiers));
    }
    // Drags from one corner to the other with no modifiers held; in a picking mode this selects by
    // rectangle.
    void Box(SymbolEditor& e, sPoint a, sPoint b) {
        e.MouseDown(At(a.x, a.y));
        e.MouseDragged(At(b.x, b.y));
        e.MouseUp(At(b.x, b.y));
    }
    // Counts finished lines. An item still being drawn carries flag bits, so only those with no
    // flags are settled.
    static int Settled(const sLine* items, std::uint32_t n) {
        int settled = 0;
        for (std::uint32_t i = 0; i < n; ++i)
            settled += items[i].uflags == 0;
        return settled;
    }
    // GoogleTest builds a new fixture for each test, so the beeps, messages and sheets recorded
    // here start from nothing.
    RecordingHost m_host;
    FixedTextMeasure m_measure;
};

TEST_F(SymbolEditorTest, EightHundredEditsLeave699Undos) {
    SymbolBuilder s;
    SymbolEditor editor(&*s, &m_host, &m_measure);
    for (int i = 0; i < 800; ++i) {
        // Each snapshot is taken before its line is added, so the one taken in round i holds i
        // lines.
        editor.HistorySnapShot();
        s.Line({i, 0}, {i, 8});
    }
    for (int i = 0; i < 699; ++i)
        editor.OnUndoStep();
    EXPECT_TRUE(m_host.messages.empty());
    // 800 lines less 699 undone steps leaves 101; the states before that are no longer kept.
    EXPECT_EQ(s->nLines, 101u);
    EXPECT_FALSE(editor.CanUndo());
    // One step too many shows a message and leaves the symbol as it is.
    editor.OnUndoStep();
    ASSERT_EQ(m_host.messages.size(), 1u);
    EXPECT_EQ(m_host.messages[0], L"Nothing to Undo");
    EXPECT_EQ(s->nLines, 101u);
}

TEST_F(SymbolEditorTest, UndoAndRedoWalkTheHistory) {
    SymbolBuilder s;
    SymbolEditor editor(&*s, &m_host, &m_measure);
    editor.HistorySnapShot();
    s.Line({0, 0}, {8, 8});
    EXPECT_TRUE(editor.CanUndo());
    EXPECT_FALSE(editor.CanRedo());
    editor.OnUndoStep();
    EXPECT_EQ(s->nLines, 0u);
    EXPECT_FALSE(editor.CanUndo());
    EXPECT_TRUE(editor.CanRedo());
    editor.OnRedoStep();
    EXPECT_EQ(s->nLines, 1u);
    editor.OnRedoStep();
    EXPECT_EQ(m_host.messages, std::vector<std::wstring>{L"Nothing to Redo"});
    // Goes back once more so that there is a redo state for the next edit to forget.
    editor.OnUndoStep();
    editor.HistorySnapShot(); // an edit after an undo forgets the redo states
    s.Circle({0, 0}, {8, 8});
    EXPECT_FALSE(editor.CanRedo());
    // The mark is cleared first to show that an undo sets it by itself: stepping back also makes
    // the symbol differ from what was saved.
    editor.SetModified(false);
    editor.OnUndoStep();
    EXPECT_TRUE(editor.IsModified());
}

TEST_F(SymbolEditorTest, LineModeChainsSegmentsAndEscapeDropsTheOpenOne) {
    SymbolBuilder s;
    SymbolEditor editor(&*s, &m_host, &m_measure);
    ASSERT_TRUE(editor.KeyDown(L'l', 0));
    EXPECT_EQ(editor.State(), kModeLines);
    Click(editor, 0, 0);
    Click(editor, 16.9, 0.4); // snaps to (16, 0)
    Click(editor, 16, 15.1);  // (16, 16)
    // Three clicks give two finished segments, (0,0) to (16,0) and (16,0) to (16,16), plus an open
    // third one that starts at the last point.
    ASSERT_EQ(s->nLines, 3u);
    EXPECT_EQ(Settled(s->line, s->nLines), 2);
    EXPECT_EQ(s->line[0].pnt[1].x, 16);
    EXPECT_EQ(s->line[1].pnt[0].x, 16);
    EXPECT_EQ(s->line[1].pnt[1].y, 16);
    EXPECT_EQ(s->line[2].uflags, kItemTemporary | 0x40);
    EXPECT_EQ(s->line[0].style, 2); // the drawing style new shapes take
    editor.KeyDown(kKeyEscape, 0);
    EXPECT_EQ(s->nLines, 2u);
    EXPECT_EQ(editor.State(), 0u);
    // Every finished segment is its own undo step, and the dropped open one leaves none behind, so
    // a single undo takes the count from 2 to 1.
    editor.OnUndoStep();
    EXPECT_EQ(s->nLines, 1u);
}

TEST_F(SymbolEditorTest, ShapesSnapByModifierAndRefuseDegeneratePoints) {
    SymbolBuilder s;
    SymbolEditor editor(&*s, &m_host, &m_measure);
    editor.OnDrawLines();
    // The grid is chosen by the modifiers of each event, not once per shape: this press snaps 1.2
    // to 1, while the plain release snaps (9.3, 3.4) to (8, 4).
    editor.MouseDown(At(1.2, 0.4, kModShift)); // grid 1
    editor.MouseDragged(At(9, 3));
    editor.MouseUp(At(9.3, 3.4)); // released with no modifier: grid 4
    ASSERT_EQ(s->nLines, 1u);
    EXPECT_EQ(s->line[0].pnt[0].x, 1);
    EXPECT_EQ(s->line[0].pnt[1].x, 8);
    EXPECT_EQ(s->line[0].pnt[1].y, 4);
    EXPECT_EQ(s->line[0].uflags, 0u); // a drag ends the segment and starts none
    editor.OnDrawRects();
    Click(editor, 0, 0);
    Click(editor, 0, 16); // zero width: refused with a beep
    EXPECT_EQ(m_host.beeps, 1);
    // The refused click did not end the rectangle. Its first corner is still (0, 0), and this
    // click completes it.
    Click(editor, 16, 16);
    ASSERT_EQ(s->nRects, 1u);
    EXPECT_EQ(s->rect[0].uflags, 0u);
    // An arc takes four accepted points: two corners of its bounding box, then start and end. The
    // box from (0, 0) to (32, 32) has its centre at (16, 16), which gives no direction for a start
    // point.
    editor.OnDrawArcs();
    Click(editor, 0, 0);
    Click(editor, 32, 32);
    Click(editor, 16, 16); // the start point at the centre: refused
    Click(editor, 32, 16);
    Click(editor, 32, 16); // the end point on the start point: refused
    Click(editor, 0, 16);
    ASSERT_EQ(s->nArcs, 1u);
    // One beep from the rectangle and two from the arc; a refused point leaves the arc waiting for
    // the same point again.
    EXPECT_EQ(m_host.beeps, 3);
    EXPECT_EQ(s->arc[0].uflags, 0u);
    EXPECT_EQ(s->arc[0].pnt[3].x, 0);
}

TEST_F(SymbolEditorTest, DeleteBoxTakesBothLinesInOneStep) {
    SymbolBuilder s;
    s.Line({0, 0}, {16, 0}).Line({0, 8}, {16, 8}).Line({100, 0}, {120, 0});
    SymbolEditor editor(&*s, &m_host, &m_measure);
    editor.OnDeleteStuff();
    // The box covers both short lines fully, and the third, starting at x = 100, lies outside it.
    Box(editor, {-4, -4}, {20, 12});
    EXPECT_EQ(s->nLines, 1u);
    EXPECT_EQ(editor.State(), kModeDelete);
    // Both lines come back with one undo, since the box was recorded as a single step.
    editor.OnUndoStep();
    EXPECT_EQ(s->nLines, 3u);
}

TEST_F(SymbolEditorTest, MoveAndDragPickUpAndPlace) {
    SymbolBuilder s;
    s.Line({0, 0}, {16, 0}).Line({16, 0}, {16, 16});
    SymbolEditor editor(&*s, &m_host, &m_measure);
    editor.OnDragStuff();
    // Only the shared corner (16, 0) lies in the box, so each line is held by one end and its
    // other end stays fixed.
    Box(editor, {12, -4}, {20, 4}); // one end of each line
    EXPECT_EQ(editor.State(), kModeDrag | kModeSpritesHeld);
    EXPECT_EQ(editor.Sprites().lineRats.size(), 2u);
    EXPECT_EQ(m_host.pointer.x, 16);
    // The corner goes from (16, 0) to (24, 8). Both held ends shift by (8, 8), so the lines stay
    // joined.
    Click(editor, 24, 8);
    EXPECT_EQ(s->line[0].pnt[1].x, 24);
    EXPECT_EQ(s->line[0].pnt[0].x, 0);
    EXPECT_EQ(s->line[1].pnt[0].y, 8);
    // Placing drops the sprites but not the mode, so another item can be dragged at once.
    EXPECT_EQ(editor.State(), kModeDrag);
    editor.OnMoveStuff();
    // After the drag the first line runs from (0, 0) to (24, 8), so (12, 4) is its midpoint, well
    // away from both ends.
    Click(editor, 12, 4); // a click on a line picks the line
    ASSERT_EQ(editor.Sprites().lines.size(), 1u);
    editor.OnRotate();
    // An offset (dx, dy) from the mark becomes (-dy, dx): the end at (0, 0) is off by (-12, -4),
    // which turns into (4, -12) and lands on (16, -8).
    Click(editor, 12, 4); // a quarter turn about the mark (12, 4)
    EXPECT_EQ(s->line[0].pnt[0].x, 16);
    EXPECT_EQ(s->line[0].pnt[0].y, -8);
    EXPECT_EQ(s->line[0].pnt[1].x, 8);
    EXPECT_EQ(s->line[0].pnt[1].y, 16);
}

TEST_F(SymbolEditorTest, AMovedPinBesideItsTwinTakesTheNextNameAndFreeOrder) {
    SymbolBuilder target;
    target.Pin({0, 0}, L"A1", 1).Pin({0, 32}, L"B", 3);
    SymbolEditor editor(&*target, &m_host, &m_measure);
    editor.OnCopyStuff();
    Box(editor, {-8, -8}, {8, 8});
    // The copy is already in the symbol while it is still held, before the click that places it.
    ASSERT_EQ(target->nPins, 3u);
    Click(editor, 32, 0);
    ASSERT_EQ(target->nPins, 3u);
    // A1 is taken, so the number at the end of the name is raised to A2. Orders 1 and 3 are in
    // use, so the copy gets the free 2 between them.
    EXPECT_STREQ(target->pin[2].name, L"A2");
    EXPECT_EQ(target->pin[2].spiceOrder, 2u);
    EXPECT_EQ(target->pin[2].pnt.x, 32);

    // Carried from another symbol's window in move mode: out of the source, one undo step there.
    SymbolBuilder source;
    source.Pin({0, 0}, L"A1", 1);
    RecordingHost sourceHost;
    SymbolEditor from(&*source, &sourceHost, &m_measure);
    from.OnMoveStuff();
    // No drag event is sent here: a release away from the press is enough to select by box.
    from.MouseDown(At(-8, -8));
    from.MouseUp(At(8, 8));
    ASSERT_TRUE(from.GotSomethingForADifferentSymbol());
    // In move mode the paste takes the pin out of the source symbol, and the source editor records
    // that as a step of its own.
    editor.PasteFromDifferentEditor(&from);
    EXPECT_EQ(source->nPins, 0u);
    EXPECT_TRUE(from.CanUndo());
    Click(editor, 64, 0);
    ASSERT_EQ(target->nPins, 4u);
    // A1 and A2 now exist, and orders 1 to 3 are filled, so this pin becomes A3 with order 4.
    EXPECT_STREQ(target->pin[3].name, L"A3");
    EXPECT_EQ(target->pin[3].spiceOrder, 4u);
}

TEST_F(SymbolEditorTest, NewPinPlacingRefusesAnOccupiedPoint) {
    SymbolBuilder s;
    s.Pin({0, 0}, L"A", 1);
    SymbolEditor editor(&*s, &m_host, &m_measure);
    editor.OnPlacePin();
    ASSERT_EQ(m_host.sheets.size(), 1u);
    EXPECT_EQ(m_host.sheets[0].sheet, SymbolSheet::PinEditor);
    EXPECT_EQ(editor.NewPinData().spiceOrder, 2u);
    // The sheet is played by hand: take the proposed pin, change the name, and hand it back with 1
    // for accepted.
    sPin data = editor.NewPinData();
    CopyToField(data.name, L"B");
    editor.EndPlacePin(1, data);
    EXPECT_EQ(editor.State(), kModePlacePin | kModeSpritesHeld);
    // On the grid of 16, (3, -2) snaps to (0, 0), where pin A sits. The new pin stays held after
    // the message, so the next click can still place it.
    Click(editor, 3, -2);
    EXPECT_EQ(m_host.messages, std::vector<std::wstring>{L"There's already a pin at that location."});
    Click(editor, 17, 2); // grid 16
    // Placing a single pin ends the mode, unlike drag and delete, which stay on.
    EXPECT_EQ(editor.State(), 0u);
    ASSERT_EQ(s->nPins, 2u);
    EXPECT_EQ(s->pin[1].pnt.x, 16);
    EXPECT_EQ(s->pin[1].uflags, 0u);
}

TEST_F(SymbolEditorTest, RightClicksAskForTheSheetOfTheItem) {
    SymbolBuilder s;
    s.Pin({0, 0}, L"A", 1).Line({20, 20}, {60, 20}).Rect({100, 100}, {200, 200}).Text({0, 80}, 1, 2, L"hi");
    SymbolEditor editor(&*s, &m_host, &m_measure);
    // The clicks need not hit exactly: this one is 4 units off the pin both ways, and the next two
    // are 1 and 2 units off a line and a rectangle edge.
    editor.RightMouseDown(At(4, -4));
    editor.RightMouseDown(At(40, 21));
    editor.RightMouseDown(At(150, 102));
    editor.RightMouseDown(At(15, 80));
    editor.RightMouseDown(At(150, 150)); // inside the rectangle, away from its edges
    ASSERT_EQ(m_host.sheets.size(), 4u);
    EXPECT_EQ(m_host.sheets[0].sheet, SymbolSheet::PinEditor);
    EXPECT_EQ(m_host.sheets[1].shape, SymbolItemKind::Line);
    EXPECT_EQ(m_host.sheets[2].shape, SymbolItemKind::Rect);
    EXPECT_EQ(m_host.sheets[3].sheet, SymbolSheet::TextEditor);
    // The click that met no item brought up the context menu in place of a sheet.
    EXPECT_EQ(m_host.contextMenus, 1);
    // While a drawing mode is on, a right click only leaves the mode; the sheet count stays at 4.
    editor.OnDrawLines();
    editor.RightMouseDown(At(150, 150));
    EXPECT_EQ(editor.State(), 0u);
    EXPECT_EQ(m_host.sheets.size(), 4u);
}

TEST_F(SymbolEditorTest, KeysOnlyActOnTheirCharacters) {
    SymbolBuilder s;
    SymbolEditor editor(&*s, &m_host, &m_measure);
    EXPECT_FALSE(editor.KeyDown(L'r', 0));
    EXPECT_FALSE(editor.KeyDown(kKeyF3, 0));
    // A true result means that the key was taken, even though the command could do nothing but
    // beep.
    EXPECT_TRUE(editor.KeyDown(L'r', kModCommand));
    EXPECT_EQ(m_host.beeps, 1); // rotate with nothing held
    editor.KeyDown(kKeyF7, 0);
    EXPECT_EQ(editor.State(), kModeMove);
    // The capital letter works too, and it switches straight from move to rectangles without an
    // escape between.
    editor.KeyDown(L'W', 0);
    EXPECT_EQ(editor.State(), kModeRects);
}

TEST_F(SymbolEditorTest, CopiesArePlacedOrDroppedAndMirroredArcsKeepTheirSide) {
    SymbolBuilder s;
    s.Pin({0, 0}, L"A", 1).Pin({16, 0}, L"B", 2).Arc({0, 32}, {32, 64}, {32, 48}, {0, 48});
    SymbolEditor editor(&*s, &m_host, &m_measure);
    editor.OnCopyStuff();
    Box(editor, {-4, -4}, {20, 4});
    ASSERT_EQ(s->nPins, 4u);
    // Held copies keep the name and order of their originals; new ones are given out only on
    // placing.
    EXPECT_STREQ(s->pin[2].name, L"A");
    EXPECT_EQ(s->pin[3].spiceOrder, 2u);
    // Escape removes the unplaced copies and leaves the originals, so the count falls from 4 to 2.
    editor.KeyDown(kKeyEscape, 0);
    EXPECT_EQ(s->nPins, 2u);

    editor.OnMoveStuff();
    Box(editor, {-4, 28}, {36, 68});
    ASSERT_EQ(editor.Sprites().arcs.size(), 1u);
    editor.KeyDown(kKeyControlE, 0);
    // Placing at the mark itself means no shift, so the points below show the mirror alone.
    const sPoint mark = editor.SpriteMark();
    Click(editor, mark.x, mark.y);
    // A mirror reverses the direction in which an arc runs. If start and end were not traded, the
    // opposite half of the ellipse would be drawn.
    EXPECT_EQ(s->arc[0].pnt[2].x, 32); // mirrored about x = 16, start and end traded
    EXPECT_EQ(s->arc[0].pnt[3].x, 0);
    EXPECT_EQ(s->arc[0].pnt[0].x, 32);
}

TEST_F(SymbolEditorTest, AClickOnALineEndPicksTheLineOrStretchesIt) {
    SymbolBuilder s;
    s.Line({0, 0}, {32, 0});
    SymbolEditor editor(&*s, &m_host, &m_measure);
    editor.OnMoveStuff();
    // The same click on the same line end has two meanings: move mode takes the whole line, drag
    // mode only the end that was hit.
    Click(editor, 32, 0);
    EXPECT_EQ(editor.Sprites().lines.size(), 1u);
    editor.OnDragStuff();
    Click(editor, 32, 0);
    // Changing the mode let go of the line held for the move, so only the stretched end is held
    // now.
    EXPECT_TRUE(editor.Sprites().lines.empty());
    ASSERT_EQ(editor.Sprites().lineRats.size(), 1u);
    Click(editor, 40, 8);
    EXPECT_EQ(s->line[0].pnt[1].x, 40);
    EXPECT_EQ(s->line[0].pnt[0].x, 0);
}

TEST_F(SymbolEditorTest, ANewTextFollowsThePointerUntilAPress) {
    SymbolBuilder s;
    SymbolEditor editor(&*s, &m_host, &m_measure);
    editor.KeyDown(L't', 0);
    ASSERT_EQ(m_host.sheets.back().sheet, SymbolSheet::TextEditor);
    // Set before the sheet is answered, because the new text first appears at the pointer: x = 9
    // snaps to 8.
    m_host.pointer = {9, 10};
    editor.EndPlaceText(1, L"gain", kJustifyLeft, 2);
    EXPECT_EQ(editor.State(), kModePlaceText | kModeSpritesHeld);
    EXPECT_EQ(s->text[0].pnt.x, 8);
    Click(editor, 22, 30);
    EXPECT_EQ(editor.State(), 0u);
    EXPECT_EQ(s->text[0].pnt.x, 24);
    EXPECT_EQ(s->text[0].uflags, 0u);
    // A first argument of 0 means the sheet was cancelled, so no text is added.
    editor.EndPlaceText(0, L"no", kJustifyLeft, 2);
    EXPECT_EQ(s->nTexts, 1u);
}

TEST_F(SymbolEditorTest, DraggingAnIdleViewPansIt) {
    SymbolBuilder s;
    SymbolEditor editor(&*s, &m_host, &m_measure);
    // The view needs a mapping before it can be panned; here the window is fitted to an empty
    // symbol.
    FitMapping(editor.Mapping(), &*s, {0, 0, 400, 300});
    const double xMin = editor.Mapping().xMin;
    editor.MouseDown(At(0, 0));
    editor.MouseDragged(At(10, 0));
    // Dragging 10 units to the right moves the window 10 units to the left, so the drawing follows
    // the pointer.
    EXPECT_DOUBLE_EQ(editor.Mapping().xMin, xMin - 10);
    EXPECT_FALSE(editor.Mapping().autoScale);
    // The space key turns automatic fitting back on.
    editor.KeyDown(L' ', 0);
    EXPECT_TRUE(editor.Mapping().autoScale);
}

TEST_F(SymbolEditorTest, FitsTheWindowToTheSymbol) {
    SymbolBuilder s;
    SymbolViewMapping empty;
    FitMapping(empty, &*s, {0, 0, 400, 300});
    // With nothing to fit, the view falls back to a fixed window with 64 at its edges and leaves
    // automatic scaling off.
    EXPECT_FALSE(empty.autoScale);
    EXPECT_DOUBLE_EQ(empty.xMin, -64);
    EXPECT_DOUBLE_EQ(empty.yMax, 64);
    s.Line({-4, -4}, {4, 4});
    SymbolViewMapping small;
    FitMapping(small, &*s, {0, 0, 400, 300});
    // The symbol is only 8 units across, yet the window spans 64 both ways: 33.5 + 30.5 and 30 +
    // 34.
    EXPECT_DOUBLE_EQ(small.xMin, -30.5);
    EXPECT_DOUBLE_EQ(small.xMax, 33.5);
    EXPECT_DOUBLE_EQ(small.yMin, -34);
    EXPECT_DOUBLE_EQ(small.yMax, 30);
    // Equal size keeps the shapes undistorted; the opposite sign flips one axis against the other.
    EXPECT_DOUBLE_EQ(small.my, -small.mx);
    const double span = small.xMax - small.xMin;
    // The scale is set by hand so that the wheel factor, which depends on it, has a known value.
    small.mx = 2;
    EXPECT_DOUBLE_EQ(WheelZoomFactor(1, small), 0.005);
    // A positive factor zooms out and widens the span; (200, 150) is the middle of the 400 by 300
    // view.
    EXPECT_TRUE(ZoomMapping(small, 0.005, 200, 150, {0, 0, 400, 300}));
    EXPECT_GT(small.xMax - small.xMin, span);
    SymbolViewMapping tight;
    tight.xMin = tight.yMin = 0;
    tight.xMax = tight.yMax = 60;
    // A negative factor zooms in. With a span of just 60 the step is refused, and the mapping is
    // left untouched.
    EXPECT_FALSE(ZoomMapping(tight, -0.1, 200, 150, {0, 0, 400, 300}));
    EXPECT_DOUBLE_EQ(tight.xMax, 60);
    // Truncation goes toward zero, so -0.5 becomes 0; rounding down would give -1.
    EXPECT_EQ(TruncateToSymbol({-0.5, 0.9}).x, 0);
}

} // namespace
} // namespace tarvex
