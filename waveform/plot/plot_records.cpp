// Copies between a pane and its persisted form.
#include "waveform/plot/plot_records.h"

namespace tarvex {

// Cuts to 31 characters, one less than kPlotUnitChars. substr accepts shorter or empty input, so
// no length check is needed.
std::wstring FitUnitText(std::wstring_view units) {
    return std::wstring(units.substr(0, kPlotUnitChars - 1));
}

// The result owns its copies of traces and lists, so later edits of the pane do not reach it. Bool
// settings widen to int 0 or 1. Layout, cursors and axis units are left out, as is m_eyePeriod,
// which RestorePaneFromState derives again.
PaneState PaneToState(const sPane& pane) {
    PaneState s;
    // Assigning through the base copies all five annotation lists at once; a list added to
    // PaneAnnotations comes along without a change here.
    static_cast<PaneAnnotations&>(s) = pane;
    s.m_savedScaling = pane.m_savedScaling;
    s.m_representation = pane.m_representation;
    s.m_traces = pane.m_traces;
    s.m_yLow = pane.m_yLow;
    s.m_yHigh = pane.m_yHigh;
    s.m_yGrid = pane.m_yGrid;
    s.m_yNdigits = pane.m_yNdigits;
    s.m_xMult = pane.m_xMult;
    s.m_yMult = pane.m_yMult;
    s.m_xNdigits = pane.m_xNdigits;
    s.m_gridStyle = pane.m_gridStyle;
    s.m_pltMag = pane.m_pltMag;
    s.m_pltPhase = pane.m_pltPhase;
    s.m_pltPhaseAlt = pane.m_pltPhaseAlt;
    s.m_pltGroupDelay = pane.m_pltGroupDelay;
    s.m_pltReal = pane.m_pltReal;
    s.m_pltImag = pane.m_pltImag;
    s.m_yLog = pane.m_yLog;
    s.m_largePixels = pane.m_largePixels;
    s.m_xLow = pane.m_xLow;
    s.m_xHigh = pane.m_xHigh;
    s.m_xGrid = pane.m_xGrid;
    s.m_xLog = pane.m_xLog;
    s.m_nEyePeriods = pane.m_nEyePeriods;
    s.m_eyeDiagram = pane.m_eyeDiagram;
    s.m_eyeBaudRate = pane.m_eyeBaudRate;
    s.m_eyeDelay = pane.m_eyeDelay;
    s.m_eyeStart = pane.m_eyeStart;
    s.m_eyeEnd = pane.m_eyeEnd;
    s.m_parametric = pane.m_parametric;
    return s;
}

// Counterpart of PaneToState: a new persisted field has to be added to both. Flags are compared
// with 0 because a settings file may hold other integers.
void RestorePaneFromState(sPane& pane, const PaneState& s) {
    static_cast<PaneAnnotations&>(pane) = s;
    pane.m_parametric = s.m_parametric;
    pane.m_representation = s.m_representation;
    pane.m_pltMag = s.m_pltMag != 0;
    pane.m_pltPhase = s.m_pltPhase != 0;
    pane.m_pltPhaseAlt = s.m_pltPhaseAlt != 0;
    pane.m_pltGroupDelay = s.m_pltGroupDelay != 0;
    pane.m_pltReal = s.m_pltReal != 0;
    pane.m_pltImag = s.m_pltImag != 0;
    pane.m_largePixels = s.m_largePixels != 0;
    pane.m_gridStyle = s.m_gridStyle != 0;
    pane.m_xLow = s.m_xLow;
    pane.m_xHigh = s.m_xHigh;
    pane.m_xGrid = s.m_xGrid;
    pane.m_xLog = s.m_xLog != 0;
    pane.m_nEyePeriods = s.m_nEyePeriods;
    pane.m_eyeDiagram = s.m_eyeDiagram != 0;
    pane.m_eyeBaudRate = s.m_eyeBaudRate;
    pane.m_eyeDelay = s.m_eyeDelay;
    pane.m_eyeStart = s.m_eyeStart;
    pane.m_eyeEnd = s.m_eyeEnd;
    // Derived from the baud rate: 1e6 gives 1e-6. A rate of zero or below gives 0 instead of a
    // division by zero.
    pane.m_eyePeriod = s.m_eyeBaudRate > 0.0 ? 1.0 / s.m_eyeBaudRate : 0.0;
    pane.m_xMult = s.m_xMult;
    pane.m_xNdigits = s.m_xNdigits;
    pane.m_yMult = s.m_yMult;
    pane.m_yNdigits = s.m_yNdigits;
    pane.m_yLow = s.m_yLow;
    pane.m_yHigh = s.m_yHigh;
    pane.m_yGrid = s.m_yGrid;
    pane.m_yLog = s.m_yLog;
    pane.m_savedScaling = s.m_savedScaling;
}

} // namespace tarvex
