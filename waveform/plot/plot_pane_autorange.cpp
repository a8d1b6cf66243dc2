// Pane autorange, its repair of empty or constant axes, and remembered scaling.
#include "waveform/plot/plot_pane_autorange.h"

#include "engine/core/string_utils.h"
#include "waveform/data/raw_data_set.h"
#include "waveform/data/wave_units.h"
#include "waveform/plot/plot_axis_assignment.h"
#include "waveform/plot/plot_axis_ticks.h"
#include "waveform/plot/plot_pane_extents.h"
#include "waveform/plot/plot_view_model.h"

#include <algorithm>
#include <cmath>

namespace tarvex {

namespace {

bool HasData(const CRawSimDataSet* set) { return set && set->m_nPoints > 0; }

bool IsNyquistPane(const sPane& pane, const CRawSimDataSet* set) {
    return set && set->IsComplex() && pane.m_representation == 1;
}

// Brings the scale flags in line with the representation, and so runs before limits or ticks are
// worked out. Representations 1 and 2 allow no logarithmic vertical axis; representation 1, the
// Nyquist plot, also forces a linear horizontal axis and shows the magnitude trace alone.
void ComplexFixUps(sPane& pane, const CRawSimDataSet* set) {
    if (!set || !set->IsComplex()) return;
    if (pane.m_representation == 2 || pane.m_representation == 1) {
        pane.m_yLog[0] = pane.m_yLog[1] = 0;
        pane.m_yLogLinearTicks[0] = pane.m_yLogLinearTicks[1] = false;
    }
    if (pane.m_representation == 1) {
        pane.m_xLog = false;
        pane.m_xLogLinearTicks = false;
        pane.m_pltMag = true;
        pane.m_pltPhase = false;
        pane.m_pltGroupDelay = false;
    }
}

// Variable 0 is the axis variable; without a type name for it the unit stays empty.
std::wstring AxisVariableUnits(const CRawSimDataSet* set) {
    if (!set || set->m_nVariables == 0 || !set->m_vars[0].m_type) return L"";
    return FitUnitText(DefaultUnitOfType(set->m_vars[0].m_type));
}

// Equal or empty limits after the measurement made usable.
void RepairMeasuredAxis(sPane& pane, const CRawSimDataSet* set, int a) {
    double& lo = pane.m_yLow[a];
    double& hi = pane.m_yHigh[a];
    if (!std::isfinite(lo)) lo = 0.0;
    if (!std::isfinite(hi)) hi = 0.0;
    const bool linear = pane.m_yLog[a] == 0;
    if (lo == hi) {
        const bool noise = IsNoisePlot(set);
        // Equal positive noise limits keep the measured value as the top and drop the bottom to
        // zero. Noise of exactly zero gets a top of 1e-9 instead.
        if (noise && lo > 0.0) {
            lo = 0.0;
        } else if (noise && lo == 0.0) {
            hi = 1e-9;
            if (linear) return;
        } else {
            // Opens equal limits by a thousandth of the value to either side: 5 becomes 4.995 to
            // 5.005. On a linear axis the distance is at least 0.001, so 0 becomes -0.001 to
            // 0.001.
            double apart = std::fabs(lo * 0.001);
            if (linear && apart < 0.001) apart = 0.001;
            lo -= apart;
            hi += apart;
        }
    }
    // A logarithmic axis needs positive limits. Two zero limits arrive here still equal to zero
    // and become 1e-19 and 0.001.
    if (!linear) {
        if (hi <= 0.0) hi = 0.001;
        if (lo <= 0.0) lo = hi * 1e-16;
    }
}

void HorizontalReset(sPane& pane, CRawSimDataSet* set) {
    RangeHorizontalData(pane, set, pane.m_xLow, pane.m_xHigh, true);
}

// The axes as a set first shows them: its full horizontal range with the units of
// its axis variable, vertical ranges of 0 to 1, and the ticks of both.
void ResetAxes(sPane& pane, CRawSimDataSet* set) {
    HorizontalReset(pane, set);
    pane.m_yLow[0] = pane.m_yLow[1] = 0.0;
    pane.m_yHigh[0] = pane.m_yHigh[1] = 1.0;
    pane.m_xTolerance = 1e-10;
    pane.m_yResolution[0] = pane.m_yResolution[1] = 0.0;
    pane.m_xUnits = AxisVariableUnits(set);
    SetHorizontalTicks(pane, set, true);
    SetVerticalTicks(pane, set);
}

void CopyScaling(const AxisInfo& from, sPane& pane, int a) {
    pane.m_yMult[a] = from.m_mult;
    pane.m_yLog[a] = from.m_log;
    pane.m_yLogLinearTicks[a] = from.m_logLinearTicks;
    pane.m_yNdigits[a] = from.m_ndigits;
    pane.m_yLow[a] = from.m_low;
    pane.m_yHigh[a] = from.m_high;
    pane.m_yGrid[a] = from.m_grid;
}

} // namespace

// Autoranges the pane, and leaves it untouched when the set has no points. The flags decide how
// much of the horizontal axis is redone, while the vertical limits are measured afresh on every
// call. The scale flags and the horizontal range are settled before the measurement, and the ticks
// follow the repair because they work from usable limits.
void RangePane(sPane& pane, CRawSimDataSet* set, int flags) {
    if (!HasData(set)) return;
    ComplexFixUps(pane, set);
    const bool nyquist = IsNyquistPane(pane, set);
    // A Nyquist pane gets its horizontal range anew whatever the flags say, and its horizontal
    // ticks again further down.
    if ((flags & (kRangeHorizontal | kRangeFirstSetup)) != 0 || nyquist) HorizontalReset(pane, set);
    if ((flags & kRangeFirstSetup) != 0) {
        pane.m_eyeDiagram = false;
        if (!set->IsComplex() && set->m_baudRate != 0.0) pane.m_eyeBaudRate = set->m_baudRate;
        // Scale 2 is decibel, used for complex data in representation 0; anything else starts out
        // linear.
        pane.m_yLog[0] = set->IsComplex() && pane.m_representation == 0 ? 2 : 0;
        pane.m_xLog = !nyquist && (set->m_flags & kRawFlagLog) != 0;
        pane.m_yLog[1] = 0;
        pane.m_pltMag = true;
        pane.m_pltPhase = true;
        // Group delay is a phase difference over an interval, and one point has no interval.
        if (set->m_nPoints == 1) pane.m_pltGroupDelay = false;
        ResetAxes(pane, set);
    }
    if ((flags & kRangeHorizontalMinimum) != 0) {
        HorizontalReset(pane, set);
        // A range of zero width is opened in the direction the data run: 5 to 5 becomes 5 to 5.01,
        // or 5 to 4.99 for a descending axis.
        if (pane.m_xLow == pane.m_xHigh) pane.m_xHigh += IsAxisForward(set) ? 0.01 : -0.01;
        SetHorizontalTicks(pane, set, true);
    }
    // Must come before the measurement and the repair loop, which rely on the traces' axes and on
    // m_nYaxes.
    AssignTracesToAxes(pane, set);
    pane.m_yLow.fill(0.0);
    pane.m_yHigh.fill(0.0);
    MeasureTraceExtents(pane, set, pane.m_yLow, pane.m_yHigh, false);
    for (int a = 0; a < std::min(pane.m_nYaxes, 2); ++a)
        RepairMeasuredAxis(pane, set, a);
    if ((flags & kRangeHorizontal) != 0) {
        SetHorizontalTicks(pane, set, true);
        SetVerticalTicks(pane, set);
    } else {
        SetVerticalTicks(pane, set);
        if (nyquist) SetHorizontalTicks(pane, set, true);
    }
    // Stores the finished limits and ticks, so that a later RecallPaneScaling brings back what is
    // shown now.
    RememberPaneScaling(pane, set);
}

// Autoranges a single vertical axis. The measurement and the tick choice work on the whole pane,
// so the limits and grids of the other axes are copied first and put back afterwards; without
// that, a manual zoom on a neighbouring axis would be lost.
void RangeVerticalAxis(sPane& pane, int axis, CRawSimDataSet* set) {
    if (!HasData(set) || axis < 0 || axis >= kPlotMaxYAxes) return;
    ComplexFixUps(pane, set);
    const PerAxis<double> low = pane.m_yLow, high = pane.m_yHigh, grid = pane.m_yGrid;
    MeasureTraceExtents(pane, set, pane.m_yLow, pane.m_yHigh, false);
    RepairMeasuredAxis(pane, set, axis);
    SetVerticalTicks(pane, set);
    for (int a = 0; a < kPlotMaxYAxes; ++a) {
        if (a == axis) continue;
        pane.m_yLow[a] = low[a];
        pane.m_yHigh[a] = high[a];
        pane.m_yGrid[a] = grid[a];
    }
    RememberPaneScaling(pane, set);
}

// Unlike RangePane this measures no vertical extents: the axes take the scaling remembered for
// their units. For complex data nothing is remembered, so the vertical limits stay as they stand.
void RangeAdoptedPane(sPane& pane, CRawSimDataSet* set, int flags) {
    if (!HasData(set)) return;
    ComplexFixUps(pane, set);
    if ((flags & (kRangeHorizontal | kRangeFirstSetup)) != 0 || IsNyquistPane(pane, set)) HorizontalReset(pane, set);
    if ((flags & kRangeHorizontalMinimum) != 0) {
        HorizontalReset(pane, set);
        if (pane.m_xLow == pane.m_xHigh) {
            // The limits are equal at this point, so the direction starts out upward; the reverse
            // flag turns it only when the forward flag is not set.
            bool upward = pane.m_xLow <= pane.m_xHigh;
            if ((set->m_flags & kRawFlagForward) != 0)
                upward = true;
            else if ((set->m_flags & kRawFlagReverse) != 0)
                upward = false;
            pane.m_xHigh += upward ? 0.01 : -0.01;
        }
        SetHorizontalTicks(pane, set, true);
    }
    // Units must be assigned to the axes first, since the recall looks scalings up by unit.
    AssignTracesToAxes(pane, set);
    RecallPaneScaling(pane, set);
}

void InitPane(sPane& pane, CRawSimDataSet* set, PlotViewModel* view) {
    // Replaces the whole pane, traces and remembered scaling included, so the view pointer has to
    // be set again after it. With a null set the pane keeps its default values.
    pane = sPane{};
    pane.m_view = view;
    if (!set) return;
    if (set->IsComplex()) {
        pane.m_representation = 0;
        pane.m_xLog = true;
        pane.m_yLog[0] = 2;
        pane.m_yLog[1] = 0;
        pane.m_pltMag = true;
        // The spectrum of a transform shows its phase through the alternative flag, leaving
        // m_pltPhase off.
        if (set->m_plotname && EqualsNoCase(set->m_plotname, L"FFT of time domain data"))
            pane.m_pltPhaseAlt = true;
        else
            pane.m_pltPhase = true;
        pane.m_pltGroupDelay = false;
        pane.m_eyeDiagram = false;
    } else {
        pane.m_xLog = false;
        pane.m_yLog[0] = pane.m_yLog[1] = 0;
        pane.m_pltMag = pane.m_pltPhase = pane.m_pltGroupDelay = false;
        pane.m_eyeDiagram = set->m_baudRate != 0.0;
    }
    // The flags of the data override the defaults chosen above, and linear wins when both are set.
    // This precedes ResetAxes so that the ticks are made for the final scale.
    if ((set->m_flags & kRawFlagLog) != 0) pane.m_xLog = true;
    if ((set->m_flags & kRawFlagLinear) != 0) pane.m_xLog = false;
    ResetAxes(pane, set);
    pane.m_eyeDelay = set->m_eyeDelay;
    pane.m_eyeBaudRate = set->m_baudRate;
    pane.m_gridStyle = false;
}

// Keeps one slot per vertical axis, labelled with its unit, for real data only. Slots past the
// axes in use are cleared, so the scaling of an axis that has gone is not brought back.
void RememberPaneScaling(sPane& pane, CRawSimDataSet* set) {
    if (!HasData(set) || set->IsComplex()) return;
    for (int k = 0; k < kPlotMaxYAxes; ++k) {
        AxisInfo& info = pane.m_savedScaling[k];
        if (k >= pane.m_nYaxes) {
            info = AxisInfo{};
            continue;
        }
        info.m_units = pane.m_yUnits[k];
        info.m_mult = pane.m_yMult[k];
        info.m_log = pane.m_yLog[k];
        info.m_logLinearTicks = pane.m_yLogLinearTicks[k];
        info.m_ndigits = pane.m_yNdigits[k];
        info.m_low = pane.m_yLow[k];
        info.m_high = pane.m_yHigh[k];
        info.m_grid = pane.m_yGrid[k];
    }
}

void RecallPaneScaling(sPane& pane, CRawSimDataSet* set) {
    if (!HasData(set) || set->IsComplex()) return;
    // Matches by unit and not by index: if volts move from axis 0 to axis 1, their limits move
    // along. The first slot with the unit wins, and an axis without a match keeps its present
    // scaling.
    for (int a = 0; a < pane.m_nYaxes; ++a)
        for (const AxisInfo& info : pane.m_savedScaling)
            if (EqualsNoCaseSV(info.m_units, pane.m_yUnits[a])) {
                CopyScaling(info, pane, a);
                break;
            }
}

// Takes a snapshot of the vertical scaling together with up to two units whose axes are meant to
// change; a null unit is stored as empty text.
void FormerPaneScaling::Save(const sPane& pane, const wchar_t* units1, const wchar_t* units2) {
    m_affectedUnits1 = units1 ? units1 : L"";
    m_affectedUnits2 = units2 ? units2 : L"";
    m_formerNYaxes = pane.m_nYaxes;
    for (int a = 0; a < kPlotMaxYAxes; ++a) {
        m_formerYlow[a] = pane.m_yLow[a];
        m_formerYhigh[a] = pane.m_yHigh[a];
        m_formerYmult[a] = pane.m_yMult[a];
        m_formerYgrid[a] = pane.m_yGrid[a];
        m_formerNdigitsY[a] = pane.m_yNdigits[a];
        m_LogformerY[a] = pane.m_yLog[a];
        m_formerYUnitAbbrev[a] = pane.m_yUnits[a];
    }
}

void FormerPaneScaling::RestoreValid(sPane& pane) const {
    if (m_formerNYaxes == 0) return;
    for (int a = 0; a < pane.m_nYaxes; ++a) {
        const std::wstring& units = pane.m_yUnits[a];
        // Axes with an affected unit keep their new scaling; the others get their former one back.
        if (EqualsNoCaseSV(units, m_affectedUnits1) || EqualsNoCaseSV(units, m_affectedUnits2)) continue;
        // There is no early exit, so when several former axes share the unit the last one decides,
        // whereas RecallPaneScaling takes the first.
        for (int k = 0; k < m_formerNYaxes; ++k) {
            if (!EqualsNoCaseSV(units, m_formerYUnitAbbrev[k])) continue;
            pane.m_yLow[a] = m_formerYlow[k];
            pane.m_yHigh[a] = m_formerYhigh[k];
            pane.m_yGrid[a] = m_formerYgrid[k];
            pane.m_yMult[a] = m_formerYmult[k];
            pane.m_yNdigits[a] = m_formerNdigitsY[k];
            pane.m_yLog[a] = m_LogformerY[k];
        }
    }
}

} // namespace tarvex
