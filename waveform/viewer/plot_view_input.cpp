// The plot view's mouse and keys, the cursors and feedback drawn over the
// picture (crosshairs, the zoom box, a dragged trace label) and the cursor
// readout window. The view's y grows upward; Qt's downward, so every event
// point is flipped once on the way in.
#include "engine/core/string_utils.h"
#include "frontend/base/start_up_state.h"
#include "platform/key_table.h"
#include "platform/platform_cursors.h"
#include "platform/platform_painting.h"
#include "shell/colour_palette.h"
#include "shell/preferences.h"
#include "waveform/data/raw_data_set.h"
#include "waveform/plot/plot_axis_ticks.h"
#include "waveform/plot/plot_cursors.h"
#include "waveform/plot/plot_gestures.h"
#include "waveform/viewer/cursor_readout_window.h"
#include "waveform/viewer/plot_pane_layout.h"
#include "waveform/viewer/plot_text_painter.h"
#include "waveform/viewer/plot_view.h"

#include <QCursor>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPen>
#include <QString>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace tarvex {

namespace {

// The mode bits of the view that only the editing of annotations sets; while
// any is on, the plain gestures are not read.
constexpr std::uint32_t kPlotStateModeBits = 0xFFF8 & ~kPlotStateZoomBox;

// Builds the pen shared by the cursors and the zoom box. A plot line thickness of zero or less
// counts as 1, so the width is never zero and the dash pattern can divide by it.
QPen CursorPen() {
    const double thickness = g_plotLineThickness > 0.0 ? g_plotLineThickness : 1.0;
    QPen pen(ColorFromRGB(static_cast<std::int32_t>(g_waveColor[1])));
    // Projector mode keeps the full thickness but at least 2; otherwise the pen is half as thick,
    // but at least 1. A thickness of 3 gives a width of 1.5, and a dash of 1.5 / 1.5 = 1 pen
    // width.
    const double width = g_projectorMode ? std::max(thickness, 2.0) : std::max(thickness / 2.0, 1.0);
    pen.setWidthF(width);
    // Dashes of 1.5 pixels whatever the width: Qt counts them in pen widths.
    pen.setDashPattern({1.5 / width, 1.5 / width});
    return pen;
}

} // namespace

// In a view 400 high, an event at y = 30 becomes 370. The drawing code undoes this with h - y, so
// stored points are all in the upward system.
PlotPoint PlotView::ToView(const QPointF& p) const { return {p.x(), height() - p.y()}; }

// Keeps a point at least one pixel inside the view: in a width of 300, x stays within 1 to 299.
// The inner max keeps the upper bound from falling below 1 in a tiny view, since std::clamp needs
// low <= high.
PlotPoint PlotView::ClampedToFrame(PlotPoint p) const {
    return {std::clamp(p.x, 1.0, std::max(1.0, width() - 1.0)), std::clamp(p.y, 1.0, std::max(1.0, height() - 1.0))};
}

void PlotView::SetStatus(const std::wstring& text) {
    if (setStatusBar) setStatusBar(text);
}

// Writes pane and trace only on a hit, so callers must test the result first. The loop stops at
// the shorter of the model's panes and the laid-out panes, because the two lists are indexed
// together.
bool PlotView::LabelHit(PlotPoint p, int* pane, int* trace) const {
    const std::vector<sPane>& panes = m_model.Panes();
    const QtPlotTextMeasurer measurer;
    for (std::size_t k = 0; k < panes.size() && k < m_layout.panes.size(); ++k) {
        if (m_layout.panes[k].traceLabelsHidden) continue;
        const int hit = TraceLabelHit(panes[k], m_layout.panes[k], p, measurer);
        if (hit >= 0) {
            *pane = static_cast<int>(k);
            *trace = hit;
            return true;
        }
    }
    return false;
}

// An empty string means no hit, or no data set. The pane pointer may be null when the caller wants
// only the text, as PointerMoved does.
std::wstring PlotView::ParametricExpressionHit(PlotPoint p, int* pane) const {
    const CRawSimDataSet* set = m_model.DataSet();
    if (!set) return {};
    const std::vector<sPane>& panes = m_model.Panes();
    const QtPlotTextMeasurer measurer;
    for (std::size_t k = 0; k < panes.size() && k < m_layout.panes.size(); ++k) {
        std::wstring label = ParametricLabelHit(panes[k], m_layout.panes[k], set, p, measurer);
        if (label.empty()) continue;
        if (pane) *pane = static_cast<int>(k);
        return label;
    }
    return {};
}

// A left press is offered in a fixed order: annotations, trace labels, cursors, and last the zoom
// box. The first taker ends the search, so a cursor line running beneath a label cannot be grabbed
// there.
void PlotView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::MiddleButton) {
        m_panFrom = ToView(event->position());
        // The grab and the press point stay the same for the whole pan, so each move is measured
        // from the press and not from the move before. A press outside the panes gives a negative
        // pane and starts no pan.
        m_panGrab = GrabPaneView(m_model.Panes(), m_model.DataSet(), m_panFrom);
        m_panning = m_panGrab.pane >= 0;
        m_panRecorded = false;
        if (m_panning) setCursor(Qt::ClosedHandCursor);
        return;
    }
    if (event->button() == Qt::RightButton) {
        RightMouseDown(ToView(event->position()), event->globalPosition().toPoint());
        return;
    }
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // A plain click on a label leaves its pane and index set after the release. Without this
    // reset, the release of a later press elsewhere could still find them and treat itself as a
    // label click or drop.
    m_autoDraggedLabelpIdx = -1;
    m_autoDraggedLabelPane = -1;
    m_labelDragged = false;
    const PlotPoint p = ClampedToFrame(ToView(event->position()));
    // This point is the fixed corner of any box dragged from here; DragTo and mouseReleaseEvent
    // both read it, so it is stored before anything can return.
    m_MouseDown = p;
    if (AnnotationMouseDown(p)) return;
    if (m_model.m_state & kPlotStateModeBits) return;
    const std::uint32_t mods = platform::EventModifierBits(static_cast<int>(event->modifiers()));
    CRawSimDataSet* set = m_model.DataSet();
    int pane = -1, index = -1;
    if (LabelHit(p, &pane, &index)) {
        const std::wstring& label = m_model.Panes()[static_cast<std::size_t>(pane)].m_traces[static_cast<std::size_t>(index)].Text();
        const bool probes = hasCircuit && hasCircuit();
        // Command cross-probes only when there is a circuit; without one it integrates, as Control
        // does in either case. With no data set, a Control press falls through and is treated as a
        // plain press.
        if ((mods & kModCommand) && probes) {
            if (crossProbe) crossProbe(CrossProbeName(label));
        } else if (((mods & kModControl) || (mods & kModCommand)) && set) {
            // Ctrl-click integrates too where there is no circuit to cross-probe:
            // desktops often keep Meta-click for themselves.
            IntegrateTrace(pane, index);
        } else {
            // The press only notes the label. DragTo turns it into a drag by setting
            // m_labelDragged; if no move comes, the release treats it as a click.
            m_autoDraggedLabelPane = pane;
            m_autoDraggedLabelpIdx = index;
        }
        return;
    }
    int cursor = -1;
    if (HitCursor(m_model.Panes(), p, &pane, &cursor)) {
        m_model.m_state |= kPlotStateDraggingCursor;
        m_draggedCursorIdx = cursor;
        m_draggedCursorPane = pane;
        // Walks both cursors of every pane so that at most one is active afterwards: the one just
        // grabbed, and only if it has the enabled bit itself.
        for (std::size_t k = 0; k < m_model.Panes().size(); ++k)
            for (int n = 0; n < 2; ++n) {
                sCursor& c = m_model.Panes()[k].m_cursors[n];
                const bool active =
                    (c.m_state & kCursorEnabled) && n == cursor && static_cast<int>(k) == pane;
                c.m_state = active ? c.m_state | kCursorActive : c.m_state & ~kCursorActive;
            }
        return;
    }
    // A press that hit nothing starts the zoom box. The pause begun below must be matched by one
    // ReleaseGUI, which comes from the release or from ClearViewState, and both decide by this
    // bit.
    m_model.m_state |= kPlotStateZoomBox;
    m_FocusRectangle = {};
    if (const QCursor* magnify = CursorMagnify(g_cursorSize)) setCursor(*magnify);
    // Rows a running simulation streams in would redraw and rescale the view under the box.
    PauseGUI();
}

// Handles a move with the left button down. The point arrives unclamped, so it may lie outside the
// view. Annotation modes come first, then the label, the cursor and the zoom box, and only one of
// them acts.
void PlotView::DragTo(PlotPoint q) {
    CRawSimDataSet* set = m_model.DataSet();
    std::vector<sPane>& panes = m_model.Panes();
    if (m_model.m_state & (kPlotStateEditModes | kPlotStateShapeModes | kPlotStateSpritesHeld)) {
        if (!m_sprites.Empty()) {
            m_sprites.pointer = q;
        } else if (m_model.m_state & kPlotStateEditModes) {
            // The box a release will take.
            const PlotPoint m = m_MouseDown;
            // The smaller coordinates give the corner, so the box can be pulled in any direction.
            // A press at (100, 50) dragged to (40, 90) gives origin (40, 50) and size 60 by 40.
            m_FocusRectangle = {{std::min(q.x, m.x), std::min(q.y, m.y)}, {std::fabs(q.x - m.x), std::fabs(q.y - m.y)}};
        }
        update();
        return;
    }
    if (m_autoDraggedLabelPane >= 0 && m_autoDraggedLabelpIdx >= 0) {
        // Any move at all makes this a drag, so the release will drop the label instead of
        // clicking it.
        m_labelDragged = true;
        m_labelDragPoint = q;
        const bool inside = q.x >= 0 && q.x <= width() && q.y >= 0 && q.y <= height();
        setCursor(inside ? Qt::ClosedHandCursor : Qt::ForbiddenCursor);
        SetStatus(L"");
        update();
        return;
    }
    // The pane index is checked against the current list and the cursor number against 0 and 1
    // before either is used as a subscript.
    if ((m_model.m_state & kPlotStateDraggingCursor) && m_draggedCursorPane >= 0 &&
        m_draggedCursorPane < static_cast<int>(panes.size()) && (m_draggedCursorIdx == 0 || m_draggedCursorIdx == 1)) {
        sPane& Q = panes[static_cast<std::size_t>(m_draggedCursorPane)];
        const int n = m_draggedCursorIdx;
        if (!(Q.m_cursors[n].m_state & kCursorMirror)) {
            SetCursorByInverseSearch(Q, n, set, true, q.x, q.y);
        } else {
            // The image of a cursor of another pane: that cursor moves.
            for (sPane& R : panes) {
                // The owner is the cursor with the same number that is enabled and not itself an
                // image. DrawCursors sets and clears the mirror bit that tells them apart.
                const sCursor& c = R.m_cursors[n];
                if (!(c.m_state & kCursorEnabled) || (c.m_state & kCursorMirror)) continue;
                double t = XPixelToValue(Q, q.x);
                // When only one of the panes is an eye diagram, the time has to be converted. An
                // eye owner gets the folded time. Otherwise the owner shifts by the distance moved
                // within the eye, keeping its own period: if 37 folds to 7 and the pointer reads
                // 9, it goes to 37 + (9 - 7) = 39.
                if (R.m_eyeDiagram != Q.m_eyeDiagram)
                    t = R.m_eyeDiagram ? FoldEyeTime(R, t) : c.m_ordinate + (t - FoldEyeTime(Q, c.m_ordinate));
                // The search wants a screen x in the owner's pane, so the value goes through that
                // pane's own scale. On a log axis with scale 100 and offset 20, t = 1000 gives 100
                // * 3 + 20 = 320.
                SetCursorByInverseSearch(R, n, set, true, R.m_xScale * (R.m_xLog ? std::log10(t) : t) + R.m_xOffset,
                                         q.y);
                break;
            }
        }
        UpdateCursorReadout();
        update();
        return;
    }
    if (m_model.m_state & kPlotStateZoomBox) {
        const PlotPoint m = m_MouseDown;
        // Back at the press point the box is emptied, so DrawOverlays draws nothing there.
        if (q == m)
            m_FocusRectangle = {};
        else
            m_FocusRectangle = {{std::min(q.x, m.x), std::min(q.y, m.y)}, {std::fabs(q.x - m.x), std::fabs(q.y - m.y)}};
        SetStatus(BoxReadout(panes, set, m, q));
        update();
        return;
    }
    // Reached when the press was used up at once, by a cross-probe or an integration for instance,
    // and nothing is being dragged.
    SetStatus(L"");
}

void PlotView::mouseMoveEvent(QMouseEvent* event) {
    const PlotPoint p = ToView(event->position());
    if (m_panning) {
        // The last argument is true until a pan first succeeds, and false for the rest of the same
        // drag.
        if (PanPane(m_model, m_panGrab, m_panFrom, p, !m_panRecorded)) {
            m_panRecorded = true;
            Redraw();
        }
        return;
    }
    if (event->buttons() & Qt::LeftButton)
        DragTo(p);
    else
        PointerMoved(p);
}

// Sets the cursor shape and the status hint for a pointer with no left button down. The tests run
// in order and the first hit wins; labels come before the axes and annotations, and plain
// coordinates are the fallback.
void PlotView::PointerMoved(PlotPoint p) {
    std::wstring text;
    CRawSimDataSet* set = m_model.DataSet();
    const bool complex = set && set->IsComplex();
    std::vector<sPane>& panes = m_model.Panes();
    const QCursor* shown = nullptr;
    Qt::CursorShape shape = Qt::ArrowCursor;
    int pane = -1, index = -1;
    if ((m_model.m_state & kPlotStateSpritesHeld) && !m_sprites.Empty()) {
        // Graphics and texts that float in a placing or editing mode can be turned.
        const bool turnable = (m_model.m_state & (kPlotStateTextFloats | kPlotStateCopyMode |
                                                  kPlotStateMoveMode | kPlotStateDragMode)) != 0 &&
                              !m_sprites.items.empty();
        m_sprites.pointer = p;
        update();
        SetStatus(turnable ? L"Type Ctrl-R to rotate/Ctrl-E to mirror" : L"");
        return;
    }
    // Returns before setCursor, so whatever shape was set last stays while these bits are on.
    if (m_model.m_state & 0xF0) {
        text = L"Either click on an item or drag a box about multiple items.";
        SetStatus(text);
        return;
    }
    if (LabelHit(p, &pane, &index)) {
        shown = CursorIBeam2(g_cursorSize);
        text = TraceLabelHint(panes[static_cast<std::size_t>(pane)].m_traces[static_cast<std::size_t>(index)].Text(),
                              hasCircuit && hasCircuit());
    } else if (const std::wstring axisLabel = ParametricExpressionHit(p, nullptr); !axisLabel.empty()) {
        shown = CursorIBeam2(g_cursorSize);
        text = L"Right-Click to edit expression: \"" + axisLabel + L"\"";
    } else if (InALeftAxis(panes, p) >= 0) {
        text = complex ? L"Right-Click to set up magnitude plotting parameters"
                       : L"Right-Click to manually enter Left Vertical Axis Limits";
        shown = CursorAxisLeft(g_cursorSize);
    } else if (InARightAxis(panes, set, p) >= 0) {
        text = complex ? L"Right-Click to set up phase/group delay plotting parameters"
                       : L"Right-Click to manually enter Right Vertical Axis Limits";
        shown = CursorAxisRight(g_cursorSize);
    } else if (InAHorizAxis(panes, p) >= 0) {
        text = L"Right-Click to manually enter Horizontal Axis Limits";
        shown = CursorAxisBottom(g_cursorSize);
    } else if (const AnnotationRef hit = AnnotationUnder(p); hit.kind != 0) {
        text = AnnotationHint(panes, hit);
        if (hit.kind == kAnnoText)
            shown = CursorIBeam(g_cursorSize);
        else
            shape = Qt::PointingHandCursor;
    } else {
        const int at = HitPane(panes, p);
        // The coordinate readout needs both a pane under the pointer and a data set; without
        // either, the status text ends up empty.
        if (at >= 0 && set) text = CoordinateReadout(panes[static_cast<std::size_t>(at)], set, p);
        if (HitCursor(panes, p, nullptr, nullptr)) shape = Qt::ClosedHandCursor;
    }
    // The lookups return pointers that are tested before use; with a null one the plain shape
    // applies, which is the arrow unless a branch chose another.
    if (shown)
        setCursor(*shown);
    else
        setCursor(shape);
    SetStatus(text);
}

void PlotView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::MiddleButton) {
        m_panning = false;
        unsetCursor();
        return;
    }
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    // The raw point is kept beside the clamped one: a label drop must know when it fell outside
    // the view, while a box corner must stay inside.
    const PlotPoint raw = ToView(event->position());
    m_draggedCursorIdx = -1;
    m_draggedCursorPane = -1;
    // DragTo has already moved the cursor on each step, so the release only ends the drag. The
    // active bit set at the press stays.
    if (m_model.m_state & kPlotStateDraggingCursor) {
        m_model.m_state &= ~kPlotStateDraggingCursor;
        return;
    }
    bool changed = false;
    if (m_autoDraggedLabelPane >= 0 && m_autoDraggedLabelpIdx >= 0 && m_labelDragged) {
        changed = DropTraceLabel(m_model, m_autoDraggedLabelPane, m_autoDraggedLabelpIdx, raw,
                                 {static_cast<double>(width()), static_cast<double>(height())});
        unsetCursor();
        // Clearing these here also keeps the label-click branch further down from running for a
        // label that was just dropped.
        m_autoDraggedLabelPane = -1;
        m_autoDraggedLabelpIdx = -1;
        m_labelDragged = false;
        if (changed) UpdateCursorReadout();
        update();
    }
    if (AnnotationMouseUp(ClampedToFrame(raw))) return;
    if (m_model.m_state & kPlotStateModeBits) return;
    const PlotPoint q = ClampedToFrame(raw);
    std::vector<sPane>& panes = m_model.Panes();
    // The pane becomes active only if the middle of the drag and its end lie in the same pane. For
    // a press at (100, 300) and a release at (200, 100) the middle is (150, 200); for a plain
    // click all the points coincide.
    const int A = HitPane(panes, {(m_MouseDown.x + q.x) / 2.0, (m_MouseDown.y + q.y) / 2.0});
    if (A >= 0 && HitPane(panes, q) == A && A != m_model.ActivePaneIndex()) {
        m_model.SetActivePane(A);
        changed = true;
    }
    if (m_model.m_state & kPlotStateZoomBox) {
        if (ZoomToBox(m_model, m_MouseDown, q)) changed = true;
        // The bit, the pause and the rectangle are ended whether or not ZoomToBox changed
        // anything, so a bare click leaves no box behind and the GUI is released.
        m_model.m_state &= ~kPlotStateZoomBox;
        ReleaseGUI();
        m_FocusRectangle = {};
        unsetCursor();
        update();
    } else if (m_model.DataSet() && m_autoDraggedLabelPane >= 0) {
        int pane = -1, index = -1;
        // A click counts only if the release is on the same label as the press; sliding off to
        // another label does nothing.
        if (LabelHit(raw, &pane, &index) && pane == m_autoDraggedLabelPane && index == m_autoDraggedLabelpIdx) {
            ClickTraceLabel(panes, pane, index, m_model.DataSet());
            UpdateCursorReadout();
            BringCursorReadoutsToFront();
            update();
        }
    }
    if (changed) Redraw();
    SetStatus(L"");
}

void PlotView::keyPressEvent(QKeyEvent* event) {
    const std::wstring text = event->text().toStdWString();
    const char32_t code = platform::EventCharacterCode(event->key(), text);
    // Keys without a character code go to the base class, as do unhandled codes in the default
    // case, so a parent widget can still act on them.
    if (code == 0) {
        QWidget::keyPressEvent(event);
        return;
    }
    const std::uint32_t mods = platform::EventModifierBits(static_cast<int>(event->modifiers()));
    // Plain e and r do nothing without Option or Command. The control characters 0x05 and 0x12
    // reach the same actions with no such test, as Ctrl already produced them.
    const bool columnB = (mods & (kModOption | kModCommand)) != 0;
    const std::int64_t step = ArrowKeyStep(mods);
    CRawSimDataSet* set = m_model.DataSet();
    switch (code) {
    case 0xF700:
    case 0xF701:
        StepCursorsVertically(m_model.Panes(), m_model.ActivePaneIndex(), set, code == 0xF700 ? 1 : -1);
        UpdateCursorReadout();
        update();
        break;
    case 0xF702:
    case 0xF703:
        BumpActiveCursorOrdinate(m_model.Panes(), set, code == 0xF702 ? -step : step);
        UpdateCursorReadout();
        update();
        break;
    case 0xF708:
    case 0xF728:
    case 0x7F: OnDeleteStuff(); break;
    case 0xF709: OnCopyStuff(); break;
    case 0xF70A: OnMoveStuff(); break;
    case 0xF70B: OnDragStuff(); break;
    case 0xF70C:
        // Ends any pick-up before the history moves. ClearViewState pops the snapshot belonging to
        // the pick-up, which would otherwise still be on the history when Undo or Redo runs.
        ClearViewState();
        if (mods & kModShift)
            m_model.Redo();
        else
            m_model.Undo();
        Redraw();
        break;
    case U'A':
    case U'a':
    case 0x01: AddTraces(); break;
    case 0xE5:
        if (columnB) AddTraces();
        break;
    case U'e':
        if (columnB) OnMirror();
        break;
    case U'r':
        if (columnB) OnRotate();
        break;
    case 0x05: OnMirror(); break;
    case 0x12: OnRotate(); break;
    case 0x1B: ClearViewState(); break;
    case U' ':
        if (reloadPlotSettings) reloadPlotSettings();
        break;
    default: QWidget::keyPressEvent(event); return;
    }
    event->accept();
}

void PlotView::wheelEvent(QWheelEvent* event) {
    // A wheel notch is 120 eighths of a degree; a touchpad's smaller turns add up to one.
    m_wheelTurn += event->angleDelta().y();
    // Division truncates toward zero and the rest is kept, in either direction. Three turns of 50
    // make 150: one notch, with 30 left over; -150 gives -1 and leaves -30.
    const int notches = m_wheelTurn / 120;
    if (notches == 0) {
        event->accept();
        return;
    }
    m_wheelTurn -= notches * 120;
    const PlotPoint p = ToView(event->position());
    // The pane is grabbed afresh at each step, so the zoom is about the pointer's present place.
    // Two notches give a factor of 4, minus one gives 0.5.
    const PaneViewGrab grab = GrabPaneView(m_model.Panes(), m_model.DataSet(), p);
    // Each notch halves or doubles the span: a smaller step would often be
    // rounded back out to the same ticks.
    if (ZoomPaneAbout(m_model, grab, p, std::pow(2.0, notches))) Redraw();
    event->accept();
}

// Abandons whatever is in progress: held sprites, mode bits, zoom box and cursor shape. The key
// handler also runs it before undo and redo.
void PlotView::ClearViewState() {
    // Picked records show again where they were, copies and new ones go; the
    // snapshot of the pick-up goes with them.
    const bool picked = m_spritesPicked && !m_sprites.Empty();
    // Both flags are worked out before CancelSprites and before the mode bits are cleared, because
    // they depend on the sprites and the mode as they still stand.
    const bool inPlace = picked && (m_model.m_state & (kPlotStateMoveMode | kPlotStateDragMode));
    CancelSprites(m_model.Panes(), m_sprites);
    if (inPlace) {
        // Traces taken out of their panes come back with the state before the pick-up.
        m_model.AdoptState(m_pickState, true);
        m_dirty = true;
    }
    // Only a real pick-up has a snapshot to drop; popping without one would remove an earlier step
    // of the user's.
    if (picked) m_model.PopHistorySnapShot();
    m_spritesPicked = false;
    m_pickedUpAtPress = false;
    if (m_model.m_state & kPlotStateZoomBox) ReleaseGUI(); // a box given up ends its pause
    // The zoom bit has to be tested above before it is cleared here, or the pause would never be
    // released.
    m_model.m_state &= ~(kPlotStateZoomBox | 0xFFF8u);
    m_FocusRectangle = {};
    unsetCursor();
    update();
}

void PlotView::OnToggleGrid() { TogglePaneGrid(m_model, m_rightMouseDown); }

void PlotView::OnToggleActivePaneGrid() { TogglePaneGrid(m_model, m_model.ActivePaneIndex()); }

void PlotView::OnToggleActivePaneDataPoints() { TogglePaneDataPoints(m_model, m_model.ActivePaneIndex()); }

void PlotView::OnToggleDataPoints() { TogglePaneDataPoints(m_model, m_rightMouseDown); }

void PlotView::DeleteAllCursors() {
    // The namespace is spelled out because the plain name would find this method itself, which
    // takes no arguments.
    tarvex::DeleteAllCursors(m_model.Panes());
    update();
}

// Call this after any change to the cursors. At most one of the two windows is left showing: real
// or complex, by the kind of data, and neither when cursors 0 and 1 are both off or there is no
// data set.
void PlotView::UpdateCursorReadout() {
    CRawSimDataSet* set = m_model.DataSet();
    const bool any = set && (FindEnabledCursor(m_model.Panes(), 0, nullptr) || FindEnabledCursor(m_model.Panes(), 1, nullptr));
    const bool complex = any && set->IsComplex();
    if (m_realReadout && (!any || complex)) m_realReadout->hide();
    if (m_cplxReadout && (!any || !complex)) m_cplxReadout->hide();
    m_readoutShown = any;
    if (!any) return;
    const QString title = QFileInfo(QString::fromStdWString(set->m_path)).fileName();
    if (complex) {
        // The window is built on first need and then only hidden and shown again. The view owns
        // it, so the callbacks can hold this.
        if (!m_cplxReadout) {
            m_cplxReadout = std::make_unique<CplxCursorReadout>(this);
            m_cplxReadout->windowWillClose = [this] { DeleteAllCursors(); };
            m_cplxReadout->setCursorAttachment = [this](int code, int n) {
                SetCursorAttachment(m_model.Panes(), m_model.DataSet(), code, n);
                UpdateCursorReadout();
                update();
            };
        }
        m_cplxReadout->setWindowTitle(title);
        m_cplxReadout->UpdateReadout(MakeCplxReadout(m_model.Panes(), set));
        // Placed only when it is about to appear, so a window the user has moved stays put while
        // its numbers change.
        if (!m_cplxReadout->isVisible()) ShowReadoutBesideWindow(*m_cplxReadout, *window());
        return;
    }
    if (!m_realReadout) {
        m_realReadout = std::make_unique<RealCursorReadout>(this);
        m_realReadout->windowWillClose = [this] { DeleteAllCursors(); };
    }
    m_realReadout->setWindowTitle(title);
    m_realReadout->UpdateReadout(MakeRealReadout(m_model.Panes(), set));
    if (!m_realReadout->isVisible()) ShowReadoutBesideWindow(*m_realReadout, *window());
}

void PlotView::BringCursorReadoutsToFront() {
    CRawSimDataSet* set = m_model.DataSet();
    if (!set || !FindEnabledCursor(m_model.Panes(), 0, nullptr)) return;
    if (set->IsComplex() && m_cplxReadout)
        m_cplxReadout->raise();
    else if (!set->IsComplex() && m_realReadout)
        m_realReadout->raise();
}

// Painting also updates the model: it refreshes each cursor and sets up its images in the other
// panes. The mirror bits and image positions that DragTo relies on come from here.
void PlotView::DrawCursors(QPainter& painter) {
    CRawSimDataSet* set = m_model.DataSet();
    if (!set) return;
    std::vector<sPane>& panes = m_model.Panes();
    const double h = height();
    painter.setPen(CursorPen());
    painter.setBrush(Qt::NoBrush);
    const QtPlotTextMeasurer measurer;
    for (std::size_t k = 0; k < panes.size(); ++k) {
        sPane& pane = panes[k];
        const PlotRect& plot = pane.m_plotRect;
        for (int n = 0; n < 2; ++n) {
            sCursor& c = pane.m_cursors[n];
            // Only enabled cursors that are not images are drawn from this loop; the images are
            // drawn by their owner further down.
            if ((c.m_state & (kCursorEnabled | kCursorMirror)) != kCursorEnabled) continue;
            if (k < m_layout.panes.size() && !m_layout.panes[k].traceLabelsHidden && c.m_trace >= 0 &&
                c.m_trace < pane.TraceCount() && plot.size.width > 0.0) {
                // The anchor is the middle of the label's top edge, so half the width is taken off
                // to find the left side. A label 60 wide at x = 200 gets a box from 169, 62 wide.
                const PlotPoint top = TraceLabelAnchor(pane, m_layout.panes[k], c.m_trace);
                const PlotSize size = measurer.TextExtent(pane.m_traces[static_cast<std::size_t>(c.m_trace)].Text());
                painter.drawRect(QRectF(top.x - size.width / 2.0 - 1.0, h - top.y, size.width + 2.0, size.height));
            }
            // The cursor is placed again from its own screen x before anything is drawn, since the
            // lines below read m_point and the images read m_ordinate.
            SetCursorFromScreenX(pane, n, set, c.m_point.x);
            // The horizontal line is left out when the cursor's y is outside the plot; the
            // vertical one is drawn regardless.
            if (c.m_point.y >= plot.Bottom() && c.m_point.y <= plot.Top())
                painter.drawLine(QPointF(plot.Left(), h - c.m_point.y), QPointF(plot.Right(), h - c.m_point.y));
            painter.drawLine(QPointF(c.m_point.x, h - plot.Top()), QPointF(c.m_point.x, h - plot.Bottom()));
            for (std::size_t o = 0; o < panes.size(); ++o) {
                if (o == k) continue;
                sPane& other = panes[o];
                sCursor& image = other.m_cursors[n];
                // Panes share a cursor only if their x units match, ignoring case. Otherwise the
                // mirror bit is cleared, so an image left from earlier units does not linger.
                if (!EqualsNoCaseSV(other.m_xUnits, pane.m_xUnits)) {
                    image.m_state &= ~kCursorMirror;
                    continue;
                }
                image.m_state |= kCursorMirror;
                image.m_ordinate = c.m_ordinate;
                // The image takes the owner's value, not its pixel, and goes through its own
                // pane's scale, so the two lines may stand at different x.
                image.m_point.x = AbscissaToScreenX(other, c.m_ordinate);
                const PlotRect& r = other.m_plotRect;
                // An image off the visible range is not drawn, but it keeps its mirror bit and its
                // value.
                if (image.m_point.x >= r.Left() && image.m_point.x <= r.Right())
                    painter.drawLine(QPointF(image.m_point.x, h - r.Top()), QPointF(image.m_point.x, h - r.Bottom()));
            }
        }
    }
}

// The order is the stacking order: cursors, sprites, the zoom box, and the carried label on top.
void PlotView::DrawOverlays(QPainter& painter) {
    painter.setRenderHint(QPainter::Antialiasing, false);
    DrawCursors(painter);
    DrawSprites(painter);
    const double h = height();
    // Both sides must be non-zero, so a drag that is exactly horizontal or vertical shows no box.
    if (m_FocusRectangle.size.width != 0.0 && m_FocusRectangle.size.height != 0.0) {
        QPen pen = CursorPen();
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        // Qt wants the upper left corner, which is the box's top edge in view coordinates,
        // flipped.
        painter.drawRect(QRectF(m_FocusRectangle.Left(), h - m_FocusRectangle.Top(), m_FocusRectangle.size.width,
                                m_FocusRectangle.size.height));
    }
    // The indices date from the press, so pane and trace are both checked against the present
    // model before the label is looked up.
    if (m_labelDragged && m_autoDraggedLabelPane >= 0 &&
        m_autoDraggedLabelPane < static_cast<int>(m_model.Panes().size())) {
        const sPane& pane = m_model.Panes()[static_cast<std::size_t>(m_autoDraggedLabelPane)];
        if (m_autoDraggedLabelpIdx < pane.TraceCount()) {
            const sTrace& trace = pane.m_traces[static_cast<std::size_t>(m_autoDraggedLabelpIdx)];
            // The label leaves its place in the grid while it is carried.
            const std::size_t k = static_cast<std::size_t>(m_autoDraggedLabelPane);
            if (k < m_layout.panes.size()) {
                const PlotPoint top = TraceLabelAnchor(pane, m_layout.panes[k], m_autoDraggedLabelpIdx);
                const PlotSize size = QtPlotTextMeasurer().TextExtent(trace.Text());
                // Paints over the label with palette entry 0, one pixel short at the top and
                // bottom: a text 16 high is covered by 14.
                painter.fillRect(QRectF(top.x - size.width / 2.0, h - top.y + 1.0, size.width, size.height - 2.0),
                                 ColorFromRGB(static_cast<std::int32_t>(g_waveColor[0])));
            }
            PlotTextPainter text(painter, h);
            // A colour number beyond the palette takes its last entry, which keeps the subscript
            // in range.
            const std::size_t colour = std::min<std::size_t>(trace.flags & kTraceColorBits, kPlotPaletteEntries - 1);
            text.DrawText(m_labelDragPoint, trace.Text(), 16,
                          ColorFromRGB(static_cast<std::int32_t>(g_waveColor[colour])));
        }
    }
}

} // namespace tarvex
