// Real expressions at an axis value x on one segment: the axis gives x, the
// angular frequency 2 pi x; data lie on the straight line between raw axis
// values, or (magnitude flag) on the marked transient's magnitudes and
// parabolas. A variable of run k (@k) keeps the run's end value beyond it.
#include "waveform/data/real_expr_engine.h"

#include "engine/core/math_constants.h"
#include "waveform/data/raw_data_set.h"
#include "waveform/data/trace_interpolation.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tarvex {

// A negative index is taken as 0 and so requests the axis. This only sets the request bit; the
// samples themselves are read later, when EvalAt fetches the arrays.
void RealExprEngine::OnVariableBound(std::int32_t index) {
    const std::int32_t k = std::max(index, 0);
    if (m_set && m_set->m_vars && static_cast<std::uint32_t>(k) < m_set->m_nVariables)
        m_set->m_vars[k].m_flags |= kVarLoadRequest;
}

std::wstring RealExprEngine::DataUnits(std::int32_t unitClass) const {
    std::wstring units = WaveExprContext::DataUnits(unitClass);
    if (m_noise && (unitClass == kWaveUnitVoltage || unitClass == kWaveUnitCurrent)) units += L"[Hz,-0.5]";
    return units;
}

double RealExprEngine::EvalAt(std::uint64_t point, std::int64_t step, double x) {
    const std::uint64_t n = m_set ? m_set->m_nPoints : 0;
    // Clamps to the left sample of the last segment: with 5 samples, point 4 or 9 becomes 3. The
    // test on n keeps the unsigned n - 2 from wrapping.
    m_point = n >= 2 ? std::min(point, n - 2) : 0;
    m_axis = m_set ? m_set->AxisValues() : nullptr;
    // Without a loaded axis the arrays stay null too, so ColumnOf fails and data references give
    // NaN, while the axis variable itself still yields x.
    m_arrays = m_axis ? reinterpret_cast<void* const*>(m_set->m_data) : nullptr;
    m_count = n;
    m_doubles = m_set && m_set->IsDouble();
    m_x = x;
    m_step = step;
    m_noData = false;
    return EvaluateTree().re;
}

bool RealExprEngine::ColumnOf(std::int32_t index, Column* c) const {
    // Index 0 is the axis, which has no column here. Testing the sign first also keeps a negative
    // index from reaching the unsigned comparison.
    if (!m_arrays || index <= 0 || static_cast<std::uint32_t>(index) >= m_set->m_nVariables) return false;
    c->axis = m_axis;
    c->n = m_count;
    if (m_doubles)
        c->doubles = static_cast<const double*>(m_arrays[index]);
    else
        c->floats = static_cast<const float*>(m_arrays[index]);
    return (c->doubles || c->floats) && c->n > 0;
}

double RealExprEngine::Abscissa(const Column& c, std::uint64_t p) const {
    return m_magnitude ? std::fabs(c.axis[p]) : c.axis[p];
}

double RealExprEngine::ValueOn(const Column& c, std::uint64_t i, double x) const {
    if (c.n == 1) return c.y(0);
    if (m_magnitude) {
        return c.doubles ? InterpolateDoubleTrace(c.axis, c.doubles, i, c.n, x)
                         : InterpolateFloatTrace(c.axis, c.floats, i, c.n, x);
    }
    const double a0 = c.axis[i], a1 = c.axis[i + 1];
    const double y0 = c.y(i), y1 = c.y(i + 1);
    // Both differences change sign on a falling axis, so the line holds there too: from 5 to 3
    // with x = 4 the fraction is -1 / -2 = 0.5. A segment of zero width gives its left sample
    // instead of dividing by zero.
    return a1 == a0 ? y0 : y0 + (x - a0) * (y1 - y0) / (a1 - a0);
}

double RealExprEngine::SlopeOn(const Column& c, std::uint64_t i, double x) const {
    if (c.n == 1) return 0.0;
    if (m_magnitude) {
        return c.doubles ? SlopeOfDoubleTrace(c.axis, c.doubles, i, c.n, x)
                         : SlopeOfFloatTrace(c.axis, c.floats, i, c.n, x);
    }
    const double a0 = c.axis[i], a1 = c.axis[i + 1];
    return a1 == a0 ? 0.0 : (c.y(i + 1) - c.y(i)) / (a1 - a0);
}

bool RealExprEngine::FindRunSegment(WaveExprNode& node, const Column& c, std::uint64_t* segment,
                                    std::uint64_t* end) const {
    // ColumnOf guarantees at least one sample, so c.n - 1 cannot wrap; both bounds then stay
    // inside the column.
    const std::uint64_t last = std::min(node.lastRow, c.n - 1);
    const std::uint64_t first = std::min(node.firstRow, last);
    const double x = m_x;
    const double a = Abscissa(c, first), b = Abscissa(c, last);
    const bool forward = b >= a;
    // A one-sample run has no segment, so it ends here for every x.
    if (first == last || (forward ? x < a : x > a)) {
        *end = first;
        return false;
    }
    if (forward ? x > b : x < b) {
        *end = last;
        return false;
    }
    // Walk the remembered cursor to the segment whose ends bracket x.
    std::uint64_t s = std::clamp(node.cursor, first, last - 1);
    auto before = [&](std::uint64_t p) { return forward ? x < Abscissa(c, p) : x > Abscissa(c, p); };
    auto after = [&](std::uint64_t p) { return forward ? x > Abscissa(c, p) : x < Abscissa(c, p); };
    while (s > first && before(s))
        --s;
    // Stopping at last - 1 keeps s + 1 inside the run. With samples 10 to 14 at axis 0 to 4,
    // cursor 10 and x = 2.5, the walk stops at 12, the segment from 2 to 3.
    while (s + 1 < last && after(s + 1))
        ++s;
    // Kept in the node, so the next x nearby needs only a short walk.
    node.cursor = s;
    *segment = s;
    return true;
}

WaveCplx RealExprEngine::EvaluateData(WaveExprNode& node) {
    // While parameters are evaluated, every data reference, the axis included, counts as zero.
    if (m_noData) return {0.0, 0.0};
    if (node.index == 0) return {m_x, 0.0};
    if (node.index == kWaveAngularIndex) return {kTwoPi * m_x, 0.0};
    Column c;
    if (!ColumnOf(node.index, &c)) return {kQuietNaN, 0.0};
    // Step 0 means no run was named, so the segment given to EvalAt is used without a search.
    if (node.step == 0) return {ValueOn(c, std::min(m_point, c.n >= 2 ? c.n - 2 : 0), m_x), 0.0};
    std::uint64_t segment = 0, end = 0;
    if (!FindRunSegment(node, c, &segment, &end)) return {c.y(end), 0.0};
    return {ValueOn(c, segment, m_x), 0.0};
}

WaveCplx RealExprEngine::EvaluateDerivative(WaveExprNode& node) {
    if (m_noData) return {0.0, 0.0};
    Column c;
    if (!ColumnOf(node.index, &c)) return {kQuietNaN, 0.0};
    if (node.step == 0) return {SlopeOn(c, std::min(m_point, c.n >= 2 ? c.n - 2 : 0), m_x), 0.0};
    std::uint64_t segment = 0, end = 0;
    // Beyond its ends the run's value is held constant by EvaluateData, so the matching slope is
    // zero.
    if (!FindRunSegment(node, c, &segment, &end)) return {0.0, 0.0};
    return {SlopeOn(c, segment, m_x), 0.0};
}

} // namespace tarvex
