// Evaluation of .meas statements. Values come from waveform expressions
// compiled against the data set with the statements (so that a statement can
// name the result of another) and the step's parameter table: real
// expressions for real data, complex ones for AC data. A crossing is searched
// in ten sub-steps per data segment and refined by secant steps; a span is
// sampled at the midpoints of 100 sub-intervals per segment (10 for long spans).
#include "engine/control/meas_evaluation.h"

#include "engine/core/interface_vars.h"
#include "engine/core/number_format.h"
#include "engine/core/string_utils.h"
#include "engine/expr/complex_math.h"
#include "engine/expr/param_table.h"
#include "waveform/data/cplx_expression.h"
#include "waveform/data/meas_results.h"
#include "waveform/data/raw_data_set.h"
#include "waveform/data/real_expression.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cwchar>
#include <fmt/xchar.h>
#include <limits>
#include <memory>

namespace tarvex {

namespace {

// FindCrossing takes this count as "the last event": it does not stop at a match but overwrites
// the result until the step's data ends.
constexpr std::uint32_t kLast = 0xFFFFFFFFu;

// What the evaluation needs to know of the data once per call.
struct MeasData {
    CRawSimDataSet* set;
    bool complex;
    bool magnitude;
    // Makes MeasureInterval integrate squares and take the root at the end.
    bool noise;
    // Must stay declared after complex, because its initializer reads that member and members are
    // initialized in declaration order.
    bool descending;

    // For real data this already loads the trace of variable 0, which the AxisValues() tests in
    // FindMeasCondition depend on; for complex data the && skips the load.
    explicit MeasData(CRawSimDataSet* s)
        : set(s), complex(s->IsComplex()), magnitude(HasMagnitudeAxis(s)), noise(PlotAnalysisKind(s) == 6),
          descending(!complex && IsDescendingAxis(s)) {}

    // All searches and spans read the axis through here, so that a stored -2e-6 on a magnitude
    // axis counts as 2e-6 everywhere.
    double Axis(std::uint64_t p) const {
        const double a = set->AxisAt(p);
        return magnitude ? std::fabs(a) : a;
    }
    // Increasing axis values, or a magnitude axis.
    bool Ascending() const { return magnitude || !descending; }

private:
    static bool IsDescendingAxis(CRawSimDataSet* s) {
        s->m_vars[0].m_flags |= kVarLoadRequest;
        LoadRequestedTraces(s, 0);
        // Without loaded axis values the point count is passed as 0, so there is nothing to read
        // through the null pointer.
        return IsDescending(s->AxisValues(), s->AxisValues() ? s->m_nPoints : 0);
    }
};

// The statements' results as the expressions look them up.
std::vector<MeasResultRecord> ResultsOf(const MeasRecord* records, std::uint32_t count) {
    // The results are copied afresh at every Compile, so an expression sees the statements that
    // earlier passes of EvaluateMeasStep marked done, with the value stored most recently.
    std::vector<MeasResultRecord> results(count);
    for (std::uint32_t k = 0; k < count; ++k) {
        results[k].name = records[k].name;
        results[k].evaluated = records[k].done != 0;
        results[k].re = records[k].lastValue;
        results[k].im = records[k].lastValueIm;
    }
    return results;
}

// One expression of a statement, real or complex by the data.
class MeasExpression {
public:
    // Keeps a reference to the MeasData, which therefore has to outlive the expression.
    MeasExpression(const MeasData& data, MeasRecord* records, std::uint32_t count,
                   std::vector<ParamTableElement>* params)
        : data_(data), records_(records), count_(count), params_(params) {}

    // Compiles the text and loads what it needs; false when either fails.
    bool Compile(const std::wstring& text) {
        const std::vector<MeasResultRecord> results = ResultsOf(records_, count_);
        InterfaceVars* vars = data_.set->m_interfaceVars;
        if (data_.complex) {
            cplx_ = std::make_unique<CCplxExpression>(vars);
            return cplx_
                ->CompileForMeas(text.c_str(), data_.set, results.data(), static_cast<std::int32_t>(count_), params_)
                .empty();
        }
        real_ = std::make_unique<CRealExpression>(vars);
        if (!real_->CompileForMeas(text.c_str(), data_.set, data_.magnitude, data_.noise, results.data(), count_,
                                   params_)
                 .empty())
            return false;
        // Even an expression that does not mention the axis needs it in real data, since points
        // are located by their axis values; a missing axis therefore counts as a failed
        // compilation.
        data_.set->m_vars[0].m_flags |= kVarLoadRequest;
        return LoadRequestedTraces(data_.set, 0) && data_.set->AxisValues();
    }
    // The value at axis value x on the segment that starts at point p.
    std::complex<double> At(std::uint64_t p, std::uint64_t step, double x) {
        // Valid only after a successful Compile: cplx_ is set for complex data alone, and
        // otherwise real_ is used without a test. Real values come back with imaginary part 0.
        if (cplx_) return cplx_->EvalInterpolated(p, static_cast<std::int64_t>(step), x);
        return {real_->EvalAt(p, static_cast<std::int64_t>(step), x), 0.0};
    }
    double RealAt(std::uint64_t p, std::uint64_t step, double x) { return At(p, step, x).real(); }
    // A value that does not depend on the abscissa (an AT, FROM or TO value).
    double PointValue(std::uint64_t step) {
        // No segment is known yet when an AT value is needed, so there is no interpolation:
        // complex data is evaluated on its rows directly, real data at point 0.
        if (cplx_) return cplx_->EvalAt(data_.set->ComplexRows(), static_cast<std::int64_t>(step)).real();
        return real_->EvalAt(0, static_cast<std::int64_t>(step), data_.set->AxisAt(0));
    }

private:
    const MeasData& data_;
    MeasRecord* records_;
    std::uint32_t count_;
    std::vector<ParamTableElement>* params_;
    std::unique_ptr<CRealExpression> real_;
    std::unique_ptr<CCplxExpression> cplx_;
};

// Zero is a sign of its own, and so is a NaN, which compares false both ways and gives 0.
// FindCrossing relies on the three values to see a curve that touches zero.
int Sign(double u) {
    return u > 0 ? 1 : (u < 0 ? -1 : 0);
}

// The first point of step s and the last point of the step that holds point p.
// A stepped operating point or transfer function is one point per .step pass,
// with the stepped quantity as its axis: each point is a step of its own.
std::uint64_t MeasFirstPoint(CRawSimDataSet* set, std::uint64_t step) {
    // A step past the end is clamped to the last point. The subtraction cannot wrap, because
    // MeasPointsAreSteps is false for a set without points.
    if (MeasPointsAreSteps(set)) return step < set->m_nPoints ? step : set->m_nPoints - 1;
    return FirstPointOfStep(set, step);
}
std::uint64_t MeasLastPoint(CRawSimDataSet* set, std::uint64_t p) {
    if (MeasPointsAreSteps(set)) return p < set->m_nPoints ? p : set->m_nPoints - 1;
    return LastPointOfStep(set, p);
}

// The first and last point of step s (the last one no lower than the first).
void StepBounds(CRawSimDataSet* set, std::uint64_t step, std::uint64_t& first, std::uint64_t& last) {
    first = MeasFirstPoint(set, step);
    if (MeasPointsAreSteps(set)) {
        last = first;
        return;
    }
    // The end is looked up from the point after the first one, or from the first itself where no
    // further point exists.
    last = LastPointOfStep(set, first + 1 < set->m_nPoints ? first + 1 : first);
    if (last < first) last = first;
}

// Stores the AT value as the result and finds the segment k that holds it. With axis values 0, 1,
// 2, 3 and a value of 1.5, the loop passes k = 0 (1.5 > 1) and stops at k = 1, the segment from 1
// to 2; a value of exactly 1 stays in segment 0. For real data a value outside the step's axis
// range fails, for complex data the nearest end segment is taken.
bool FindAtCondition(const MeasData& d, MeasExpression& e, std::uint64_t step, MeasCondition& c) {
    if (!c.atExpr || !e.Compile(*c.atExpr)) return false;
    const double value = e.PointValue(step);
    c.results[step] = value;
    c.pointIndex = 0;
    // With one or two points there is at most one segment, so index 0 stands without a range
    // check.
    if (d.set->m_nPoints < 3) return true;
    std::uint64_t first = 0, last = 0;
    StepBounds(d.set, step, first, last);
    if (last == first) {
        c.pointIndex = first;
        return true;
    }
    std::uint64_t k = first;
    if (d.complex) {
        while (k + 1 < last && value > d.Axis(k + 1))
            ++k;
    } else if (d.Ascending()) {
        if (value < d.Axis(first)) return false;
        // Stopping at k + 1 == last keeps k + 1 a valid point of this step for the test that
        // follows and for later interpolation.
        while (k + 1 < last && value > d.Axis(k + 1))
            ++k;
        if (value > d.Axis(k + 1)) return false;
    } else {
        if (value > d.Axis(first)) return false;
        while (k + 1 < last && value < d.Axis(k + 1))
            ++k;
        if (value < d.Axis(k + 1)) return false;
    }
    c.pointIndex = k;
    return true;
}

// Refines an event between (x0, y0) and (x1, y1) by at most 10 secant steps.
double RefineCrossing(MeasExpression& diff, std::uint64_t k, std::uint64_t step, double x0, double y0, double x1,
                      double y1) {
    // Accepts both orders of the ends, since x1 lies below x0 on a descending axis.
    const auto inside = [&](double x) { return (x0 < x && x < x1) || (x1 < x && x < x0); };
    double xm = 0.0;
    for (int it = 0; it < 10; ++it) {
        // Zero of the straight line through both ends: (0, -1) and (1, 3) give xm = 0 + 1 * 1 / 4
        // = 0.25. The end whose sign matches the new value then moves to xm, which keeps the sign
        // change between the two ends.
        xm = x0 - y0 * (x1 - x0) / (y1 - y0);
        const double ym = diff.RealAt(k, step, xm);
        if (ym == 0 || ym == y0 || ym == y1) return xm;
        if (!inside(xm)) continue;
        if (Sign(ym) == Sign(y0)) {
            x0 = xm;
            y0 = ym;
        } else if (Sign(ym) == Sign(y1)) {
            x1 = xm;
            y1 = ym;
        }
    }
    // The last estimate may lie outside the ends, for instance when both have the same sign and
    // the line reaches zero beyond x1; the middle of the interval is returned then.
    return inside(xm) ? xm : 0.5 * (x0 + x1);
}

bool FindCrossing(const MeasData& d, std::uint64_t step, MeasCondition& c, MeasRecord* records, std::uint32_t count,
                  std::vector<ParamTableElement>* params) {
    // An absent, zero, negative or unreadable count comes back as 0 and means the first event.
    std::uint32_t n = MeasCountValue(d.set->m_interfaceVars, c.count ? &*c.count : nullptr);
    if (n == 0) n = 1;
    const bool last = n == kLast;
    MeasExpression diff(d, records, count, params);
    // The crossing becomes a zero of the difference. The parentheses keep each side whole: a+b
    // against c-d must give (a+b)-(c-d).
    if (!c.expr1 || !c.expr2 || !diff.Compile(L"(" + *c.expr1 + L")-(" + *c.expr2 + L")")) return false;
    MeasExpression delay(d, records, count, params);
    if (c.td && !delay.Compile(*c.td)) return false;
    if (d.set->m_nPoints < 2) return false;
    std::uint64_t first = 0, end = 0;
    StepBounds(d.set, step, first, end);
    double prevX = d.Axis(first);
    // The first point only supplies the starting sign; an event needs a change against an earlier
    // sample.
    double prev = diff.RealAt(first, step, prevX);
    std::uint32_t rises = 0, falls = 0;
    int direction = 0; // +1 rise, -1 fall: the last counted event
    bool found = false;
    for (std::uint64_t k = first; k < end; ++k) {
        const double a = d.Axis(k), b = d.Axis(k + 1);
        const bool lastSegment = k + 1 == end;
        for (int j = 1; j <= 10; ++j) {
            // The tenth sub-step takes b itself, so rounding in the formula cannot make it miss
            // the data point.
            const double x = j == 10 ? b : a + (b - a) * j / 10;
            const double v = diff.RealAt(k, step, x);
            bool ignored = false;
            // Samples before the delay are ignored, which on a descending axis means those with a
            // larger x. The delay is evaluated anew at each sample, as its expression may vary
            // along the axis.
            if (c.td) {
                const double t = delay.RealAt(k, step, x);
                if (d.complex || d.Ascending())
                    ignored = !(x >= t);
                else
                    ignored = x > t;
            }
            int event = 0; // +1 rise, -1 fall
            if (!ignored) {
                // Any change of sign is an event, including one to or from zero. Without a change,
                // a real value that drops below a thousandth of the previous sample in the last
                // segment also counts, with the direction opposite to the last counted event: 1
                // followed by 0.0005 after a rise is a fall.
                if (Sign(v) != Sign(prev))
                    event = Sign(v) - Sign(prev) > 0 ? 1 : -1;
                else if (!d.complex && lastSegment && std::fabs(v) < 0.001 * std::fabs(prev))
                    event = direction == 1 ? -1 : 1; // a value that dies out at the end of the data
            }
            // An event in the same direction as the last counted one is dropped. The signs -1, 0,
            // 1 give two upward changes but one rise; -1, 0, -1 gives a rise and then a fall.
            if (event != 0 && event != direction) {
                direction = event;
                if (event == 1) ++rises;
                else ++falls;
                bool qualifies = false;
                // For types other than rise and fall both directions count together: with n = 3
                // the sequence rise, fall, rise qualifies at the second rise.
                if (c.type == kMeasRise) qualifies = event == 1 && (last || rises == n);
                else if (c.type == kMeasFall) qualifies = event == -1 && (last || falls == n);
                else qualifies = last || rises + falls == n;
                if (qualifies) {
                    c.results[step] = RefineCrossing(diff, k, step, prevX, prev, x, v);
                    c.pointIndex = k;
                    found = true;
                    if (!last) return true;
                }
            }
            // Updated for ignored samples too; otherwise a sign change that happened during the
            // delay would be reported at the first sample after it.
            prev = v;
            prevX = x;
        }
    }
    // A numbered event has already returned inside the loop, so reaching this point means it was
    // not found; "last" succeeds if at least one event qualified.
    return last && found;
}

// Accumulates the samples of a span measure.
struct SpanSums {
    bool complex = false, noise = false;
    double max = -std::numeric_limits<double>::infinity(), min = std::numeric_limits<double>::infinity();
    std::complex<double> zmax, zmin;
    // The maximum starts at -1 because squared magnitudes are not negative: even a first sample of
    // 0 replaces it.
    double zmaxNorm = -1, zminNorm = std::numeric_limits<double>::infinity();
    double integral = 0, square = 0, duration = 0;

    // Complex samples have no order, so they are ranked by squared magnitude and the complex value
    // itself is kept for the result.
    void Extreme(std::complex<double> z) {
        if (complex) {
            const double q = std::norm(z);
            if (q > zmaxNorm) zmaxNorm = q, zmax = z;
            if (q < zminNorm) zminNorm = q, zmin = z;
        } else {
            max = std::max(max, z.real());
            min = std::min(min, z.real());
        }
    }
    // Adds one sample of weight w. Complex data integrates magnitudes, so its average is real;
    // noise data integrates squares, whose root MeasureInterval takes. On a descending axis w is
    // negative, but so is the duration, and the sign cancels in an average.
    void Sample(std::complex<double> z, double w) {
        Extreme(z);
        if (complex) {
            integral += std::abs(z) * w;
            square += std::norm(z) * w;
        } else {
            const double u = z.real();
            integral += noise ? u * u * w : u * w;
            square += u * u * w;
        }
        duration += w;
    }
};

// Midpoint rule: from 0 to 1 with 10 samples, w is 0.1 and the samples lie at 0.05, 0.15 up to
// 0.95. The two ends carry no weight and enter only the extremes, so a peak exactly at a data
// point is not missed.
void SampleRange(MeasExpression& e, SpanSums& sums, std::uint64_t k, std::uint64_t step, double u0, double u1,
                 int samples) {
    const double w = (u1 - u0) / samples;
    for (int i = 0; i < samples; ++i)
        sums.Sample(e.At(k, step, u0 + (i + 0.5) * w), w);
    sums.Extreme(e.At(k, step, u0));
    sums.Extreme(e.At(k, step, u1));
}

// Both ends are included and may come in either order, which covers descending axes.
bool Between(double v, double a, double b) {
    return (a <= v && v <= b) || (b <= v && v <= a);
}

// Stores a value of step s as the record's result.
void StoreValue(MeasRecord& r, const MeasData& d, std::uint64_t step, double re, double im, bool realOnly = false) {
    // lastValue and lastValueIm are what other statements read through ResultsOf. Complex results
    // lie in pairs, step 3 at indices 6 and 7. The arrays are not resized here, so they must
    // already have room for the step.
    r.lastValue = re;
    r.lastValueIm = im;
    if (d.complex) {
        r.values[2 * step] = re;
        if (!realOnly) r.values[2 * step + 1] = im;
    } else {
        r.values[step] = re;
    }
    r.valid[step] = 1;
}

// A point statement with items: each item's value at the event of `when`.
bool EvaluatePointItems(const MeasData& d, MeasRecord& r, std::uint64_t step, MeasRecord* records,
                        std::uint32_t count, std::vector<ParamTableElement>* params) {
    bool firstDone = false;
    for (std::size_t i = 0; i < r.items.size(); ++i) {
        MeasItem& item = r.items[i];
        // The item is rewritten for good, V(out) becoming D(V(out)). Changing the kind as well
        // keeps a later pass or step from wrapping it a second time.
        if (item.kind == kMeasDeriv) {
            item.kind = kMeasFind;
            item.expr = L"D(" + item.expr + L")";
        }
        MeasExpression e(d, records, count, params);
        // A failed item does not stop the others. Only the first one decides the return value, and
        // if it fails the statement stays open for the next pass.
        if (!e.Compile(item.expr)) continue;
        const std::complex<double> z = e.At(r.when.pointIndex, step, r.when.results[step]);
        if (d.complex) {
            item.values[2 * step] = z.real();
            item.values[2 * step + 1] = z.imag();
        } else {
            item.values[step] = z.real();
        }
        if (i == 0) {
            StoreValue(r, d, step, z.real(), z.imag());
            firstDone = true;
        }
    }
    return firstDone;
}

} // namespace

// These numbers are compared with the analysis of a statement in EvaluateMeasStep; 0 stands for an
// unrecognized plot.
std::uint32_t PlotAnalysisKind(const CRawSimDataSet* set) {
    if (!set || !set->m_plotname) return 0;
    static constexpr std::pair<const wchar_t*, std::uint32_t> kKinds[] = {
        {L"AC Analysis", 1},        {L"DC transfer characteristic", 2}, {L"Operating Point", 3},
        {L"Transient Analysis", 4}, {L"Transfer Function", 5},          {kNoisePlotName, 6},
    };
    for (const auto& [prefix, kind] : kKinds)
        if (StartsWithNoCase(prefix, set->m_plotname)) return kind;
    // The .op analysis names its plot after its card.
    if (StartsWithNoCase(L".op", set->m_plotname)) return 3;
    return 0;
}

bool MeasPointsAreSteps(const CRawSimDataSet* set) {
    if (!set || !set->IsStepped() || set->m_nPoints == 0) return false;
    const std::uint32_t kind = PlotAnalysisKind(set);
    return kind == 3 || kind == 5;
}

std::uint64_t MeasStepCount(CRawSimDataSet* set) {
    if (MeasPointsAreSteps(set)) return set->m_nPoints;
    // Reports at least one step, so unstepped data is still evaluated once.
    return std::max<std::uint64_t>(1, CountStepRuns(set));
}

bool HasMagnitudeAxis(const CRawSimDataSet* set) {
    // Unlike PlotAnalysisKind, this compares the whole name and its case.
    return set && !set->IsStepped() && set->m_plotname && std::wcscmp(set->m_plotname, kTransientPlotName) == 0;
}

std::uint32_t MeasCountValue(const InterfaceVars* vars, const std::wstring* count) {
    if (!count) return 0;
    if (EqualsNoCaseSV(*count, L"last")) return kLast;
    const double v = INPevaluate(*vars, count->c_str(), count->size());
    // Written as a negated comparison so that a NaN also ends up as 0. Other values are rounded:
    // 2.6 asks for the third event.
    if (!(v > 0)) return 0;
    return v >= 4294967295.0 ? kLast - 1 : static_cast<std::uint32_t>(std::lround(v));
}

// On success results[step] is the axis value of the condition and pointIndex the start of the
// segment that holds it; the two belong together when an expression is evaluated there. An unused
// condition succeeds without setting either, so the caller can check all three conditions of a
// statement alike.
bool FindMeasCondition(CRawSimDataSet* set, std::uint64_t step, MeasCondition& c, MeasRecord* records,
                       std::uint32_t count, std::vector<ParamTableElement>* paramTable) {
    const MeasData d(set);
    // Grows the results as steps arrive: step 2 needs three entries.
    if (c.results.size() <= step) c.results.resize(step + 1);
    switch (c.type) {
    case kMeasNoCondition:
        return true;
    case kMeasDataStart: {
        if (!d.complex && !set->AxisValues()) return false;
        c.pointIndex = MeasFirstPoint(set, step);
        c.results[step] = d.Axis(c.pointIndex);
        return true;
    }
    case kMeasDataEnd:
    case kMeasParamCondition: {
        if (!d.complex && !set->AxisValues()) return false;
        // A step with points 0 to 99 gives p = 99: the result is the axis value at 99, and the
        // index is 98, the segment that ends there.
        const std::uint64_t p = MeasLastPoint(set, MeasFirstPoint(set, step));
        // One point: the "segment" before the last point is that point itself.
        c.pointIndex = p > 0 ? p - 1 : 0;
        c.results[step] = d.Axis(p);
        return true;
    }
    case kMeasAt: {
        MeasExpression e(d, records, count, paramTable);
        return FindAtCondition(d, e, step, c);
    }
    default:
        return FindCrossing(d, step, c, records, count, paramTable);
    }
}

// Measures the expression between axis values x1 and x2, which lie in the segments starting at p1
// and p2. Writes one number to out for real data and two for complex data. False means that the
// expression did not compile.
bool MeasureInterval(CRawSimDataSet* set, const std::wstring& expr, std::uint64_t p1, std::uint64_t p2,
                     std::uint32_t kind, double* out, MeasRecord* records, std::uint32_t count,
                     std::vector<ParamTableElement>* paramTable, double x1, double x2, std::uint64_t step) {
    const MeasData d(set);
    MeasExpression e(d, records, count, paramTable);
    if (!e.Compile(expr)) return false;
    std::uint64_t lo = p1, hi = p2;
    double xa = x1, xb = x2;
    // A target before the trigger is measured forwards; the reversal survives only in the sign of
    // the integral.
    if (p2 < p1) {
        std::swap(lo, hi);
        std::swap(xa, xb);
    }
    const std::uint64_t end = MeasLastPoint(set, hi);
    const int samples = hi - lo < 1000 ? 100 : 10;
    SpanSums sums;
    sums.complex = d.complex;
    sums.noise = d.noise;
    // Both ends lie in one segment, so the stretch between them is sampled directly, and more
    // finely.
    if (lo == hi) {
        SampleRange(e, sums, lo, step, xa, xb, 1000);
    } else {
        // Segments cut by an end are clipped. With axis values 0, 1, 2, 3 and a span from 0.5 to
        // 2.2, the pieces are 0.5 to 1, 1 to 2 and 2 to 2.2, together 1.7 wide. The bound on end
        // keeps k + 1 inside the step.
        for (std::uint64_t k = lo; k < end && k <= hi; ++k) {
            const double a = d.Axis(k), b = d.Axis(k + 1);
            const bool aIn = Between(a, xa, xb), bIn = Between(b, xa, xb);
            if (aIn && bIn) SampleRange(e, sums, k, step, a, b, samples);
            else if (aIn) SampleRange(e, sums, k, step, a, xb, samples);
            else if (bIn) SampleRange(e, sums, k, step, xa, b, samples);
        }
    }
    const double sign = p2 < p1 ? -1.0 : 1.0;
    // A span of no width (one point of data, or two equal events): its average
    // and RMS value are the value there, its integral 0.
    if (sums.duration == 0 && (kind == kMeasAvg || kind == kMeasRms)) {
        const std::complex<double> z = e.At(lo, step, xa);
        out[0] = kind == kMeasRms ? std::abs(z) : z.real();
        if (d.complex) out[1] = kind == kMeasRms ? 0.0 : z.imag();
        return true;
    }
    if (d.complex) {
        std::complex<double> z;
        switch (kind) {
        case kMeasAvg: z = sums.integral / sums.duration; break;
        case kMeasMax: z = sums.zmax; break;
        case kMeasMin: z = sums.zmin; break;
        // For complex data this is the quotient of the largest and the smallest value, not their
        // difference.
        case kMeasPp: {
            const ComplexValue<solver_traits::Binary64T> q =
                ComplexDivide<solver_traits::Binary64T>({sums.zmax.real(), sums.zmax.imag()},
                                                        {sums.zmin.real(), sums.zmin.imag()});
            z = {q.re, q.im};
            break;
        }
        case kMeasRms: z = std::sqrt(std::fabs(sums.square / sums.duration)); break;
        case kMeasInteg: z = sign * sums.integral; break;
        default: return true;
        }
        out[0] = z.real();
        out[1] = z.imag();
        return true;
    }
    double v = 0;
    switch (kind) {
    case kMeasAvg:
        // The integral already holds squares for noise: a constant 1e-9 over a width of 100 gives
        // 1e-16, divided by 100 is 1e-18, and the root is 1e-9 again. Average and RMS are
        // therefore the same for noise.
        v = d.noise ? std::sqrt(sums.integral) / std::sqrt(sums.duration) : sums.integral / sums.duration;
        break;
    case kMeasMax: v = sums.max; break;
    case kMeasMin: v = sums.min; break;
    case kMeasPp: v = sums.max - sums.min; break;
    case kMeasRms:
        v = d.noise ? std::sqrt(sums.integral) / std::sqrt(sums.duration) : std::sqrt(std::fabs(sums.square / sums.duration));
        break;
    // The noise total is the root of the integrated squares, so 1e-9 over a width of 100 yields
    // 1e-8, and the direction of the span plays no part.
    case kMeasInteg: v = d.noise ? std::sqrt(sums.integral) : sign * sums.integral; break;
    default: return true;
    }
    out[0] = v;
    return true;
}

// Evaluates the statements for one step in repeated passes, because one may use the result of
// another that stands later in the list. A statement that fails is tried again in the next pass,
// with the results finished since then; count passes suffice for a chain through all of them.
void EvaluateMeasStep(CRawSimDataSet* set, std::uint64_t step, MeasRecord* records, std::uint32_t count,
                      std::vector<ParamTableElement>* paramTable) {
    const MeasData d(set);
    const std::uint32_t kind = PlotAnalysisKind(set);
    for (std::uint32_t k = 0; k < count; ++k)
        records[k].done = 0;
    for (std::uint32_t pass = 0; pass < count; ++pass) {
        for (std::uint32_t k = 0; k < count; ++k) {
            MeasRecord& r = records[k];
            // A statement with analysis 0 applies to every kind of plot.
            if (r.done || (r.analysis != 0 && r.analysis != kind)) continue;
            const bool span = r.when.type == kMeasNoCondition;
            if (span) {
                // A span without a start or end covers the whole step. The defaults stay in the
                // record for the following steps.
                if (r.trig.type == kMeasNoCondition) r.trig.type = kMeasDataStart;
                if (r.targ.type == kMeasNoCondition) r.targ.type = kMeasDataEnd;
            }
            if (!FindMeasCondition(set, step, r.trig, records, count, paramTable) ||
                !FindMeasCondition(set, step, r.targ, records, count, paramTable) ||
                !FindMeasCondition(set, step, r.when, records, count, paramTable))
                continue;
            if (span && r.items.empty()) {
                // The result is the distance on the axis: a trigger at 1e-6 and a target at 3e-6
                // give 2e-6.
                StoreValue(r, d, step, r.targ.results[step] - r.trig.results[step], 0.0, true);
                r.done = 1;
            } else if (span) {
                bool all = true;
                for (std::size_t i = 0; i < r.items.size(); ++i) {
                    MeasItem& item = r.items[i];
                    // Points into the item's own results, where complex data takes two
                    // neighbouring entries per step; MeasureInterval fills them directly.
                    double* slot = &item.values[d.complex ? 2 * step : step];
                    const bool ok = MeasureInterval(set, item.expr, r.trig.pointIndex, r.targ.pointIndex, item.kind,
                                                    slot, records, count, paramTable, r.trig.results[step],
                                                    r.targ.results[step], step);
                    // The first item also serves as the value of the whole statement. It is stored
                    // even if a later item fails, but the statement is then not marked done and is
                    // repeated.
                    if (ok && i == 0) StoreValue(r, d, step, slot[0], d.complex ? slot[1] : 0.0);
                    all = all && ok;
                }
                if (all) r.done = 1;
            } else if (r.items.empty()) {
                // Without items the result is the axis position of the event itself.
                StoreValue(r, d, step, r.when.results[step], 0.0, true);
                r.done = 1;
            } else if (EvaluatePointItems(d, r, step, records, count, paramTable)) {
                r.done = 1;
            }
        }
    }
}

} // namespace tarvex
