// The plot view's right button: what lies under the press decides which sheet
// opens (an axis's limits, a trace's expression, the .step runs of the
// cursors) or, on plain plot space, the context menu of the pane. The end
// handlers of the limit sheets apply what they checked.
#include "frontend/base/numbers.h"
#include "platform/sheets.h"
#include "shell/run_control.h"
#include "waveform/data/raw_data_set.h"
#include "waveform/data/step_info.h"
#include "waveform/data/wave_number_format.h"
#include "waveform/plot/plot_annotations.h"
#include "waveform/plot/plot_axis_ticks.h"
#include "waveform/plot/plot_cursors.h"
#include "waveform/plot/plot_gestures.h"
#include "waveform/plot/plot_limit_fields.h"
#include "waveform/plot/plot_pane_autorange.h"
#include "waveform/plot/plot_pane_extents.h"
#include "waveform/viewer/complex_plot_limits.h"
#include "waveform/viewer/plot_limit_sheets.h"
#include "waveform/viewer/plot_view.h"

#include <QCursor>
#include <QMouseEvent>

#include <cmath>
#include <cstdlib>

namespace tarvex {

namespace {


// Either distance is enough, because a cursor is drawn as a full vertical and a full horizontal
// line. With the cursor at (100, 50), a press at (102, 300) is near it: 2 is below 3, whatever the
// vertical distance. A cursor with neither state bit set is not near anything.
bool NearCrosshair(const sCursor& c, PlotPoint p) {
    return (c.m_state & (kCursorEnabled | kCursorMirror)) &&
           (std::fabs(p.x - c.m_point.x) < 3.0 || std::fabs(p.y - c.m_point.y) < 3.0);
}

} // namespace

// Pauses are counted, so a second sheet may pause while the first still does. Each call takes one
// hold on the run and needs one ReleaseGUI to give it back.
void PlotView::PauseGUI() {
    ++m_guiPauses;
    HoldRunAtNextMessage();
}

// A call at zero does nothing. An end handler that runs after the pauses were cleared therefore
// cannot give back a hold this view does not have.
void PlotView::ReleaseGUI() {
    if (m_guiPauses == 0) return;
    --m_guiPauses;
    ReleaseRunHold();
}

void PlotView::ClearGUIpauses() {
    if (m_guiPauses == 0) return;
    // The sheets close before the count is drained. Whatever an end handler releases in the
    // meantime has already left the count, so the loop gives back just the holds that remain.
    CloseModalSheets();
    while (m_guiPauses > 0)
        ReleaseGUI();
}

// The tests run from what lies on top down to the bare pane, and the first one that hits ends the
// call. Moving a test changes which sheet wins where two areas overlap.
void PlotView::RightMouseDown(PlotPoint p, const QPoint& screen) {
    // A state of 4 or more means the press ends or trims a mode. It returns before any hit test,
    // so the same press does not open a sheet or the menu as well.
    if (m_model.m_state >= 4) {
        // A line under way in line drawing is dropped and the mode stays on, so
        // a line of several segments ends there; any other mode is left.
        if ((m_model.m_state & kPlotStateLineMode) && !m_sprites.items.empty()) {
            m_sprites.items.clear();
            update();
        } else {
            ClearViewState();
        }
        return;
    }
    CRawSimDataSet* set = m_model.DataSet();
    if (!set) return;
    // Kept beyond this call: OnDeletePane looks up its pane from this place once the menu has been
    // used.
    m_rightMouseDown = p;
    m_saveMousePoint = QCursor::pos();
    // What lies on top is edited: an annotation before the label, axis or cursor under it.
    if (EditAnnotationAt(p)) return;
    std::vector<sPane>& panes = m_model.Panes();
    int pane = -1, index = -1;
    if (LabelHit(p, &pane, &index)) {
        ShowPlotExpressionEditor(pane, index);
        return;
    }
    if (const int A = InALeftAxis(panes, p); A >= 0) {
        if (set->IsComplex()) {
            ShowComplexPlotLimits(*this, A, false);
        } else {
            // The hold is taken before the sheet opens, and EndVerticalPlotLimits gives it back
            // for whatever code the sheet ends with. A new way out between the two would leave the
            // run held.
            PauseGUI();
            ShowVerticalPlotLimits(A, LeftAxisAtX(panes[static_cast<std::size_t>(A)], p.x));
        }
        return;
    }
    if (const int A = InARightAxis(panes, set, p); A >= 0) {
        // The number indexes the same per-axis arrays as a left axis does, which is why both sides
        // share ShowVerticalPlotLimits. The complex sheet is given the side instead and has no use
        // for k.
        const int k = RightAxisAtX(panes[static_cast<std::size_t>(A)], p.x);
        if (set->IsComplex()) {
            ShowComplexPlotLimits(*this, A, true);
        } else {
            PauseGUI();
            ShowVerticalPlotLimits(A, k);
        }
        return;
    }
    if (const int A = InAHorizAxis(panes, p); A >= 0) {
        PauseGUI();
        ShowHorizontalPlotLimits(A);
        return;
    }
    int cursorPane = -1, cursor = -1;
    if (HitCursor(panes, p, &cursorPane, &cursor)) {
        const sPane& Q = panes[static_cast<std::size_t>(cursorPane)];
        // Bit 0 stands for the first cursor and bit 1 for the second, as ShowStepInfo reads them.
        // A press near both gives 1 | 2 = 3 and asks for both runs.
        ShowStepInfo((NearCrosshair(Q.m_cursors[0], p) ? 1 : 0) | (NearCrosshair(Q.m_cursors[1], p) ? 2 : 0));
        return;
    }
    const int A = HitPane(panes, p);
    // The pane under the press becomes the active one before the menu opens, so menu commands that
    // work on the active pane, such as the step selection, act on the pane the user pressed.
    if (A >= 0 && A != m_model.ActivePaneIndex()) {
        m_model.SetActivePane(A);
        Redraw();
    }
    // A may be negative here. The menu still opens, and its rules then find no pane.
    if (popUpContextMenu) popUpContextMenu(A, screen);
}

// Fills the sheet from the pane and opens it. The caller has already checked the index, made sure
// that data is loaded and taken the pause that EndHorizontalPlotLimits releases.
void PlotView::ShowHorizontalPlotLimits(int index) {
    CRawSimDataSet* set = m_model.DataSet();
    const sPane& A = m_model.Panes()[static_cast<std::size_t>(index)];
    double start = 0.0, end = 0.0;
    // Ranging works on a copy, so nothing it writes to the pane reaches the one on screen. What is
    // wanted here is the data's start and end.
    sPane probe = A;
    RangeHorizontalData(probe, set, start, end, true);
    // Variable 0 is the horizontal quantity of the data. Without variables or without a name the
    // text stays empty.
    const std::wstring natural = set->m_nVariables > 0 && set->m_vars[0].m_name ? set->m_vars[0].m_name : L"";
    const std::wstring quantity = A.m_parametric.empty() ? natural : A.m_parametric;
    // The sheet is made once and used again, so it still holds the values of its last opening. A
    // field added to it must be set below on each opening.
    if (!m_theHorizontalPlotLimits) m_theHorizontalPlotLimits = std::make_unique<HorizontalPlotLimits>(this);
    HorizontalPlotLimits& S = *m_theHorizontalPlotLimits;
    S.m_mouseAutoPositioned = false;
    S.m_expression = quantity;
    S.m_naturalOrdinate = natural;
    S.m_lastOrdinate = quantity;
    S.m_parametricAllowed = !set->IsComplex() && !A.m_eyeDiagram;
    S.m_rawSimData = set;
    S.m_pane = index;
    S.m_start = start;
    S.m_end = end;
    S.m_positiveStart = PositiveHorizontalLow(A, set);
    S.m_horzMin = EngText(set, A.m_xUnits, A.m_xLow);
    S.m_horzMax = EngText(set, A.m_xUnits, A.m_xHigh);
    // A logarithmic axis that spans more than a factor of ten shows no tick value: 1 to 1000 has
    // ratio 1000 and gets the fixed text, while 2 to 10 has ratio 5 and shows its grid step.
    S.m_horzTick = A.m_xLog && A.m_xHigh / A.m_xLow > 10.0 ? std::wstring(kNotApplicable) : EngText(set, A.m_xUnits, A.m_xGrid);
    S.m_log = A.m_xLog;
    S.m_isComplex = set->IsComplex();
    S.m_Representation = A.m_representation;
    S.m_isEyeDiagram = A.m_eyeDiagram;
    S.m_delay = A.m_eyeDelay;
    S.m_baudrate = A.m_eyeBaudRate;
    S.m_NumberOfEyes = A.m_nEyePeriods;
    S.m_TeyeStart = A.m_eyeStart;
    S.m_TeyeEnd = A.m_eyeEnd;
    DataAxisRange(set, S.m_TeyeStartMin, S.m_TeyeEndMax);
    // Comes after all the fields are set, since it is what carries them into the controls.
    S.UpdateGUIfromData();
    platform::BeginSheet(&S, window(), [this](int code) { EndHorizontalPlotLimits(code); });
}

// Here k picks one vertical axis of the pane and indexes all its per-axis arrays. The pane, the
// axis and the data set must be valid on entry, and the caller has taken the pause.
void PlotView::ShowVerticalPlotLimits(int index, int k) {
    CRawSimDataSet* set = m_model.DataSet();
    const sPane& A = m_model.Panes()[static_cast<std::size_t>(index)];
    const std::size_t axis = static_cast<std::size_t>(k);
    if (!m_theVerticalPlotLimits) m_theVerticalPlotLimits = std::make_unique<VerticalPlotLimits>(this);
    VerticalPlotLimits& S = *m_theVerticalPlotLimits;
    S.m_mouseAutoPositioned = false;
    FormatAxisLimitFields(PlotSettingsOf(set), A.m_yLog[axis], A.m_yUnits[axis], S.m_vertMin, S.m_vertMax,
                          A.m_yLow[axis], A.m_yHigh[axis]);
    S.m_vertTick = EngText(set, A.m_yUnits[axis], A.m_yGrid[axis]);
    S.m_log = A.m_yLog[axis] != 0;
    // The search for the lowest positive value also gets a copy, which leaves the pane untouched.
    sPane probe = A;
    S.m_positiveLow = PositiveAxisLow(probe, set, k);
    S.m_pane = index;
    S.m_axis = k;
    S.UpdateGUIfromData();
    platform::BeginSheet(&S, window(), [this](int code) { EndVerticalPlotLimits(code); });
}

void PlotView::EndHorizontalPlotLimits(int code) {
    HorizontalPlotLimits* S = m_theHorizontalPlotLimits.get();
    std::vector<sPane>& panes = m_model.Panes();
    // Code 1 applies the sheet; any other code falls through to the release. The pane index is
    // tested again because the panes may have changed while the sheet was open.
    if (code == 1 && S && S->m_pane >= 0 && S->m_pane < static_cast<int>(panes.size())) {
        // Taken before the first write, so that undo returns to the limits the pane had when the
        // sheet ended.
        m_model.HistorySnapShot();
        sPane& A = panes[static_cast<std::size_t>(S->m_pane)];
        A.m_xLow = ParseSINumberPlot(S->m_horzMin.c_str());
        A.m_xHigh = ParseSINumberPlot(S->m_horzMax.c_str());
        A.m_xGrid = ParseSINumberPlot(S->m_horzTick.c_str());
        A.m_xLog = S->m_log;
        A.m_eyeDiagram = S->m_isEyeDiagram;
        A.m_eyeDelay = S->m_delay;
        A.m_eyeBaudRate = S->m_baudrate;
        A.m_nEyePeriods = S->m_NumberOfEyes;
        A.m_eyeStart = S->m_TeyeStart;
        A.m_eyeEnd = S->m_TeyeEnd;
        // The period is the inverse of the rate: 1e9 gives 1e-9. A rate of zero or below gives 0
        // instead of a division by zero.
        A.m_eyePeriod = S->m_baudrate > 0.0 ? 1.0 / S->m_baudrate : 0.0;
        if (S->m_parametricAllowed) A.m_parametric = S->m_expression;
        // Done after the pane has all its new values, because these are what the other panes take
        // over when the axes are locked.
        if (m_model.m_lockHorzAxis) m_model.CopyHorzAxis(A);
        // Typed limits stand only while the axis still shows the same quantity in the same mode,
        // and the view then no longer counts as fitted. After a change of either, the old limits
        // say nothing about the new axis, so the view is fitted again.
        if (!S->m_parametricModified && !S->m_eyeEnabledModified) {
            m_model.m_state &= ~kPlotStateFitted;
            Redraw();
        } else {
            // A new quantity may need variables no trace has loaded yet.
            m_model.ReadMissingTraces();
            m_model.ZoomToFit();
        }
    }
    ReleaseGUI();
}

// Code 1 stores the typed limits, code 2 ranges the axis from the data, and any other code changes
// nothing. The pause is released on all of these paths.
void PlotView::EndVerticalPlotLimits(int code) {
    VerticalPlotLimits* S = m_theVerticalPlotLimits.get();
    std::vector<sPane>& panes = m_model.Panes();
    CRawSimDataSet* set = m_model.DataSet();
    if (S && S->m_pane >= 0 && S->m_pane < static_cast<int>(panes.size()) && S->m_axis >= 0 &&
        S->m_axis < kPlotMaxYAxes) {
        const std::size_t k = static_cast<std::size_t>(S->m_axis);
        const std::size_t p = static_cast<std::size_t>(S->m_pane);
        if (code == 1) {
            m_model.m_state &= ~kPlotStateFitted;
            m_model.HistorySnapShot();
            sPane& A = panes[p];
            A.m_yHigh[k] = ParseSINumberPlot(S->m_vertMax.c_str());
            A.m_yGrid[k] = ParseSINumberPlot(S->m_vertTick.c_str());
            A.m_yLow[k] = ParseSINumberPlot(S->m_vertMin.c_str());
            A.m_yLog[k] = S->m_log ? 1 : 0;
            Redraw();
        } else if (code == 2 && set) {
            // The axis is ranged on a copy so that the snapshot taken for a change holds the old view.
            sPane trial = panes[p];
            // The sheet's choice of a logarithmic axis goes onto the copy before ranging, so the
            // range is found for the scale the user sees in the sheet.
            trial.m_yLog[k] = S->m_log ? 1 : 0;
            RangeVerticalAxis(trial, S->m_axis, set);
            const sPane& A = panes[p];
            // When ranging gives back the four values the axis already has, no snapshot is taken.
            // Otherwise undo would gain a step that changes nothing.
            if (trial.m_yLog[k] != A.m_yLog[k] || trial.m_yLow[k] != A.m_yLow[k] ||
                trial.m_yHigh[k] != A.m_yHigh[k] || trial.m_yGrid[k] != A.m_yGrid[k]) {
                m_model.HistorySnapShot();
                panes[p] = std::move(trial);
                Redraw();
            }
            // Stands outside the comparison: while data streams in, asking for the automatic range
            // marks the view as fitted even if the numbers happen to be the same now.
            if (m_model.m_state & kPlotStateStreaming) m_model.m_state |= kPlotStateFitted;
        }
    }
    ReleaseGUI();
}

// Shows one line for each cursor whose bit is set in the mask and whose run has a label; mask 3
// can give two lines. Data without steps or step information shows nothing, and neither does an
// empty result.
void PlotView::ShowStepInfo(int mask) {
    CRawSimDataSet* set = m_model.DataSet();
    if (!set || !set->m_stepInfo || !set->IsStepped()) return;
    std::wstring text;
    for (int n = 0; n < 2; ++n) {
        if (!(mask & (1 << n))) continue;
        // The search is given all the panes, not just the one pressed. A cursor that is not found
        // is skipped and the other one is still reported.
        const sCursor* c = FindEnabledCursor(m_model.Panes(), n, nullptr);
        if (!c) continue;
        const std::wstring run = StepRunLabel(PlotSettingsOf(set), set->m_stepInfo,
                                              static_cast<std::int64_t>(StepOfPoint(set, c->m_cache)));
        if (run.empty()) continue;
        if (!text.empty()) text += L"\n";
        text += (n == 0 ? L"Cursor 1: " : L"Cursor 2: ") + run;
    }
    if (!text.empty()) m_model.ShowAlert(text);
}

// The pane is found again from the stored place of the press, because by now the mouse is over the
// menu item.
void PlotView::OnDeletePane() { m_model.DeletePane(HitPane(m_model.Panes(), m_rightMouseDown)); }

} // namespace tarvex
