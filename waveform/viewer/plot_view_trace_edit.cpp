// The plot view's editing of a trace through its label: the expression sheet
// that a right click on a label opens, and its end, which stores the new text
// and colour (one undo step) and rescales the axes of the units concerned.
#include "engine/core/string_utils.h"
#include "platform/sheets.h"
#include "waveform/data/raw_data_set.h"
#include "waveform/plot/plot_axis_assignment.h"
#include "waveform/viewer/plot_expression_editor.h"
#include "waveform/viewer/plot_view.h"

namespace tarvex {

// A trace number outside the pane still opens the sheet, with empty text and colour 0;
// EndPlotExpressionEditor tests the number again and then stores nothing.
void PlotView::ShowPlotExpressionEditor(int pane, int trace) {
    std::vector<sPane>& panes = m_model.Panes();
    if (pane < 0 || pane >= static_cast<int>(panes.size())) return;
    const sPane& P = panes[static_cast<std::size_t>(pane)];
    if (!m_thePlotExpressionEditor) m_thePlotExpressionEditor = std::make_unique<PlotExpressionEditor>(this);
    PlotExpressionEditor& E = *m_thePlotExpressionEditor;
    const bool valid = trace >= 0 && trace < P.TraceCount();
    // The data set is asked for at the moment of use instead of being stored, since a reload
    // replaces the object the model points to.
    E.m_rawSimData = [this] { return m_model.DataSet(); };
    E.m_expression = valid ? P.m_traces[static_cast<std::size_t>(trace)].Text() : std::wstring();
    E.m_paneIdx = pane;
    E.m_traceIdx = trace;
    // The low 17 bits of the flags hold the colour; the bits above them belong to other settings.
    E.m_color = valid ? P.m_traces[static_cast<std::size_t>(trace)].flags & 0x1FFFFu : 0u;
    E.UpdateGUIfromData();
    // Taken after the early return, so that a bad pane number leaves no hold behind.
    PauseGUI();
    platform::BeginSheet(&E, window(), [this](int code) { EndPlotExpressionEditor(code); });
}

// Each way out of this method releases the pause once. Text that differs just in case counts as
// unchanged.
void PlotView::EndPlotExpressionEditor(int code) {
    PlotExpressionEditor& E = *m_thePlotExpressionEditor;
    CRawSimDataSet* set = m_model.DataSet();
    std::vector<sPane>& panes = m_model.Panes();
    const std::wstring& text = E.m_expression;
    if (code != 1 || !set || text.empty() || E.m_paneIdx < 0 || E.m_paneIdx >= static_cast<int>(panes.size())) {
        ReleaseGUI();
        return;
    }
    sPane& pane = panes[static_cast<std::size_t>(E.m_paneIdx)];
    if (E.m_traceIdx < 0 || E.m_traceIdx >= pane.TraceCount()) {
        ReleaseGUI();
        return;
    }
    const std::wstring newUnits = FindTraceUnits(set, text.c_str());
    std::wstring oldUnits;
    sTrace& T = pane.m_traces[static_cast<std::size_t>(E.m_traceIdx)];
    bool changed;
    if (!T.name.empty() && EqualsNoCaseSV(T.name, text)) {
        // The trace's own variable: it shows that again.
        changed = !T.expression.empty();
        if (changed) {
            m_model.HistorySnapShot();
            // The old units are read from the expression before it is cleared; they are needed for
            // the scaling below.
            oldUnits = FindTraceUnits(set, T.expression.c_str());
            T.expression.clear();
        }
    } else if (!T.expression.empty() && EqualsNoCaseSV(T.expression, text)) {
        changed = false;
    } else {
        if (!T.expression.empty()) oldUnits = FindTraceUnits(set, T.expression.c_str());
        m_model.HistorySnapShot();
        T.expression = text;
        changed = true;
    }
    const std::uint32_t c = E.m_color & 0x1FFFFu;
    if ((T.flags & 0x1FFFFu) == c) {
        if (!changed) {
            ReleaseGUI();
            return;
        }
    } else {
        // When the text has changed, its snapshot already covers the colour, so both together make
        // one undo step.
        if (!changed) m_model.HistorySnapShot();
        // Replaces the colour bits alone: flags 0x20003 with colour 5 become 0x20005.
        T.flags = (T.flags & ~0x1FFFFu) | c;
    }
    if (changed) {
        if (!set->IsComplex() && !IsNoisePlot(set)) {
            // The scaling is saved before ranging and restored after it, with the units on both
            // sides of the edit as a guide. A change of colour alone skips all this and leaves the
            // axes as they are.
            m_model.SavePaneScaling(pane, newUnits.c_str(), oldUnits.c_str());
            m_model.AutorangePane(pane);
            m_model.RestoreValidScaling(pane);
        } else {
            m_model.AutorangePane(pane);
        }
    }
    Redraw();
    ReleaseGUI();
}

} // namespace tarvex
