// Data extents of a pane. Every walk over the points shares the rules of the
// transient time magnitude, the .step runs with their mask, and the horizontal
// window with the pane's tolerance.
#include "waveform/plot/plot_pane_extents.h"

#include "engine/core/math_constants.h"
#include "frontend/base/numbers.h"
#include "waveform/data/raw_data_set.h"
#include "waveform/data/wave_expr_records.h"
#include "waveform/plot/plot_axis_assignment.h"
#include "waveform/plot/plot_axis_ticks.h"
#include "waveform/plot/plot_group_delay.h"
#include "waveform/plot/plot_view_model.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <memory>

namespace tarvex {

namespace {

// Limits start reversed, low at +infinity and high at -infinity, so the first finite value merged
// sets both. A low still above its high after a walk means that nothing was counted.
constexpr double kExtentsInf = std::numeric_limits<double>::infinity();
constexpr double kRadToDeg = kPhaseDegreesPerRadian;

// An empty mask hides nothing, and a run past the end of the mask is shown. With the mask {1, 0},
// run 1 is hidden while runs 0 and 2 count.
bool RunIsHidden(const sPane& pane, std::uint64_t run) {
    return !pane.m_stepMask.empty() && run < pane.m_stepMask.size() && pane.m_stepMask[run] == 0;
}

// Inline: the walks merge every point of every trace.
void MergeExtent(double v, double& lo, double& hi) {
    // A single NaN or infinity, for example from an expression that divides by zero, would
    // otherwise spoil the limits of the whole axis.
    if (!std::isfinite(v)) return;
    lo = std::min(lo, v);
    hi = std::max(hi, v);
}

// The second limit of the window.
double WindowEnd(const sPane& pane) {
    // In an eye diagram the window ends at m_eyeEnd. When that is not greater than m_eyeStart, the
    // end is put so far out that it cuts nothing off.
    if (!pane.m_eyeDiagram) return pane.m_xHigh;
    return pane.m_eyeEnd > pane.m_eyeStart ? pane.m_eyeEnd : 1e308;
}

// Real data: the horizontal value and trace values of a pane at each point.
class ExtentsRealReader {
public:
    // The pointers and compiled expressions belong to one pane and one data set, so a reader is
    // built for a single measurement. CompileRealWaveExpr reports success by an empty string. A
    // parametric expression that fails to compile makes the reader unusable instead of letting it
    // fall back to the plain axis.
    ExtentsRealReader(const sPane& pane, CRawSimDataSet* set) : m_set(set) {
        m_axis = set->AxisValues();
        m_magnitude = IsUnsteppedTransient(set);
        m_forward = IsAxisForward(set);
        if (!pane.m_parametric.empty()) {
            m_parametric = std::make_unique<WaveRealExpr>();
            if (!CompileRealWaveExpr(m_parametric.get(), pane.m_parametric.c_str(), set, m_magnitude,
                                     IsNoisePlot(set), false)
                     .empty())
                m_parametric.reset();
            m_parametricBroken = !m_parametric;
        }
    }
    bool Usable() const { return m_axis != nullptr && !m_parametricBroken; }
    // Samples of an unstepped transient can carry a mark in the sign of their time, so the
    // magnitude is the real time there. Other axes keep their sign.
    double Axis(std::uint64_t p) const { return m_magnitude ? std::fabs(m_axis[p]) : m_axis[p]; }
    double X(std::uint64_t p, std::int64_t run) const {
        return m_parametric ? EvalRealWaveExprAt(m_parametric.get(), p, run, Axis(p)) : Axis(p);
    }
    // A new run starts where the axis goes backwards (stepped data only).
    bool StartsRun(std::uint64_t p) const {
        // The raw axis can be compared here because signs are dropped for unstepped data only. For
        // a forward axis 0, 1, 2, 0, 1 a run starts at point 3. Repeated equal values do not start
        // one.
        if (!m_set->IsStepped() || p == 0) return false;
        return m_forward ? m_axis[p] < m_axis[p - 1] : m_axis[p] > m_axis[p - 1];
    }

    // Values of one trace; false when it cannot be read.
    bool BindTrace(const sTrace& trace) {
        // All three sources are cleared first, because Y takes the first one that is set and a
        // leftover column from the previous trace would win over a new expression.
        m_expr.reset();
        m_floats = nullptr;
        m_doubles = nullptr;
        if (trace.expression.empty()) {
            if (trace.var >= m_set->m_nVariables) return false;
            // Variable 0 is read through the double axis pointer even when the other columns are
            // stored as floats.
            if (m_set->IsDouble())
                m_doubles = trace.var == 0 ? m_axis : m_set->DoubleValues(trace.var);
            else if (trace.var == 0)
                m_doubles = m_axis;
            else
                m_floats = m_set->FloatValues(trace.var);
            return m_floats || m_doubles;
        }
        m_expr = std::make_unique<WaveRealExpr>();
        return CompileRealWaveExpr(m_expr.get(), trace.expression.c_str(), m_set, m_magnitude, IsNoisePlot(m_set),
                                   false)
            .empty();
    }
    // Call this only after BindTrace returned true for the trace. Otherwise there may be no column
    // and no compiled expression to evaluate.
    double Y(std::uint64_t p, std::int64_t run) const {
        if (m_doubles) return m_doubles[p];
        if (m_floats) return m_floats[p];
        return EvalRealWaveExprAt(m_expr.get(), p, run, Axis(p));
    }

private:
    CRawSimDataSet* m_set;
    const double* m_axis = nullptr;
    bool m_magnitude = false;
    bool m_forward = true;
    std::unique_ptr<WaveRealExpr> m_parametric;
    bool m_parametricBroken = false;
    std::unique_ptr<WaveRealExpr> m_expr;
    const float* m_floats = nullptr;
    const double* m_doubles = nullptr;
};

// The values of one real trace that count under the window rules (every point
// with `everyPoint`), merged into lo and hi; with `positiveOnly` only the
// positive ones.
void WalkRealTrace(sPane& pane, CRawSimDataSet* set, ExtentsRealReader& reader, std::uint64_t start,
                   bool everyPoint, double& lo, double& hi, bool positiveOnly = false) {
    const auto merge = [&](double v) {
        if (!positiveOnly || v > 0.0) MergeExtent(v, lo, hi);
    };
    const double second = WindowEnd(pane);
    // The runs before the first new point, counted on from the set's last count:
    // a run followed batch by batch must not walk all its earlier points each time.
    std::uint64_t run = StepOfPoint(set, start);
    // The value -2 means that there is no usable previous point. It matches none of the crossing
    // cases below, so nothing is interpolated between the end of one run and the start of the
    // next.
    int prevSide = -2;
    double prevX = 0.0, prevY = 0.0;
    for (std::uint64_t p = start; p < set->m_nPoints; ++p) {
        // The first point walked is left out of the test, since StepOfPoint has already given its
        // run and counting it again would shift the mask by one.
        if (p > start && reader.StartsRun(p)) {
            ++run;
            prevSide = -2;
        }
        if (RunIsHidden(pane, run)) {
            prevSide = -2;
            continue;
        }
        const std::int64_t step = static_cast<std::int64_t>(run);
        const double x = reader.X(p, step);
        const double y = reader.Y(p, step);
        // With everyPoint each point counts as inside, so neither crossing case can occur and only
        // sample values are merged.
        const int side = everyPoint ? 0 : XWindowSideTo(pane, x, second);
        if (side == 0) merge(y);
        // A trace leaving the window adds its value at the edge. A segment that jumps right over
        // the window adds both edge values: samples at x = 0 and x = 10 with a window of 2 to 3
        // have no point inside, yet the line between them is visible there.
        if (prevSide == 0 && side == 1) {
            merge(InterpolateBetweenPoints(prevX, prevY, x, y, pane.m_xHigh));
        } else if (prevSide == -1 && side == 1) {
            merge(InterpolateBetweenPoints(prevX, prevY, x, y, pane.m_xLow));
            merge(InterpolateBetweenPoints(prevX, prevY, x, y, pane.m_xHigh));
        }
        prevSide = side;
        prevX = x;
        prevY = y;
    }
}

// Complex rows: frequency of row p, value of a trace at row p.
class ExtentsComplexReader {
public:
    explicit ExtentsComplexReader(CRawSimDataSet* set) : m_set(set), m_rows(set->ComplexRows()) {}
    bool Usable() const { return m_rows != nullptr; }
    // Each variable takes two doubles, real then imaginary. With 3 variables, row 2 starts at
    // double 12 and its variable 1 lies at doubles 14 and 15.
    const double* Row(std::uint64_t p) const { return m_rows + p * m_set->m_nVariables * 2; }
    double Frequency(std::uint64_t p) const { return Row(p)[0]; }
    bool StartsRun(std::uint64_t p) const {
        // Only a falling frequency marks a new run here, whereas the real reader also handles a
        // backward axis.
        return m_set->IsStepped() && p > 0 && Frequency(p) < Frequency(p - 1);
    }
    bool BindTrace(const sTrace& trace) {
        m_expr.reset();
        if (trace.expression.empty()) {
            m_var = trace.var;
            return trace.var < m_set->m_nVariables;
        }
        m_expr = std::make_unique<WaveCplxExpr>();
        return CompileCplxWaveExpr(m_expr.get(), trace.expression.c_str(), m_set, false).empty();
    }
    std::complex<double> Value(std::uint64_t p) const {
        // A compiled expression takes precedence over m_var, which is why BindTrace drops the old
        // expression before it binds a plain variable.
        if (m_expr) return EvalCplxWaveExprAt(m_expr.get(), Row(p));
        const double* row = Row(p);
        return {row[m_var * 2], row[m_var * 2 + 1]};
    }

private:
    CRawSimDataSet* m_set;
    const double* m_rows;
    std::unique_ptr<WaveCplxExpr> m_expr;
    std::uint32_t m_var = 0;
};

// Magnitudes are held squared to save a root per point, phases are in degrees.
// MeasureComplexExtents takes the root once, after all traces are merged.
struct BodeTraceExtents {
    double magLo = kExtentsInf, magHi = -kExtentsInf;
    double phaseLo = kExtentsInf, phaseHi = -kExtentsInf;
    double delayLo = kExtentsInf, delayHi = -kExtentsInf;
    bool zeroMagnitude = false;
};

// Unlike the real walk, this one does not interpolate at the window's edges: it counts the whole
// neighbouring point just outside. The limits can therefore reach slightly past what the window
// shows. It also overwrites the pane's phase state, so the walk must go through the points in
// order.
void WalkBodeTrace(sPane& pane, CRawSimDataSet* set, ExtentsComplexReader& reader, BodeTraceExtents& out) {
    const double second = WindowEnd(pane);
    std::uint64_t run = 0;
    int prevSide = -2;
    double prevF = 0.0;
    struct Counted {
        double mag2, phaseDeg, delay;
        bool hasDelay;
    } prev{}, cur{};
    auto count = [&](const Counted& c) {
        // Zero is noted apart because it has no place on a logarithmic magnitude axis.
        // MeasureComplexExtents then leaves this trace out of the low limit but still uses its
        // high one.
        if (c.mag2 == 0.0) out.zeroMagnitude = true;
        MergeExtent(c.mag2, out.magLo, out.magHi);
        MergeExtent(c.phaseDeg, out.phaseLo, out.phaseHi);
        if (c.hasDelay) MergeExtent(c.delay, out.delayLo, out.delayHi);
    };
    pane.m_phaseLast = 0.0;
    pane.m_phaseOffset = 0.0;
    bool first = true;
    for (std::uint64_t p = 0; p < set->m_nPoints; ++p) {
        if (reader.StartsRun(p)) {
            ++run;
            prevSide = -2;
            // The first point of a run has no predecessor in that run, so it gets no delay, and
            // its phase must not be unwrapped against the run before.
            first = true;
            pane.m_phaseLast = 0.0;
            pane.m_phaseOffset = 0.0;
        }
        if (RunIsHidden(pane, run)) {
            prevSide = -2;
            continue;
        }
        const std::complex<double> g = reader.Value(p);
        const double f = reader.Frequency(p);
        // This must be read before the phase is computed, because both branches below overwrite
        // m_phaseLast and the delay needs the old and the new value.
        const double lastPhase = pane.m_phaseLast;
        cur.mag2 = g.real() * g.real() + g.imag() * g.imag();
        if (pane.m_pltPhaseAlt) {
            // The alternative phase stays wrapped within -180 to 180 degrees and leaves the offset
            // alone.
            const double angle = std::atan2(g.imag(), g.real());
            cur.phaseDeg = angle * kRadToDeg;
            pane.m_phaseLast = angle;
        } else {
            cur.phaseDeg = UnwrappedPhaseDeg(pane, g.imag(), g.real());
        }
        // The delay's extents count only where the pane shows the delay.
        cur.hasDelay = pane.m_pltGroupDelay && !first && f != prevF;
        // A delay is a phase change over a frequency change, so the first point of a run and a
        // repeated frequency have none. The 0.0 is a filler that hasDelay keeps out of the
        // extents.
        cur.delay = cur.hasDelay ? GroupDelayFromPhase(lastPhase, pane.m_phaseLast, prevF, f) : 0.0;
        const int side = XWindowSideTo(pane, f, second);
        if (side == 0) count(cur);
        if (prevSide == -1 && side == 0) count(prev);
        if (prevSide == 0 && side == 1) count(cur);
        if (prevSide == -1 && side == 1) {
            count(prev);
            count(cur);
        }
        prevSide = side;
        prevF = f;
        prev = cur;
        first = false;
    }
}

// Representation 0 puts the magnitude on axis 0 and the phase or group delay on axis 1.
// Representation 2 puts the real part on axis 0 and the imaginary part on axis 1. Representation 1
// measures the imaginary part and gives it to both. Traces that cannot be bound are skipped.
void MeasureComplexExtents(sPane& pane, CRawSimDataSet* set, PerAxis<double>& lows, PerAxis<double>& highs) {
    ExtentsComplexReader reader(set);
    if (!reader.Usable()) return;
    for (const sTrace& trace : pane.m_traces) {
        if (!reader.BindTrace(trace)) continue;
        if (pane.m_representation == 0) {
            BodeTraceExtents e;
            WalkBodeTrace(pane, set, reader, e);
            if (!e.zeroMagnitude && e.magLo > 0.0) lows[0] = std::min(lows[0], e.magLo);
            highs[0] = std::max(highs[0], e.magHi);
            if (pane.m_pltGroupDelay) {
                lows[1] = std::min(lows[1], e.delayLo);
                highs[1] = std::max(highs[1], e.delayHi);
            } else {
                lows[1] = std::min(lows[1], e.phaseLo);
                highs[1] = std::max(highs[1], e.phaseHi);
            }
            continue;
        }
        // These representations count every point of the visible runs, because no frequency window
        // applies to them here.
        std::uint64_t run = 0;
        for (std::uint64_t p = 0; p < set->m_nPoints; ++p) {
            if (reader.StartsRun(p)) ++run;
            if (RunIsHidden(pane, run)) continue;
            const std::complex<double> g = reader.Value(p);
            if (pane.m_representation == 2) MergeExtent(g.real(), lows[0], highs[0]);
            if (pane.m_representation == 2 || pane.m_representation == 1) MergeExtent(g.imag(), lows[1], highs[1]);
        }
    }
    if (pane.m_representation == 0) {
        lows[0] = std::sqrt(lows[0]);
        // If nothing was counted the high limit is still -infinity, whose root would be NaN, so it
        // is passed on unchanged. Squared extents of 9 and 16 become 3 and 4.
        highs[0] = highs[0] < 0.0 ? highs[0] : std::sqrt(highs[0]);
    } else if (pane.m_representation == 1) {
        lows[0] = lows[1];
        highs[0] = highs[1];
    }
}

// std::clamp requires ordered bounds, and a data range may run from high to low.
void ClampInto(double& v, double a, double b) { v = std::clamp(v, std::min(a, b), std::max(a, b)); }

} // namespace

int XWindowSide(const sPane& pane, double x) { return XWindowSideTo(pane, x, WindowEnd(pane)); }

// The sides follow the direction of the window, not the size of x. For a window from 10 down to 0
// without tolerance, 11 gives -1, 5 gives 0 and -1 gives 1. The tolerance widens both ends, so a
// point that misses a limit by rounding still counts as inside.
int XWindowSideTo(const sPane& pane, double x, double second) {
    const double t = pane.m_xTolerance;
    if (pane.m_xLow < second) {
        if (x >= pane.m_xLow - t && x <= second + t) return 0;
        return x < pane.m_xLow - t ? -1 : 1;
    }
    if (x >= second - t && x <= pane.m_xLow + t) return 0;
    return x > pane.m_xLow + t ? -1 : 1;
}

// The offset collects whole turns, at most one per call. After 170 degrees a raw angle of -170 is
// a jump of -340, so one turn is added and the result is 190. Both state fields must be zeroed
// before a new trace or run.
double UnwrappedPhaseDeg(sPane& pane, double im, double re) {
    const double raw = std::atan2(im, re);
    double a = raw + pane.m_phaseOffset;
    if (std::fabs(a - pane.m_phaseLast) > kPi) {
        pane.m_phaseOffset += a - pane.m_phaseLast > 0.0 ? -2.0 * kPi : 2.0 * kPi;
        a = pane.m_phaseOffset + raw;
    }
    pane.m_phaseLast = a;
    return a * kRadToDeg;
}

bool ReadPaneTraces(sPane& pane, CRawSimDataSet* set) {
    // The view may load for all its panes at once, but only if it shows this same data set.
    // Otherwise the pane is read alone.
    if (pane.m_view && pane.m_view->DataSet() == set) return pane.m_view->ReadMissingTraces();
    std::vector<sPane*> one{&pane};
    return ReadMissingTracesOf(one, set);
}

// Hidden runs count here too, since the step mask is not consulted. When nothing can be read, lo
// and hi come back as +infinity and -infinity, which the caller has to expect.
void RangeParametricX(sPane& pane, CRawSimDataSet* set, double& lo, double& hi) {
    lo = kExtentsInf;
    hi = -kExtentsInf;
    ExtentsRealReader reader(pane, set);
    if (reader.Usable()) {
        std::uint64_t run = 0;
        for (std::uint64_t p = 0; p < set->m_nPoints; ++p) {
            if (reader.StartsRun(p)) ++run;
            MergeExtent(reader.X(p, static_cast<std::int64_t>(run)), lo, hi);
        }
    }
    // A constant expression would give an axis without width: a value of 2 becomes 1.9 to 2.1.
    if (lo == hi) {
        lo -= 0.1;
        hi += 0.1;
    }
    if (std::isfinite(lo) && std::isfinite(hi)) {
        double tick = 0.0;
        ChooseTickSpacing(lo, hi, tick);
    }
}

void DataAxisRange(CRawSimDataSet* set, double& lo, double& hi) {
    lo = hi = 0.0;
    if (!set || set->m_nPoints == 0) return;
    if (set->IsComplex()) {
        if (!set->ComplexRows()) return;
        lo = set->AxisAt(0);
        hi = set->AxisAt(set->m_nPoints - 1);
        return;
    }
    const double* axis = set->AxisValues();
    if (!axis) return;
    const bool magnitude = IsUnsteppedTransient(set);
    auto value = [&](std::uint64_t p) { return magnitude ? std::fabs(axis[p]) : axis[p]; };
    // In stepped data the last point is only the end of the last run. With runs 0 to 5 and then 0
    // to 3 the ends would give 3 as the high limit, so all points are walked. Unstepped data use
    // their two ends, and lo is above hi when the axis runs backwards.
    if (set->IsStepped() && set->m_nPoints >= 2) {
        lo = kExtentsInf;
        hi = -kExtentsInf;
        for (std::uint64_t p = 0; p < set->m_nPoints; ++p)
            MergeExtent(axis[p], lo, hi);
        return;
    }
    lo = value(0);
    hi = value(set->m_nPoints - 1);
}

// With reset the data range replaces lo and hi; without it they are only pulled inside that range.
// When the axis or the rows are not available the function returns early and both keep the
// caller's values.
void RangeHorizontalData(sPane& pane, CRawSimDataSet* set, double& lo, double& hi, bool reset) {
    double first = 0.0, last = 0.0;
    const bool nyquist = set && set->IsComplex() && pane.m_representation == 1;
    if (!set || set->m_nPoints == 0) {
        // no data: 0..0
    } else if (set->IsComplex()) {
        ExtentsComplexReader reader(set);
        if (!reader.Usable()) return;
        if (!nyquist) {
            first = reader.Frequency(0);
            // Zero cannot be shown on a logarithmic axis, so a first point at zero gives way to
            // the second.
            if (pane.m_xLog && first == 0.0 && set->m_nPoints > 1) first = reader.Frequency(1);
            last = reader.Frequency(set->m_nPoints - 1);
        } else {
            first = 1e308;
            last = -1e308;
            for (const sTrace& trace : pane.m_traces) {
                if (!reader.BindTrace(trace)) continue;
                std::uint64_t run = 0;
                for (std::uint64_t p = 0; p < set->m_nPoints; ++p) {
                    if (reader.StartsRun(p)) ++run;
                    if (!RunIsHidden(pane, run)) MergeExtent(reader.Value(p).real(), first, last);
                }
            }
            if (first == last) {
                // Equal real parts are spread by a tenth of their size: 5 becomes 4.5 to 5.5. The
                // floor of 1e-6 still gives a width when the value is 0.
                const double apart = std::max(0.1 * std::fabs(first), 1e-6);
                first -= apart;
                last += apart;
            }
            double tick = 0.0;
            ChooseTickSpacing(first, last, tick);
        }
    } else if (!pane.m_parametric.empty()) {
        RangeParametricX(pane, set, first, last);
    } else {
        const double* axis = set->AxisValues();
        if (!axis) return;
        const bool magnitude = IsUnsteppedTransient(set);
        auto value = [&](std::uint64_t p) { return magnitude ? std::fabs(axis[p]) : axis[p]; };
        const std::uint64_t from = pane.m_xLog && value(0) == 0.0 && set->m_nPoints > 1 ? 1 : 0;
        if (set->IsStepped()) {
            first = kExtentsInf;
            last = -kExtentsInf;
            for (std::uint64_t p = pane.m_xLog ? from : 0; p < set->m_nPoints; ++p) {
                // Each run may begin at zero, so on a logarithmic axis every point is tested, not
                // just the first of the file.
                if (pane.m_xLog && !(axis[p] > 0.0)) continue;
                MergeExtent(axis[p], first, last);
            }
            if (!std::isfinite(first)) first = last = 0.0;
        } else {
            first = value(from);
            last = value(set->m_nPoints - 1);
        }
    }
    // Time is folded in an eye diagram, so its range comes from the periods shown and not from the
    // data: 2 periods of 1 ms give 0 to 2 ms.
    if (pane.m_eyeDiagram) {
        first = 0.0;
        last = pane.m_nEyePeriods * pane.m_eyePeriod;
    }
    if (reset) {
        lo = first;
        // Limits are not clamped for representation 1 of complex data, so without reset they stay
        // as they were.
        hi = last;
    } else if (!nyquist) {
        ClampInto(lo, first, last);
        ClampInto(hi, first, last);
    }
}

void MeasureTraceExtents(sPane& pane, CRawSimDataSet* set, PerAxis<double>& lows, PerAxis<double>& highs,
                         bool newPointsOnly) {
    // On this return lows and highs are untouched. Once they have been filled below, an axis
    // without any counted value keeps the reversed infinities.
    if (!set || set->m_nPoints == 0 || !ReadPaneTraces(pane, set)) return;
    pane.m_yResolution.fill(0.0);
    const bool complex = set->IsComplex();
    // For new points only, the caller's lows and highs must hold the extents so far, since the
    // walk just widens them. Complex data are always measured from the beginning.
    if (!newPointsOnly || complex) {
        lows.fill(kExtentsInf);
        highs.fill(-kExtentsInf);
    }
    if (complex) {
        MeasureComplexExtents(pane, set, lows, highs);
        return;
    }
    // The walk restarts at the last old point, so that the segment joining it to the first new one
    // is checked for crossing the window. With 100 earlier points it starts at index 99.
    const std::uint64_t start = newPointsOnly && set->m_prevNPoints > 0 ? set->m_prevNPoints - 1 : 0;
    ExtentsRealReader reader(pane, set);
    if (!reader.Usable()) return;
    for (const sTrace& trace : pane.m_traces) {
        if (trace.axis < 0 || trace.axis >= kPlotMaxYAxes || !reader.BindTrace(trace)) continue;
        pane.m_curYaxis = trace.axis;
        WalkRealTrace(pane, set, reader, start, false, lows[trace.axis], highs[trace.axis]);
    }
}

// The return value reports only a read failure. Complex data, an axis out of range and an empty
// set all return false with the limits unchanged.
bool AutorangeAxisFromData(sPane& pane, CRawSimDataSet* set, int axis) {
    if (!set || set->IsComplex() || axis < 0 || axis >= kPlotMaxYAxes) return false;
    if (!ReadPaneTraces(pane, set)) {
        if (pane.m_view) pane.m_view->ShowAlert(L"Trouble reading waveform file");
        return true;
    }
    if (set->m_nPoints == 0) return false;
    double lo = kExtentsInf, hi = -kExtentsInf;
    pane.m_yResolution[axis] = 0.0;
    ExtentsRealReader reader(pane, set);
    if (reader.Usable())
        for (const sTrace& trace : pane.m_traces) {
            if (trace.axis != axis || !reader.BindTrace(trace)) continue;
            // With a parametric X every point of the shown runs counts, whatever the horizontal
            // window.
            WalkRealTrace(pane, set, reader, 0, !pane.m_parametric.empty(), lo, hi);
        }
    // An axis that received nothing keeps its limits rather than infinities.
    if (lo <= hi) {
        pane.m_yLow[axis] = lo;
        pane.m_yHigh[axis] = hi;
    }
    // The ticks depend on the limits, so they are set after the limits are stored.
    SetVerticalTicks(pane, set);
    return false;
}

double PositiveAxisLow(sPane& pane, CRawSimDataSet* set, int axis) {
    double lo = kExtentsInf, hi = -kExtentsInf;
    if (!set || set->IsComplex() || axis < 0 || axis >= kPlotMaxYAxes || set->m_nPoints == 0 ||
        !ReadPaneTraces(pane, set))
        return lo;
    ExtentsRealReader reader(pane, set);
    if (reader.Usable())
        for (const sTrace& trace : pane.m_traces) {
            if (trace.axis != axis || !reader.BindTrace(trace)) continue;
            pane.m_curYaxis = axis;
            // The filter applies to sample values and interpolated edge values alike, and lo stays
            // at +infinity if none of them is positive.
            WalkRealTrace(pane, set, reader, 0, !pane.m_parametric.empty(), lo, hi, true);
        }
    return lo;
}

double PositiveHorizontalLow(const sPane& pane, CRawSimDataSet* set) {
    // The logarithmic flag is set on a copy, so the caller's pane is not switched. Times of 0, 1
    // ms and 10 ms give 1 ms, because the zero is skipped.
    sPane logarithmic = pane;
    logarithmic.m_xLog = true;
    double lo = 0.0, hi = 0.0;
    RangeHorizontalData(logarithmic, set, lo, hi, true);
    const double low = std::min(lo, hi);
    return low > 0.0 ? low : kExtentsInf;
}

bool AutorangeBadAxes(sPane& pane, CRawSimDataSet* set) {
    if (!set || set->IsComplex() || !pane.m_view || pane.m_nYaxes < 1) return false;
    int passed = 0;
    for (int a = 0; a < pane.m_nYaxes; ++a) {
        const double lo = pane.m_yLow[a], hi = pane.m_yHigh[a];
        // A reversed pair such as 5 and 1 is accepted as it is; only equal or non-finite limits
        // lead to a new range.
        if (lo != hi && std::isfinite(lo) && std::isfinite(hi)) continue;
        ++passed;
        // A read failure ends the loop at once, so later axes keep their limits.
        if (AutorangeAxisFromData(pane, set, a)) return true;
    }
    if (passed > 0) SetVerticalTicks(pane, set);
    return false;
}

} // namespace tarvex
