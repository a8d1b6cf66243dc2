// What the axis-limit sheets show of a pane's axes: the texts of a pair of
// limits by the axis's scale, the shortest scientific text of a value on a
// logarithmic axis, where a logarithmic axis starts, and which of a pane's
// stacked vertical axes has its label band under a point of the margin.
#pragma once

#include "waveform/plot/plot_records.h"

#include <string>

namespace tarvex {

class CRawSimDataSet;
class InterfaceVars;

// What a sheet's tick field shows where a tick spacing means nothing (a
// logarithmic axis over more than a decade).
inline constexpr wchar_t kNotApplicable[] = L"-- N/A --";
// A value as the sheets' fields show it: engineering notation with the unit,
// in the data set's number settings.
std::wstring EngText(const CRawSimDataSet* set, const std::wstring& unit, double value);

// The axis whose band holds x among the left (even) or right (odd) axes,
// stacked outwards from the plot area; the outermost examined when no band
// holds x; 0 without such an axis.
int LeftAxisAtX(const sPane& pane, double x);
int RightAxisAtX(const sPane& pane, double x);

// "%.1e", "%.2e" or "%.3e" of the value, the first that reads back within a
// relative 1e-6, with one exponent zero dropped (1.0e+5); the decimals used.
int FormatShortestSci(std::wstring& field, double value);
// Both limits in scientific notation with the same number of decimals.
void FormatLogLimitPair(std::wstring& low, std::wstring& high, double lo, double hi);
// Scale 0 linear, 1 logarithmic, 2 decibel (the limits are magnitudes, shown
// in dB); any other scale leaves the fields as they are.
void FormatAxisLimitFields(const InterfaceVars* settings, int scale, const std::wstring& unit, std::wstring& min,
                           std::wstring& max, double low, double high);

// The lower limit a sheet starts a logarithmic axis from: `low` when it is
// positive; else the smallest positive value the data show there
// (`positiveDataLow`, +inf for none), but no more than six decades below the
// upper limit `high`, as a decibel magnitude starts, so that the limit reads
// with a prefix and the data fill the axis. ChooseLogLimits then makes decades
// of it.
double LogAxisStart(double low, double high, double positiveDataLow);

// A baud rate as the eye-diagram sheet shows it: "%g" of the value scaled to
// its SI letter ("1G", "2.5Meg", "500m"), 0 the empty text; the letter u or the
// micro sign by the settings.
std::wstring FormatSIValue(const InterfaceVars* settings, double value);

// The values of an eye diagram and the first-time and last-time of the data.
struct EyeDiagramValues {
    double baudRate = 0.0, delay = 0.0, start = 0.0, end = 0.0;
    int eyes = 2;
};
// The first check the values fail, as its message; empty when all pass.
std::wstring EyeDiagramCheck(const EyeDiagramValues& v, double startMin, double endMax);

} // namespace tarvex
