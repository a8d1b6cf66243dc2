// Axis assignment by unit, the unit order and side order of the axes, and adding
// and removing traces by text.
#include "waveform/plot/plot_axis_assignment.h"

#include "engine/core/string_utils.h"
#include "waveform/data/raw_data_set.h"
#include "waveform/data/wave_expr_records.h"
#include "waveform/data/wave_units.h"
#include "waveform/plot/plot_axis_ticks.h"
#include "waveform/plot/plot_trace_colors.h"
#include "waveform/plot/plot_view_model.h"

#include <algorithm>

namespace tarvex {

namespace {

// Works out which vertical axis each trace of a pane belongs to by compiling the trace texts and
// comparing their units. AssignTracesToAxes is the entry point: real data go through a collection
// of distinct units, a sort, a lookup of each trace's axis and a reordering of the traces, while
// complex data take fixed axes from the pane's representation. The results are written into the
// sPane itself, so adding or removing a trace leaves the axes as they were until the assignment
// runs again.
constexpr const wchar_t* kBrokenUnit = L"??";

// An empty result means either no unit or a failed compile, and `ok` tells the two apart. The
// compile call reports success by an empty text.
std::wstring CompiledRealUnits(CRawSimDataSet* set, const std::wstring& text, bool& ok) {
    WaveRealExpr record;
    ok = CompileRealWaveExpr(&record, text.c_str(), set, IsUnsteppedTransient(set), IsNoisePlot(set), true).empty();
    return ok ? AxisUnitText(record.units) : std::wstring();
}

// A failed compile and an expression without a unit both give an empty string, so CommonTraceUnits
// treats a broken trace as one without a unit.
std::wstring CompiledComplexUnits(CRawSimDataSet* set, const std::wstring& text) {
    WaveCplxExpr record;
    if (!CompileCplxWaveExpr(&record, text.c_str(), set, true).empty()) return L"";
    return AxisUnitText(record.units);
}

void AssignComplexAxes(sPane& pane, CRawSimDataSet* set) {
    const bool any = !pane.m_traces.empty();
    switch (pane.m_representation) {
    case 0:
        pane.m_nYaxes = any ? 2 : 0;
        // On axis 0 the setting 2 means decibels; a linear axis shows the common unit of the
        // traces, and a logarithmic one shows none.
        if (pane.m_yLog[0] == 2)
            pane.m_yUnits[0] = L"dB";
        else
            pane.m_yUnits[0] = pane.m_yLog[0] == 0 ? CommonTraceUnits(pane, set) : L"";
        pane.m_yUnits[1] = pane.m_pltGroupDelay ? L"s " : L"\u00B0";
        break;
    case 1: {
        pane.m_nYaxes = any ? 1 : 0;
        pane.m_yUnits[1].clear();
        const std::wstring common = CommonTraceUnits(pane, set);
        pane.m_xUnits = common;
        pane.m_yUnits[0] = FitUnitText(L"i" + common);
        break;
    }
    case 2: {
        pane.m_nYaxes = any ? 2 : 0;
        const std::wstring common = CommonTraceUnits(pane, set);
        // Without a common unit the two texts start from r and i, so the axes can still be told
        // apart.
        pane.m_yUnits[0] = common.empty() ? L"r" : common;
        pane.m_yUnits[1] = FitUnitText(L"i" + common);
        break;
    }
    default: break;
    }
}

void AssignRealAxes(sPane& pane, CRawSimDataSet* set) {
    for (std::wstring& u : pane.m_yUnits)
        u.clear();
    pane.m_nYaxes = 0;
    bool overflow = false;
    for (sTrace& trace : pane.m_traces) {
        bool ok = false;
        trace.units = CompiledRealUnits(set, trace.Text(), ok);
        if (!ok) trace.units = kBrokenUnit;
        const auto used = pane.m_yUnits.begin() + pane.m_nYaxes;
        // A unit seen before adds no axis. The search ends at the slots filled so far, because the
        // cleared slots behind them would match a trace whose unit is empty.
        if (std::find(pane.m_yUnits.begin(), used, trace.units) != used) continue;
        if (pane.m_nYaxes < kPlotMaxYAxes)
            pane.m_yUnits[pane.m_nYaxes++] = trace.units;
        else
            overflow = true;
    }
    if (overflow) {
        pane.m_yUnits[kPlotMaxYAxes - 1] = kBrokenUnit;
        for (sTrace& trace : pane.m_traces)
            if (std::find(pane.m_yUnits.begin(), pane.m_yUnits.end(), trace.units) == pane.m_yUnits.end())
                trace.units = kBrokenUnit;
    }
    // Sorting moves unit texts between slots, so axis numbers can be looked up only after it.
    SortAxisUnits(pane);
    for (sTrace& trace : pane.m_traces) {
        const auto used = pane.m_yUnits.begin() + pane.m_nYaxes;
        trace.axis = static_cast<std::int32_t>(std::find(pane.m_yUnits.begin(), used, trace.units) -
                                               pane.m_yUnits.begin());
    }
    const int n = pane.m_nYaxes;
    // Traces take the left-to-right order of their axes, and the stable sort keeps those on one
    // axis in their former order. Trace positions can change here, so an index taken before the
    // assignment may name another trace afterwards.
    std::stable_sort(pane.m_traces.begin(), pane.m_traces.end(), [n](const sTrace& a, const sTrace& b) {
        return AxisSideOrder(a.axis, n) < AxisSideOrder(b.axis, n);
    });
}

} // namespace

bool IsUnsteppedTransient(const CRawSimDataSet* set) {
    return set && !set->IsStepped() && set->m_plotname && std::wstring_view(set->m_plotname) == kTransientPlotName;
}

bool IsNoisePlot(const CRawSimDataSet* set) {
    return set && set->m_plotname && std::wstring_view(set->m_plotname) == kNoisePlotName;
}

std::wstring AxisUnitText(std::wstring_view bracketed) {
    std::wstring text = UnitDisplayText(bracketed);
    if (text == L"V*A" || text == L"A*V") text = L"W";
    const std::wstring root = L"/Hz^0.5";
    // The size test is strict, so a text that consists of the root suffix alone is left as it is.
    if (text.size() > root.size() && text.compare(text.size() - root.size(), root.size(), root) == 0)
        text.replace(text.size() - root.size(), root.size(), L"/Hz\u00BD");
    return FitUnitText(text);
}

int AxisUnitRank(std::wstring_view units) {
    static const wchar_t* const kOrder[] = {L"V", L"A", L"W", L"J", L"ohm", L"V/Hz\u00BD", L"A/Hz\u00BD"};
    for (int k = 0; k < 7; ++k)
        if (units == kOrder[k]) return k + 1;
    return 99;
}

void SortAxisUnits(sPane& pane) {
    const int n = pane.m_nYaxes;
    auto swapped = [](const std::wstring& a, const std::wstring& b) {
        const int ra = AxisUnitRank(a), rb = AxisUnitRank(b);
        if (ra != 99 || rb != 99) return ra > rb;
        if (a == kBrokenUnit || b == kBrokenUnit) return a == kBrokenUnit && b != kBrokenUnit;
        return a.size() > b.size() || (a.size() == b.size() && a > b);
    };
    for (int pass = 0; pass + 1 < n; ++pass)
        for (int k = 0; k + 1 < n; ++k)
            if (swapped(pane.m_yUnits[k], pane.m_yUnits[k + 1])) std::swap(pane.m_yUnits[k], pane.m_yUnits[k + 1]);
}

// For n = 4 the axes 0, 1, 2, 3 get positions 1, 2, 0, 3, so the pane reads 2, 0, 1, 3 from left
// to right. For n = 3 it reads 2, 0, 1, the odd axis out going to the left.
int AxisSideOrder(int a, int n) {
    const int h = n / 2;
    if (n % 2 != 0) return a % 2 != 0 ? h + (a + 1) / 2 : (n - 1 - a) / 2;
    return a % 2 != 0 ? h + (a - 1) / 2 : h - a / 2 - 1;
}

// Without a set or without points the earlier axes stay, and just the tick flags below are
// refreshed from the current limits and ticks.
void AssignTracesToAxes(sPane& pane, CRawSimDataSet* set) {
    if (set && set->m_nPoints > 0) {
        pane.m_flagsUsed = set->m_flags;
        for (const sTrace& trace : pane.m_traces)
            pane.m_flagsUsed |= trace.flags;
        pane.m_nTracesAssigned = pane.TraceCount();
        if (set->IsComplex())
            AssignComplexAxes(pane, set);
        else
            AssignRealAxes(pane, set);
    }
    for (int a = 0; a < pane.m_nYaxes; ++a)
        pane.m_yLogLinearTicks[a] =
            pane.m_yLog[a] != 0 && HasLinearLogTicks(pane.m_yLow[a], pane.m_yHigh[a], pane.m_yGrid[a]);
    pane.m_xLogLinearTicks = pane.m_xLog && HasLinearLogTicks(pane.m_xLow, pane.m_xHigh, pane.m_xGrid);
}

// The axis asked about is passed through m_curYaxis, so callers set that field first. Real data
// show each axis; complex data have two at most, switched by the pane's plot flags.
bool IsAxisDisplayed(const sPane& pane, bool isComplex) {
    const int a = pane.m_curYaxis;
    if (!isComplex) return true;
    if (a > 1) return false;
    switch (pane.m_representation) {
    case 2: return a == 0 ? pane.m_pltReal : pane.m_pltImag;
    case 1: return a == 0;
    case 0: return a == 0 ? pane.m_pltMag : (pane.m_pltPhase || pane.m_pltGroupDelay);
    default: return false;
    }
}

// Units are compared without regard to case and the spelling of the first trace is returned. A
// pane without traces gives an empty text.
std::wstring CommonTraceUnits(const sPane& pane, CRawSimDataSet* set) {
    std::wstring out;
    for (std::size_t k = 0; k < pane.m_traces.size(); ++k) {
        const std::wstring units = CompiledComplexUnits(set, pane.m_traces[k].Text());
        if (k == 0)
            out = units;
        else if (!EqualsNoCaseSV(units, out))
            return L"";
    }
    return out;
}

sTrace* AddTraceToPane(sPane& pane, CRawSimDataSet* set, const wchar_t* text) {
    if (!set && pane.m_view) set = pane.m_view->DataSet();
    if (!set || !text || !text[0]) return nullptr;
    for (sTrace& trace : pane.m_traces) {
        const std::wstring& label = trace.name.empty() ? trace.expression : trace.name;
        if (EqualsNoCase(label.c_str(), text)) return &trace;
    }
    return AppendTraceToPane(pane, set, text);
}

sTrace* AppendTraceToPane(sPane& pane, CRawSimDataSet* set, const wchar_t* text) {
    if (!set && pane.m_view) set = pane.m_view->DataSet();
    if (!set || !text || !text[0]) return nullptr;
    const std::uint32_t colour = pane.m_view ? FindPreviouslyUsedColor(pane.m_view->Panes(), text) : 0;
    sTrace trace;
    // Variable 0 is the horizontal one and is skipped; a text naming it goes on to the expression
    // compile below. Names are tried first, so a plain variable needs no compile.
    for (std::uint32_t k = 1; k < set->m_nVariables; ++k) {
        const wchar_t* name = set->m_vars[k].m_name;
        if (name && EqualsNoCase(name, text)) {
            trace.var = k;
            trace.name = name;
            // The variable's own values of the masked bits are not passed on to the trace; the
            // colour found for this label is merged in afterwards.
            trace.flags = (set->m_vars[k].m_flags & ~(kTraceOwnBits | kVarLoadRequest)) | colour;
            pane.m_traces.push_back(std::move(trace));
            return &pane.m_traces.back();
        }
    }
    if (set->IsComplex()) {
        WaveCplxExpr record;
        if (!CompileCplxWaveExpr(&record, text, set, true).empty()) return nullptr;
        trace.flags = colour;
    } else {
        WaveRealExpr record;
        if (!CompileRealWaveExpr(&record, text, set, IsUnsteppedTransient(set), IsNoisePlot(set), true).empty())
            return nullptr;
        trace.flags = GuessExprQuantityType(&record) | colour;
    }
    trace.expression = text;
    pane.m_traces.push_back(std::move(trace));
    return &pane.m_traces.back();
}

// Cursors refer to traces by index and must follow the shift. When trace 2 goes, a cursor on 3
// moves to 2, one on 2 loses state bits 1 and 16 and so counts as unattached, and one on 1 stays.
void RemoveTraceFromPane(sPane& pane, int index) {
    if (index < 0 || index >= pane.TraceCount()) return;
    for (sCursor& cursor : pane.m_cursors) {
        if ((cursor.m_state & 1) == 0) continue;
        if (cursor.m_trace == index)
            cursor.m_state &= ~17u;
        else if (cursor.m_trace > index)
            --cursor.m_trace;
    }
    pane.m_traces.erase(pane.m_traces.begin() + index);
}

void FreePaneTraces(sPane& pane) { pane.m_traces.clear(); }

bool IsPlotableText(CRawSimDataSet* set, const wchar_t* text) {
    return set && text && IsExpressionPlotable(set, text);
}

std::wstring FindTraceUnits(CRawSimDataSet* set, const wchar_t* text) {
    if (!set || set->IsComplex() || !text) return L"";
    bool ok = false;
    return CompiledRealUnits(set, text, ok);
}

} // namespace tarvex
