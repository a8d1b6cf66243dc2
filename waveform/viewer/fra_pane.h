// The pane of a frequency-response run: its gain trace on a logarithmic
// frequency axis, and the gain crossover, phase margin and gain margin written
// into the pane as centred texts near its top. The margin search itself belongs
// to the engine's frequency-response post-processing, which uses it for its log
// too; the application connects it here once at start-up.
#pragma once

#include <complex>
#include <functional>
#include <string>
#include <vector>

namespace tarvex {

class PlotViewModel;

// What the margin search finds (crossover -1 and margins 0 when not found).
struct BodeMargins {
    double crossoverFrequency = -1.0;
    double phaseMargin = 0.0;
    double gainMargin = 0.0;
    double frequency180 = 0.0;
    bool gainMarginFound = false;
};

using BodeMarginSearch = std::function<void(const std::vector<double>& frequencies,
                                            const std::vector<std::complex<double>>& gains, BodeMargins& result)>;

// The one place the margin search is connected; an empty function leaves the
// margin texts out.
void ConnectBodeMarginSearch(BodeMarginSearch search);
bool BodeMarginSearchConnected();

// "%g" of the value scaled with f, p, n, micro, m, K, Meg, G or T.
std::wstring FormatValueWithSuffix(double value);
// The one or two texts the pane shows for a search result.
std::vector<std::wstring> BodeMarginTexts(const BodeMargins& margins);

// Adds the margin texts to the active pane; nothing when the lists are empty,
// differ in length or no search is connected.
void AnnotateBodeMargins(PlotViewModel& view, const std::vector<double>& frequencies,
                         const std::vector<std::complex<double>>& gains);
// The first name of the list as the active pane's trace, autoranged, with the
// margins of a gain variable, on a logarithmic horizontal axis.
void SetupFraPane(PlotViewModel& view, const std::vector<std::wstring>& names);

} // namespace tarvex
