/*
 * Turns axis limits into the texts the sheets show and finds which stacked axis lies under a point
 * of the margin. The scale selects the notation: engineering text for linear and decibel limits, a
 * matched pair of scientific texts for logarithmic ones. The functions keep no state between
 * calls.
 */
#include "waveform/plot/plot_limit_fields.h"

#include "frontend/base/numbers.h"
#include "waveform/plot/plot_axis_ticks.h"
#include "waveform/data/wave_number_format.h"

#include <cmath>
#include <cstdio>
#include <cwchar>

namespace tarvex {

std::wstring EngText(const CRawSimDataSet* set, const std::wstring& unit, double value) {
    wchar_t out[64];
    return FormatEngNumber(PlotSettingsOf(set), unit.c_str(), out, 0, -1, value);
}

// With a high of 10 the floor is 1e-5: data down to 1e-3 start the axis at 1e-3, data down to 1e-9
// start it at 1e-5. An infinite positiveDataLow fails the first comparison and also gives the
// floor. Without a positive high, low is returned unchanged.
double LogAxisStart(double low, double high, double positiveDataLow) {
    if (low > 0.0) return low;
    if (!(high > 0.0)) return low;
    const double deepest = high * 1e-6;
    return positiveDataLow < high && positiveDataLow > deepest ? positiveDataLow : deepest;
}

namespace {

double BandWidth(const PlotSize& label) { return label.width + 0.5 * label.height + 4.0; }

// Walks the bands of the axes first, first + 2, ... outwards by `direction`
// from the edge of the plot area.
int AxisBandAt(const sPane& pane, int first, double edge, int direction, double x) {
    // With the left edge at 60 and bands 40 wide, axis 0 covers 20 to 60 and axis 2 covers -20 to
    // 20. A point on the shared border goes to the inner axis, which is tested first.
    int outermost = first;
    for (int k = first; k < pane.m_nYaxes && k < kPlotMaxYAxes; k += 2) {
        const double next = edge + direction * BandWidth(pane.m_yLabelSize[static_cast<std::size_t>(k)]);
        const double lo = std::fmin(edge, next), hi = std::fmax(edge, next);
        if (lo <= x && x <= hi) return k;
        outermost = k;
        edge = next;
    }
    return outermost;
}

std::wstring Sci(int decimals, double value) {
    wchar_t format[16];
    std::swprintf(format, 16, L"%%.%de", decimals);
    wchar_t text[64];
    std::swprintf(text, 64, format, value);
    return text;
}

bool ReadsBack(const std::wstring& text, double value) {
    const double r = ParseSINumber(text.c_str(), false);
    // Written as a negated comparison so that zero passes: 0 / 0 is NaN, which is not greater than
    // the tolerance.
    return !(std::fabs(r - value) / std::fmax(std::fabs(r), std::fabs(value)) > 1e-6);
}

} // namespace

int LeftAxisAtX(const sPane& pane, double x) {
    if (pane.m_nYaxes < 1) return 0;
    return AxisBandAt(pane, 0, pane.m_plotRect.Left(), -1, x);
}

int RightAxisAtX(const sPane& pane, double x) {
    if (pane.m_nYaxes < 2) return 0;
    return AxisBandAt(pane, 1, pane.m_plotRect.Right(), 1, x);
}

int FormatShortestSci(std::wstring& field, double value) {
    // For 1230 the text 1.2e+03 reads back as 1200 and fails, 1.23e+03 passes, and the field
    // becomes 1.23e+3. At three decimals the text is kept whether it reads back or not.
    int decimals = 1;
    field = Sci(decimals, value);
    while (decimals < 3 && !ReadsBack(field, value))
        field = Sci(++decimals, value);
    std::size_t zero = field.find(L"+0");
    if (zero == std::wstring::npos) zero = field.find(L"-0");
    if (zero != std::wstring::npos) field.erase(zero + 1, 1);
    return decimals;
}

void FormatLogLimitPair(std::wstring& low, std::wstring& high, double lo, double hi) {
    const int d1 = FormatShortestSci(low, lo);
    const int d2 = FormatShortestSci(high, hi);
    // Equal counts keep the shortened exponents. Otherwise both texts are made anew with the
    // larger count and keep the full exponent: 1000 and 1230 give 1.00e+03 and 1.23e+03.
    if (d1 == d2) return;
    const int n = d1 > d2 ? d1 : d2;
    low = Sci(n, lo);
    high = Sci(n, hi);
}

void FormatAxisLimitFields(const InterfaceVars* settings, int scale, const std::wstring& unit, std::wstring& min,
                           std::wstring& max, double low, double high) {
    wchar_t buffer[64];
    switch (scale) {
    case 0:
        min = FormatEngNumber(settings, unit.c_str(), buffer, 0, -1, low);
        max = FormatEngNumber(settings, unit.c_str(), buffer, 0, -1, high);
        break;
    case 2:
        // The limits must be positive magnitudes here, as the logarithm has no finite value
        // otherwise; a magnitude of 10 shows as 20 dB.
        min = FormatEngNumber(settings, unit.c_str(), buffer, 0, -1, 20.0 * std::log10(low));
        max = FormatEngNumber(settings, unit.c_str(), buffer, 0, -1, 20.0 * std::log10(high));
        break;
    case 1: FormatLogLimitPair(min, max, low, high); break;
    default: break;
    }
}

std::wstring FormatSIValue(const InterfaceVars* settings, double value) {
    return value == 0.0 ? std::wstring() : FormatValueWithSuffix(value, settings);
}

// The order matters: the baud rate is known to be positive, and not NaN, before the delay is
// compared with its reciprocal. At 1e9 baud a delay of 1e-9 is already refused, since it equals
// the period.
std::wstring EyeDiagramCheck(const EyeDiagramValues& v, double startMin, double endMax) {
    wchar_t text[256];
    if (v.start > endMax)
        std::swprintf(text, 256, L"Tstart, %g, should be before the end of simulation data, %g", v.start, endMax);
    else if (v.end < startMin)
        std::swprintf(text, 256, L"Tend, %g, should be after the start of simulation data, %g", v.end, startMin);
    else if (v.start >= v.end)
        std::swprintf(text, 256, L"Tstart, %g, should be less than Tend, %g", v.start, v.end);
    else if (!(v.baudRate > 0.0))
        std::swprintf(text, 256, L"The baud rate, %g, should be positive-definite.", v.baudRate);
    else if (std::fabs(v.delay) >= 1.0 / v.baudRate)
        std::swprintf(text, 256, L"The magnitude of the delay, %g, should be less than a period, %g", v.delay,
                      1.0 / v.baudRate);
    else if (v.eyes <= 0)
        std::swprintf(text, 256, L"The number of displayed eyes(periods), %d, should be one or more.", v.eyes);
    else
        return L"";
    return text;
}

} // namespace tarvex
