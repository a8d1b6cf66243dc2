// The pane of a frequency-response run: its gain trace on a logarithmic
// frequency axis, and the gain crossover, phase margin and gain margin written
// into the pane as centred texts near its top. The margin search is the one the
// engine's frequency-response post-processing logs its margins with.
#pragma once

#include "engine/output/bode_margins.h"

#include <complex>
#include <string>
#include <vector>

namespace tarvex {

class InterfaceVars;
class PlotViewModel;

// The one or two texts the pane shows for a search result.
std::vector<std::wstring> BodeMarginTexts(const BodeMargins& margins, const InterfaceVars* settings = nullptr);

// Adds the margin texts to the active pane; nothing when the lists are empty or
// differ in length.
void AnnotateBodeMargins(PlotViewModel& view, const std::vector<double>& frequencies,
                         const std::vector<std::complex<double>>& gains);
// The first name of the list as the active pane's trace, autoranged, with the
// margins of a gain variable, on a logarithmic horizontal axis.
void SetupFraPane(PlotViewModel& view, const std::vector<std::wstring>& names);

} // namespace tarvex
