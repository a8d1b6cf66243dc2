// Panes, history, adoption of stored states, re-initialisation for new data and
// the rescaling of a view that follows a run.
#include "waveform/plot/plot_view_model.h"

#include "engine/core/string_utils.h"
#include "waveform/data/expression_list.h"
#include "waveform/data/raw_data_set.h"
#include "waveform/data/wave_expr_records.h"
#include "waveform/plot/plot_axis_assignment.h"
#include "waveform/plot/plot_axis_ticks.h"
#include "waveform/plot/plot_pane_extents.h"
#include "waveform/plot/plot_run_growth.h"

#include <algorithm>
#include <cmath>

namespace tarvex {

namespace {

bool HasRealData(const CRawSimDataSet* set) { return set && !set->IsComplex(); }

// Brings the flags in line with the representation: 1 allows no logarithmic axis and shows the
// magnitude alone, 2 allows no logarithmic vertical axis, other values change nothing. Calling it
// twice does no more than calling it once.
void ResetRepresentation(sPane& q) {
    if (q.m_representation == 2) q.m_yLog[0] = q.m_yLog[1] = 0;
    if (q.m_representation == 1) {
        q.m_xLog = q.m_xLogLinearTicks = false;
        q.m_yLog[0] = q.m_yLog[1] = 0;
        q.m_pltMag = true;
        q.m_pltPhase = q.m_pltGroupDelay = false;
    }
    if (q.m_representation == 1 || q.m_representation == 2)
        q.m_yLogLinearTicks[0] = q.m_yLogLinearTicks[1] = false;
}

// Limits and grid are compared exactly, so a difference in the last digit already counts as
// another axis.
bool SameHorizontalAxis(const PaneState& a, const PaneState& b) {
    return a.m_xLow == b.m_xLow && a.m_xGrid == b.m_xGrid && a.m_xHigh == b.m_xHigh && a.m_xLog == b.m_xLog &&
           a.m_eyeDiagram == b.m_eyeDiagram && a.m_nEyePeriods == b.m_nEyePeriods &&
           a.m_eyeBaudRate == b.m_eyeBaudRate && EqualsNoCaseSV(a.m_parametric, b.m_parametric);
}

} // namespace

bool ReadMissingTracesOf(const std::vector<sPane*>& panes, CRawSimDataSet* set) {
    if (!set) return false;
    // Complex data need no request here and count as loaded.
    if (set->IsComplex()) return true;
    if (!set->m_vars || set->m_nVariables == 0) return false;
    // Old requests are dropped first, so only what these panes need is asked for.
    for (std::uint32_t k = 0; k < set->m_nVariables; ++k)
        set->m_vars[k].m_flags &= ~kVarLoadRequest;
    // Requested whatever the panes show, even when they hold no traces.
    set->m_vars[0].m_flags |= kVarLoadRequest;
    const bool transient = IsUnsteppedTransient(set);
    const bool noise = IsNoisePlot(set);
    for (const sPane* pane : panes) {
        if (!pane->m_parametric.empty()) {
            WaveRealExpr record;
            // The compiled record is discarded and the result ignored: the call matters for its
            // effect on the set ahead of LoadRequestedTraces, and an expression that fails does
            // not stop the others.
            CompileRealWaveExpr(&record, pane->m_parametric.c_str(), set, transient, noise, false);
        }
        for (const sTrace& trace : pane->m_traces) {
            if (!trace.expression.empty()) {
                WaveRealExpr record;
                CompileRealWaveExpr(&record, trace.expression.c_str(), set, transient, noise, false);
            } else if (trace.var < set->m_nVariables) {
                set->m_vars[trace.var].m_flags |= kVarLoadRequest;
            }
        }
    }
    return LoadRequestedTraces(set);
}

PlotViewModel::PlotViewModel(PlotViewHost* host) : m_host(host) {
    // All slots exist from the start, empty ones as null; the history code indexes them without
    // growing the list.
    m_history.resize(kPlotHistorySlots);
    m_panes.emplace_back();
    InitPane(m_panes.back(), nullptr, this);
}

// A model without a host works too: messages and redraws are then dropped.
void PlotViewModel::ShowAlert(std::wstring_view text) {
    if (m_host) m_host->ShowAlert(text);
}

void PlotViewModel::Redraw() {
    if (m_host) m_host->Redraw();
}

void PlotViewModel::SetActivePane(int index) {
    // Needs at least one pane: with none the upper bound would be -1, below the lower one, which
    // std::clamp does not allow.
    m_activePane = std::clamp(index, 0, static_cast<int>(m_panes.size()) - 1);
}

void PlotViewModel::SetUpFirstPane() {
    m_panes.clear();
    m_panes.emplace_back();
    InitPane(m_panes.back(), m_set, this);
    m_activePane = 0;
}

sPane& PlotViewModel::AddPane() {
    // The snapshot holds the view before the change, so it has to come first. The overload taking
    // a set records none.
    HistorySnapShot();
    sPane& pane = AddPane(m_set);
    Redraw();
    return pane;
}

sPane& PlotViewModel::AddPane(CRawSimDataSet* set) {
    const std::size_t n = m_panes.size();
    if (n == 0) {
        m_panes.emplace_back();
        InitPane(m_panes.back(), set, this);
    } else {
        // The new pane inherits the axes and options of the last one, but not its traces,
        // annotations or step mask. The returned reference holds only until the pane list changes
        // again.
        sPane copy = m_panes[n - 1];
        copy.m_traces.clear();
        static_cast<PaneAnnotations&>(copy) = PaneAnnotations{};
        copy.m_stepMask.clear();
        m_panes.push_back(std::move(copy));
    }
    m_activePane = static_cast<int>(n);
    return m_panes.back();
}

void PlotViewModel::DeletePane(int index) {
    // Refused before the snapshot, so a call without effect leaves no step to undo.
    if (m_panes.size() < 2 || index < 0 || index >= static_cast<int>(m_panes.size())) return;
    HistorySnapShot();
    m_panes.erase(m_panes.begin() + index);
    // Of three panes with the last active (2), deleting one leaves 1 as the highest index, which
    // becomes the active one.
    if (m_activePane > static_cast<int>(m_panes.size()) - 1) m_activePane = static_cast<int>(m_panes.size()) - 1;
    Redraw();
}

void PlotViewModel::AssignVariablesToAxes(CRawSimDataSet* set) {
    for (sPane& pane : m_panes)
        AssignTracesToAxes(pane, set);
}

void PlotViewModel::Autorange(CRawSimDataSet* set) {
    // On failure the remembered plot name stays as it was, so the next successful call still sees
    // a change of plot.
    if (!set || !ReadMissingTraces()) return;
    bool changed = false;
    const std::wstring plotname = set->m_plotname ? set->m_plotname : L"";
    if (!m_LastPlotname || *m_LastPlotname != plotname) {
        m_LastPlotname = plotname;
        changed = true;
    }
    // Axes are assigned before ranging, because RangePane works on the axes the traces belong to.
    AssignVariablesToAxes(set);
    for (sPane& pane : m_panes)
        RangePane(pane, set, (changed ? kRangeFirstSetup : 0) | (pane.m_representation == 1 ? kRangeHorizontal : 0));
}

bool PlotViewModel::ReadMissingTraces() {
    std::vector<sPane*> panes;
    for (sPane& pane : m_panes)
        panes.push_back(&pane);
    return ReadMissingTracesOf(panes, m_set);
}

std::vector<std::wstring> PlotViewModel::AddTracesByText(const wchar_t* text) {
    std::vector<std::wstring> refused;
    if (!m_set || m_panes.empty()) return refused;
    HistorySnapShot();
    for (std::wstring piece : SplitExpressionList(text)) {
        while (!piece.empty() && (piece.back() == L' ' || piece.back() == L'\t'))
            piece.pop_back();
        if (piece.empty()) continue;
        if (!AddTraceToPane(ActivePane(), m_set, piece.c_str())) refused.push_back(piece);
    }
    // Ranged once after all the pieces. The snapshot above stands even if each piece was refused.
    Autorange(m_set);
    Redraw();
    return refused;
}

bool PlotViewModel::IsPlotable(const wchar_t* text) const { return IsPlotableText(m_set, text); }

bool PlotViewModel::IsPlottedInAnyPane(const wchar_t* text) const {
    if (!text) return false;
    for (const sPane& pane : m_panes)
        for (const sTrace& trace : pane.m_traces)
            if (EqualsNoCase(trace.Text().c_str(), text)) return true;
    return false;
}

std::vector<std::wstring> PlotViewModel::NonDataFileExpressions() const {
    std::vector<std::wstring> out;
    for (const sPane& pane : m_panes)
        for (const sTrace& trace : pane.m_traces) {
            const std::wstring& text = trace.Text();
            if (text.empty()) continue;
            bool isVariable = false;
            // Without a data set the loop does not run and each text counts as an expression.
            for (std::uint32_t k = 0; m_set && k < m_set->m_nVariables && !isVariable; ++k)
                isVariable = m_set->m_vars[k].m_name && EqualsNoCase(m_set->m_vars[k].m_name, text.c_str());
            if (!isVariable) out.push_back(text);
        }
    return out;
}

RawViewState PlotViewModel::CurrentState() const {
    RawViewState state;
    for (const sPane& pane : m_panes)
        state.m_panes.push_back(PaneToState(pane));
    state.m_activePane = m_activePane;
    return state;
}

// m_histIdx is the slot the next snapshot goes to. Emptying the slots from there on discards what
// could have been redone, since a new change starts another course.
void PlotViewModel::HistorySnapShot() {
    for (std::uint32_t k = m_histIdx; k < kPlotHistorySlots; ++k)
        m_history[k].reset();
    m_history[m_histIdx] = std::make_unique<RawViewState>(CurrentState());
    ++m_histIdx;
    // When the last slot has been filled, the oldest snapshot is dropped and the rest move down
    // one, so the index points at an empty last slot again and stays within the list.
    if (m_histIdx >= kPlotHistorySlots) {
        m_history.erase(m_history.begin());
        m_history.emplace_back();
        --m_histIdx;
    }
}

void PlotViewModel::PopHistorySnapShot() {
    if (m_histIdx >= kPlotHistorySlots) {
        --m_histIdx;
        return;
    }
    for (std::uint32_t k = m_histIdx; k < kPlotHistorySlots; ++k)
        m_history[k].reset();
    // The popped snapshot stays in its slot. Undo finds that slot filled, takes it for the present
    // view and steps back from there.
    if (m_histIdx > 0) --m_histIdx;
}

void PlotViewModel::Undo() {
    if (m_histIdx == 0) {
        ShowAlert(L"Nothing to Undo");
        return;
    }
    // An empty slot means that the present view is not stored yet; it is saved so that Redo can
    // return to it. With slots 0 and 1 filled and the index at 2, the snapshot goes to 2, the
    // index becomes 3, and minus 2 gives 1, the view before the last change. If the snapshot
    // shifts a full history, slots and index move together and the result is the same.
    if (!m_history[m_histIdx]) {
        HistorySnapShot();
        m_histIdx -= 2;
    } else {
        // After an earlier undo or redo the slot at the index is the view now shown, so one step
        // back is enough.
        m_histIdx -= 1;
    }
    AdoptCurrentHistory();
}

void PlotViewModel::Redo() {
    // Both the present slot and the next must be filled; the bound is tested first to keep the
    // second index inside the list.
    if (m_histIdx + 1 >= kPlotHistorySlots || !m_history[m_histIdx] || !m_history[m_histIdx + 1]) {
        ShowAlert(L"Nothing to Redo");
        return;
    }
    ++m_histIdx;
    AdoptCurrentHistory();
}

void PlotViewModel::AdoptCurrentHistory() {
    if (m_history[m_histIdx]) {
        // The slot stays in the history: adopt a copy.
        const RawViewState state = *m_history[m_histIdx];
        // With false the active index is kept, clamped to the new pane count, and the stored
        // limits are not passed through RangeAdoptedPane.
        AdoptState(state, false);
    }
}

void PlotViewModel::AdoptState(const RawViewState& state, bool adoptActivePane) {
    CRawSimDataSet* set = m_set;
    m_panes.assign(state.m_panes.size(), sPane{});
    // The panes were just replaced by blank ones and need their link to the model before traces
    // are added.
    for (sPane& pane : m_panes)
        pane.m_view = this;
    bool same = true;
    for (const PaneState& s : state.m_panes)
        same = same && SameHorizontalAxis(s, state.m_panes.front());
    // The panes are locked together only if they all have the first one's horizontal axis; a
    // single pane is always locked.
    m_lockHorzAxis = state.m_panes.size() < 2 || same;
    for (std::size_t k = 0; k < m_panes.size(); ++k) {
        sPane& pane = m_panes[k];
        const PaneState& s = state.m_panes[k];
        pane.m_cursors[0].m_state = pane.m_cursors[1].m_state = 32;
        for (const sTrace& stored : s.m_traces) {
            if (stored.Text().empty()) continue;
            // A stored trace that cannot be added to the present data is left out without a
            // message.
            if (sTrace* trace = AddTraceToPane(pane, set, stored.Text().c_str())) {
                // The stored colour and user mark replace those the new trace came with; its other
                // flags stay.
                trace->flags = (trace->flags & ~kTraceOwnBits) | (stored.flags & kTraceOwnBits);
                trace->axis = stored.axis;
            }
        }
        // Comes after the traces, so that the stored settings are the last ones written to the
        // pane.
        RestorePaneFromState(pane, s);
    }
    if (adoptActivePane) m_activePane = state.m_activePane;
    // Runs in either case, as the new state may have fewer panes than the active index allows for.
    SetActivePane(m_activePane);
    if (adoptActivePane && HasRealData(set))
        for (sPane& pane : m_panes)
            RangeAdoptedPane(pane, set, 0);
    if (HasRealData(set) && BadAxisSetup()) AutorangeBadVerticalAxes();
    if (set && set->IsComplex() && set->IsStepped())
        for (sPane& pane : m_panes)
            if (pane.m_pltPhase && pane.m_xUnits != L"Hz") pane.m_pltGroupDelay = false;
    // Marks the plot as known, so that the next Autorange does not treat it as a first setup.
    if (set) m_LastPlotname = set->m_plotname ? set->m_plotname : L"";
    Redraw();
}

bool PlotViewModel::BadAxisSetup() const {
    for (const sPane& pane : m_panes)
        for (int a = 0; a < pane.m_nYaxes; ++a) {
            const double lo = pane.m_yLow[a], hi = pane.m_yHigh[a];
            // Only empty or non-finite ranges are bad; a reversed one such as 1 to 0 passes.
            if (lo == hi || !std::isfinite(lo) || !std::isfinite(hi)) return true;
        }
    return false;
}

void PlotViewModel::AutorangeBadVerticalAxes() {
    for (sPane& pane : m_panes)
        AutorangeBadAxes(pane, m_set);
}

void PlotViewModel::ReInitPanes(bool clearHorizontal) {
    CRawSimDataSet* set = m_set;
    for (sPane& pane : m_panes) {
        if (clearHorizontal) {
            pane.m_parametric.clear();
            pane.m_xLog = pane.m_xLogLinearTicks = false;
            pane.m_yLogLinearTicks.fill(false);
            pane.m_yLog.fill(0);
        }
        pane.m_cursors[0].m_cache = pane.m_cursors[1].m_cache = 0;
        // Text and flags are copied out because FreePaneTraces discards the traces, which are then
        // built anew against the present data.
        std::vector<std::pair<std::wstring, std::uint32_t>> remembered;
        for (const sTrace& trace : pane.m_traces)
            remembered.emplace_back(trace.Text(), trace.flags);
        pane.m_stepMask.clear();
        FreePaneTraces(pane);
        // Without data the panes stay empty: the remembered traces are not put back.
        if (!set) {
            pane.m_eyeDiagram = false;
            continue;
        }
        // Another analysis: its file says whether it swept logarithmically.
        if (clearHorizontal)
            pane.m_xLog = (set->m_flags & kRawFlagLog) != 0 && !(set->IsComplex() && pane.m_representation == 1);
        for (const auto& [text, flags] : remembered) {
            // Traces the new data cannot show are dropped; the others keep their order, colour and
            // user mark.
            if (!IsPlotable(text.c_str())) continue;
            if (sTrace* trace = AddTraceToPane(pane, set, text.c_str()))
                trace->flags = (trace->flags & ~kTraceOwnBits) | (flags & kTraceOwnBits);
        }
        if (set->IsComplex()) {
            pane.m_eyeDiagram = false;
        } else if (set->m_baudRate <= 0.0) {
            pane.m_eyeDiagram = false;
        } else {
            // Only real data with a positive rate get here, so the division is defined: a rate of
            // 1e9 gives a period of 1e-9.
            pane.m_eyeBaudRate = set->m_baudRate;
            pane.m_eyePeriod = 1.0 / set->m_baudRate;
        }
    }
}

void PlotViewModel::SavePaneScaling(const sPane& pane, const wchar_t* units1, const wchar_t* units2) {
    m_former.Save(pane, units1, units2);
}

void PlotViewModel::RestoreValidScaling(sPane& pane) { m_former.RestoreValid(pane); }

void PlotViewModel::AutorangePane(sPane& pane) {
    if (!m_set || !ReadMissingTraces()) return;
    const std::wstring plotname = m_set->m_plotname ? m_set->m_plotname : L"";
    if (m_LastPlotname && *m_LastPlotname == plotname) {
        // For a plot already ranged, all panes get their axes assigned but only this one is
        // ranged. Otherwise Autorange handles them all and records the plot name.
        AssignVariablesToAxes(m_set);
        RangePane(pane, m_set, pane.m_representation == 1 ? kRangeHorizontal : 0);
    } else {
        Autorange(m_set);
    }
}

void PlotViewModel::MarchRestarted(bool plotNameChanged) {
    ReInitPanes(plotNameChanged);
    // Clearing the streaming bit makes the next MarchUpdate a first pass; the fitted bit lets it
    // rescale.
    m_state = (m_state & ~kPlotStateStreaming) | kPlotStateFitted;
}

// Called as a run delivers data. The first call after a restart loads the traces and ranges all
// panes; later ones only widen the axes that the new data outgrow. NewSegments is returned only
// while no scale has changed, since what is already drawn fits the old scale.
MarchDrawing PlotViewModel::MarchUpdate(double lastX) {
    if (!m_set) return MarchDrawing::Nothing;
    const bool streamed = (m_state & kPlotStateStreaming) != 0;
    m_state |= kPlotStateStreaming;
    bool redraw = !streamed;
    // An unfitted view keeps its limits: nothing is loaded or measured, and after the first pass
    // only new segments are drawn.
    if ((m_state & kPlotStateFitted) == 0) return streamed ? MarchDrawing::NewSegments : MarchDrawing::FullRedraw;
    if (!streamed) {
        if (!ReadMissingTraces()) return MarchDrawing::Nothing;
        if (m_panes.empty()) return MarchDrawing::FullRedraw;
        for (sPane& pane : m_panes)
            RangePane(pane, m_set, kRangeHorizontal);
    }
    const bool reverse = !IsAxisForward(m_set) && !m_set->IsStepped();
    for (std::size_t k = 0; k < m_panes.size(); ++k) {
        sPane& pane = m_panes[k];
        // MeasureTraceExtents writes into the pane's own limits, so the old ones are kept to tell
        // growth from no change.
        const PerAxis<double> oldLow = pane.m_yLow, oldHigh = pane.m_yHigh;
        MeasureTraceExtents(pane, m_set, pane.m_yLow, pane.m_yHigh, streamed);
        if (streamed) {
            bool grew = false;
            for (int a = 0; a < pane.m_nYaxes; ++a) {
                // With old limits 0 to 5, measured 0 to 6 goes on to GrowAxisForRun, while 0 to 5
                // is skipped.
                if (!(pane.m_yLow[a] < oldLow[a]) && !(pane.m_yHigh[a] > oldHigh[a])) continue;
                GrowAxisForRun(oldLow[a], oldHigh[a], pane.m_yLow[a], pane.m_yHigh[a]);
                grew = true;
            }
            if (grew) {
                SetVerticalTicks(pane, m_set);
                redraw = true;
            }
        } else {
            SetVerticalTicks(pane, m_set);
        }
        // With locked axes only the first pane's end is grown; CopyHorzAxis hands it to the others
        // after the loop.
        if (k == 0 || !m_lockHorzAxis) {
            if (GrowHorizontalEndForRun(pane.m_xLow, pane.m_xHigh, lastX, reverse)) {
                SetHorizontalTicks(pane, m_set, false);
                redraw = true;
            }
        }
    }
    if (m_lockHorzAxis && m_panes.size() > 1) CopyHorzAxis(m_panes[0]);
    return !redraw && streamed ? MarchDrawing::NewSegments : MarchDrawing::FullRedraw;
}

void PlotViewModel::MarchFinish() {
    m_state &= ~kPlotStateStreaming;
    ReadMissingTraces();
    if (m_set && m_set->IsComplex()) {
        // Complex data are ranged from scratch at the end, whether or not the view was fitted.
        for (sPane& pane : m_panes)
            RangePane(pane, m_set, kRangeFirstSetup);
        Redraw();
    } else if ((m_state & kPlotStateFitted) != 0) {
        ZoomToFit();
    }
    // Must follow ZoomToFit, which sets this bit itself.
    m_state &= ~kPlotStateFitted;
}

void PlotViewModel::ZoomToFit() {
    if (!m_set) return;
    for (sPane& pane : m_panes)
        RangePane(pane, m_set, kRangeHorizontal);
    // From here on MarchUpdate rescales the view again while a run is going on.
    m_state |= kPlotStateFitted;
    Redraw();
}

void PlotViewModel::CopyHorzAxis(const sPane& from) {
    // A copy, because from may be one of the panes and the loop resets that one as well; the
    // others then get its values from before the reset.
    const sPane source = from;
    for (sPane& q : m_panes) {
        ResetRepresentation(q);
        if (&q == &from) continue;
        q.m_parametric = source.m_parametric;
        q.m_xLog = source.m_xLog;
        q.m_xLogLinearTicks = source.m_xLogLinearTicks;
        q.m_xGrid = source.m_xGrid;
        q.m_xTolerance = source.m_xTolerance;
        q.m_xScale = source.m_xScale;
        q.m_xOffset = source.m_xOffset;
        q.m_xLow = source.m_xLow;
        q.m_xHigh = source.m_xHigh;
        q.m_nEyePeriods = source.m_nEyePeriods;
        q.m_eyeDiagram = source.m_eyeDiagram;
        q.m_eyePeriod = source.m_eyePeriod;
        q.m_eyeDelay = source.m_eyeDelay;
        q.m_eyeBaudRate = source.m_eyeBaudRate;
        // The representation is taken over only when exactly one of the two panes has 1. A pane
        // with 2 keeps it if the source has 0, but becomes 1 if the source has 1.
        if ((q.m_representation == 1) != (source.m_representation == 1)) {
            q.m_representation = source.m_representation;
            q.m_pltMag = source.m_pltMag;
            q.m_pltPhase = source.m_pltPhase;
            q.m_pltGroupDelay = source.m_pltGroupDelay;
            q.m_pltReal = source.m_pltReal;
            q.m_pltImag = source.m_pltImag;
        }
        // Needed a second time: a source with 1 may have passed on a logarithmic horizontal axis,
        // which that representation does not allow.
        ResetRepresentation(q);
    }
}

} // namespace tarvex
