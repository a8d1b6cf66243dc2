/*
 * Places the two cursors of a pane on its traces, moves them and builds their readout texts.
 * CursorValueAt is the centre: it clamps an abscissa, finds the samples around it, interpolates
 * the trace and stores the results in the sCursor. Screen positions come in through
 * SetCursorFromScreenX, and parametric and Nyquist panes go through a search over the samples
 * instead. The sample index m_cache is shared by all of this: it is where the next lookup starts
 * and, on real stepped sets, what names the cursor's run. Readouts print the stored values without
 * evaluating the trace, so a refresh has to come before them.
 */
#include "waveform/plot/plot_cursors.h"

#include "engine/core/math_constants.h"
#include "engine/expr/complex_math.h"
#include "engine/core/string_utils.h"
#include "waveform/data/raw_data_set.h"
#include "waveform/data/step_info.h"
#include "waveform/data/trace_interpolation.h"
#include "waveform/data/wave_expr_records.h"
#include "waveform/data/wave_number_format.h"
#include "waveform/plot/plot_axis_assignment.h"
#include "waveform/plot/plot_axis_ticks.h"
#include "waveform/plot/plot_group_delay.h"
#include "waveform/plot/plot_text_measurer.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <memory>

namespace tarvex {

namespace {

// Callers compute m_nPoints - 1 in unsigned arithmetic after this test; with a count of zero that
// would wrap to a huge index.
bool CursorSetHasData(const CRawSimDataSet* set) { return set && set->m_data && set->m_nPoints > 0; }

// The abscissas of a set as the cursor reads them: magnitudes for a plain
// transient, the first double of a row for complex data.
class CursorAxis {
public:
    // The set must not be null and must outlive this object, which keeps plain pointers into its
    // data. Complex data is taken as ascending without asking IsAxisForward.
    explicit CursorAxis(CRawSimDataSet* set)
        : m_set(set), m_complex(set->IsComplex()), m_magnitude(IsUnsteppedTransient(set)),
          m_forward(m_complex || IsAxisForward(set)), m_n(set->m_nPoints) {
        if (m_complex) {
            m_rows = set->ComplexRows();
            // Two doubles, real and imaginary, per variable: a set of 3 variables has a stride of
            // 6, so row 2 starts at double 12.
            m_stride = static_cast<std::uint64_t>(set->m_nVariables) * 2;
        } else {
            m_axis = set->AxisValues();
        }
    }
    // To be checked before X or Row, which dereference the pointers without a test. One of the two
    // stays null: complex data has no Raw(), real data has no rows.
    bool Usable() const { return m_complex ? m_rows != nullptr : m_axis != nullptr; }
    double X(std::uint64_t p) const {
        if (m_complex) return m_rows[p * m_stride];
        return m_magnitude ? std::fabs(m_axis[p]) : m_axis[p];
    }
    const double* Row(std::uint64_t p) const { return m_rows + p * m_stride; }
    std::uint64_t N() const { return m_n; }
    bool Forward() const { return m_forward; }
    bool Magnitude() const { return m_magnitude; }
    bool Complex() const { return m_complex; }
    const double* Raw() const { return m_axis; }
    // Whether the neighbour of sample i in that direction continues its run.
    bool SameRunNeighbour(std::uint64_t i, int direction) const {
        // An unstepped set is a single run, so the answer is true even at its first and last
        // sample. Callers therefore test the index bounds first.
        if (!m_set->IsStepped()) return true;
        if (direction < 0) {
            if (i == 0) return false;
            // Equal abscissas count as one run. A run ends where the abscissa jumps against the
            // axis direction, as from 5 back to 0 in the samples 0, 5, 0, 5.
            return m_forward ? X(i - 1) <= X(i) : X(i - 1) >= X(i);
        }
        if (i + 1 >= m_n) return false;
        return m_forward ? X(i + 1) >= X(i) : X(i + 1) <= X(i);
    }

private:
    CRawSimDataSet* m_set;
    bool m_complex;
    bool m_magnitude;
    bool m_forward;
    std::uint64_t m_n;
    const double* m_axis = nullptr;
    const double* m_rows = nullptr;
    std::uint64_t m_stride = 0;
};

// Clearing the phase bit along with the enable bit makes the next complex lookup unwrap the phase
// again from row 0. The trace index stays.
void DisableCursorValue(sCursor& c) {
    c.m_state &= ~(kCursorEnabled | kCursorPhaseCached);
    c.m_coordinate = 0.0;
}

// The segment m_cache, m_cache + 1 that holds abscissa t.
std::uint64_t FindCursorSegment(const CursorAxis& ax, std::uint64_t cache, double t) {
    const std::uint64_t n = ax.N();
    // The walk starts at the cached sample, so a small cursor move costs a few steps instead of a
    // scan. The cache may date from a longer set, hence the limit; n must be at least 1.
    std::uint64_t i = std::min<std::uint64_t>(cache, n - 1);
    // A millionth of the segment's width keeps rounding from pushing the cursor off its segment.
    // With samples at 1.0 and 2.0 the slack is 1e-6, so from the sample at 2.0 an abscissa of
    // 1.9999995 causes no step back.
    auto tol = [&](std::uint64_t a, std::uint64_t b) { return 1e-6 * std::fabs(ax.X(b) - ax.X(a)); };
    // A plain transient is one run, so index bounds are all these two loops have to watch.
    if (ax.Magnitude()) {
        while (i > 0 && ax.X(i) - tol(i - 1, i) > t)
            --i;
        while (i + 1 < n && ax.X(i + 1) + tol(i, i + 1) < t)
            ++i;
    } else if (ax.Forward()) {
        // On a rising axis both walks also stop at the run's ends. Without that, an abscissa found
        // in several runs could carry the cursor into a neighbouring one.
        while (i > 0 && ax.X(i) - tol(i - 1, i) > t && ax.SameRunNeighbour(i, -1))
            --i;
        while (i + 1 < n && ax.X(i + 1) + tol(i, i + 1) < t && ax.SameRunNeighbour(i, 1))
            ++i;
    } else {
        // A falling axis mirrors the comparisons: a larger abscissa lies at a smaller index, so
        // the tolerance changes sign as well.
        while (i > 0 && ax.X(i) + tol(i - 1, i) < t)
            --i;
        while (i + 1 < n && ax.X(i + 1) - tol(i, i + 1) > t && ax.SameRunNeighbour(i, 1))
            ++i;
    }
    // The result is the left end of a segment, so i + 1 must exist too: with 10 samples the
    // largest answer is 8. A single sample gives 0, and callers treat that case apart.
    return n >= 2 ? std::min(i, n - 2) : 0;
}

// Two samples at the same abscissa give the left value instead of a division by zero. An abscissa
// outside the pair is extrapolated, not clamped: from (1, 10) to (3, 20), 2 gives 15 and 4 gives
// 25.
double CursorLerp(double x0, double y0, double x1, double y1, double t) {
    return x1 == x0 ? y0 : y0 + (y1 - y0) * (t - x0) / (x1 - x0);
}

// The complex value of a trace at a row.
class ComplexTraceReader {
public:
    // A trace is either an expression, compiled here once for all the rows read later, or a plain
    // variable. The compiler hands back an error text, so an empty one means success.
    ComplexTraceReader(const sTrace& trace, CRawSimDataSet* set) : m_var(trace.var) {
        if (!trace.expression.empty()) {
            m_expr = std::make_unique<WaveCplxExpr>();
            if (!CompileCplxWaveExpr(m_expr.get(), trace.expression.c_str(), set, false).empty()) m_broken = true;
        }
        // For a plain variable the index is checked against the set here, because At reads the row
        // without a bounds test.
        m_usable = !m_broken && (m_expr || trace.var < set->m_nVariables);
    }
    bool Usable() const { return m_usable; }
    // Needs a usable reader and a row below N(). Variable 2 is read from doubles 4 and 5 of its
    // row.
    std::complex<double> At(const CursorAxis& ax, std::uint64_t p) const {
        const double* row = ax.Row(p);
        if (m_expr) return EvalCplxWaveExprAt(m_expr.get(), row);
        return {row[m_var * 2], row[m_var * 2 + 1]};
    }

private:
    std::uint32_t m_var;
    std::unique_ptr<WaveCplxExpr> m_expr;
    bool m_broken = false;
    bool m_usable = false;
};

// Unwraps the phase by one row. The stored phase is the reference: a jump of more than half a turn
// adds or takes a full turn in m_accumphase. After 3.0 a raw -3.0 differs by -6.0, so a turn is
// added and 3.28 is stored. At most one turn is corrected per call, so the rows have to be fed one
// after another without gaps.
void TakeCursorPhase(sCursor& c, const sPane& pane, double raw) {
    // With this flag the phase stays wrapped, and the running sum of turns is left untouched.
    if (pane.m_pltPhaseAlt) {
        c.m_phicache = raw;
        return;
    }
    double q = raw + c.m_accumphase;
    if (std::fabs(q - c.m_phicache) > kPi) {
        c.m_accumphase += q - c.m_phicache > 0 ? -2.0 * kPi : 2.0 * kPi;
        q = raw + c.m_accumphase;
    }
    c.m_phicache = q;
}

// Walks row by row to the segment that holds t, unwrapping the phase on the way, then fills
// magnitude, phase, delay, real and imaginary part at once. What it returns is the quantity on the
// cursor's own axis, which can differ from m_coordinate. The caller must have checked the trace
// index.
double ComplexValueAt(sPane& pane, sCursor& c, CRawSimDataSet* set, const CursorAxis& ax, double t) {
    const sTrace& trace = pane.m_traces[static_cast<std::size_t>(c.m_trace)];
    ComplexTraceReader reader(trace, set);
    if (!reader.Usable()) {
        DisableCursorValue(c);
        return 0.0;
    }
    const std::uint64_t n = ax.N();
    auto tol = [&](std::uint64_t a, std::uint64_t b) { return 1e-6 * std::fabs(ax.X(b) - ax.X(a)); };
    auto phase = [&](std::uint64_t p) { return std::arg(reader.At(ax, p)); };
    std::uint64_t i = 0;
    // The accumulated phase belongs to the cached row, so the walk can go on from there when the
    // bit is set and the row still exists. In the other cases the sum of turns is unknown and the
    // walk restarts at row 0.
    if ((c.m_state & kCursorPhaseCached) && c.m_cache > 0 && c.m_cache < n) {
        i = c.m_cache;
        // Going back also takes the phase of each row passed, so the sum of turns is undone
        // exactly where it had been built up.
        while (i > 0 && ax.X(i) - tol(i - 1, i) > t && ax.SameRunNeighbour(i, -1)) {
            --i;
            TakeCursorPhase(c, pane, phase(i));
        }
    } else {
        c.m_accumphase = 0.0;
        c.m_phicache = phase(0);
        c.m_state |= kCursorPhaseCached;
    }
    // Stops at row n - 2 so that a right neighbour is left. The test for n >= 2 comes first, since
    // n - 2 would wrap for a single row.
    while (n >= 2 && i < n - 2 && ax.X(i + 1) + tol(i, i + 1) < t && ax.SameRunNeighbour(i, 1)) {
        ++i;
        TakeCursorPhase(c, pane, phase(i));
    }
    c.m_cache = i;
    // With a single row both ends are the same, and CursorLerp then returns that row's value.
    const std::uint64_t j = n >= 2 ? i + 1 : i;
    const std::complex<double> z0 = reader.At(ax, i), z1 = reader.At(ax, j);
    const double x0 = ax.X(i), x1 = ax.X(j);
    // Magnitude and phase are interpolated separately, not taken from the interpolated real and
    // imaginary parts. The magnitude also goes into m_coordinate whichever axis the cursor is on;
    // just the Nyquist case below replaces it.
    c.m_mag = CursorLerp(x0, std::abs(z0), x1, std::abs(z1), t);
    c.m_coordinate = c.m_mag;
    const double acc = pane.m_pltPhaseAlt ? 0.0 : c.m_accumphase;
    // The turns collected up to row i are applied to both ends, but the wrap may fall between
    // them, so the right end is brought to within half a turn of the left. Angles of 3.1 and -3.1
    // become 3.1 and 3.18, and the midpoint is about 3.14 instead of 0.
    const double p0 = std::arg(z0) + acc;
    double p1 = std::arg(z1) + acc;
    if (p1 - p0 > kPi) p1 -= 2.0 * kPi;
    if (p0 - p1 > kPi) p1 += 2.0 * kPi;
    c.m_phi = CursorLerp(x0, p0, x1, p1, t);
    if (n < 3) {
        c.m_delay = GroupDelayFromPhase(std::arg(z0), std::arg(z1), x0, x1);
    } else {
        // Two adjacent intervals, their delays placed at their midpoints.
        std::uint64_t third = 0;
        if (i <= 1)
            third = i + 2;
        else if (i + 2 < n)
            third = std::fabs(t - x0) < std::fabs(t - x1) ? i - 1 : i + 2;
        else
            third = i - 1;
        const std::uint64_t a = std::min(i, third), b = a + 1, d = a + 2;
        auto delay = [&](std::uint64_t p, std::uint64_t q) {
            return GroupDelayFromPhase(phase(p), phase(q), ax.X(p), ax.X(q));
        };
        // Each delay is a slope over an interval and so belongs to its midpoint. For rows at 1, 2
        // and 3 the midpoints are 1.5 and 2.5, and a cursor at 2 gets the mean of the two delays.
        const double m1 = (ax.X(a) + ax.X(b)) / 2.0, m2 = (ax.X(b) + ax.X(d)) / 2.0;
        c.m_delay = CursorLerp(m1, delay(a, b), m2, delay(b, d), t);
    }
    c.m_re = CursorLerp(x0, z0.real(), x1, z1.real(), t);
    c.m_im = CursorLerp(x0, z0.imag(), x1, z1.imag(), t);
    // The result has to suit the axis CursorScreenY picks from the same state bit: phase is
    // returned in degrees although m_phi is kept in radians, and a plotted group delay takes the
    // place of the phase.
    switch (pane.m_representation) {
    case 2: return (c.m_state & kCursorFirstAxis) ? c.m_re : c.m_im;
    case 1: c.m_coordinate = c.m_im; return c.m_im;
    case 0:
        if (c.m_state & kCursorFirstAxis) return c.m_mag;
        return pane.m_pltGroupDelay ? c.m_delay : c.m_phi * 180.0 / kPi;
    default: return c.m_mag;
    }
}

// Interpolates within the segment m_cache, m_cache + 1, so FindCursorSegment must have run first
// for the same abscissa. With two or more samples that function ensures that the right neighbour
// exists.
double RealValueAt(sPane& pane, sCursor& c, CRawSimDataSet* set, const CursorAxis& ax, double t) {
    const sTrace& trace = pane.m_traces[static_cast<std::size_t>(c.m_trace)];
    const std::uint64_t n = ax.N();
    const std::uint64_t i = c.m_cache;
    double value = 0.0;
    if (trace.expression.empty()) {
        const double* yd = nullptr;
        const float* yf = nullptr;
        if (trace.var < set->m_nVariables) {
            // Variable 0 is the axis itself and is read from the axis array; the other variables
            // are held as doubles or floats, and one of the two pointers ends up set.
            if (trace.var == 0)
                yd = ax.Raw();
            else if (set->IsDouble())
                yd = set->DoubleValues(trace.var);
            else
                yf = set->FloatValues(trace.var);
        }
        // Without values to read the cursor is switched off and also detached from its trace, so a
        // later refresh does not try the same trace again.
        if (!yd && !yf) {
            DisableCursorValue(c);
            c.m_trace = -1;
            return 0.0;
        }
        if (n == 1) {
            value = yd ? yd[0] : yf[0];
        } else if (ax.Magnitude()) {
            // The interpolators get the axis as it is stored, signs included, since ax.X would
            // already have taken the magnitude.
            value = yd ? InterpolateDoubleTrace(ax.Raw(), yd, i, n, t) : InterpolateFloatTrace(ax.Raw(), yf, i, n, t);
        } else {
            const double y0 = yd ? yd[i] : yf[i], y1 = yd ? yd[i + 1] : yf[i + 1];
            const double dx = ax.X(i + 1) - ax.X(i);
            // A repeated abscissa has no slope; zero makes the value that of the left sample.
            const double slope = dx != 0.0 ? (y1 - y0) / dx : 0.0;
            value = y0 + slope * (t - ax.X(i));
        }
    } else {
        // The expression is compiled on each call, which is the main cost of moving a cursor on
        // such a trace. It is evaluated for segment i at abscissa t itself, so no interpolation
        // follows here.
        WaveRealExpr expr;
        CompileRealWaveExpr(&expr, trace.expression.c_str(), set, ax.Magnitude(), IsNoisePlot(set), false);
        value = n == 1 ? EvalRealWaveExprAt(&expr, 0, 0, ax.X(0)) : EvalRealWaveExprAt(&expr, i, 0, t);
    }
    c.m_coordinate = value;
    return value;
}

// Every index other than 0 and 1 gives null, which lets the public functions turn a bad cursor
// number into no action.
sCursor* CursorOf(sPane& pane, int i) { return i == 0 || i == 1 ? &pane.m_cursors[i] : nullptr; }

bool IsNyquist(const sPane& pane, const CRawSimDataSet* set) {
    return set && set->IsComplex() && pane.m_representation == 1;
}
// A complex set ignores the parametric expression, so a pane is never both parametric and Nyquist.
bool IsParametric(const sPane& pane, const CRawSimDataSet* set) {
    return set && !set->IsComplex() && !pane.m_parametric.empty();
}

// The pane's parametric X expression, compiled as the traces are.
class ParametricX {
public:
    // The flags given to the compiler are worked out from the set, in the same way as for a real
    // trace in RealValueAt. An empty error text means success, and Ok must be asked before At.
    ParametricX(const sPane& pane, CRawSimDataSet* set) {
        m_ok = CompileRealWaveExpr(&m_expr, pane.m_parametric.c_str(), set, IsUnsteppedTransient(set), IsNoisePlot(set),
                                   false)
                   .empty();
    }
    bool Ok() const { return m_ok; }
    double At(std::uint64_t p, double abscissa) { return EvalRealWaveExprAt(&m_expr, p, 0, abscissa); }

private:
    WaveRealExpr m_expr;
    bool m_ok = false;
};

// A window of two neighbouring samples that walks through [first, last].
struct SearchWindow {
    // The window keeps hi equal to lo + 1 and needs last > first. At an end it is pinned: with
    // last at 9, the window 8, 9 moved right stays 8, 9. A search for a value beyond the end
    // therefore keeps asking to move, and the callers' pass limit stops it.
    std::uint64_t lo, hi, first, last;
    void Move(int direction) {
        if (direction > 0) {
            if (hi >= last) {
                hi = last;
                lo = last - 1;
                return;
            }
            ++lo;
            ++hi;
        } else {
            if (lo <= first) {
                lo = first;
                hi = first + 1;
                return;
            }
            --lo;
            --hi;
        }
    }
};

// Which way the window moves towards target t between values a (at lo) and b (at hi); 0 when it holds t.
int SearchStep(double a, double b, double t) {
    // The curve may rise or fall, so the direction depends on both values. For a = 2, b = 5 and a
    // target of 7 the window moves right; for a = 5, b = 2 it moves left. Equal values give 0 even
    // when the target is elsewhere, so callers have to look for a flat window themselves.
    const double tol = 1e-12 * std::fabs(b - a);
    if ((t >= a - tol && t <= b + tol) || (t >= b - tol && t <= a + tol)) return 0;
    if (b > a) return t > b ? 1 : (t < a ? -1 : 0);
    if (b < a) return t > b ? -1 : (t < a ? 1 : 0);
    return 0;
}

} // namespace

const std::wstring& TraceLabelText(const sTrace& trace) { return trace.Text(); }

// Limits x to the abscissas the cursor may take. A real stepped set allows just the run that holds
// m_cache, so moving a cursor to another run means changing m_cache first. Fewer than two samples
// give 0.0.
double ClampCursorAbscissa(const sPane& pane, int i, CRawSimDataSet* set, double x) {
    if (!CursorSetHasData(set) || set->m_nPoints < 2 || (i != 0 && i != 1)) return 0.0;
    CursorAxis ax(set);
    if (!ax.Usable()) return 0.0;
    std::uint64_t first = 0, last = ax.N() - 1;
    if (!ax.Complex() && set->IsStepped()) {
        const std::uint64_t at = std::min<std::uint64_t>(pane.m_cursors[i].m_cache, last);
        first = FirstPointOfRun(set, at);
        last = LastPointOfRun(set, at);
    }
    // On a falling run the first sample has the largest abscissa, so the two limits change places:
    // for a run from 5 down to 0, an x of 7 gives 5.
    if (ax.Forward()) return std::min(std::max(x, ax.X(first)), ax.X(last));
    return std::max(std::min(x, ax.X(first)), ax.X(last));
}

// Evaluates the trace at x and records the outcome in the cursor: the clamped abscissa in
// m_ordinate, the segment in m_cache, the value in m_coordinate. Callers that need the old
// m_ordinate or m_cache have to save or rewrite them around this call. A missing trace or empty
// data switches the cursor off.
double CursorValueAt(sPane& pane, int i, CRawSimDataSet* set, double x) {
    sCursor* c = CursorOf(pane, i);
    if (!c) return 0.0;
    if (!CursorSetHasData(set) || c->m_trace < 0 || c->m_trace >= pane.TraceCount()) {
        c->m_state &= ~kCursorEnabled;
        c->m_coordinate = 0.0;
        return 0.0;
    }
    CursorAxis ax(set);
    if (!ax.Usable()) {
        DisableCursorValue(*c);
        return 0.0;
    }
    // The clamp answers 0.0 for a single sample, so that sample's own abscissa is taken directly.
    const double t = set->m_nPoints >= 2 ? ClampCursorAbscissa(pane, i, set, x) : ax.X(0);
    c->m_ordinate = t;
    // Complex data finds its segment inside ComplexValueAt, because the phase has to be unwrapped
    // along the same walk.
    if (ax.Complex()) return ComplexValueAt(pane, *c, set, ax, t);
    c->m_cache = FindCursorSegment(ax, c->m_cache, t);
    return RealValueAt(pane, *c, set, ax, t);
}

// The value must be in the quantity of the axis chosen here. Complex data picks the axis by the
// cursor's state bit; real data uses the trace's axis, and axis 0 when the pane has just one.
double CursorScreenY(const sPane& pane, int i, CRawSimDataSet* set, double value) {
    int axis = 0;
    const sCursor& c = pane.m_cursors[i == 1 ? 1 : 0];
    if (set && set->IsComplex())
        axis = (c.m_state & kCursorFirstAxis) ? 0 : 1;
    else if (pane.m_nYaxes >= 2 && c.m_trace >= 0 && c.m_trace < pane.TraceCount())
        axis = pane.m_traces[static_cast<std::size_t>(c.m_trace)].axis;
    return YValueToPixelOnAxis(pane, axis, value);
}

double AbscissaToScreenX(const sPane& pane, double x) {
    if (pane.m_eyeDiagram) x = FoldEyeTime(pane, x);
    return XValueToPixel(pane, x);
}

double CursorScreenX(sPane& pane, int i, CRawSimDataSet* set) {
    sCursor& c = pane.m_cursors[i == 1 ? 1 : 0];
    // The clamp is written back, so asking for the position also pulls a cursor left outside its
    // run to the nearest end.
    c.m_ordinate = ClampCursorAbscissa(pane, i, set, c.m_ordinate);
    // A Nyquist pane plots the real part horizontally, so the frequency in m_ordinate has no place
    // on that axis and the stored point is the answer.
    if (IsNyquist(pane, set)) return c.m_point.x;
    if (IsParametric(pane, set) && CursorSetHasData(set)) {
        ParametricX x(pane, set);
        // The horizontal position of a parametric pane is the expression's value at the cursor.
        // When it does not compile, the plain abscissa is used below.
        if (x.Ok()) return AbscissaToScreenX(pane, x.At(std::min<std::uint64_t>(c.m_cache, set->m_nPoints - 1), c.m_ordinate));
    }
    return AbscissaToScreenX(pane, c.m_ordinate);
}

void SetCursorFromScreenX(sPane& pane, int i, CRawSimDataSet* set, double X) {
    sCursor* c = CursorOf(pane, i);
    if (!c || !set) return;
    // The search function calls back here for all other panes. The two conditions exclude each
    // other, so the calls cannot go round in a circle.
    if (IsParametric(pane, set) || IsNyquist(pane, set)) {
        SetCursorByInverseSearch(pane, i, set, false, X, 0.0);
        return;
    }
    c->m_point.x = X;
    // A pixel in an eye diagram stands for many times, one per window. Whole windows are added or
    // taken until the time is closest to where the cursor was: with a window of 2, a pixel at 0.5
    // and an old time of 6.2 after the delay, x goes 2.5, 4.5, 6.5 and stops. The cursor thus
    // stays in its window while it is dragged. A window of zero skips both loops, and the count
    // bounds them.
    if (pane.m_eyeDiagram) {
        double x = XPixelToValue(pane, X);
        const double window = pane.m_eyePeriod * pane.m_nEyePeriods;
        const double r = c->m_ordinate - pane.m_eyeDelay;
        for (int k = 0; window > 0.0 && std::fabs(x + window - r) < std::fabs(x - r) && k < 1000000; ++k)
            x += window;
        for (int k = 0; window > 0.0 && std::fabs(x - window - r) < std::fabs(x - r) && k < 1000000; ++k)
            x -= window;
        // Keeps the cursor from going before the delay; the delay is added back because m_ordinate
        // holds the unfolded time.
        c->m_ordinate = std::max(x, 0.0) + pane.m_eyeDelay;
        c->m_point.y = CursorScreenY(pane, i, set, CursorValueAt(pane, i, set, c->m_ordinate));
        // Recomputed from m_ordinate, since the evaluation above may have clamped it away from the
        // requested pixel.
        c->m_point.x = AbscissaToScreenX(pane, c->m_ordinate);
        return;
    }
    c->m_ordinate = XPixelToValue(pane, X);
    // The value comes first: evaluating it clamps m_ordinate, and the x position below has to
    // follow the clamped abscissa.
    c->m_point.y = CursorScreenY(pane, i, set, CursorValueAt(pane, i, set, c->m_ordinate));
    if (set->m_nPoints >= 2)
        c->m_point.x = XValueToPixel(pane, c->m_ordinate);
    else
        c->m_point.x = pane.m_plotRect.Left() + pane.m_plotRect.size.width / 2.0;
}

namespace {

// Finds the pair of neighbouring rows whose real parts enclose the value under X and interpolates
// the frequency between them. It starts at the cached row, so on a curve that passes the same real
// part several times a nearby branch is preferred.
void NyquistInverseSearch(sPane& pane, int i, CRawSimDataSet* set, double X) {
    sCursor& c = pane.m_cursors[i];
    if (!CursorSetHasData(set) || set->m_nPoints < 3 || c.m_trace < 0 || c.m_trace >= pane.TraceCount()) {
        c.m_state &= ~kCursorEnabled;
        return;
    }
    CursorAxis ax(set);
    ComplexTraceReader reader(pane.m_traces[static_cast<std::size_t>(c.m_trace)], set);
    if (!ax.Usable() || !reader.Usable()) {
        c.m_state &= ~kCursorEnabled;
        return;
    }
    const sCursor saved = c;
    const std::uint64_t n = ax.N();
    const double tr = XPixelToValue(pane, X);
    SearchWindow w{c.m_cache, c.m_cache + 1, 0, n - 1};
    // The cached row may be the last one or lie past the end; the window then becomes the last two
    // rows.
    if (w.hi > n - 1) {
        w.lo = n - 2;
        w.hi = n - 1;
    }
    bool found = false;
    // The pass limit bounds the cost, and with it how far from the cached row a crossing can be
    // found: at most 200 rows.
    for (int k = 0; k < 200 && !found; ++k) {
        const double a = reader.At(ax, w.lo).real(), b = reader.At(ax, w.hi).real();
        const int step = SearchStep(a, b, tr);
        // Enclosing the target counts just where the frequency rises from lo to hi, so a pair made
        // of the end of one run and the start of the next is not accepted. Equal real parts end
        // the search as well, as they give no direction.
        if ((step == 0 && ax.X(w.lo) < ax.X(w.hi)) || a == b) {
            found = true;
        } else if (step != 0) {
            w.Move(step);
        }
    }
    const std::complex<double> zl = reader.At(ax, w.lo), zh = reader.At(ax, w.hi);
    const std::uint64_t nearer = std::fabs(zl.real() - tr) <= std::fabs(zh.real() - tr) ? w.lo : w.hi;
    if (!found) {
        // When nothing was found, a cursor on an expression stays where it was, and one on a plain
        // variable goes to the nearer row of the last window.
        if (!pane.m_traces[static_cast<std::size_t>(c.m_trace)].expression.empty()) {
            c = saved;
            return;
        }
        const std::complex<double> z = nearer == w.lo ? zl : zh;
        c.m_cache = nearer;
        c.m_ordinate = ax.X(nearer);
        c.m_paramOrdinate = c.m_re = z.real();
        c.m_im = z.imag();
        c.m_point = {XValueToPixel(pane, z.real()), CursorScreenY(pane, i, set, z.imag())};
        return;
    }
    c.m_cache = nearer;
    // In a Nyquist pane CursorValueAt returns the imaginary part, so yl and yh are the heights at
    // both ends. Each call moves m_cache, which is why it is set back before and after.
    const double yl = CursorValueAt(pane, i, set, ax.X(w.lo));
    c.m_cache = nearer;
    const double yh = CursorValueAt(pane, i, set, ax.X(w.hi));
    c.m_cache = nearer;
    // The fraction of the way from lo to hi: for real parts 2 and 6 and a target of 3 it is 0.25,
    // so rows at 100 and 200 Hz give a frequency of 125 Hz.
    const double f = zh.real() != zl.real() ? (tr - zl.real()) / (zh.real() - zl.real()) : 0.0;
    c.m_ordinate = ax.X(w.lo) + f * (ax.X(w.hi) - ax.X(w.lo));
    // The readout's values at the point found, not at the window's end.
    CursorValueAt(pane, i, set, c.m_ordinate);
    c.m_cache = nearer;
    c.m_paramOrdinate = tr;
    c.m_point = {X, CursorScreenY(pane, i, set, yl + f * (yh - yl))};
}

// The counterpart for real data: looks for the samples between which the pane's X expression takes
// the value under X. With resnap set, a cursor that ends on a sample is also moved back inside the
// plot.
void ParametricInverseSearch(sPane& pane, int i, CRawSimDataSet* set, bool resnap, double X, double Y) {
    sCursor& c = pane.m_cursors[i];
    if (!CursorSetHasData(set) || set->m_nPoints < 3) {
        c.m_state &= ~kCursorEnabled;
        return;
    }
    CursorAxis ax(set);
    ParametricX px(pane, set);
    if (!ax.Usable() || !px.Ok()) {
        c.m_state &= ~kCursorEnabled;
        return;
    }
    const std::uint64_t n = ax.N();
    const double tr = XPixelToValue(pane, X);
    const std::uint64_t at = std::min<std::uint64_t>(c.m_cache, n - 1);
    std::uint64_t first = 0, last = n - 1;
    // The search stays in the cursor's run. A run of one sample cannot hold a window of two, so
    // the whole set is searched instead.
    if (set->IsStepped()) {
        first = FirstPointOfRun(set, at);
        last = LastPointOfRun(set, at);
        if (last <= first) {
            first = 0;
            last = n - 1;
        }
    }
    const std::uint64_t mid = (first + last) / 2;
    SearchWindow w{at >= n - 1 ? at - 1 : at, at < n - 1 ? at + 1 : at, first, last};
    // Pins the window inside the run and restores hi = lo + 1, since the start taken from the
    // cache may straddle its end.
    w.lo = std::clamp(w.lo, first, last - 1);
    w.hi = w.lo + 1;
    int lastMove = 0;
    bool moving = false;
    double el = 0.0, eh = 0.0;
    for (int k = 0; k < 200; ++k) {
        el = px.At(w.lo, ax.X(w.lo));
        eh = px.At(w.hi, ax.X(w.hi));
        int step = SearchStep(el, eh, tr);
        moving = false;
        // The expression is flat here and off the target, so the values give no direction. On the
        // first pass the search jumps to the middle of the range; later it keeps the direction of
        // its last move. If it has not moved by direction yet, step stays 0 and the search ends
        // here.
        if (step == 0 && el == eh && !(tr == el)) {
            if (k == 0) {
                w.lo = std::min(mid, last - 1);
                w.hi = w.lo + 1;
                moving = true;
                continue;
            }
            step = lastMove;
        }
        if (step == 0) break;
        w.Move(step);
        lastMove = step;
        moving = true;
    }
    const std::uint64_t nearer = std::fabs(el - tr) <= std::fabs(eh - tr) ? w.lo : w.hi;
    // The flag is still set when all 200 passes were used up without a window that holds the
    // target. The cursor then settles on a sample instead of a point between two.
    if (moving) {
        c.m_cache = nearer;
        c.m_ordinate = ax.X(nearer);
        c.m_paramOrdinate = nearer == w.lo ? el : eh;
        // The refresh can come back to this search through SetCursorFromScreenX, which passes
        // resnap as false, so the recursion ends there.
        if (resnap) RefreshCursorFromOrdinate(pane, i, set);
        return;
    }
    c.m_cache = nearer;
    c.m_point = {X, Y};
    const double yl = CursorValueAt(pane, i, set, ax.X(w.lo));
    c.m_cache = nearer;
    const double yh = CursorValueAt(pane, i, set, ax.X(w.hi));
    c.m_cache = nearer;
    const double f = eh != el ? (tr - el) / (eh - el) : 0.0;
    // Written after the two evaluations, because each CursorValueAt call overwrites m_ordinate and
    // m_coordinate with those of a window end.
    c.m_ordinate = ax.X(w.lo) + f * (ax.X(w.hi) - ax.X(w.lo));
    c.m_paramOrdinate = tr;
    c.m_coordinate = yl + f * (yh - yl);
    c.m_point.y = CursorScreenY(pane, i, set, c.m_coordinate);
}

} // namespace

void SetCursorByInverseSearch(sPane& pane, int i, CRawSimDataSet* set, bool resnap, double X, double Y) {
    sCursor* c = CursorOf(pane, i);
    if (!c) return;
    // The inner maximum keeps the upper limit from falling below the lower one in a plot area
    // without width, which std::clamp requires.
    X = std::clamp(X, pane.m_plotRect.Left(), std::max(pane.m_plotRect.Left(), pane.m_plotRect.Right()));
    if (IsNyquist(pane, set)) {
        NyquistInverseSearch(pane, i, set, X);
        return;
    }
    if (IsParametric(pane, set)) {
        ParametricInverseSearch(pane, i, set, resnap, X, Y);
        return;
    }
    c->m_point = {X, Y};
    SetCursorFromScreenX(pane, i, set, X);
}

// Brings the screen point in line with m_ordinate, for instance after the scale changed. A cursor
// that would stand outside the plot is set from the nearer edge, so its abscissa changes too.
void RefreshCursorFromOrdinate(sPane& pane, int i, CRawSimDataSet* set) {
    sCursor* c = CursorOf(pane, i);
    if (!c || !set || !(c->m_state & kCursorEnabled)) return;
    if (set->m_nPoints < 2) {
        c->m_point.x = pane.m_plotRect.Left() + pane.m_plotRect.size.width / 2.0;
        return;
    }
    const double X = CursorScreenX(pane, i, set);
    if (X < pane.m_plotRect.Left())
        SetCursorFromScreenX(pane, i, set, pane.m_plotRect.Left());
    else if (X > pane.m_plotRect.Right())
        SetCursorFromScreenX(pane, i, set, pane.m_plotRect.Right());
    else {
        c->m_point.x = X;
        c->m_point.y = CursorScreenY(pane, i, set, CursorValueAt(pane, i, set, c->m_ordinate));
    }
}

void RefreshCursorPoint(sPane& pane, int i, CRawSimDataSet* set) {
    RefreshCursorFromOrdinate(pane, i, set);
    sCursor* c = CursorOf(pane, i);
    // Tested again because the refresh above may have switched the cursor off.
    if (!c || !set || !(c->m_state & kCursorEnabled)) return;
    if (IsParametric(pane, set)) SetCursorByInverseSearch(pane, i, set, true, c->m_point.x, c->m_point.y);
    // Uses the stored real and imaginary part directly, as the refresh cannot derive a Nyquist
    // position from the frequency.
    if (IsNyquist(pane, set)) c->m_point = {XValueToPixel(pane, c->m_re), CursorScreenY(pane, i, set, c->m_im)};
}

// Puts cursor i on a trace and makes it the active one of the pane. A cursor that was already on
// keeps its abscissa, while a new one starts in the middle of the plot.
void AttachCursor(sPane& pane, int i, int trace, CRawSimDataSet* set) {
    sCursor* c = CursorOf(pane, i);
    if (!c) return;
    const bool wasEnabled = (c->m_state & kCursorEnabled) != 0;
    c->m_trace = trace;
    // The accumulated phase belongs to the trace the cursor was on before, so the phase bit is
    // dropped.
    c->m_state = (c->m_state | kCursorEnabled | kCursorActive) & ~kCursorPhaseCached;
    pane.m_cursors[1 - i].m_state &= ~kCursorActive;
    // Comes before the positioning, because the run that holds m_cache decides which abscissas the
    // cursor may take.
    EnsureCursorOnVisibleRun(pane, i, set);
    if (!wasEnabled) {
        const double cx = pane.m_plotRect.Left() + pane.m_plotRect.size.width / 2.0;
        const double cy = pane.m_plotRect.Bottom() + pane.m_plotRect.size.height / 2.0;
        SetCursorFromScreenX(pane, i, set, cx);
        SetCursorByInverseSearch(pane, i, set, true, cx, cy);
    }
    // Both cursors are refreshed, since the other one lost its active bit; one that is off returns
    // at once.
    RefreshCursorPoint(pane, 0, set);
    RefreshCursorPoint(pane, 1, set);
}

// The first pane that shows cursor n wins. The pointer leads into the vector, so it is good just
// until panes are added or removed. The index is -1 when nothing is found.
sCursor* FindEnabledCursor(std::vector<sPane>& panes, int n, int* paneIndex) {
    if (paneIndex) *paneIndex = -1;
    if (n != 0 && n != 1) return nullptr;
    for (std::size_t p = 0; p < panes.size(); ++p)
        if (panes[p].m_cursors[n].m_state & kCursorEnabled) {
            if (paneIndex) *paneIndex = static_cast<int>(p);
            return &panes[p].m_cursors[n];
        }
    return nullptr;
}

void DeleteAllCursors(std::vector<sPane>& panes) {
    // Bits are cleared and nothing else: trace, abscissa and cache remain in the cursor and are
    // used again when it is switched back on.
    for (sPane& pane : panes)
        for (sCursor& c : pane.m_cursors)
            c.m_state &= ~(kCursorEnabled | kCursorActive | kCursorMirror);
}

// Keeps the label text of the trace beside the cursor, because the trace's index may be another
// one by the time it is restored.
AttachedCursorConfig SaveAttachedCursorConfig(std::vector<sPane>& panes) {
    AttachedCursorConfig config;
    for (int k = 0; k < 2; ++k) {
        int p = -1;
        const sCursor* c = FindEnabledCursor(panes, k, &p);
        if (!c) continue;
        const sPane& pane = panes[static_cast<std::size_t>(p)];
        AttachedCursorConfig::Entry& e = config.entries[k];
        e.pane = p;
        e.cursor = *c;
        if (c->m_trace >= 0 && c->m_trace < pane.TraceCount())
            e.text = TraceLabelText(pane.m_traces[static_cast<std::size_t>(c->m_trace)]);
    }
    return config;
}

// Finds each trace again by its label, ignoring case, and the first match wins. Pane and label are
// what is used of an entry; the abscissa is the one the pane's cursor still holds. A cursor whose
// trace is gone stays off.
void RestoreAttachedCursorConfig(std::vector<sPane>& panes, const AttachedCursorConfig& config, CRawSimDataSet* set) {
    DeleteAllCursors(panes);
    for (int k = 0; k < 2; ++k) {
        const AttachedCursorConfig::Entry& e = config.entries[k];
        if (e.pane < 0 || e.pane >= static_cast<int>(panes.size()) || e.text.empty()) continue;
        sPane& pane = panes[static_cast<std::size_t>(e.pane)];
        for (int t = 0; t < pane.TraceCount(); ++t) {
            if (!EqualsNoCaseSV(TraceLabelText(pane.m_traces[static_cast<std::size_t>(t)]), e.text)) continue;
            sCursor& c = pane.m_cursors[k];
            c.m_trace = t;
            c.m_state = (c.m_state & ~kCursorPhaseCached) | kCursorEnabled | kCursorActive;
            // The old sample index may not fit the set any more, so the lookup starts at the first
            // sample, which on a stepped set means the first run.
            c.m_cache = 0;
            RefreshCursorPoint(pane, k, set);
            break;
        }
    }
}

// With no cursor on, the click attaches cursor 0. With one on, a click on its own trace adds the
// other, and a click elsewhere moves it there. With both on, one is moved: cursor 0 if it is in
// another pane, else cursor 1 if it is, else the one that is not active.
void ClickTraceLabel(std::vector<sPane>& panes, int paneIndex, int trace, CRawSimDataSet* set) {
    if (paneIndex < 0 || paneIndex >= static_cast<int>(panes.size()) || !set) return;
    sPane& P = panes[static_cast<std::size_t>(paneIndex)];
    const bool nothingPlotted =
        set->IsComplex() && !(P.m_pltMag || P.m_pltPhase || P.m_pltGroupDelay || P.m_pltReal || P.m_pltImag);
    int p0 = -1, p1 = -1;
    sCursor* c0 = FindEnabledCursor(panes, 0, &p0);
    sCursor* c1 = FindEnabledCursor(panes, 1, &p1);
    auto moveHere = [&](int k) {
        sCursor& c = P.m_cursors[k];
        c.m_trace = trace;
        c.m_state = (c.m_state & ~kCursorPhaseCached) | kCursorEnabled | kCursorActive;
        c.m_cache = 0;
    };
    if (!c0 && !c1) {
        if (!nothingPlotted) AttachCursor(P, 0, trace, set);
    } else if (!c0 || !c1) {
        const int k = c0 ? 0 : 1;
        sCursor* c = c0 ? c0 : c1;
        const int at = c0 ? p0 : p1;
        if (at == paneIndex && c->m_trace == trace && !nothingPlotted) {
            AttachCursor(P, 1 - k, trace, set);
        } else {
            // Copied before its bits are cleared and before the target slot is written, since both
            // can be the same cursor. The copy carries the abscissa into the new pane.
            const sCursor copy = *c;
            c->m_state &= ~(kCursorEnabled | kCursorActive);
            P.m_cursors[k] = copy;
            moveHere(k);
        }
    } else {
        // Read before the loop below clears the active bits on which the last branch depends.
        const bool c0Active = (c0->m_state & kCursorActive) != 0;
        for (sPane& pane : panes)
            for (sCursor& c : pane.m_cursors)
                c.m_state &= ~(kCursorEnabled | kCursorActive | kCursorMirror);
        if (p0 != paneIndex) {
            moveHere(0);
            // The loop above switched off both cursors, so the one that stays has to be enabled
            // again. It does not get its active bit back, which leaves the moved cursor as the
            // active one.
            c1->m_state |= kCursorEnabled;
        } else if (p1 != paneIndex) {
            moveHere(1);
            c0->m_state |= kCursorEnabled;
        } else {
            const int k = c0Active ? 1 : 0;
            moveHere(k);
            P.m_cursors[1 - k].m_state |= kCursorEnabled;
        }
    }
    for (int k = 0; k < 2; ++k)
        RefreshCursorPoint(P, k, set);
}

// ---- stepping ----

namespace {

// The snap rule: a cursor on a sample steps one left, one between samples to
// the sample at its left.
std::uint64_t SnapCursorLeft(const CursorAxis& ax, std::uint64_t j, double o) {
    // StepCursorSamples calls this with j already one step left. A cursor between samples 4 and 5
    // comes with j = 3, is off both 3 and 4, and gets 4; a cursor on sample 4 matches j + 1 and
    // gets 3.
    if (j + 1 >= ax.N()) return j;
    double d0 = std::fabs(o - ax.X(j)), d1 = std::fabs(o - ax.X(j + 1));
    const double s = (std::fabs(o) + std::fabs(ax.X(j)) + std::fabs(ax.X(j + 1))) / 3.0;
    // Distances are taken relative to the size of the abscissas, so the same 1e-6 serves for
    // nanoseconds and for megahertz. Close to zero that scale is meaningless, and the plain
    // distances are compared.
    if (s > 1e-15) {
        d0 /= s;
        d1 /= s;
    }
    return d0 > 1e-6 && d1 > 1e-6 ? j + 1 : j;
}

// Cursor i when a step of k can move it, else null: a cursor on a set of fewer
// than two samples is switched off instead.
sCursor* SteppableCursor(sPane& pane, int i, CRawSimDataSet* set, std::int64_t k) {
    sCursor* c = CursorOf(pane, i);
    if (!c || k == 0 || !(c->m_state & kCursorEnabled)) return nullptr;
    if (!CursorSetHasData(set) || set->m_nPoints < 2) {
        c->m_state &= ~kCursorEnabled;
        return nullptr;
    }
    return c;
}

} // namespace

// Moves by k samples without leaving the run. In a plain pane just m_cache and m_ordinate change,
// and the caller has to refresh the cursor to get its value and screen point.
void StepCursorSamples(sPane& pane, int i, CRawSimDataSet* set, std::int64_t k) {
    sCursor* c = SteppableCursor(pane, i, set, k);
    if (!c) return;
    CursorAxis ax(set);
    if (!ax.Usable()) {
        c->m_state &= ~kCursorEnabled;
        return;
    }
    const std::uint64_t n = ax.N();
    if (IsNyquist(pane, set)) {
        // The cached row may lie on either side of the cursor, so the step is counted from
        // whichever of that row and its two neighbours is nearest to the cursor's frequency.
        const std::uint64_t m = c->m_cache < n ? c->m_cache : n / 2;
        const std::uint64_t rows[3] = {m == 0 ? n - 1 : std::min(m - 1, n - 1), std::min(m, n - 1),
                                       std::min(m + 1, n - 1)};
        std::uint64_t nearest = rows[0];
        for (std::uint64_t r : rows)
            if (std::fabs(ax.X(r) - c->m_ordinate) < std::fabs(ax.X(nearest) - c->m_ordinate)) nearest = r;
        // Signed arithmetic lets the sum go below zero before it is limited: from row 1, a step of
        // -3 ends at row 0.
        const std::int64_t moved = std::clamp<std::int64_t>(static_cast<std::int64_t>(nearest) + k, 0,
                                                            static_cast<std::int64_t>(n - 1));
        std::uint64_t row = static_cast<std::uint64_t>(moved);
        const std::uint64_t b = rows[1];
        // A frequency that moves against the direction of the step means that another run was
        // entered; the cursor then goes to the cached row.
        if ((row > b && ax.X(row) < ax.X(b)) || (row < b && ax.X(row) > ax.X(b))) row = b;
        if (c->m_trace < 0 || c->m_trace >= pane.TraceCount()) return;
        ComplexTraceReader reader(pane.m_traces[static_cast<std::size_t>(c->m_trace)], set);
        if (!reader.Usable()) return;
        const std::complex<double> z = reader.At(ax, row);
        c->m_point = {XValueToPixel(pane, z.real()), CursorScreenY(pane, i, set, z.imag())};
        c->m_cache = row;
        c->m_ordinate = ax.X(row);
        c->m_paramOrdinate = c->m_re = z.real();
        c->m_im = z.imag();
        return;
    }
    std::uint64_t idx = std::min<std::uint64_t>(c->m_cache, n - 1);
    // Handled first because the index is unsigned: from sample 2, a step of -5 would wrap instead
    // of stopping at 0.
    if (k < 0 && idx < static_cast<std::uint64_t>(-k)) {
        idx = 0;
    } else if (set->IsStepped()) {
        const std::int64_t steps = k > 0 ? k : -k;
        // Single steps, so that each one can stop at the end of the run. Once there, the remaining
        // steps change nothing.
        for (std::int64_t s = 0; s < steps; ++s) {
            if (ax.Complex()) {
                if (k > 0 && idx + 1 < n && ax.X(idx + 1) > ax.X(idx))
                    ++idx;
                else if (k < 0 && idx > 0 && ax.X(idx - 1) < ax.X(idx))
                    --idx;
            } else if (ax.Forward()) {
                if (k > 0 && idx + 1 < n && ax.X(idx + 1) >= ax.X(idx))
                    ++idx;
                else if (k < 0 && idx > 0 && ax.X(idx - 1) <= ax.X(idx))
                    --idx;
            } else {
                // On a falling axis a larger abscissa has a smaller index, so a positive k counts
                // the index down.
                if (k > 0 && idx > 0 && ax.X(idx - 1) >= ax.X(idx))
                    --idx;
                else if (k < 0 && idx + 1 < n && ax.X(idx + 1) <= ax.X(idx))
                    ++idx;
            }
        }
    } else {
        // Cannot go below zero, as larger negative steps were caught above; the line after limits
        // the upper end.
        idx = static_cast<std::uint64_t>(static_cast<std::int64_t>(idx) + k);
    }
    idx = std::min(idx, n - 1);
    if (IsParametric(pane, set) && n >= 4) {
        ParametricX px(pane, set);
        // Set before the search so that it starts in the right window; the X value alone could
        // match elsewhere on the curve.
        c->m_cache = idx;
        c->m_ordinate = ax.X(idx);
        if (!px.Ok()) return;
        c->m_paramOrdinate = px.At(idx, c->m_ordinate);
        SetCursorByInverseSearch(pane, i, set, true, XValueToPixel(pane, c->m_paramOrdinate), 0.0);
        return;
    }
    // Just a single step left may land on the sample at the cursor's left; for larger steps the
    // index is used as counted.
    if (k == -1 && !IsParametric(pane, set)) idx = SnapCursorLeft(ax, idx, c->m_ordinate);
    c->m_ordinate = ax.X(idx);
    c->m_cache = idx;
}

// Moves the cursor by whole runs, or by whole windows in an eye diagram of real data. At the last
// or first run it stops there and keeps the steps already made.
void StepCursorRuns(sPane& pane, int i, CRawSimDataSet* set, int k) {
    sCursor* c = SteppableCursor(pane, i, set, k);
    if (!c) return;
    CursorAxis ax(set);
    if (!ax.Usable()) return;
    const std::uint64_t n = ax.N();
    const int steps = k > 0 ? k : -k;
    for (int s = 0; s < steps; ++s) {
        std::uint64_t at = std::min<std::uint64_t>(c->m_cache, n - 1);
        if (pane.m_eyeDiagram && !ax.Complex()) {
            const double window = pane.m_nEyePeriods * pane.m_eyePeriod;
            if (window <= 0.0) return;
            std::uint64_t j = at;
            if (k > 0) {
                // Looks for the first sample at least one window further on. With a window of 2
                // and a time of 5, the walk right ends at the first time of 7 or more and the walk
                // left at 3 or less; both stop at the ends of the data.
                while (j + 1 < n && std::fabs(ax.X(j)) < std::fabs(ax.X(at)) + window)
                    ++j;
            } else {
                while (j > 0 && std::fabs(ax.X(j)) > std::fabs(ax.X(at)) - window)
                    --j;
            }
            c->m_cache = j;
            c->m_ordinate = std::fabs(ax.X(j));
            continue;
        }
        const bool ascending = ax.Complex() || ax.Forward();
        // Complex data needs a rising frequency within a run, so an equal one starts a new run.
        // Real data lets equal abscissas belong together.
        auto continues = [&](std::uint64_t a, std::uint64_t b) { // b follows a in one run
            return ax.Complex() ? ax.X(b) > ax.X(a) : (ascending ? ax.X(b) >= ax.X(a) : ax.X(b) <= ax.X(a));
        };
        std::uint64_t first = 0, last = 0;
        if (k > 0) {
            std::uint64_t end = at;
            while (end + 1 < n && continues(end, end + 1))
                ++end;
            // There is no further run on this side, so the cursor stays.
            if (end + 1 >= n) return;
            first = end + 1;
            last = first;
            while (last + 1 < n && continues(last, last + 1))
                ++last;
        } else {
            std::uint64_t start = at;
            while (start > 0 && continues(start - 1, start))
                --start;
            if (start == 0) return;
            last = start - 1;
            first = last;
            while (first > 0 && continues(first - 1, first))
                --first;
        }
        // The middle sample, rounded up: a run from 10 to 19 gives 15. Any sample inside would
        // select the run, and the middle one is a short walk from both ends.
        const std::uint64_t mid = (first + last + 1) / 2;
        c->m_cache = mid;
        c->m_ordinate = ax.X(mid);
        if (ax.Complex()) {
            // The turns counted in the old run mean nothing here. The phase is unwrapped again
            // from the run's first row to the middle, one row at a time, and the bit then lets
            // ComplexValueAt go on from m_cache.
            c->m_accumphase = 0.0;
            ComplexTraceReader reader(pane.m_traces[static_cast<std::size_t>(std::max(c->m_trace, 0))], set);
            if (reader.Usable() && c->m_trace >= 0) {
                c->m_phicache = std::arg(reader.At(ax, first));
                for (std::uint64_t r = first + 1; r <= mid; ++r)
                    TakeCursorPhase(*c, pane, std::arg(reader.At(ax, r)));
                c->m_state |= kCursorPhaseCached;
            }
        }
        // m_cache now names the new run, so a search at the old screen position puts the cursor at
        // the same x there, limited to that run's range on real data.
        if (!pane.m_eyeDiagram) SetCursorByInverseSearch(pane, i, set, true, c->m_point.x, c->m_point.y);
    }
}

// Runs the mask does not know yet are added as visible. A mask that is already longer than the
// number of runs is not shortened.
void GrowStepMask(sPane& pane, std::uint64_t runs) {
    if (!pane.m_stepMask.empty() && pane.m_stepMask.size() >= runs) return;
    pane.m_stepMask.resize(static_cast<std::size_t>(runs), 1);
}

bool VisibleRunBeyond(sPane& pane, std::uint64_t run, std::uint64_t runs, int direction) {
    // An empty mask means that all runs are visible. The answer is then true even at the last run,
    // and StepCursorRuns finds the end itself.
    if (pane.m_stepMask.empty()) return true;
    GrowStepMask(pane, runs);
    // The signed counter lets a walk to the left end below zero. The direction must not be 0, or
    // the loop would look at the same run forever.
    for (std::int64_t r = static_cast<std::int64_t>(run) + direction;
         r >= 0 && r < static_cast<std::int64_t>(pane.m_stepMask.size()); r += direction)
        if (pane.m_stepMask[static_cast<std::size_t>(r)]) return true;
    return false;
}

namespace {

// Needs a set with at least one point, since m_nPoints - 1 is unsigned.
std::uint64_t CursorRunOf(CRawSimDataSet* set, const sCursor& c) {
    return StepOfPoint(set, std::min<std::uint64_t>(c.m_cache, set->m_nPoints - 1));
}

// A run past the end of the mask counts as visible.
bool CursorRunHidden(const sPane& pane, std::uint64_t run) {
    return run < pane.m_stepMask.size() && pane.m_stepMask[static_cast<std::size_t>(run)] == 0;
}

} // namespace

void MoveCursorToVisibleRun(sPane& pane, int i, CRawSimDataSet* set, int direction) {
    sCursor* c = CursorOf(pane, i);
    if (!c) return;
    if (pane.m_stepMask.empty() || !CursorSetHasData(set)) {
        StepCursorRuns(pane, i, set, direction);
        return;
    }
    const std::uint64_t runs = CountStepRuns(set);
    // Asked before moving: with nothing visible on that side the cursor would end up on a hidden
    // run.
    if (!VisibleRunBeyond(pane, CursorRunOf(set, *c), runs, direction)) return;
    StepCursorRuns(pane, i, set, direction);
    // The count bounds the loop, since StepCursorRuns may leave the cursor where it is.
    for (std::uint64_t t = 0; t < runs && CursorRunHidden(pane, CursorRunOf(set, *c)); ++t)
        StepCursorRuns(pane, i, set, direction);
}

// Takes a cursor off a hidden run, first to a visible run before it, then to one after it. With
// the mask 1, 0, 0, 1 a cursor on run 2 goes to run 0. When all runs are hidden the cursor is
// switched off.
void EnsureCursorOnVisibleRun(sPane& pane, int i, CRawSimDataSet* set) {
    sCursor* c = CursorOf(pane, i);
    if (!c || pane.m_stepMask.empty() || !(c->m_state & kCursorEnabled) || !CursorSetHasData(set)) return;
    const std::uint64_t runs = CountStepRuns(set);
    GrowStepMask(pane, runs);
    const std::uint64_t run = CursorRunOf(set, *c);
    if (!CursorRunHidden(pane, run)) return;
    for (std::uint64_t r = run; r-- > 0;)
        if (!CursorRunHidden(pane, r)) {
            MoveCursorToVisibleRun(pane, i, set, -1);
            return;
        }
    for (std::uint64_t r = run + 1; r < pane.m_stepMask.size(); ++r)
        if (!CursorRunHidden(pane, r)) {
            MoveCursorToVisibleRun(pane, i, set, 1);
            return;
        }
    c->m_state &= ~(kCursorEnabled | kCursorActive);
}

// The active cursor moves. Cursor 1 is taken when it is active, else cursor 0 if it is on, else
// cursor 1 even though it is not active. The refresh has to follow the step, which leaves the
// value and the screen point behind.
bool BumpActiveCursorOrdinate(std::vector<sPane>& panes, CRawSimDataSet* set, std::int64_t k) {
    int p1 = -1, p0 = -1;
    sCursor* c1 = FindEnabledCursor(panes, 1, &p1);
    int n = 1, p = p1;
    if (!c1 || !(c1->m_state & kCursorActive)) {
        if (!FindEnabledCursor(panes, 0, &p0)) {
            if (!c1) return false;
        } else {
            n = 0;
            p = p0;
        }
    }
    if (p < 0 || p >= static_cast<int>(panes.size())) return false;
    sPane& pane = panes[static_cast<std::size_t>(p)];
    StepCursorSamples(pane, n, set, k);
    RefreshCursorPoint(pane, n, set);
    return true;
}

// ---- readout ----

namespace {

std::wstring ReadoutEng(const CRawSimDataSet* set, const std::wstring& unit, double value) {
    wchar_t buf[64];
    return FormatEngNumber(PlotSettingsOf(set), unit.c_str(), buf, 0, -1, value);
}

ReadoutField ReadoutNotAvailable() { return {kReadoutNotAvailable, false, true}; }

const std::wstring& CursorVerticalUnit(const sPane& pane, const sCursor& c) {
    int axis = 0;
    if (pane.m_nYaxes >= 2 && c.m_trace >= 0 && c.m_trace < pane.TraceCount())
        axis = pane.m_traces[static_cast<std::size_t>(c.m_trace)].axis;
    // The trace's axis number is limited to the size of the unit array before it is used as an
    // index.
    return pane.m_yUnits[static_cast<std::size_t>(std::clamp(axis, 0, kPlotMaxYAxes - 1))];
}

} // namespace

// Adds a text with the cursor's values and an arrow from it to the cursor's point. Both are stored
// in data values, so they follow later changes of scale.
void AddCursorPositionAnnotation(sPane& pane, int i, CRawSimDataSet* set, const PlotTextMeasurer& measurer) {
    sCursor* c = CursorOf(pane, i);
    if (!c || !set || c->m_trace < 0 || c->m_trace >= pane.TraceCount()) return;
    const int savedAxis = pane.m_curYaxis;
    const sTrace& trace = pane.m_traces[static_cast<std::size_t>(c->m_trace)];
    const std::int32_t colour = static_cast<std::int32_t>(trace.flags & kTraceOwnBits);
    double h = c->m_ordinate, v = c->m_coordinate, shownV = v;
    std::wstring hUnit = L"Hz", vUnit;
    int axis = 0;
    const bool complex = set->IsComplex();
    const int rep = pane.m_representation;
    if (!complex) {
        if (!pane.m_parametric.empty()) h = c->m_paramOrdinate;
        // An eye diagram shows time folded into its window, and annotations
        // stand at the abscissas they hold: the one the cursor is drawn at.
        else if (pane.m_eyeDiagram) h = FoldEyeTime(pane, h);
        hUnit = pane.m_xUnits;
        int traceAxis = pane.m_nYaxes >= 2 ? trace.axis : 0;
        vUnit = pane.m_yUnits[static_cast<std::size_t>(std::clamp(traceAxis, 0, kPlotMaxYAxes - 1))];
        // The first axis that carries the trace's unit is used, as an annotation records a unit
        // and not an axis number.
        for (int a = 0; a < pane.m_nYaxes && a < kPlotMaxYAxes; ++a)
            if (EqualsNoCaseSV(pane.m_yUnits[static_cast<std::size_t>(a)], vUnit)) {
                axis = a;
                break;
            }
    } else if (rep == 1) {
        h = c->m_re;
        hUnit = pane.m_xUnits;
        v = shownV = c->m_im;
        vUnit = pane.m_yUnits[0];
    } else if (rep == 2) {
        const bool first = (c->m_state & kCursorFirstAxis) != 0;
        axis = first ? 0 : 1;
        v = shownV = first ? c->m_re : c->m_im;
        vUnit = pane.m_yUnits[static_cast<std::size_t>(axis)];
    } else if (c->m_state & kCursorFirstAxis) {
        v = c->m_mag;
        // Two values are needed on a decibel axis, whose limits are kept as magnitudes: a
        // magnitude of 10 is written as 20 dB but placed by v = 10.
        shownV = pane.m_yLog[0] == 2 ? 20.0 * std::log10(c->m_mag) : c->m_mag;
        vUnit = pane.m_yUnits[0];
    } else {
        axis = 1;
        vUnit = pane.m_yUnits[1];
        v = shownV = pane.m_pltGroupDelay ? c->m_delay : c->m_phi * 180.0 / kPi;
    }
    std::wstring shownUnit = vUnit;
    if (complex && rep == 0 && !(c->m_state & kCursorFirstAxis)) shownUnit = pane.m_pltGroupDelay ? L"s" : L"\u00B0";
    pane.m_curYaxis = axis;
    const std::wstring text = ReadoutEng(set, hUnit, h) + L"," + ReadoutEng(set, shownUnit, shownV);
    const double X = std::trunc(XValueToPixel(pane, h));
    const double Y = std::trunc(YValueToPixelOnAxis(pane, axis, v));
    const double w = measurer.TextExtent(text).width;
    const PlotSize ex = measurer.TextExtent(L"X");
    double cx = X + ex.width + w / 2.0;
    // A text that would pass the right edge goes to the left of the cursor. With X = 480, an X as
    // wide as 8, a text of 60 and the edge at 500, the centre at 518 would reach 548, so it
    // becomes 442.
    if (cx + w / 2.0 > pane.m_plotRect.Right()) cx = X - ex.width - w / 2.0;
    sAnnoText anno;
    anno.m_color = colour;
    anno.m_flags = 0;
    anno.m_text = text;
    anno.m_units = vUnit;
    double ay = 0.0;
    // View coordinates grow upwards here: with room for two text heights below the top edge the
    // text goes above the point, else below it.
    if (Y + 2.0 * ex.height < pane.m_plotRect.Top()) {
        ay = Y + ex.height;
        anno.m_justify = 8;
    } else {
        ay = Y - ex.height;
        anno.m_justify = 4;
    }
    anno.m_pt = {XPixelToValue(pane, cx), YPixelToValueOnAxis(pane, axis, ay)};
    sAnnoGraphic arrow;
    arrow.m_lineType = 0;
    arrow.m_color = colour;
    arrow.m_flags = 0;
    arrow.m_units = vUnit;
    arrow.m_pt[0] = anno.m_pt;
    arrow.m_pt[1] = {h, v};
    pane.m_annoTexts.push_back(anno);
    pane.m_annoArrows.push_back(arrow);
    // The pane's current axis was changed above for the mapping, and it has to be put back for
    // whoever uses the pane next.
    pane.m_curYaxis = savedAxis;
}


ReadoutField CursorRunField(CRawSimDataSet* set, const sCursor* cursor) {
    if (!set || !set->IsStepped() || set->m_nPoints == 0) return {L"", true, false};
    if (!cursor) return {L"", true, true};
    const std::uint64_t point = std::min<std::uint64_t>(cursor->m_cache, set->m_nPoints - 1);
    std::uint64_t run = StepOfPoint(set, point);
    // A stepped operating point (or a one-frequency AC run) has one point per
    // step along the stepped value: there the point is the step.
    const sStepInfo* info = set->m_stepInfo;
    // With as many points as steps, but fewer runs than points, the values climb along one curve
    // and run detection cannot tell the steps apart.
    if (info && info->nSteps > 1 && set->m_nPoints == static_cast<std::uint64_t>(info->nSteps) &&
        CountStepRuns(set) < set->m_nPoints) {
        // The cursor stands between `point` and the next one: its step is the nearer.
        const CursorAxis axis(set);
        // For stepped values 1 to 5, a cursor at 3.8 has point 2 (value 3) on its left and point 3
        // (value 4) nearer, so index 3 is the step named.
        run = point;
        if (axis.Usable() && point + 1 < axis.N() &&
            std::fabs(axis.X(point + 1) - cursor->m_ordinate) < std::fabs(axis.X(point) - cursor->m_ordinate))
            run = point + 1;
    }
    std::wstring label = StepRunLabel(set->m_interfaceVars, info, static_cast<std::int64_t>(run));
    if (!label.empty()) return {label, true, true};
    const std::uint64_t runs = CountStepRuns(set);
    if (runs < 2) return {L"", true, false};
    // Used when there is no label for the step. Runs are counted from 0 inside and from 1 in the
    // text, so run 2 of 5 reads "Run: 3/5".
    return {L"Run: " + std::to_wstring(run + 1) + L"/" + std::to_wstring(runs), true, true};
}

bool HorizontalIsFrequency(const sPane& pane, const CRawSimDataSet* set) {
    if (EqualsNoCaseSV(pane.m_xUnits, L"Hz")) return true;
    // The unit alone decides for a stepped set, whose variable 0 is not consulted.
    return set && !set->IsStepped() && set->m_nVariables > 0 && (set->m_vars[0].m_flags & kVarFrequency) != 0;
}

// Formats what the last refresh stored in the cursors and evaluates no trace. Differences are
// cursor 1 less cursor 0.
RealReadoutTexts MakeRealReadout(std::vector<sPane>& panes, CRawSimDataSet* set) {
    RealReadoutTexts r;
    const sCursor* c[2] = {nullptr, nullptr};
    const sPane* pane[2] = {nullptr, nullptr};
    double h[2] = {0.0, 0.0};
    for (int k = 0; k < 2; ++k) {
        int p = -1;
        c[k] = FindEnabledCursor(panes, k, &p);
        r.run[k] = CursorRunField(set, c[k]);
        if (!c[k]) {
            r.name[k] = {L"", true, true};
            r.horz[k] = r.vert[k] = ReadoutNotAvailable();
            continue;
        }
        pane[k] = &panes[static_cast<std::size_t>(p)];
        const sCursor& cur = *c[k];
        const sPane& P = *pane[k];
        r.name[k].text = cur.m_trace >= 0 && cur.m_trace < P.TraceCount()
                             ? TraceLabelText(P.m_traces[static_cast<std::size_t>(cur.m_trace)])
                             : L"";
        h[k] = P.m_parametric.empty() ? cur.m_ordinate : cur.m_paramOrdinate;
        // The delay is taken off but the time is not folded into the window, so the difference of
        // two cursors still spans the windows between them.
        if (P.m_eyeDiagram) h[k] -= P.m_eyeDelay;
        if (set && set->m_nPoints == 1)
            r.horz[k] = ReadoutNotAvailable();
        else
            r.horz[k].text = ReadoutEng(set, P.m_xUnits, h[k]);
        r.vert[k].text = ReadoutEng(set, CursorVerticalUnit(P, cur), cur.m_coordinate);
    }
    if (c[0] && c[1]) {
        const double dH = h[1] - h[0];
        const double dV = c[1]->m_coordinate - c[0]->m_coordinate;
        const std::wstring& u0 = CursorVerticalUnit(*pane[0], *c[0]);
        const std::wstring& u1 = CursorVerticalUnit(*pane[1], *c[1]);
        // The unit is written just when both panes share it; a difference between unlike units
        // gets a bare number.
        r.dHorz.text = ReadoutEng(set, EqualsNoCaseSV(pane[0]->m_xUnits, pane[1]->m_xUnits) ? pane[0]->m_xUnits : L"", dH);
        r.dVert.text = ReadoutEng(set, !u0.empty() && EqualsNoCaseSV(u0, u1) ? u0 : L"", dV);
        // Two cursors at the same abscissa have neither a slope nor a frequency, and the divisions
        // below would be by zero.
        if (dH == 0.0) {
            r.slope.text = r.freq.text = kReadoutNotAvailable;
        } else {
            char buf[64];
            std::snprintf(buf, sizeof buf, "%g", dV / dH);
            r.slope.text.assign(buf, buf + std::char_traits<char>::length(buf));
            // Distance read as a period: 2 ms between the cursors gives 500 Hz, whichever of them
            // is on the left.
            r.freq.text = ReadoutEng(set, L"Hz", std::fabs(1.0 / dH));
        }
        // A difference of volts or ohms along the axis is no period.
        if (!EqualsNoCaseSV(pane[0]->m_xUnits, L"s") || !EqualsNoCaseSV(pane[1]->m_xUnits, L"s"))
            r.freq.shown = r.freqLabel.shown = false;
    } else {
        r.dHorz = r.dVert = r.slope = ReadoutNotAvailable();
        r.freq.shown = r.freqLabel.shown = false;
    }
    return r;
}

// Apart from building texts this may change a cursor's axis bit, when the quantity it stood on is
// no longer plotted. The next CursorScreenY call then uses the other axis.
CplxReadoutTexts MakeCplxReadout(std::vector<sPane>& panes, CRawSimDataSet* set) {
    CplxReadoutTexts r;
    if (!set) return r;
    sCursor* c[2] = {nullptr, nullptr};
    sPane* pane[2] = {nullptr, nullptr};
    bool isFreq[2] = {false, false};
    for (int k = 0; k < 2; ++k) {
        int p = -1;
        c[k] = FindEnabledCursor(panes, k, &p);
        r.run[k] = CursorRunField(set, c[k]);
        if (!c[k]) {
            r.magButton[k] = r.phaseButton[k] = r.delayButton[k] = {true, false, false};
            r.name[k] = {L"", true, true};
            r.freq[k] = r.mag[k] = r.phase[k] = r.delay[k] = ReadoutNotAvailable();
            continue;
        }
        pane[k] = &panes[static_cast<std::size_t>(p)];
        sCursor& cur = *c[k];
        sPane& P = *pane[k];
        const int rep = P.m_representation;
        isFreq[k] = HorizontalIsFrequency(P, set);
        r.freq[k].text = ReadoutEng(set, isFreq[k] ? L"Hz" : L"", cur.m_ordinate);
        if (rep != 2) {
            r.magLabel[k].text = L"Mag:";
            r.phaseLabel[k].text = L"Phase:";
            r.delayLabel[k].text = L"Delay:";
            r.freqLabel[k].text = rep == 1 || isFreq[k] ? L"Freq:" : L"Horz:";
            const bool buttons = rep != 1;
            r.magButton[k].shown = r.phaseButton[k].shown = r.delayButton[k].shown = buttons;
            // The cursor keeps the plain magnitude, which is converted here just for a decibel
            // axis: 0.1 reads as -20.
            const double mag = P.m_yLog[0] == 2 ? 20.0 * std::log10(cur.m_mag) : cur.m_mag;
            r.mag[k].text = ReadoutEng(set, rep == 1 ? P.m_xUnits : P.m_yUnits[0], mag);
            r.phase[k].text = ReadoutEng(set, L"\u00B0", cur.m_phi * 180.0 / kPi);
            r.delay[k].text = ReadoutEng(set, L"s", cur.m_delay);
            // A group delay is a phase's slope against frequency: along another quantity there is none.
            if (!isFreq[k]) r.delayLabel[k].shown = r.delay[k].shown = r.delayButton[k].shown = false;
        } else {
            r.freqLabel[k].text = isFreq[k] ? L"Freq:" : L"Horz:";
            r.magLabel[k].text = L"Real:";
            r.phaseLabel[k].text = L"Imag:";
            r.delayLabel[k].shown = r.delay[k].shown = r.delayButton[k].shown = false;
            r.mag[k].text = ReadoutEng(set, P.m_yUnits[0], cur.m_re);
            r.phase[k].text = ReadoutEng(set, P.m_yUnits[1], cur.m_im);
        }
        r.name[k].text = cur.m_trace >= 0 && cur.m_trace < P.TraceCount()
                             ? TraceLabelText(P.m_traces[static_cast<std::size_t>(cur.m_trace)])
                             : L"";
        bool onMag = false, onPhase = false, onDelay = false;
        if (rep == 2) {
            // The order matters: the bit is cleared when the real part is hidden, then set again
            // when the imaginary part is hidden too, so with neither plotted the cursor counts as
            // being on the first axis.
            if (!P.m_pltReal) cur.m_state &= ~kCursorFirstAxis;
            if (cur.m_state & kCursorFirstAxis) {
                onMag = true;
            } else if (!P.m_pltImag) {
                cur.m_state |= kCursorFirstAxis;
                onMag = true;
            } else {
                onPhase = true;
            }
        } else if (rep == 1) {
            cur.m_state |= kCursorFirstAxis;
        } else {
            if (!P.m_pltMag) cur.m_state &= ~kCursorFirstAxis;
            // Follows the line above on purpose of order: with magnitude, phase and delay all off,
            // the first axis wins.
            if (!P.m_pltPhase && !P.m_pltGroupDelay) cur.m_state |= kCursorFirstAxis;
            if (cur.m_state & kCursorFirstAxis)
                onMag = true;
            else if (P.m_pltGroupDelay)
                onDelay = true;
            else
                onPhase = true;
            r.magButton[k].enabled = P.m_pltMag;
            r.phaseButton[k].enabled = P.m_pltPhase && !P.m_pltGroupDelay;
            r.delayButton[k].enabled = P.m_pltGroupDelay;
        }
        r.magButton[k].on = onMag;
        r.phaseButton[k].on = onPhase;
        r.delayButton[k].on = onDelay;
    }
    if (c[0] && c[1]) {
        const bool bothFreq = isFreq[0] && isFreq[1];
        r.dFreq.text = ReadoutEng(set, bothFreq ? L"Hz" : L"", c[1]->m_ordinate - c[0]->m_ordinate);
        // Comparing the cursors means dividing the complex values, cursor 1 by cursor 0.
        // Magnitudes of 10 and 1 give 0.1, or -20 dB, and the phases subtract.
        const std::complex<double> z0 = std::polar(c[0]->m_mag, c[0]->m_phi);
        const std::complex<double> z1 = std::polar(c[1]->m_mag, c[1]->m_phi);
        const ComplexValue<solver_traits::Binary64T> q = ComplexDivide<solver_traits::Binary64T>(
            {z1.real(), z1.imag()}, {z0.real(), z0.imag()});
        const std::complex<double> ratio(q.re, q.im);
        if (pane[0]->m_representation != 2) {
            r.dMagLabel.text = L"Mag:";
            r.dPhaseLabel.text = L"Phase:";
            r.dDelayLabel.text = L"Delay:";
            r.dFreqLabel.text = pane[1]->m_representation == 1 || bothFreq ? L"Freq:" : L"Horz:";
            r.dMag.text = pane[0]->m_yLog[0] != 0 ? ReadoutEng(set, L"dB", 20.0 * std::log10(std::abs(ratio)))
                                                  : ReadoutEng(set, L"", std::abs(ratio));
            // The angle of the ratio lies within half a turn, so unwrapped phases of 0 and 190
            // degrees show a difference of -170.
            r.dPhase.text = ReadoutEng(set, L"\u00B0", std::arg(ratio) * 180.0 / kPi);
            r.dDelay.text = ReadoutEng(set, L"s", c[1]->m_delay - c[0]->m_delay);
            if (!bothFreq) r.dDelayLabel.shown = r.dDelay.shown = false;
        } else {
            r.dFreqLabel.text = bothFreq ? L"Freq:" : L"Horz:";
            r.dMagLabel.text = L"Real:";
            r.dPhaseLabel.text = L"Imag:";
            r.dDelayLabel.shown = r.dDelay.shown = false;
            r.dMag.text = ReadoutEng(set, L" ", ratio.real());
            r.dPhase.text = ReadoutEng(set, L" ", ratio.imag());
        }
    } else {
        r.dFreq = r.dMag = r.dPhase = r.dDelay = ReadoutNotAvailable();
    }
    return r;
}

// Code 1 puts the cursor on the first axis, 2 and 3 on the second; other codes change nothing. The
// screen point keeps its old height until the cursor is refreshed.
void SetCursorAttachment(std::vector<sPane>& panes, CRawSimDataSet* set, int code, int n) {
    if (!set || !set->IsComplex()) return;
    sCursor* c = FindEnabledCursor(panes, n, nullptr);
    if (!c) return;
    if (code == 1)
        c->m_state |= kCursorFirstAxis;
    else if (code == 2 || code == 3)
        c->m_state &= ~kCursorFirstAxis;
}

} // namespace tarvex
