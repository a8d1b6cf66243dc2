// Where a pane's data lie: the range of the horizontal axis variable (or of the
// parametric X expression), and the smallest and largest values the traces take
// inside the visible horizontal window, per vertical axis, for real and complex
// data, stepped data with hidden runs, the eye diagram and new points only. The
// pane's phase state (m_phaseLast, m_phaseOffset, radians) restarts at every
// trace and every run.
#pragma once

#include "waveform/plot/plot_records.h"

namespace tarvex {

class CRawSimDataSet;

void RangeHorizontalData(sPane& pane, CRawSimDataSet* set, double& lo, double& hi, bool reset);
void RangeParametricX(sPane& pane, CRawSimDataSet* set, double& lo, double& hi);
// The axis variable's own range, no pane.
void DataAxisRange(CRawSimDataSet* set, double& lo, double& hi);
void MeasureTraceExtents(sPane& pane, CRawSimDataSet* set, PerAxis<double>& lows, PerAxis<double>& highs,
                         bool newPointsOnly);
// Real data, one axis; true when the traces cannot be read.
bool AutorangeAxisFromData(sPane& pane, CRawSimDataSet* set, int axis);
// The smallest positive value the traces of a vertical axis of real data take
// where the extents count them; +inf when none is positive (or the traces
// cannot be read).
double PositiveAxisLow(sPane& pane, CRawSimDataSet* set, int axis);
// The smallest positive value of the horizontal data range, taken as a
// logarithmic axis takes it; +inf when there is none.
double PositiveHorizontalLow(const sPane& pane, CRawSimDataSet* set);
// Re-ranges every vertical axis whose limits are equal or not finite; true on a
// read failure.
bool AutorangeBadAxes(sPane& pane, CRawSimDataSet* set);
// 0 inside the window, -1 before its first limit, 1 beyond its second.
int XWindowSide(const sPane& pane, double x);
int XWindowSideTo(const sPane& pane, double x, double second);
// Phase in degrees, continuous from point to point.
double UnwrappedPhaseDeg(sPane& pane, double im, double re);
inline constexpr double kPhaseDegreesPerRadian = 57.29577951308232;
// What UnwrappedPhaseDeg returns for an angle that takes no new turn from the
// last one, without moving the pane's state: (raw + offset) in degrees.
inline double PhaseDegOnTurn(double raw, double offset) {
    return (raw + offset) * kPhaseDegreesPerRadian;
}
// Loads what the pane's view needs (or, without a view, this pane); true when
// everything is there.
bool ReadPaneTraces(sPane& pane, CRawSimDataSet* set);

} // namespace tarvex
