// Traces of a pane and their vertical axes: real data get one axis per distinct
// unit (at most 16, the last collecting "??"), placed alternately left and right
// in a fixed order of units; complex data get the axes of their representation.
// Adding a trace by text reuses a trace of the same text, takes the colour its
// label had before, and refuses a text the data cannot plot.
#pragma once

#include "waveform/plot/plot_records.h"

#include <string>
#include <string_view>

namespace tarvex {

class CRawSimDataSet;

void AssignTracesToAxes(sPane& pane, CRawSimDataSet* set);
// Whether vertical axis m_curYaxis is shown.
bool IsAxisDisplayed(const sPane& pane, bool isComplex);
// The trace of that text, existing or new (valid until the traces change); null
// when it cannot be plotted. A null set means the set of the pane's view.
sTrace* AddTraceToPane(sPane& pane, CRawSimDataSet* set, const wchar_t* text);
// A new trace of that text at the end of the pane even when one of that text is
// there already (a dropped label); null when it cannot be plotted.
sTrace* AppendTraceToPane(sPane& pane, CRawSimDataSet* set, const wchar_t* text);
void RemoveTraceFromPane(sPane& pane, int index);
void FreePaneTraces(sPane& pane);
// The unit all traces of a complex-data pane share; empty when they differ.
std::wstring CommonTraceUnits(const sPane& pane, CRawSimDataSet* set);
void SortAxisUnits(sPane& pane);
// Left-to-right position of axis a among n: even axes left, odd ones right,
// axis 0 the innermost left one.
int AxisSideOrder(int a, int n);
// Rank of a unit in the axis order ("V" 1 ... "A/Hz½" 7, others 99).
int AxisUnitRank(std::wstring_view units);

// The text compiles against the set (false without a set).
bool IsPlotableText(CRawSimDataSet* set, const wchar_t* text);
// The display unit of a real-data expression; empty when it has none, does not
// compile, or the data are complex.
std::wstring FindTraceUnits(CRawSimDataSet* set, const wchar_t* text);
// A normalised unit text ("[V][A]") as an axis names it ("W").
std::wstring AxisUnitText(std::wstring_view bracketed);
// The plot is an unstepped transient (times by magnitude) / noise densities.
bool IsUnsteppedTransient(const CRawSimDataSet* set);
bool IsNoisePlot(const CRawSimDataSet* set);

} // namespace tarvex
