// Tick spacing, limits and label rules of the pane's axes, and the value/pixel
// mapping. Every counting loop stops after kPlotMaxLabels values, so a tick of
// 0 or a span of many decades cannot hang the view.
#include "waveform/plot/plot_axis_ticks.h"

#include "frontend/base/numbers.h"
#include "waveform/data/raw_data_set.h"
#include "waveform/data/real_expression.h"
#include "waveform/data/wave_expr_records.h"
#include "waveform/data/wave_number_format.h"
#include "waveform/data/wave_units.h"
#include "waveform/plot/plot_axis_assignment.h"
#include "waveform/plot/plot_pane_extents.h"
#include "waveform/plot/plot_text_measurer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tarvex {

namespace {

// Rounds the limits of a pane's axes to tick multiples or decades, formats and measures the
// labels, and converts between values and pixels. All steps share the fields of sPane, and their
// order matters: SetHorizontalTicks and SetVerticalTicks settle limits, ticks and prefixes,
// MeasureAxisLabels reads those to find decimals and label sizes, and SetPaneMapping turns the
// final limits into the scale and offset that the conversions use. A decibel axis keeps its limits
// as plain magnitudes while its tick is in decibels, so code touching both must convert. The loops
// over vertical axes leave m_curYaxis changed.
constexpr int kPlotMaxLabels = 9999;

// Halves go away from zero: 2.5 gives 3 and -2.5 gives -3. The value must be finite and fit an
// int.
int RoundHalfAway(double x) { return static_cast<int>(x < 0 ? std::ceil(x - 0.5) : std::floor(x + 0.5)); }

// The decimal exponent, rounded down: 250 gives 2 and 0.03 gives -2. Zero has no logarithm and
// counts as exponent 0.
double Exponent10(double v) { return v == 0.0 ? 0.0 : std::floor(std::log10(std::fabs(v))); }

// Whether the axis is labelled in linear steps (decibel axis 0 counts, on its
// decibel values).
bool AxisHasLinearTicks(const sPane& pane, int axis) {
    // A negative axis number stands for the horizontal axis, here and in AxisTickLabels.
    if (axis < 0) return !pane.m_xLog || pane.m_xLogLinearTicks;
    if (pane.m_yLog[axis] == 0) return true;
    if (pane.m_yLog[axis] == 2) return true;
    return pane.m_yLogLinearTicks[axis];
}

std::wstring FormatLabel(const InterfaceVars* settings, const std::wstring& units, wchar_t prefix, int digits,
                         double value) {
    // The formatted text may lie in this local buffer, so it is returned as a string of its own.
    wchar_t buffer[64];
    return FormatEngNumber(settings, units.c_str(), buffer, prefix, digits, value);
}

std::wstring DecadeText(double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%g", value);
    return std::wstring(buffer, buffer + std::char_traits<char>::length(buffer));
}

// The horizontal unit the labels carry: the parametric expression's unit, else
// the unit of the axis variable's type.
std::wstring HorizontalUnits(const sPane& pane, CRawSimDataSet* set) {
    // Complex data keep the unit that the axis assignment left in the pane.
    if (!set || set->IsComplex()) return pane.m_xUnits;
    if (!pane.m_parametric.empty()) {
        WaveRealExpr record;
        const bool transient = !set->IsStepped() && set->m_plotname &&
                               std::wstring_view(set->m_plotname) == kTransientPlotName;
        const bool noise = set->m_plotname && std::wstring_view(set->m_plotname) == kNoisePlotName;
        if (!CompileRealWaveExpr(&record, pane.m_parametric.c_str(), set, transient, noise, true).empty())
            return L"";
        return FitUnitText(UnitDisplayText(record.units));
    }
    if (set->m_nVariables == 0 || !set->m_vars[0].m_type) return L"";
    return FitUnitText(DefaultUnitOfType(set->m_vars[0].m_type));
}

// Width and height grow separately, so the result can hold each text measured even when the widest
// is not the tallest.
void Widen(PlotSize& size, const PlotSize& by) {
    size.width = std::max(size.width, by.width);
    size.height = std::max(size.height, by.height);
}

} // namespace

const InterfaceVars* PlotSettingsOf(const CRawSimDataSet* set) { return set ? set->m_interfaceVars : nullptr; }

// Sets the tick to about a tenth of the span, rounded to one digit, and moves the limits outwards
// to multiples of it. For 0.3 to 47 the scale is 1 and the span 46.7, which is cut to 4.67 and
// rounds to a tick of 5, so the limits become 0 and 50. It expects lo below hi; equal limits
// return with the tick untouched.
void ChooseTickSpacing(double& lo, double& hi, double& tick) {
    if (lo == hi) return;
    const double scale = std::pow(10.0, std::max(Exponent10(lo), Exponent10(hi)) - 1.0);
    double d = hi / scale - lo / scale;
    double x = 0.0;
    bool coarse = false;
    if (d != 0.0) {
        x = std::floor(std::log10(std::fabs(d)));
        // A scaled span from 10 up to 100 is divided by ten here, so its rounded value is already
        // the tick. Other spans are rounded whole and divided by ten at the end: 100 to 103 rounds
        // to 3 and gives 0.3.
        if (x == 1.0) {
            d /= 10.0;
            x = d == 0.0 ? 0.0 : std::floor(std::log10(std::fabs(d)));
            coarse = true;
        }
    }
    const double p = std::pow(10.0, x);
    const double t = scale * p * std::trunc(d / p + 0.5);
    tick = coarse ? t : t / 10.0;
    // The limits are divided by the tick next, so an unusable tick leaves them unrounded.
    if (tick == 0.0 || !std::isfinite(tick)) return;
    // Adding zero makes a limit rounded to zero from below +0, which reads "0", not "-0".
    lo = tick * std::floor(lo / tick) + 0.0;
    hi = tick * std::ceil(hi / tick) + 0.0;
    if (lo < hi) {
        int n = -1;
        for (double v = lo; v < hi && n < kPlotMaxLabels; v += tick)
            ++n;
        if (n >= 90) {
            // Each limit moves out by two old ticks, which is one tick of the doubled size.
            const double old = tick;
            tick *= 2.0;
            lo -= 2.0 * old;
            hi += 2.0 * old;
        }
    }
}

// Returns true when the span is short enough for linear ticks, false when the limits went to whole
// decades: 3 to 2000 becomes 1 to 10000. The decade path does not write `tick`, so callers clear
// it beforehand and a 0 afterwards marks decade labels.
bool ChooseLogLimits(double& lo, double& hi, double& tick, bool forceDecades) {
    if (hi <= 0.0) hi = 1.0;
    if (lo <= 0.0) lo = 1e-16 * hi;
    if (!forceDecades && IsShortLogSpan(lo, hi)) {
        const double original = lo;
        ChooseTickSpacing(lo, hi, tick);
        // Linear rounding can push the lower limit to 0, which has no logarithm. For 2 to 50 it
        // gives 0 to 50; tenths of 50 are then tried, 5 and 0.5, until one is not above the
        // original 2, and the axis starts at 0.5.
        if (lo <= 0.0) {
            double v = hi * 0.1;
            for (int k = 1; v > original && k < kPlotMaxLabels; ++k)
                v = hi * std::pow(0.1, k + 1);
            lo = v;
        }
        return true;
    }
    lo = std::pow(10.0, std::floor(std::log10(lo)));
    hi = std::pow(10.0, std::ceil(std::log10(hi)));
    return false;
}

// Zero limits are replaced first because they have no decibel value. Magnitudes 0.5 and 20 are
// about -6 and 26 dB, which gives a 3 dB tick and limits of -9 and 27 dB, stored back as
// magnitudes.
void ChooseDecibelTicks(double& lo, double& hi, double& tick) {
    if (hi == 0.0) hi = 1.0;
    if (lo == 0.0) lo = 0.1 * hi;
    double l = ToDecibel(lo), h = ToDecibel(hi);
    ChooseTickSpacing(l, h, tick);
    lo = FromDecibel(l);
    hi = FromDecibel(h);
}

// The bound of 1.5 decades is a ratio of about 31.6, in either direction. A zero limit or limits
// of opposite sign give infinity or NaN, and the comparison is then false.
bool IsShortLogSpan(double a, double b) { return std::fabs(std::log10(b / a)) < 1.5; }

// The tick test matters after limits were forced to decades: 10 to 100 is a short span, but its
// tick of 0 keeps the decade labels.
bool HasLinearLogTicks(double a, double b, double tick) {
    return IsShortLogSpan(a, b) && std::fabs(tick) > 0.0;
}

void SetHorizontalTicks(sPane& pane, CRawSimDataSet* set, bool clamp) {
    // Equal limits would leave no span to divide. Two zeros become 0 to 1e-6, which also keeps the
    // divisor m below from being 0; other equal values are parted by a millionth.
    if (pane.m_xLow == 0.0 && pane.m_xHigh == 0.0)
        pane.m_xHigh = 1e-6;
    else if (pane.m_xLow == pane.m_xHigh)
        pane.m_xHigh *= 1.000001;
    const double m = std::max(std::fabs(pane.m_xLow), std::fabs(pane.m_xHigh));
    if (std::fabs(pane.m_xLow - pane.m_xHigh) / m < 1e-7) {
        double& larger = pane.m_xLow > pane.m_xHigh ? pane.m_xLow : pane.m_xHigh;
        double& smaller = pane.m_xLow > pane.m_xHigh ? pane.m_xHigh : pane.m_xLow;
        larger += 5e-8 * m;
        smaller -= 5e-8 * m;
    }
    if (clamp) RangeHorizontalData(pane, set, pane.m_xLow, pane.m_xHigh, false);
    if (pane.m_xLog) {
        // Cleared so that a 0 survives when the limits go to whole decades.
        pane.m_xGrid = 0.0;
        pane.m_xLogLinearTicks = ChooseLogLimits(pane.m_xLow, pane.m_xHigh, pane.m_xGrid, false);
    } else if (pane.m_xLow <= pane.m_xHigh) {
        ChooseTickSpacing(pane.m_xLow, pane.m_xHigh, pane.m_xGrid);
    } else {
        // A reversed axis hands over its limits swapped, since the rounding expects the lower
        // value first; the axis itself stays reversed and its tick is positive.
        ChooseTickSpacing(pane.m_xHigh, pane.m_xLow, pane.m_xGrid);
    }
    // Chosen last, so that the prefix fits the rounded limits and not the ones passed in.
    pane.m_xMult = ChooseSIPrefix(PlotSettingsOf(set), pane.m_xLow, pane.m_xHigh);
}

namespace {

// Axis 1 gains |d| ticks, alternating ends, the last at the top.
void GrowSecondAxis(sPane& pane, int d) {
    // Counts up from the negative d: for -3 the ticks go to the top, the bottom and the top.
    for (int k = d; k <= -1; ++k) {
        if (k % 2 != 0)
            pane.m_yHigh[1] += pane.m_yGrid[1];
        else
            pane.m_yLow[1] -= pane.m_yGrid[1];
    }
}

// Axis 0 gains d ticks, alternating ends, the first at the top.
void GrowFirstAxis(sPane& pane, int d) {
    // Counts down to 1, so for d = 3 the ticks go top, bottom, top, and for d = 2 bottom, then
    // top.
    for (int k = d; k >= 1; --k) {
        const bool upper = k % 2 != 0;
        if (pane.m_yLog[0] == 2) {
            // The tick is in decibels but the limits are magnitudes, so a step is a factor: a tick
            // of 20 dB multiplies by 10.
            const double factor = std::pow(10.0, pane.m_yGrid[0] / 20.0);
            if (upper)
                pane.m_yHigh[0] *= factor;
            else
                pane.m_yLow[0] /= factor;
        } else if (pane.m_yLog[0] == 1 && !pane.m_yLogLinearTicks[0]) {
            // On a decade axis one interval is a whole decade, hence the factor of ten.
            if (upper)
                pane.m_yHigh[0] *= 10.0;
            else
                pane.m_yLow[0] *= 0.1;
        } else if (upper || pane.m_yLow[0] - pane.m_yGrid[0] < 0.0) {
            pane.m_yHigh[0] += pane.m_yGrid[0]; // a lower limit below 0 is not made
        } else {
            pane.m_yLow[0] -= pane.m_yGrid[0];
        }
    }
}

// Gives both axes the same number of intervals so that one set of grid lines can serve both. The
// axis with fewer intervals grows, c0 and c1 being the counts for axes 0 and 1.
void AlignFirstTwoAxes(sPane& pane, int c0, int c1) {
    int d = c1 - c0;
    if (d == 0) return;
    if (d < 0) {
        GrowSecondAxis(pane, d);
        return;
    }
    if (pane.m_yLog[1] == 0 && pane.m_yLog[0] == 1) {
        // Matching many linear intervals with decades would stretch a logarithmic axis 0 far, so
        // the tick of axis 1 is doubled first. With c0 = 4 and c1 = 9 the quotient is 2, nine
        // intervals count as five, and axis 0 gains one decade. A count of 0 must not be divided
        // by.
        const int quotient = c0 == 0 ? 0 : c0 == -1 ? -c1 : c1 / c0;
        if (quotient >= 2) {
            pane.m_yGrid[1] *= 2.0;
            d = c1 - c1 / 2 - c0;
            if (d < 1) return;
        }
    }
    GrowFirstAxis(pane, d);
}

} // namespace

void SetVerticalTicks(sPane& pane, CRawSimDataSet* set) {
    const bool complex = set && set->IsComplex();
    const InterfaceVars* settings = PlotSettingsOf(set);
    int displayed = 0;
    // The displayed axes are counted before any limit is rounded, because the choice of decades
    // below depends on the count.
    for (int a = 0; a < pane.m_nYaxes; ++a) {
        pane.m_curYaxis = a;
        if (IsAxisDisplayed(pane, complex)) ++displayed;
    }
    const bool forceDecades =
        pane.m_gridStyle && displayed >= 2 && complex && (pane.m_pltPhase || pane.m_pltGroupDelay);
    PerAxis<int> intervals{};
    for (int a = 0; a < pane.m_nYaxes; ++a) {
        double& lo = pane.m_yLow[a];
        double& hi = pane.m_yHigh[a];
        double& tick = pane.m_yGrid[a];
        const double m = std::max(std::fabs(lo), std::fabs(hi));
        // A nearly flat trace gets a small span around its value: limits of 5 and 5 become 4.99995
        // and 5.00005.
        if (std::fabs(hi - lo) / m < 2e-5) {
            hi += 1e-5 * m;
            lo -= 1e-5 * m;
        }
        double n = 0.0;
        if (pane.m_yLog[a] == 2) {
            ChooseDecibelTicks(lo, hi, tick);
            pane.m_yMult[a] = ChooseSIPrefix(settings, ToDecibel(lo), ToDecibel(hi));
            // Both parts of the quotient are in decibels; the stored magnitudes would give a wrong
            // interval count.
            n = (ToDecibel(hi) - ToDecibel(lo)) / tick;
        } else if (pane.m_yLog[a] != 0) {
            // Cleared so that decade labels leave 0 here, which HasLinearLogTicks later relies on.
            tick = 0.0;
            const bool linear = ChooseLogLimits(lo, hi, tick, forceDecades);
            pane.m_yLogLinearTicks[a] = linear;
            if (linear) {
                pane.m_yMult[a] = ChooseSIPrefix(settings, lo, hi);
                n = (hi - lo) / tick;
            } else {
                pane.m_yMult[a] = 0;
                n = std::log10(hi) - std::log10(lo);
            }
        } else {
            ChooseTickSpacing(lo, hi, tick);
            pane.m_yMult[a] = ChooseSIPrefix(settings, lo, hi);
            n = (hi - lo) / tick;
        }
        // The quotient can fall just short of a whole number, so it is rounded. A tick of 0 can
        // make it infinite or NaN, which counts as no intervals.
        intervals[a] = std::isfinite(n) ? RoundHalfAway(n) : 0;
    }
    // Runs after the loop because it compares two finished counts. Axes beyond the first two are
    // not aligned.
    if (pane.m_gridStyle && displayed >= 2) AlignFirstTwoAxes(pane, intervals[0], intervals[1]);
}

// Formats each tick value as a label would show it and returns the longest run of digits after the
// point. If the labels read 2, 2.25 and 2.5, the result is 2 and they can share one format.
int AxisLabelDecimals(const InterfaceVars* settings, double lo, double hi, double tick, wchar_t prefix,
                      double snap) {
    if (!(tick > 0.0) || !std::isfinite(tick) || !std::isfinite(lo) || !std::isfinite(hi)) return 0;
    const double start = std::min(lo, hi);
    // Half a tick of slack keeps the last value in the loop although repeated addition drifts.
    const double end = std::max(lo, hi) + tick / 2.0;
    int decimals = 0;
    double v = start;
    for (int count = 0; v < end && count < kPlotMaxLabels; ++count) {
        // Adding 0.1 three times to -0.3 ends near 3e-17 and not at 0, and that residue would
        // otherwise be formatted with its own digits.
        if (std::fabs(v) < tick * snap) v = 0.0;
        wchar_t buffer[64];
        const wchar_t* text = FormatEngNumber(settings, L"", buffer, prefix, -1, v);
        const wchar_t* dot = std::wcschr(text, L'.');
        if (dot) {
            int digits = 0;
            for (const wchar_t* c = dot + 1; *c >= L'0' && *c <= L'9'; ++c)
                ++digits;
            decimals = std::max(decimals, digits);
        }
        v += tick;
    }
    return decimals;
}

std::vector<AxisTickLabel> AxisTickLabels(const sPane& pane, const CRawSimDataSet* set, int axis) {
    std::vector<AxisTickLabel> labels;
    const InterfaceVars* settings = PlotSettingsOf(set);
    const bool horizontal = axis < 0;
    if (!horizontal && axis >= kPlotMaxYAxes) return labels;
    const bool decibel = !horizontal && pane.m_yLog[axis] == 2;
    double lo = horizontal ? pane.m_xLow : pane.m_yLow[axis];
    double hi = horizontal ? pane.m_xHigh : pane.m_yHigh[axis];
    if (decibel) {
        lo = ToDecibel(lo);
        hi = ToDecibel(hi);
    }
    // Labels are listed in ascending order for a reversed axis too.
    const double first = std::min(lo, hi), last = std::max(lo, hi);
    const std::wstring& units = horizontal ? pane.m_xUnits : pane.m_yUnits[axis];
    if (!AxisHasLinearTicks(pane, axis)) {
        const double top = 1.01 * last;
        // A horizontal axis starts at the decade at or below its lower limit, 10 for a limit of
        // 30; a vertical one starts at the limit itself.
        double decade = horizontal ? std::pow(10.0, std::floor(std::log10(first))) : first;
        // The margin of one percent in `top` keeps the last decade despite rounding, and the test
        // for a positive value ends the loop at once when the start is 0.
        for (int count = 0; decade < top && decade > 0.0 && count < kPlotMaxLabels; ++count, decade *= 10.0) {
            AxisTickLabel label{decade, horizontal ? FormatLabel(settings, units, 0, -1, decade) : DecadeText(decade)};
            label.placedAt = ParseSINumberPlot(label.text.c_str());
            labels.push_back(std::move(label));
        }
        return labels;
    }
    const double tick = horizontal ? std::fabs(pane.m_xGrid) : pane.m_yGrid[axis];
    if (!(tick > 0.0) || !std::isfinite(first) || !std::isfinite(last)) return labels;
    const wchar_t prefix = static_cast<wchar_t>(horizontal ? pane.m_xMult : pane.m_yMult[axis]);
    const int digits = horizontal ? pane.m_xNdigits : pane.m_yNdigits[axis];
    const double snap = decibel ? 0.001 : 0.1;
    const double slack = 1e-9 * tick;
    double v = first;
    for (int count = 0; v <= last + slack && count < kPlotMaxLabels; ++count, v += tick) {
        if (std::fabs(v) < tick * snap) v = 0.0;
        AxisTickLabel label{v, FormatLabel(settings, units, prefix, digits, v)};
        // The tick is placed at the number its text shows: a value printed as 0.33 sits at 0.33
        // even if it was 0.333.
        label.placedAt = ParseSINumberPlot(label.text.c_str());
        // The text reads in decibels, while the pixel mapping takes magnitudes.
        if (decibel) label.placedAt = FromDecibel(label.placedAt);
        labels.push_back(std::move(label));
    }
    return labels;
}

// Ticks, limits and prefixes must be settled before this call. For each axis the decimals are
// found first, because AxisTickLabels formats with them.
void MeasureAxisLabels(sPane& pane, CRawSimDataSet* set, const PlotTextMeasurer& measurer) {
    const InterfaceVars* settings = PlotSettingsOf(set);
    const bool complex = set && set->IsComplex();
    if (!complex) pane.m_xUnits = HorizontalUnits(pane, set);
    // Widen can only enlarge a size, so sizes from an earlier call have to be cleared.
    pane.m_xLabelSize = {};
    pane.m_traceLabelSize = {};
    pane.m_yLabelSize.fill({});
    for (const sTrace& trace : pane.m_traces) {
        const std::wstring& text = trace.Text();
        Widen(pane.m_traceLabelSize, measurer.TextExtent(text.empty() ? L"V(XYZ)" : text));
    }
    // A pane without traces still gets a label row of normal text height.
    if (pane.m_traceLabelSize.height == 0.0) pane.m_traceLabelSize = measurer.TextExtent(L"XYZ");

    if (AxisHasLinearTicks(pane, -1))
        pane.m_xNdigits = AxisLabelDecimals(settings, pane.m_xLow, pane.m_xHigh, std::fabs(pane.m_xGrid),
                                            static_cast<wchar_t>(pane.m_xMult), 0.1);
    for (const AxisTickLabel& label : AxisTickLabels(pane, set, -1))
        Widen(pane.m_xLabelSize, measurer.TextExtent(label.text));

    for (int a = 0; a < pane.m_nYaxes; ++a) {
        pane.m_curYaxis = a;
        // An axis that is not displayed keeps the empty label size set above.
        if (!IsAxisDisplayed(pane, complex)) continue;
        if (pane.m_yLog[a] == 2)
            pane.m_yNdigits[a] = AxisLabelDecimals(settings, ToDecibel(pane.m_yLow[a]), ToDecibel(pane.m_yHigh[a]),
                                                   pane.m_yGrid[a], static_cast<wchar_t>(pane.m_yMult[a]), 0.001);
        else if (AxisHasLinearTicks(pane, a))
            pane.m_yNdigits[a] = AxisLabelDecimals(settings, pane.m_yLow[a], pane.m_yHigh[a], pane.m_yGrid[a],
                                                   static_cast<wchar_t>(pane.m_yMult[a]), 0.1);
        for (const AxisTickLabel& label : AxisTickLabels(pane, set, a))
            Widen(pane.m_yLabelSize[a], measurer.TextExtent(label.text));
    }
}

// A pixel is scale times value plus offset. With limits 0 and 10 on a plot area 200 wide starting
// at 50, the scale is 20 and the offset 50, so the value 5 lands at 150. It has to run again
// whenever the limits or the plot area change.
void SetPaneMapping(sPane& pane, const CRawSimDataSet* set, const PlotRect& plot) {
    pane.m_plotRect = plot;
    pane.m_xMult = ChooseSIPrefix(PlotSettingsOf(set), pane.m_xLow, pane.m_xHigh);
    pane.m_xLogLinearTicks = pane.m_xLog && HasLinearLogTicks(pane.m_xLow, pane.m_xHigh, pane.m_xGrid);
    if (pane.m_xLog) {
        pane.m_xScale = plot.size.width / (std::log10(pane.m_xHigh) - std::log10(pane.m_xLow));
        pane.m_xOffset = plot.Left() - pane.m_xScale * std::log10(pane.m_xLow);
        pane.m_xTolerance = std::min(0.1 * pane.m_xLow, 1e-6 * pane.m_xHigh);
    } else {
        if (pane.m_xLow == pane.m_xHigh) {
            pane.m_xScale = 1.0;
            pane.m_xOffset = 0.0;
        } else {
            pane.m_xScale = plot.size.width / (pane.m_xHigh - pane.m_xLow);
            pane.m_xOffset = plot.Left() - pane.m_xScale * pane.m_xLow;
        }
        pane.m_xTolerance = 0.0;
    }
    for (int a = 0; a < pane.m_nYaxes; ++a) {
        const double lo = pane.m_yLow[a], hi = pane.m_yHigh[a];
        // Decibel axes share the logarithmic mapping, since decibels are proportional to the
        // logarithm of the magnitude.
        if (pane.m_yLog[a] != 0) {
            pane.m_yLogLinearTicks[a] = HasLinearLogTicks(lo, hi, pane.m_yGrid[a]);
            pane.m_yScale[a] = plot.size.height / (std::log10(hi) - std::log10(lo));
            pane.m_yOffset[a] = plot.Bottom() - pane.m_yScale[a] * std::log10(lo);
            pane.m_yResolution[a] = 1e-12;
        } else {
            pane.m_yLogLinearTicks[a] = false;
            pane.m_yScale[a] = plot.size.height / (hi - lo);
            pane.m_yOffset[a] = plot.Bottom() - pane.m_yScale[a] * lo;
            pane.m_yResolution[a] = 0.0;
        }
    }
}

// On a logarithmic axis x must be positive; unlike the vertical mapping, this one has no
// substitute position for other values.
double XValueToPixel(const sPane& pane, double x) {
    return pane.m_xScale * (pane.m_xLog ? std::log10(x) : x) + pane.m_xOffset;
}

double XPixelToValue(const sPane& pane, double px) {
    const double v = (px - pane.m_xOffset) / pane.m_xScale;
    return pane.m_xLog ? std::pow(10.0, v) : v;
}

// Brings a time into the eye window by taking off whole windows until it is no longer above
// m_xHigh. With no delay, a window of 2 and m_xHigh = 2, the time 7.5 drops by 4 to 3.5 in one go,
// and the loop takes it to 1.5. A window that is not positive returns the shifted time unfolded.
double FoldEyeTime(const sPane& pane, double t) {
    double r = std::fabs(t) - pane.m_eyeDelay;
    const double window = pane.m_eyePeriod * pane.m_nEyePeriods;
    if (!(window > 0.0) || !(r > pane.m_xHigh)) return r;
    // Whole windows at once, then the last one or two by the rule itself: a
    // long run holds millions of windows.
    r -= std::floor((r - pane.m_xHigh) / window) * window;
    while (r > pane.m_xHigh)
        r -= window;
    return r;
}

double YValueToPixel(const sPane& pane, double y) { return YValueToPixelOnAxis(pane, pane.m_curYaxis, y); }

// An axis number out of range, or a value without a logarithm, gives the bottom edge, so the
// result stays drawable.
double YValueToPixelOnAxis(const sPane& pane, int a, double y) {
    if (a < 0 || a >= kPlotMaxYAxes) return pane.m_plotRect.Bottom();
    if (pane.m_yLog[a] == 0) return pane.m_yScale[a] * y + pane.m_yOffset[a];
    if (y <= 0.0) return pane.m_plotRect.Bottom();
    return pane.m_yScale[a] * std::log10(y) + pane.m_yOffset[a];
}

double YPixelToValue(const sPane& pane, double py) { return YPixelToValueOnAxis(pane, pane.m_curYaxis, py); }

// Inverse of YValueToPixelOnAxis for values it can map. On a logarithmic axis 0 goes to the bottom
// edge and comes back as the lower limit.
double YPixelToValueOnAxis(const sPane& pane, int a, double py) {
    if (a < 0 || a >= kPlotMaxYAxes) return 0.0;
    const double v = (py - pane.m_yOffset[a]) / pane.m_yScale[a];
    return pane.m_yLog[a] != 0 ? std::pow(10.0, v) : v;
}

} // namespace tarvex
