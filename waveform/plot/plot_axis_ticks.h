// Axis scaling of a pane: tick spacings of about a tenth of the span with limits
// widened to whole ticks, logarithmic and decibel limits, the alignment of the
// first two vertical axes when the grid shows, the prefix letter and decimals of
// the tick labels, their texts and extents, and the mapping between data values
// and view coordinates. A decibel axis keeps its limits as magnitudes and its
// tick in decibels; a logarithmic axis keeps values, its tick 0 with decade ticks.
#pragma once

#include "waveform/plot/plot_records.h"

#include <string>
#include <vector>

namespace tarvex {

class CRawSimDataSet;
class InterfaceVars;
class PlotTextMeasurer;

// The settings of the set (prefix letters), null without a set.
const InterfaceVars* PlotSettingsOf(const CRawSimDataSet* set);

// lo < hi widened to whole multiples of the chosen tick; equal limits unchanged.
void ChooseTickSpacing(double& lo, double& hi, double& tick);
// True when linear ticks were chosen (tick written), false for whole decades.
bool ChooseLogLimits(double& lo, double& hi, double& tick, bool forceDecades);
// Limits as magnitudes, the tick in decibels.
void ChooseDecibelTicks(double& lo, double& hi, double& tick);
bool IsShortLogSpan(double a, double b);
// Whether a logarithmic axis from a to b is labelled in linear steps of tick: a
// short span with a tick to step by. Limits forced to whole decades keep no tick
// and so keep their decade labels however short they are.
bool HasLinearLogTicks(double a, double b, double tick);

void SetHorizontalTicks(sPane& pane, CRawSimDataSet* set, bool clamp);
void SetVerticalTicks(sPane& pane, CRawSimDataSet* set);

// The digits after the decimal point that the labels from the smaller limit to
// the larger one in steps of tick need; values below snap · tick count as 0.
int AxisLabelDecimals(const InterfaceVars* settings, double lo, double hi, double tick, wchar_t prefix,
                      double snap);

// One tick label: the value it stands for, its text and the value the text
// reads back to (where the view places it).
struct AxisTickLabel {
    double value = 0.0;
    std::wstring text;
    double placedAt = 0.0;
};
// The labels of the horizontal axis (axis -1) or of vertical axis `axis` within
// its limits: linear ticks, decibel values of axis 0, or decades.
std::vector<AxisTickLabel> AxisTickLabels(const sPane& pane, const CRawSimDataSet* set, int axis);

// Decimals of every axis and the extents of the tick and trace labels.
void MeasureAxisLabels(sPane& pane, CRawSimDataSet* set, const PlotTextMeasurer& measurer);

// The mapping for a plot area: prefix and linear-tick flags of the horizontal
// axis, scales, offsets and tolerances (set before traces or cursors are drawn).
void SetPaneMapping(sPane& pane, const CRawSimDataSet* set, const PlotRect& plotRect);
double XValueToPixel(const sPane& pane, double x);
double XPixelToValue(const sPane& pane, double px);
double YValueToPixel(const sPane& pane, double y); // on m_curYaxis
double YValueToPixelOnAxis(const sPane& pane, int axis, double y);
double YPixelToValue(const sPane& pane, double py);
double YPixelToValueOnAxis(const sPane& pane, int axis, double py);
// An eye diagram's abscissa of time t: |t| less the delay, moved back by whole
// windows (periods times their count) while beyond the right limit; the traces,
// the cursors and the mouse fold time through this one rule.
double FoldEyeTime(const sPane& pane, double t);

} // namespace tarvex
