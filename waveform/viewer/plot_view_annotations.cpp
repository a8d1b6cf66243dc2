// The plot view's annotations: drawn at rest in their panes and floating with
// the pointer, the shape and edit modes that the mouse drives, the quarter
// turns and mirrors of what floats, and the sheets that edit an annotation's
// properties or enter a new text.
#include "engine/core/string_utils.h"
#include "platform/platform_cursors.h"
#include "platform/platform_painting.h"
#include "platform/sheets.h"
#include "schematic/model/schematic_geometry.h"
#include "shell/colour_palette.h"
#include "shell/preferences.h"
#include "waveform/plot/plot_annotations.h"
#include "waveform/plot/plot_cursors.h"
#include "waveform/plot/plot_gestures.h"
#include "waveform/plot/plot_trace_labels.h"
#include "waveform/viewer/annotation_editors.h"
#include "waveform/viewer/plot_text_painter.h"
#include "waveform/viewer/plot_view.h"
#include "waveform/viewer/sheet_fields.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPointF>
#include <QPen>

#include <algorithm>
#include <cmath>

namespace tarvex {

namespace {

// An index outside the palette takes its nearest end entry instead of reading past the array, so
// -1 gives entry 0 and anything too large gives the last one.
QColor PaletteColour(const WavePalette& colours, int index) {
    const int c = std::clamp(index, 0, kPlotPaletteEntries - 1);
    return ColorFromRGB(static_cast<std::int32_t>(colours.wave[static_cast<std::size_t>(c)]));
}

// A new pen of one point with the dash pattern of the line type.
QPen AnnotationPen(const QColor& colour, int lineType) {
    QPen pen(colour);
    // Qt counts dash lengths in pen widths, so with a width of 1 the pattern {8, 3} means 8 units
    // drawn and 3 skipped. A line type outside 1 to 4 keeps the solid pen.
    pen.setWidthF(1.0);
    switch (lineType) {
    case 1: pen.setDashPattern({8, 3}); break;
    case 2: pen.setDashPattern({3, 3}); break;
    case 3: pen.setDashPattern({8, 3, 3, 3}); break;
    case 4: pen.setDashPattern({8, 3, 3, 3, 3, 3}); break;
    default: break;
    }
    return pen;
}

// One graphic with its two points in view coordinates (y up) on a picture of that height.
void StrokeGraphic(QPainter& painter, double h, int kind, PlotPoint a, PlotPoint b) {
    // View y runs up and painter y runs down: on a height of 400, y 100 is painted at 300. Every
    // branch must turn y over, through q or by hand as the circle does.
    const auto q = [h](PlotPoint p) { return QPointF(p.x, h - p.y); };
    switch (kind) {
    case kAnnoArrow: {
        PlotPoint c, d;
        ArrowBarbs(a, b, kPlotFontSize, c, d);
        QPainterPath path(q(a));
        path.lineTo(q(b));
        // With both ends on one point there is no direction for a head, so the barbs are left out.
        // Otherwise one path runs from a to b to the first barb, then starts again at b for the
        // second.
        if (!(a == b)) {
            path.lineTo(q(c));
            path.moveTo(q(b));
            path.lineTo(q(d));
        }
        painter.drawPath(path);
        break;
    }
    case kAnnoRect: {
        // The fifth point repeats the first to close the outline. Since it is built from the
        // corners themselves, a and b may be opposite corners in either order.
        const QPointF corners[5] = {q(a), q({a.x, b.y}), q(b), q({b.x, a.y}), q(a)};
        painter.drawPolyline(corners, 5);
        break;
    }
    case kAnnoCircle:
        // The rectangle needs its top left corner and a size that is not negative, whichever way
        // the shape was drawn. With h 400 and y values 50 and 120, the top is painted at 280 and
        // the height is 70.
        painter.drawEllipse(QRectF(std::min(a.x, b.x), h - std::max(a.y, b.y), std::fabs(b.x - a.x),
                                   std::fabs(b.y - a.y)));
        break;
    default: painter.drawLine(q(a), q(b)); break;
    }
}

// OrientationName takes a six-number transform; the quarter turns and mirrors fill the first four
// and the shift stays zero.
const wchar_t* OrientationOf(const int rot[4]) {
    const std::int32_t transform[6] = {rot[0], rot[1], rot[2], rot[3], 0, 0};
    return OrientationName(transform);
}

} // namespace

void PlotView::DrawAnnotations(QPainter& painter, PlotTextPainter& text, const WavePalette& colours) {
    // The height comes from the device being painted, because the pass may draw into something
    // other than the widget; the widget's height is only the fallback.
    const double h = painter.device() ? painter.device()->height() : height();
    static constexpr int kOrder[4] = {kAnnoLine, kAnnoArrow, kAnnoRect, kAnnoCircle};
    for (sPane& pane : m_model.Panes()) {
        painter.save();
        const PlotRect& r = pane.m_plotRect;
        // Annotations are cut off at the plot area, so one that lies partly outside the shown
        // range does not run over the axes or the next pane. The save and restore around each pane
        // keep its clip from reaching the next.
        painter.setClipRect(QRectF(r.Left(), h - r.Top(), r.size.width, r.size.height));
        painter.setBrush(Qt::NoBrush);
        for (int kind : kOrder)
            for (const sAnnoGraphic& g : GraphicList(pane, kind)) {
                // An annotation is tied to an axis by its unit, not by an axis number. While the
                // pane has no axis of that unit the record stays in its list but is not drawn; a
                // record with any flag set is passed over too.
                const int axis = FindAxisByUnit(pane, g.m_units);
                if (g.m_flags != 0 || axis < 0) continue;
                painter.setPen(AnnotationPen(PaletteColour(colours, g.m_color), g.m_lineType));
                StrokeGraphic(painter, h, kind, AnnoToView(pane, axis, g.m_pt[0]), AnnoToView(pane, axis, g.m_pt[1]));
            }
        for (const sAnnoText& t : pane.m_annoTexts) {
            const int axis = FindAxisByUnit(pane, t.m_units);
            if (t.m_flags != 0 || axis < 0 || t.m_text.empty()) continue;
            text.DrawText(AnnoToView(pane, axis, t.m_pt), t.m_text, t.m_justify, PaletteColour(colours, t.m_color));
        }
        painter.restore();
    }
}

// The result is indexed by pane and then by trace, and callers hit-test with those indices. A
// trace with empty text therefore still gets a box, of zero size, so that later traces keep their
// places; a pane with hidden labels has an empty list.
std::vector<std::vector<PlotRect>> PlotView::LabelBoxes() const {
    const QtPlotTextMeasurer measurer;
    const std::vector<sPane>& panes = m_model.Panes();
    std::vector<std::vector<PlotRect>> boxes(panes.size());
    // The layout dates from the last drawing pass and may hold fewer panes than the model, so the
    // loop stops at the shorter of the two.
    for (std::size_t k = 0; k < panes.size() && k < m_layout.panes.size(); ++k) {
        if (m_layout.panes[k].traceLabelsHidden) continue;
        for (int i = 0; i < panes[k].TraceCount(); ++i) {
            const std::wstring& text = panes[k].m_traces[static_cast<std::size_t>(i)].Text();
            const PlotPoint top = TraceLabelAnchor(panes[k], m_layout.panes[k], i);
            const PlotSize size = text.empty() ? PlotSize{} : measurer.TextExtent(text);
            // The anchor is the middle of the label's top edge, with y up. An anchor at (100, 50)
            // and a text of 40 by 12 give a box whose left is 80 and whose bottom is 38.
            boxes[k].push_back({{top.x - size.width / 2.0, top.y - size.height}, size});
        }
    }
    return boxes;
}

void PlotView::DrawSprites(QPainter& painter) {
    if (m_sprites.Empty()) return;
    const double h = height();
    const WavePalette& colours = ScreenWavePalette();
    PlotTextPainter text(painter, h);
    // One rotation is shared by everything that floats. The records keep their own justification,
    // which is turned only for display here and is written turned when they are put down.
    const wchar_t* orientation = OrientationOf(m_sprites.rot);
    painter.setBrush(Qt::NoBrush);
    for (const AnnoSprite& item : m_sprites.items) {
        PlotPoint pts[2];
        m_sprites.CurrentPoints(item, pts);
        if (item.kind == kAnnoText) {
            text.DrawText(pts[0], item.text.m_text, RotateJustification(item.text.m_justify, orientation),
                          PaletteColour(colours, item.text.m_color));
            continue;
        }
        painter.setPen(AnnotationPen(PaletteColour(colours, item.graphic.m_color), item.graphic.m_lineType));
        StrokeGraphic(painter, h, item.kind, pts[0], pts[1]);
    }
    for (const TraceSprite& label : m_sprites.traces)
        text.DrawText(m_sprites.Sprited(label.pt), label.text, 4, PaletteColour(colours, label.color));
}

void PlotView::EnterEditMode(std::uint32_t bit) {
    // The old mode has to be cleared before the new bit is set: the modes exclude each other, and
    // clearing afterwards would take the new one away as well.
    ClearViewState();
    m_model.m_state |= bit;
    switch (bit) {
    case kPlotStateDeleteMode:
        // The drawn cursor can be null, in which case the cross stands in for it.
        if (const QCursor* scissors = CursorYellowScissors(g_cursorSize))
            setCursor(*scissors);
        else
            setCursor(Qt::CrossCursor);
        break;
    case kPlotStateCopyMode: setCursor(Qt::DragCopyCursor); break;
    case kPlotStateMoveMode: setCursor(Qt::OpenHandCursor); break;
    default: setCursor(Qt::ClosedHandCursor); break;
    }
}

void PlotView::OnDeleteStuff() { EnterEditMode(kPlotStateDeleteMode); }
void PlotView::OnCopyStuff() { EnterEditMode(kPlotStateCopyMode); }
void PlotView::OnMoveStuff() { EnterEditMode(kPlotStateMoveMode); }
void PlotView::OnDragStuff() { EnterEditMode(kPlotStateDragMode); }

// Rotate and Mirror share this check by passing the method to run. Only the floating sprites
// change, so a repaint is enough and the picture of the panes is kept.
void PlotView::TurnSprites(void (AnnotationSprites::*turn)()) {
    if (!(m_model.m_state & kPlotStateSpritesHeld)) {
        QApplication::beep();
        return;
    }
    (m_sprites.*turn)();
    update();
}

void PlotView::OnRotate() {
    TurnSprites(&AnnotationSprites::Rotate);
}

void PlotView::OnMirror() {
    TurnSprites(&AnnotationSprites::Mirror);
}

void PlotView::EnterShapeMode(std::uint32_t bits) {
    // The shape starts from a pane's context, so nothing happens unless the last right press lay
    // in a pane; its initial value of (-1, -1) stands for no press yet.
    if (m_model.Panes().empty() || HitPane(m_model.Panes(), m_rightMouseDown) < 0) return;
    ClearViewState();
    // The held bit is set before anything floats. AnnotationMouseDown therefore tests the shape
    // modes first and tells the first click from the second by whether the sprites are empty.
    m_model.m_state |= bits | kPlotStateSpritesHeld;
    if (const QCursor* pencil = CursorPencil(g_cursorSize))
        setCursor(*pencil);
    else
        setCursor(Qt::CrossCursor);
}

void PlotView::OnDrawArrow() { EnterShapeMode(kPlotStateArrowMode); }
void PlotView::OnDrawLine() { EnterShapeMode(kPlotStateLineMode); }
void PlotView::OnDrawRectangle() { EnterShapeMode(kPlotStateRectMode); }
void PlotView::OnDrawCircle() { EnterShapeMode(kPlotStateCircleMode); }

bool PlotView::AnnotationMouseDown(PlotPoint p) {
    const std::uint32_t state = m_model.m_state;
    if (state & kPlotStateShapeModes) {
        m_sprites.pointer = p;
        if (m_sprites.Empty()) {
            const int kind = (state & kPlotStateArrowMode)  ? kAnnoArrow
                             : (state & kPlotStateLineMode) ? kAnnoLine
                             : (state & kPlotStateRectMode) ? kAnnoRect
                                                            : kAnnoCircle;
            StartShape(m_model.Panes(), m_sprites, kind, p);
        } else if (FinishShape(m_model, m_sprites, p)) {
            Redraw();
        }
        update();
        return true;
    }
    if ((state & kPlotStateSpritesHeld) && !m_sprites.Empty()) {
        m_sprites.pointer = p;
        // Picked-up things had their snapshot taken in AnnotationMouseUp before they left the
        // panes, and a second one here would split the move into two undo steps.
        if (!m_spritesPicked) m_model.HistorySnapShot(); // a new text: its placing is the change
        DropTraceSprites(m_model, m_sprites);
        // The turned justification is stored with the dropped text, so it comes to rest looking as
        // it did while floating.
        DropSprites(m_model.Panes(), m_sprites, [](int justify, const int rot[4]) {
            return RotateJustification(justify, OrientationOf(rot));
        });
        m_spritesPicked = false;
        // Placing a text ends its mode by clearing bits 3 to 15 of the state word. After a pick-up
        // only the held bit goes, so the edit mode stays on for the next box or click.
        if (state & kPlotStateTextFloats)
            m_model.m_state &= ~0xFFF8u;
        else
            m_model.m_state &= ~kPlotStateSpritesHeld;
        if (!(m_model.m_state & kPlotStateEditModes)) unsetCursor();
        m_pickedUpAtPress = true;
        Redraw();
        return true;
    }
    // In an edit mode the press is claimed although nothing is done yet; the release does the
    // work, once the box is known.
    return (state & kPlotStateEditModes) != 0;
}

bool PlotView::AnnotationMouseUp(PlotPoint q) {
    const std::uint32_t state = m_model.m_state;
    // A release within 3 units of the press counts as a click and leaves the shape open: from
    // (100, 100), a release at (102, 102) is 2.8 away, while (103, 103) is 4.2 away and tries to
    // finish it.
    if (state & kPlotStateShapeModes) {
        // A drag from the first point ends the shape where the button comes up.
        if (!m_sprites.Empty() && !(q == m_MouseDown) &&
            std::hypot(q.x - m_MouseDown.x, q.y - m_MouseDown.y) > 3.0 && FinishShape(m_model, m_sprites, q))
            Redraw();
        return true;
    }
    if (!(state & kPlotStateEditModes)) return false;
    if (m_pickedUpAtPress) {
        // The press put things down; its release starts nothing new.
        m_pickedUpAtPress = false;
        return true;
    }
    const QtPlotTextMeasurer measurer;
    std::vector<sPane>& panes = m_model.Panes();
    // The midpoint evens out a small slip of the hand: a press at (100, 100) and a release at
    // (104, 102) act as a click at (102, 101).
    const PlotPoint click{(m_MouseDown.x + q.x) / 2.0, (m_MouseDown.y + q.y) / 2.0};
    const double thickness = g_plotLineThickness > 0.0 ? g_plotLineThickness : 1.0;
    // The helpers below change the panes directly, so the snapshot must come before them; it is
    // popped again at the end if nothing was hit.
    m_model.HistorySnapShot();
    // Copying and deleting need no pick state; for a move or drag it must be kept before the
    // picked things leave the panes.
    if (!(state & (kPlotStateDeleteMode | kPlotStateCopyMode))) m_pickState = m_model.CurrentState();
    int done = 0;
    const std::vector<std::vector<PlotRect>> labels = LabelBoxes();
    CRawSimDataSet* set = m_model.DataSet();
    if (state & kPlotStateDeleteMode) {
        // A box deletes both the graphics and the labels in it. The click tests follow only while
        // nothing has been deleted, which also keeps the label boxes in step with the traces. An
        // empty pane comes last, so it goes only when nothing else was hit.
        done = DeleteGraphicsInBox(panes, m_MouseDown, q, measurer);
        done += DeleteTraceLabelsInBox(panes, set, labels, m_MouseDown, q);
        if (done == 0) done = DeleteClickedGraphic(panes, click, measurer, thickness);
        if (done == 0) done = DeleteClickedTraceLabel(panes, set, labels, click);
        if (done == 0) done = DeleteClickedEmptyPane(panes, click);
        if (done > 0) {
            // Deleting may have left fewer panes, so the active index is held to the last one:
            // index 2 becomes 1 when two panes remain.
            m_model.SetActivePane(std::min(m_model.ActivePaneIndex(), static_cast<int>(panes.size()) - 1));
            UpdateCursorReadout();
        }
    } else {
        const BoxPick how = (state & kPlotStateCopyMode)   ? BoxPick::Copy
                            : (state & kPlotStateDragMode) ? BoxPick::Drag
                                                           : BoxPick::Move;
        const bool copy = how == BoxPick::Copy;
        m_sprites.items.clear();
        m_sprites.traces.clear();
        // Unlike deleting, picking stops at the first kind that yields something: a box holding
        // both graphics and labels takes the graphics only.
        done = PickGraphicsInBox(panes, m_sprites, m_MouseDown, q, measurer, how);
        if (done == 0) done = PickTraceLabelsInBox(panes, labels, m_sprites, m_MouseDown, q, copy);
        if (done == 0) done = PickClickedGraphic(panes, m_sprites, click, measurer, copy, thickness);
        if (done == 0) done = PickClickedTrace(panes, labels, m_sprites, click, copy);
        if (done > 0 && !copy) UpdateCursorReadout();
        if (done > 0) {
            // The mark and the pointer start at the same point, so the picked things float from
            // where they were and move only as the pointer does.
            m_sprites.mark = m_sprites.pointer = click;
            m_model.m_state |= kPlotStateSpritesHeld;
            m_spritesPicked = true;
            // With RoboMouse on the pointer goes where the picked things float from.
            AutoWarpMouseToGlobal(mapToGlobal(QPointF(click.x, height() - click.y)));
        }
    }
    // When nothing was hit the snapshot is dropped, or undo would gain a step that changes
    // nothing. Only the selection box has to vanish, so a repaint does.
    if (done == 0) {
        m_model.PopHistorySnapShot();
        m_FocusRectangle = {};
        update();
    } else {
        Redraw();
    }
    return true;
}

void PlotView::OnDrawCursorPosition() {
    std::vector<sPane>& panes = m_model.Panes();
    if (panes.empty()) return;
    ClearViewState();
    int pane0 = -1, pane1 = -1;
    const sCursor* c0 = FindEnabledCursor(panes, 0, &pane0);
    const sCursor* c1 = FindEnabledCursor(panes, 1, &pane1);
    int n = 0, pane = pane0;
    // Cursor 2 is chosen when it is the only one enabled, or when it is active and cursor 1 is
    // not. If both or neither are active, cursor 1 is taken.
    if ((c0 && c1 && (c1->m_state & kCursorActive) && !(c0->m_state & kCursorActive)) || (!c0 && c1)) {
        n = 1;
        pane = pane1;
    } else if (!c0) {
        return;
    }
    m_model.HistorySnapShot();
    AddCursorPositionAnnotation(panes[static_cast<std::size_t>(pane)], n, m_model.DataSet(), QtPlotTextMeasurer());
    Redraw();
}

void PlotView::OnPlaceText() {
    std::vector<sPane>& panes = m_model.Panes();
    const int at = HitPane(panes, m_rightMouseDown);
    if (at < 0) return;
    ClearViewState();
    // The editor is made on first use and kept, so the fields of an earlier text must be
    // overwritten before each opening. The colour is not set here.
    if (!m_textEditor) m_textEditor = std::make_unique<AnnoTextEditor>(this);
    AnnoTextEditor& E = *m_textEditor;
    const sPane& pane = panes[static_cast<std::size_t>(at)];
    // An index of -1 marks a new text, which EndTextEditor lets float instead of writing to a
    // record. No snapshot is taken yet, since cancelling then has nothing to undo; the click that
    // puts the text down takes it.
    E.m_annoText = -1;
    E.m_paneIdx = at;
    E.m_pane = &pane;
    E.m_justify = 16;
    E.m_string.clear();
    E.m_UnitAbbrev = pane.m_nYaxes > 0 ? pane.m_yUnits[0] : std::wstring();
    E.UpdateGUIfromData();
    // The pause is released at the start of EndTextEditor, whichever way the sheet ends; the two
    // calls must stay paired.
    PauseGUI();
    platform::BeginSheet(&E, window(), [this](int code) { EndTextEditor(code); });
}

AnnotationRef PlotView::AnnotationUnder(PlotPoint p) const {
    const QtPlotTextMeasurer measurer;
    const double thickness = g_plotLineThickness > 0.0 ? g_plotLineThickness : 1.0;
    return WhatAnnotationIsAt(m_model.Panes(), p, measurer, thickness);
}

bool PlotView::EditAnnotationAt(PlotPoint p) {
    const AnnotationRef hit = AnnotationUnder(p);
    if (hit.kind == 0) return false;
    // The snapshot precedes the sheet, so that cancelling can drop it and an accepted edit is one
    // undo step.
    m_model.HistorySnapShot();
    sPane& pane = m_model.Panes()[static_cast<std::size_t>(hit.pane)];
    PauseGUI();
    if (hit.kind == kAnnoText) {
        if (!m_textEditor) m_textEditor = std::make_unique<AnnoTextEditor>(this);
        AnnoTextEditor& E = *m_textEditor;
        const sAnnoText& t = pane.m_annoTexts[static_cast<std::size_t>(hit.index)];
        // The text editor works on copies of the record's fields, so the pane is untouched until
        // the sheet is accepted.
        E.m_annoText = hit.index;
        E.m_paneIdx = hit.pane;
        E.m_pane = &pane;
        E.m_justify = t.m_justify;
        E.m_color = t.m_color;
        E.m_string = t.m_text;
        E.m_UnitAbbrev = t.m_units;
        E.UpdateGUIfromData();
        platform::BeginSheet(&E, window(), [this](int code) { EndTextEditor(code); });
        return true;
    }
    if (!m_graphicEditor) m_graphicEditor = std::make_unique<AnnoGraphicEditor>(this);
    AnnoGraphicEditor& G = *m_graphicEditor;
    // This points at the record inside the pane's list, so that list must not be resized while the
    // sheet is open. It lets the preview redraw show the record as the sheet has it.
    G.m_anno = &GraphicList(pane, hit.kind)[static_cast<std::size_t>(hit.index)];
    G.m_annoType = hit.kind;
    G.m_pane = &pane;
    G.m_UnitAbbrev = G.m_anno->m_units;
    G.preview = [this] { Redraw(); };
    G.UpdateGUIfromData();
    platform::BeginSheet(&G, window(), [this](int code) { EndGraphicEditor(code); });
    return true;
}

void PlotView::EndTextEditor(int code) {
    ReleaseGUI();
    AnnoTextEditor& E = *m_textEditor;
    std::vector<sPane>& panes = m_model.Panes();
    const bool existing = E.m_annoText >= 0;
    // Only code 1 accepts. A new text has no snapshot of its own, so popping here without the
    // check would remove an earlier, unrelated undo step.
    if (code != 1) {
        if (existing) m_model.PopHistorySnapShot();
        return;
    }
    const std::wstring text = TrimmedText(E.m_string);
    // Blank text counts as a cancel, so emptying an existing annotation leaves its old text in
    // place. The pane index is checked again because the panes may have changed while the sheet
    // was open.
    if (text.empty() || E.m_paneIdx < 0 || E.m_paneIdx >= static_cast<int>(panes.size())) {
        if (existing) m_model.PopHistorySnapShot();
        return;
    }
    sPane& pane = panes[static_cast<std::size_t>(E.m_paneIdx)];
    if (existing) {
        if (E.m_annoText < static_cast<int>(pane.m_annoTexts.size())) {
            sAnnoText& t = pane.m_annoTexts[static_cast<std::size_t>(E.m_annoText)];
            t.m_color = E.m_color;
            t.m_justify = E.m_justify;
            t.m_text = text;
        }
        Redraw();
        // With RoboMouse on the pointer goes back to where the right click opened the editor.
        AutoWarpMouseToGlobal(QPointF(m_saveMousePoint));
        return;
    }
    AnnoSprite s;
    s.kind = kAnnoText;
    s.text.m_color = E.m_color;
    s.text.m_justify = E.m_justify;
    s.text.m_text = text;
    s.text.m_units = E.m_UnitAbbrev;
    s.text.m_flags = kAnnoFlagNew;
    const PlotRect& r = pane.m_paneRect;
    // The start point is in view coordinates: a pane with left 0, width 600, bottom 200 and height
    // 150 starts the text at (300, 275).
    s.text.m_pt = {r.Left() + r.size.width / 2.0, r.Bottom() + r.size.height / 2.0};
    m_sprites.items.assign(1, s);
    m_sprites.mark = m_sprites.pointer = s.text.m_pt;
    // This tells AnnotationMouseDown that no snapshot exists yet, so the click that places the
    // text takes one.
    m_spritesPicked = false;
    m_model.m_state |= kPlotStateTextFloats | kPlotStateSpritesHeld;
    // The new text floats from the pane's centre, and (RoboMouse) the pointer with it.
    AutoWarpMouseToGlobal(mapToGlobal(QPointF(s.text.m_pt.x, height() - s.text.m_pt.y)));
    update();
}

void PlotView::EndGraphicEditor(int code) {
    ReleaseGUI();
    AnnoGraphicEditor& G = *m_graphicEditor;
    if (code != 0 && G.m_anno && G.m_pane) {
        // A changed unit moves the graphic to another axis, so its points have to be converted and
        // not just relabelled. The comparison ignores case, so "v" and "V" need no conversion.
        if (!EqualsNoCaseSV(G.m_UnitAbbrev, G.m_anno->m_units))
            ConvertAnnoAxis(*G.m_pane, G.m_UnitAbbrev, *G.m_anno);
    } else {
        m_model.PopHistorySnapShot();
    }
    // The pointer is dropped as soon as the sheet ends, since later changes to the pane's list
    // could leave it pointing at nothing valid.
    G.m_anno = nullptr;
    Redraw();
    AutoWarpMouseToGlobal(QPointF(m_saveMousePoint));
}

} // namespace tarvex
