#include "waveform/viewer/complex_plot_limits.h"

#include "waveform/viewer/plot_view.h"

namespace tarvex {

void ShowComplexPlotLimits(PlotView& view, int pane, bool rightAxis) {
    (void)pane;
    if (view.setStatusBar)
        view.setStatusBar(rightAxis ? L"The phase plotting sheet is not built yet."
                                    : L"The magnitude plotting sheet is not built yet.");
}

} // namespace tarvex
