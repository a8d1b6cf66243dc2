// Annotations drawn, edited and moved with the mouse in a waveform window: the
// context menu's Draw commands and two clicks place each shape, the move mode
// carries one into the other pane, the delete mode takes it away and Ctrl+Z
// brings it back; a right click on a shape opens its sheet, which recolours
// it; a new text floats after its sheet until a click puts it down; what the
// window draws shows the annotation's colour; the pointer resting on each
// kind tells in the status bar what a right click edits; on a display, every kind drawn
// with the mouse shows in the window (the screenshot).
#include "tests/waveform/viewer/waveform_window_fixture.h"

#include "platform/platform_cursors.h"
#include "platform/platform_painting.h"
#include "waveform/plot/plot_annotations.h"
#include "waveform/viewer/annotation_editors.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPoint>
#include <QPointF>
#include <QPushButton>
#include <QTest>

namespace tarvex::test_support {
namespace {

class WaveformAnnotationInput : public WaveformWindowFixture {
protected:
    WaveformDocument* OpenTwoPanes() {
        WaveformDocument* document = Open(RunDeck(kRcStepDeck));
        if (!document) return nullptr;
        document->Model().AddTracesByText(L"V(out)");
        document->Model().AddPane();
        document->Model().SetActivePane(1);
        document->Model().AddTracesByText(L"V(in)");
        document->View()->Picture();
        return document;
    }
    static PlotPoint Inside(const sPane& pane, double fx, double fy) {
        const PlotRect& r = pane.m_plotRect;
        return {r.Left() + fx * r.size.width, r.Bottom() + fy * r.size.height};
    }
    static void Click(PlotView& view, PlotPoint p) {
        SendViewMouse(view, QEvent::MouseButtonPress, p);
        SendViewMouse(view, QEvent::MouseButtonRelease, p);
    }
    // A Draw command of the context menu opened over p.
    static void DrawCommand(WaveformDocument& document, PlotPoint p, const char* name) {
        PlotView& view = *document.View();
        SendViewButton(view, QEvent::MouseButtonPress, p, Qt::RightButton);
        SendViewButton(view, QEvent::MouseButtonRelease, p, Qt::RightButton);
        QMenu* menu = document.ContextMenu();
        menu->hide();
        menu->findChild<QAction*>(QString::fromLatin1(name))->trigger();
    }
    // A shape drawn with the context menu's command and two clicks, the mode left.
    static void DrawShape(WaveformDocument& document, const char* command, PlotPoint a, PlotPoint b) {
        PlotView& view = *document.View();
        DrawCommand(document, Inside(document.Model().Panes()[0], 0.5, 0.5), command);
        Click(view, a);
        Click(view, b);
        QTest::keyClick(&view, Qt::Key_Escape);
    }
    // The text sheet the context menu's text command opens over a pane, shown.
    static AnnoTextEditor* OpenTextSheet(WaveformDocument& document, int pane) {
        DrawCommand(document, Inside(document.Model().Panes()[static_cast<std::size_t>(pane)], 0.5, 0.5),
                    "contextDrawText");
        AnnoTextEditor* text = document.View()->TextEditor();
        if (text) ProcessEventsUntil([text] { return text->isVisible(); });
        return text && text->isVisible() ? text : nullptr;
    }
    // The floating text carried to a point and put down there.
    static void PutDown(PlotView& view, PlotPoint at) {
        SendViewMouse(view, QEvent::MouseMove, at);
        Click(view, at);
    }
    static std::size_t Count(const sPane& pane, int kind) {
        return kind == kAnnoText ? pane.m_annoTexts.size() : GraphicList(pane, kind).size();
    }
};

TEST_F(WaveformAnnotationInput, EachShapeIsDrawnMovedToTheOtherPaneDeletedAndUndone) {
    WaveformDocument* document = OpenTwoPanes();
    ASSERT_NE(document, nullptr);
    PlotView& view = *document->View();
    PlotViewModel& model = document->Model();
    const struct {
        int kind;
        const char* command;
    } shapes[] = {{kAnnoLine, "contextDrawLine"},
                  {kAnnoArrow, "contextDrawArrow"},
                  {kAnnoRect, "contextDrawRectangle"},
                  {kAnnoCircle, "contextDrawCircle"}};
    for (const auto& s : shapes) {
        SCOPED_TRACE(s.command);
        const PlotPoint a = Inside(model.Panes()[0], 0.3, 0.3), b = Inside(model.Panes()[0], 0.5, 0.7);
        DrawShape(*document, s.command, a, b);
        ASSERT_EQ(Count(model.Panes()[0], s.kind), 1u);
        const sAnnoGraphic placed = GraphicList(model.Panes()[0], s.kind)[0];
        EXPECT_EQ(placed.m_units, L"V");
        EXPECT_EQ(placed.m_flags, 0u);

        // A point on the outline: the middle of a line or arrow, the lower side
        // of a rectangle, the left end of an ellipse.
        const PlotPoint on = s.kind == kAnnoRect     ? PlotPoint{(a.x + b.x) / 2.0, a.y}
                             : s.kind == kAnnoCircle ? PlotPoint{a.x, (a.y + b.y) / 2.0}
                                                     : PlotPoint{(a.x + b.x) / 2.0, (a.y + b.y) / 2.0};
        view.OnMoveStuff();
        Click(view, on);
        ASSERT_TRUE(model.m_state & kPlotStateSpritesHeld);
        const double up = model.Panes()[1].m_plotRect.Bottom() - model.Panes()[0].m_plotRect.Bottom();
        SendViewMouse(view, QEvent::MouseMove, {on.x, on.y + up});
        Click(view, {on.x, on.y + up});
        EXPECT_EQ(Count(model.Panes()[0], s.kind), 0u);
        ASSERT_EQ(Count(model.Panes()[1], s.kind), 1u);
        const sAnnoGraphic moved = GraphicList(model.Panes()[1], s.kind)[0];
        EXPECT_NEAR(moved.m_pt[0].x, placed.m_pt[0].x, 1e-9 * std::fabs(placed.m_pt[0].x) + 1e-12);
        EXPECT_EQ(moved.m_flags, 0u);

        view.OnDeleteStuff();
        Click(view, {on.x, on.y + up});
        EXPECT_EQ(Count(model.Panes()[1], s.kind), 0u);
        QTest::keyClick(&view, Qt::Key_Escape);
        document->Undo();
        view.Picture();
        EXPECT_EQ(Count(model.Panes()[1], s.kind), 1u);
        // Leave the panes empty of annotations for the next kind.
        GraphicList(model.Panes()[1], s.kind).clear();
    }
}

TEST_F(WaveformAnnotationInput, ARightClickEditsAShapeAndANewTextFloatsUntilAClick) {
    WaveformDocument* document = OpenTwoPanes();
    ASSERT_NE(document, nullptr);
    PlotView& view = *document->View();
    PlotViewModel& model = document->Model();
    const PlotPoint a = Inside(model.Panes()[0], 0.2, 0.5), b = Inside(model.Panes()[0], 0.8, 0.5);
    DrawCommand(*document, a, "contextDrawLine");
    Click(view, a);
    Click(view, b);
    QTest::keyClick(&view, Qt::Key_Escape);
    ASSERT_EQ(model.Panes()[0].m_annoLines.size(), 1u);

    const std::uint32_t before = model.HistoryIndex();
    const PlotPoint mid{(a.x + b.x) / 2.0, a.y};
    SendViewButton(view, QEvent::MouseButtonPress, mid, Qt::RightButton);
    AnnoGraphicEditor* editor = view.GraphicEditor();
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(ProcessEventsUntil([editor] { return editor->isVisible(); }));
    EXPECT_EQ(editor->Title()->text(), QStringLiteral("Edit Line Properties"));
    editor->ColorPopUp()->setCurrentIndex(4);
    emit editor->ColorPopUp()->activated(4);
    QTest::mouseClick(editor->OkButton(), Qt::LeftButton);
    EXPECT_EQ(model.Panes()[0].m_annoLines[0].m_color, 5);
    EXPECT_EQ(model.HistoryIndex(), before + 1);
    const QImage& picture = view.Picture();
    EXPECT_GT(CountColor(picture, model.Panes()[0].m_plotRect, PaletteColor(5)), 50);

    // Undo while the line floats puts it back first, then undoes the recolouring.
    view.OnMoveStuff();
    Click(view, mid);
    ASSERT_TRUE(model.m_state & kPlotStateSpritesHeld);
    document->Undo();
    EXPECT_FALSE(model.m_state & kPlotStateSpritesHeld);
    EXPECT_TRUE(view.Sprites().Empty());
    ASSERT_EQ(model.Panes()[0].m_annoLines.size(), 1u);
    EXPECT_EQ(model.Panes()[0].m_annoLines[0].m_color, 1);
    EXPECT_EQ(model.Panes()[0].m_annoLines[0].m_flags, 0u);
    view.Picture(); // the window lays the adopted panes out again before the next click

    AnnoTextEditor* text = OpenTextSheet(*document, 1);
    ASSERT_NE(text, nullptr);
    QTest::keyClicks(text->TextField(), QStringLiteral("  settles here "));
    text->JustifyPopUp()->setCurrentIndex(0);
    QTest::mouseClick(text->OkButton(), Qt::LeftButton);
    EXPECT_TRUE(model.m_state & kPlotStateTextFloats);
    const PlotPoint at = Inside(model.Panes()[1], 0.25, 0.75);
    PutDown(view, at);
    EXPECT_FALSE(model.m_state & kPlotStateSpritesHeld);
    ASSERT_EQ(model.Panes()[1].m_annoTexts.size(), 1u);
    const sAnnoText& placed = model.Panes()[1].m_annoTexts[0];
    EXPECT_EQ(placed.m_text, L"settles here");
    EXPECT_EQ(placed.m_justify, 1);
    const PlotPoint back = AnnoToView(model.Panes()[1], 0, placed.m_pt);
    EXPECT_NEAR(back.x, at.x, 1e-6);
    EXPECT_NEAR(back.y, at.y, 1e-6);
}

// With RoboMouse on, what an editing mode picks up floats from the pointer (the
// pointer is put on the click that took it; with RoboMouse off it stays), and an
// annotation editor gives the pointer back where its right click was.
TEST_F(WaveformAnnotationInput, WithRoboMouseThePointerFollowsPickUpsAndComesBackFromEditors) {
    WaveformDocument* document = OpenTwoPanes();
    ASSERT_NE(document, nullptr);
    PlotView& view = *document->View();
    PlotViewModel& model = document->Model();
    const PlotPoint a = Inside(model.Panes()[0], 0.3, 0.3), b = Inside(model.Panes()[0], 0.5, 0.7);
    DrawShape(*document, "contextDrawLine", a, b);
    ASSERT_EQ(Count(model.Panes()[0], kAnnoLine), 1u);
    const PlotPoint on{(a.x + b.x) / 2.0, (a.y + b.y) / 2.0};
    const QPoint expected = view.mapToGlobal(QPointF(on.x, view.height() - on.y)).toPoint();
    const bool saved = g_roboMouse;
    for (const bool robo : {false, true}) {
        SCOPED_TRACE(robo);
        g_roboMouse = robo;
        const QPoint parked = expected + QPoint(37, 23);
        QCursor::setPos(parked);
        view.OnCopyStuff();
        Click(view, on);
        ASSERT_TRUE(model.m_state & kPlotStateSpritesHeld);
        EXPECT_EQ(QCursor::pos(), robo ? expected : parked);
        QTest::keyClick(&view, Qt::Key_Escape);
    }
    // An editor opened by a right click gives the pointer back where the click was.
    g_roboMouse = true;
    const QPoint clicked = expected + QPoint(5, 5);
    QCursor::setPos(clicked);
    SendViewButton(view, QEvent::MouseButtonPress, on, Qt::RightButton);
    AnnoGraphicEditor* editor = view.GraphicEditor();
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(ProcessEventsUntil([editor] { return editor->isVisible(); }));
    QCursor::setPos(clicked + QPoint(60, 40)); // over the sheet
    QTest::mouseClick(editor->OkButton(), Qt::LeftButton);
    EXPECT_EQ(QCursor::pos(), clicked);
    g_roboMouse = saved;
}

TEST_F(WaveformAnnotationInput, HoveringAnAnnotationTellsWhatARightClickEditsAndShowsItsPointer) {
    WaveformDocument* document = OpenTwoPanes();
    ASSERT_NE(document, nullptr);
    PlotView& view = *document->View();
    PlotViewModel& model = document->Model();
    const auto hover = [&view](PlotPoint p) {
        const QPointF at(p.x, view.height() - p.y);
        QMouseEvent move(QEvent::MouseMove, at, view.mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&view, &move);
    };
    const struct {
        int kind;
        const char* command;
        const wchar_t* hint;
    } shapes[] = {{kAnnoLine, "contextDrawLine", L"Right click to edit this line's properties."},
                  {kAnnoArrow, "contextDrawArrow", L"Right click to edit this arrow's properties."},
                  {kAnnoRect, "contextDrawRectangle", L"Right click to edit this rectangle's properties."},
                  {kAnnoCircle, "contextDrawCircle", L"Right click to edit this ellipse's properties."}};
    for (const auto& s : shapes) {
        SCOPED_TRACE(s.command);
        const PlotPoint a = Inside(model.Panes()[0], 0.3, 0.3), b = Inside(model.Panes()[0], 0.5, 0.7);
        DrawShape(*document, s.command, a, b);
        ASSERT_EQ(Count(model.Panes()[0], s.kind), 1u);
        const PlotPoint on = s.kind == kAnnoRect     ? PlotPoint{(a.x + b.x) / 2.0, a.y}
                             : s.kind == kAnnoCircle ? PlotPoint{a.x, (a.y + b.y) / 2.0}
                                                     : PlotPoint{(a.x + b.x) / 2.0, (a.y + b.y) / 2.0};
        hover(on);
        EXPECT_EQ(document->StatusText(), s.hint);
        EXPECT_EQ(view.cursor().shape(), Qt::PointingHandCursor);
        // Off the shape, the pointer reads the coordinates again.
        hover(Inside(model.Panes()[0], 0.9, 0.1));
        EXPECT_EQ(document->StatusText().rfind(L"x = ", 0), 0u);
        EXPECT_EQ(view.cursor().shape(), Qt::ArrowCursor);
        GraphicList(model.Panes()[0], s.kind).clear();
        view.Picture();
    }

    AnnoTextEditor* text = OpenTextSheet(*document, 1);
    ASSERT_NE(text, nullptr);
    QTest::keyClicks(text->TextField(), QStringLiteral("the knee"));
    text->JustifyPopUp()->setCurrentIndex(0);
    QTest::mouseClick(text->OkButton(), Qt::LeftButton);
    const PlotPoint at = Inside(model.Panes()[1], 0.25, 0.75);
    PutDown(view, at);
    ASSERT_EQ(model.Panes()[1].m_annoTexts.size(), 1u);
    view.Picture();
    hover({at.x + 6, at.y});
    EXPECT_EQ(document->StatusText(), L"Right click to edit \"the knee\"");
    const QCursor* iBeam = CursorIBeam(g_cursorSize);
    ASSERT_NE(iBeam, nullptr);
    EXPECT_EQ(view.cursor().shape(), Qt::BitmapCursor);
    EXPECT_EQ(view.cursor().pixmap().toImage(), iBeam->pixmap().toImage());
    EXPECT_EQ(view.cursor().hotSpot(), iBeam->hotSpot());
}

TEST_F(WaveformAnnotationInput, ScreenshotOfEveryKindDrawnWithTheMouse) {
    WaveformDocument* document = OpenTwoPanes();
    ASSERT_NE(document, nullptr);
    PlotView& view = ShowWindow(*document);
    PlotViewModel& model = document->Model();
    const struct {
        const char* command;
        double x0, y0, x1, y1;
    } shapes[] = {{"contextDrawLine", 0.05, 0.2, 0.25, 0.8},   {"contextDrawArrow", 0.3, 0.8, 0.45, 0.3},
                  {"contextDrawRectangle", 0.5, 0.2, 0.7, 0.6}, {"contextDrawCircle", 0.75, 0.25, 0.95, 0.75}};
    for (const auto& s : shapes) {
        const sPane& pane = model.Panes()[0];
        DrawCommand(*document, Inside(pane, 0.5, 0.95), s.command);
        Click(view, Inside(pane, s.x0, s.y0));
        Click(view, Inside(pane, s.x1, s.y1));
        QTest::keyClick(&view, Qt::Key_Escape);
    }
    AnnoTextEditor* text = OpenTextSheet(*document, 1);
    ASSERT_NE(text, nullptr);
    QTest::keyClicks(text->TextField(), QStringLiteral("overshoot 10 kohm"));
    text->ColorPopUp()->setCurrentIndex(6);
    QTest::mouseClick(text->OkButton(), Qt::LeftButton);
    const PlotPoint at = Inside(model.Panes()[1], 0.3, 0.3);
    PutDown(view, at);
    ASSERT_EQ(model.Panes()[1].m_annoTexts.size(), 1u);
    EXPECT_EQ(model.Panes()[1].m_annoTexts[0].m_text, L"overshoot 10 kOhm");
    const sPane& pane = model.Panes()[0];
    EXPECT_EQ(pane.m_annoLines.size() + pane.m_annoArrows.size() + pane.m_annoRects.size() + pane.m_annoCircles.size(),
              4u);

    QMainWindow& window = *document->MainWindow();
    ProcessEventsUntil([&] { return !view.Picture().isNull(); });
    QApplication::processEvents();
    const QImage shot = WindowPicture(window);
    SaveScreenshot(shot, "waveform_annotations.png");
    // Each shape's outline shows in the axis colour inside its own stretch of the plot.
    const QPoint origin = view.mapTo(&window, QPoint(0, 0));
    const auto inShot = [&](const sPane& P, double f0, double f1) {
        const PlotRect& r = P.m_plotRect;
        const double left = origin.x() + r.Left() + f0 * r.size.width;
        const double bottom = shot.height() - (origin.y() + view.height() - r.Bottom());
        return PlotRect{{left, bottom + 2.0}, {(f1 - f0) * r.size.width, r.size.height - 4.0}};
    };
    for (const auto& s : shapes)
        EXPECT_GT(CountColor(shot, inShot(pane, s.x0 + 0.01, s.x1 - 0.01), PaletteColor(1)), 20) << s.command;
    EXPECT_GT(CountColor(shot, inShot(model.Panes()[1], 0.05, 0.6), PaletteColor(7)), 20) << "the text";
}

} // namespace
} // namespace tarvex::test_support
