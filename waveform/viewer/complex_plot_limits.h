// The sheets a right click on an axis margin of a complex-data pane opens:
// the magnitude (left) or the phase and group delay (right) plotting of the pane.
#pragma once

namespace tarvex {

class PlotView;

void ShowComplexPlotLimits(PlotView& view, int pane, bool rightAxis);

} // namespace tarvex
