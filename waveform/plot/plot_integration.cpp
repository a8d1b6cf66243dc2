/*
 * Integrates one trace over the horizontal range its pane shows and turns the sums into display
 * texts. IntegratePaneTrace refuses data it cannot handle, packs the rest into a Request and hands
 * it to IntegrateComplex or IntegrateReal. Both make a first pass that counts the intervals on
 * show, which sets the sub-step size, and a second that cuts the intervals into sub-steps and
 * feeds their midpoints to one Accumulators. The texts are formed from those sums at the end, so a
 * refusal for too little data comes before any division. Noise data take the real path, but their
 * squared sums go to NoiseResult.
 */
#include "waveform/plot/plot_integration.h"

#include "engine/core/string_utils.h"
#include "frontend/base/numbers.h"
#include "waveform/data/raw_data_set.h"
#include "waveform/data/wave_expr_records.h"
#include "waveform/data/wave_number_format.h"
#include "waveform/data/wave_units.h"
#include "waveform/plot/plot_axis_assignment.h"
#include "waveform/plot/plot_axis_ticks.h"
#include "waveform/plot/plot_real_column.h"
#include "waveform/plot/plot_records.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cwchar>

namespace tarvex {

namespace {

// The shown range. Limits may be reversed; a sub-sample counts only strictly
// inside, an interval of data whenever it overlaps (wholly inside when reversed).
struct ShownRange {
    double low = 0.0, high = 0.0;
    bool Normal() const { return low < high; }
    // With a range of 10 to 20 the interval 5 to 12 overlaps. With the reversed range 20 to 10 the
    // interval 12 to 15 counts, but 5 to 12 does not, because it is not wholly inside.
    bool Overlaps(double a, double b) const { return Normal() ? b >= low && a <= high : a >= high && b <= low; }
    bool Inside(double x) const { return Normal() ? low < x && x < high : high < x && x < low; }
};

// Running midpoint sums of one integration. Add multiplies w by the width itself but takes wSq as
// it comes, so the caller must already have multiplied wSq by h.
struct Accumulators {
    double start = 0.0, end = 0.0, sum = 0.0, sumSq = 0.0, width = 0.0;
    std::uint64_t count = 0;
    double peak = 0.0, fPeak = 0.0;
    // One sub-sample of width h at x, its integrand w.
    void Add(double x, double h, double w, double wSq) {
        // The start and end are the outer edges of the first and last sub-samples counted. The
        // sheet therefore shows the span really integrated, which can be narrower than the pane's
        // limits.
        if (count == 0) start = x - h / 2;
        end = x + h / 2;
        sum += h * w;
        sumSq += wSq;
        width += h;
        ++count;
    }
    // Takes a power, not a magnitude. The strict comparison keeps the first frequency among equal
    // peaks, and a peak of zero is never recorded.
    void Peak(double p, double f) {
        if (std::isfinite(p) && p > peak) {
            peak = p;
            fPeak = f;
        }
    }
};

// The fraction of an interval one sub-step takes: finer the fewer intervals show.
double SubStepFraction(std::uint64_t intervals, bool complex) {
    // Seven intervals on show select row 1: a real trace then takes a fraction of 0.01, about 100
    // sub-steps per interval, and a complex one 0.0001, about 10000.
    const int row = intervals >= 20 ? 0 : intervals >= 5 ? 1 : intervals >= 2 ? 2 : 3;
    static constexpr double kReal[4] = {0.1, 0.01, 0.001, 0.0001};
    static constexpr double kComplex[4] = {0.001, 0.0001, 1e-5, 1.0000000000000002e-6};
    return (complex ? kComplex : kReal)[row];
}

std::wstring Eng(const CRawSimDataSet* set, const std::wstring& unit, int digits, double value) {
    wchar_t buffer[64];
    return FormatEngNumber(PlotSettingsOf(set), unit.c_str(), buffer, 0, digits, value);
}

TraceIntegration Refusal(std::wstring message) {
    TraceIntegration r;
    r.kind = TraceIntegration::Kind::Refused;
    r.message = std::move(message);
    return r;
}

bool IsVoltOrAmp(const std::wstring& unit) { return unit == L"V" || unit == L"A"; }

// Holds references to the caller's pane and trace, so it must not outlive the call that builds it.
struct Request {
    const sPane& pane;
    CRawSimDataSet* set;
    const sTrace& trace;
    ShownRange range;
    std::wstring xUnits, units;
};

TraceIntegration IntegrateComplex(const Request& q) {
    CRawSimDataSet* set = q.set;
    const double* rows = set->ComplexRows();
    const std::uint64_t n = set->m_nPoints;
    if (!rows || n == 0) return {};
    const std::uint64_t stride = set->m_recordBytes / sizeof(double);
    WaveCplxExpr record;
    const bool expression = !q.trace.expression.empty();
    if (expression) {
        const std::wstring error = CompileCplxWaveExpr(&record, q.trace.expression.c_str(), set, false);
        if (!error.empty()) return Refusal(error);
    } else if (q.trace.var >= set->m_nVariables) {
        return {};
    }
    // Each variable of a complex record takes two doubles, real part then imaginary part, so
    // variable 3 starts at double 6. The frequency is the first double of the record.
    const std::uint64_t column = 2ull * q.trace.var;
    auto F = [&](std::uint64_t p) { return rows[p * stride]; };
    auto Z = [&](std::uint64_t p) {
        const double* row = rows + p * stride;
        return expression ? EvalCplxWaveExprAt(&record, row) : std::complex<double>(row[column], row[column + 1]);
    };
    const ShownRange& w = q.range;
    std::uint64_t shown = 0;
    // A reversed range counts nothing here and so gets the finest fraction.
    for (std::uint64_t p = 0; p + 1 < n; ++p)
        if (w.Normal() && w.Overlaps(F(p), F(p + 1))) ++shown;
    const double fraction = SubStepFraction(shown, true);
    Accumulators acc;
    for (std::uint64_t p = 0; p + 1 < n; ++p) {
        const double f0 = F(p), f1 = F(p + 1);
        const std::complex<double> z0 = Z(p), z1 = Z(p + 1);
        // Midpoints never fall on the data points themselves, so both ends of the interval are
        // offered as peaks too. Without this a sharp resonance at a data point would read too low.
        if (w.low <= f0 && f0 <= w.high) acc.Peak(std::norm(z0), f0);
        // The step is a fraction of the whole interval even when the range cuts through it; the
        // loop skips the midpoints that lie outside.
        const double h = fraction * (f1 - f0);
        // No sub-sample of an interval outside the range would count.
        if (h > 0.0 && w.Overlaps(f0, f1)) {
            for (std::uint64_t j = 0;; ++j) {
                const double x = f0 + (static_cast<double>(j) + 0.5) * h;
                if (!(x < f1)) break;
                if (!w.Inside(x)) continue;
                const double u = (x - f0) / (f1 - f0);
                // Real and imaginary parts are interpolated before the magnitude is taken, so a
                // phase change between two points affects the magnitudes in between.
                const std::complex<double> z = z0 + (z1 - z0) * u;
                const double power = std::norm(z);
                if (!std::isfinite(power)) continue;
                acc.Peak(power, x);
                acc.Add(x, h, std::sqrt(power), h * power);
            }
        }
        if (w.low <= f1 && f1 <= w.high) acc.Peak(std::norm(z1), f1);
    }
    if (acc.count < 10) return Refusal(kTooLittleDataToIntegrate);
    const double peakMag = std::sqrt(acc.peak);
    TraceIntegration r;
    r.kind = TraceIntegration::Kind::Bandwidth;
    BandwidthIntegrationTexts& t = r.bandwidth;
    t.m_title = q.trace.Text();
    t.m_start = Eng(set, q.xUnits, -1, acc.start);
    t.m_end = Eng(set, q.xUnits, -1, acc.end);
    const std::wstring peakText =
        IsVoltOrAmp(q.units) ? Eng(set, q.units, -3, peakMag) : Eng(set, L"dB", -3, ToDecibel(peakMag));
    t.m_reference = peakText + L" @ " + Eng(set, L"Hz", -3, acc.fPeak);
    // Each bandwidth is the width of a rectangle as high as the peak with the same area. A
    // constant magnitude of 2 over 100 Hz gives 200 / 2 = 100 Hz here and 400 / 4 = 100 Hz for the
    // power.
    t.m_BW = Eng(set, q.xUnits, -4, acc.sum / peakMag);
    t.m_powerBW = Eng(set, q.xUnits, -4, acc.sumSq / acc.peak);
    return r;
}

// For noise the integrand was already squared, so the sum is a mean square and its root the total:
// a density of 1e-9 over 10 kHz gives 1e-14, hence 1e-7. The expression built here is compiled for
// its unit alone and never evaluated; it comes out as V or A when the trace is a density per root
// hertz.
TraceIntegration NoiseResult(const Request& q, const Accumulators& acc, bool absTime) {
    TraceIntegration r;
    IntegratedNoiseTexts& t = r.noise;
    t.m_title = q.trace.Text();
    t.m_start = Eng(q.set, q.xUnits, -1, acc.start);
    t.m_end = Eng(q.set, q.xUnits, -1, acc.end);
    const std::wstring text = L"sqrt(1Hz*(" + t.m_title + L")**2)";
    WaveRealExpr record;
    const std::wstring error = CompileRealWaveExpr(&record, text.c_str(), q.set, absTime, true, true);
    const std::wstring unit = UnitDisplayText(record.units);
    if (!error.empty() || !(EqualsNoCase(unit.c_str(), L"V") || EqualsNoCase(unit.c_str(), L"A")))
        return Refusal(L"The .noise data integrator is intended to integrate noise densities([V,A]/Hz\u00BD) to "
                       L"total RMS noise.\n\"" +
                       t.m_title + L"\" does not have the units of noise density.");
    r.kind = TraceIntegration::Kind::Noise;
    t.m_total = Eng(q.set, unit, -4, std::sqrt(acc.sum));
    return r;
}

TraceIntegration IntegrateReal(const Request& q) {
    CRawSimDataSet* set = q.set;
    const double* raw = set->AxisValues();
    const std::uint64_t n = set->m_nPoints;
    if (q.pane.m_eyeDiagram || !raw || n == 0) return {};
    const bool absTime = IsUnsteppedTransient(set);
    const bool noise = IsNoisePlot(set);
    const bool expression = !q.trace.expression.empty();
    WaveRealExpr record;
    RealColumn y;
    if (expression) {
        const std::wstring error = CompileRealWaveExpr(&record, q.trace.expression.c_str(), set, absTime, noise, false);
        if (!error.empty()) return Refusal(error);
    } else {
        if (q.trace.var < set->m_nVariables) y = ColumnOf(set, q.trace.var);
        if (!y.Present()) return {};
    }
    // Unstepped transient data have the sign stripped from their time values before these serve as
    // abscissas, while y.Between below is given the raw values.
    auto X = [&](std::uint64_t i) { return absTime ? std::fabs(raw[i]) : raw[i]; };
    auto E = [&](std::uint64_t i, double x) { return EvalRealWaveExprAt(&record, i, 0, x); };
    const ShownRange& w = q.range;
    Accumulators acc;
    // A single point has no interval to walk. A width of 1 makes the average of a waveform its
    // value and the RMS the magnitude of it, and the minimum sample count is not applied.
    if (n == 1) {
        const double v = expression ? E(0, X(0)) : y[0];
        acc.sum = v;
        acc.sumSq = v * v;
        acc.width = 1;
        acc.count = 1;
    } else {
        std::uint64_t shown = 0;
        for (std::uint64_t k = 0; k + 1 < n; ++k)
            if (w.Overlaps(X(k), X(k + 1))) ++shown;
        const double fraction = SubStepFraction(shown, false);
        // Caps the walk for expressions, which skip the step adjustments below: a fraction of 0.1
        // allows 12 evaluations per interval.
        const std::uint64_t mostPerInterval = static_cast<std::uint64_t>(std::lround(1.0 / fraction)) + 2;
        for (std::uint64_t k = 0; k + 1 < n; ++k) {
            const double a = X(k), b = X(k + 1);
            if (!w.Overlaps(a, b)) continue;
            // A normal range clips the interval to the shown part, so the sub-steps divide that
            // part alone. A reversed range has admitted whole intervals only, which stay uncut.
            const double lo = w.Normal() ? std::max(a, w.low) : a;
            const double hi = w.Normal() ? std::min(b, w.high) : b;
            // Drops intervals of zero width and those whose abscissa runs backwards.
            if (!(lo < hi)) continue;
            double h = fraction * (hi - lo);
            if (!expression) {
                // When the sub-step nears the rounding limit of a double, the interval is taken as
                // one step. From 1 to 1 + 1e-13 with a fraction of 0.1 the ratio is about 5e-15,
                // so h becomes the full width.
                if (fraction * std::fabs((hi - lo) / (std::fabs(lo) + std::fabs(hi))) < 1e-14) h = hi - lo;
                // A step too small to move the abscissa would never end the walk.
                int doublings = 0;
                while (lo + h / 4 == lo && doublings < 12) {
                    h *= 2;
                    ++doublings;
                }
                // Continues the count of the first loop, so it adds nothing once 11 doublings are
                // spent.
                while (doublings < 11 && hi + h / 4 == hi) {
                    h *= 2;
                    ++doublings;
                }
            }
            for (std::uint64_t j = 0; expression ? j < mostPerInterval : true; ++j) {
                const double x = lo + (static_cast<double>(j) + 0.5) * h;
                if (!(x < hi)) break;
                if (!w.Inside(x)) continue;
                double v;
                if (expression) v = E(k, x);
                else if (absTime) v = y.Between(raw, k, n, x);
                else v = y[k] + (y[k + 1] - y[k]) * (x - a) / (b - a);
                const double integrand = noise ? v * v : v;
                if (!std::isfinite(integrand)) continue;
                // For data other than noise both forms of the last argument equal h * v * v.
                // NoiseResult does not read that sum.
                acc.Add(x, h, integrand, expression ? v * (h * integrand) : h * integrand * integrand);
            }
        }
        if (acc.count <= 8) return Refusal(kTooLittleDataToIntegrate);
    }
    if (noise) return NoiseResult(q, acc, absTime);
    TraceIntegration r;
    r.kind = TraceIntegration::Kind::Waveform;
    WaveformIntegrationTexts& t = r.waveform;
    // The width holds just the sub-samples that were counted, so stretches with non-finite values
    // do not pull the average towards zero.
    const double average = acc.sum / acc.width;
    const double rms = std::sqrt(acc.sumSq / acc.width);
    t.m_title = q.trace.Text();
    t.m_start = n == 1 ? L"-- N/A --" : Eng(set, q.xUnits, -1, acc.start);
    t.m_end = n == 1 ? L"-- N/A --" : Eng(set, q.xUnits, -1, acc.end);
    t.m_ave = Eng(set, q.units, -4, average);
    t.m_rms = Eng(set, q.units, -4, rms);
    t.m_NoRMS = !IsVoltOrAmp(q.units);
    t.m_Energy = t.m_NoRMS && q.xUnits == L"s" && q.units == L"W";
    // An average of 2 W over 3 ms shows as 6 mJ, in the field that otherwise holds the RMS value.
    if (t.m_Energy) t.m_rms = Eng(set, L"J", -4, (acc.end - acc.start) * average);
    return r;
}

} // namespace

// A missing set or a trace index out of range yields the kind Nothing, without a message. The
// refusals come before any expression is compiled.
TraceIntegration IntegratePaneTrace(const sPane& pane, CRawSimDataSet* set, int trace) {
    if (!set || trace < 0 || static_cast<std::size_t>(trace) >= pane.m_traces.size()) return {};
    if (set->IsStepped()) return Refusal(L".step'ed data sets can't be integrated.");
    if (!pane.m_parametric.empty()) return Refusal(L"Parametric plots can't be integrated.");
    if (set->IsComplex() && pane.m_representation == 1)
        return Refusal(L"The bandwidth can not be computed in Nyquist plots.");
    const sTrace& t = pane.m_traces[static_cast<std::size_t>(trace)];
    // Clamped because the axis index picks the unit text from a fixed-size array.
    const int axis = std::clamp(t.axis, 0, kPlotMaxYAxes - 1);
    const Request q{pane, set, t, {pane.m_xLow, pane.m_xHigh}, pane.m_xUnits,
                    pane.m_yUnits[static_cast<std::size_t>(axis)]};
    return set->IsComplex() ? IntegrateComplex(q) : IntegrateReal(q);
}

} // namespace tarvex
