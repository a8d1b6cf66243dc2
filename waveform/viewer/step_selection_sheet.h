// The sheet that chooses which .step runs a pane shows.
#pragma once

namespace tarvex {

class PlotView;

void ShowSelectSteps(PlotView& view, int pane);

} // namespace tarvex
