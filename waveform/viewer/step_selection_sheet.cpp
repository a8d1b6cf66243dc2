/*
 * Answers a request to choose steps with a status message; no sheet opens.
 */
#include "waveform/viewer/step_selection_sheet.h"

#include "waveform/viewer/plot_view.h"

namespace tarvex {

void ShowSelectSteps(PlotView& view, int pane) {
    (void)pane;
    if (view.setStatusBar) view.setStatusBar(L"The step selection sheet is not built yet.");
}

} // namespace tarvex
