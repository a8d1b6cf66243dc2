// Complex expressions on AC rows ((re, im) per variable, variable 0 the
// frequency). A variable of another run (@k) is read at the current frequency
// through a search cursor and the line to a neighbour row; derivatives are
// difference quotients of neighbouring rows, always taken inside the data.
#include "waveform/data/cplx_expr_engine.h"

#include "engine/core/math_constants.h"
#include "waveform/data/raw_data_set.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tarvex {

namespace {

// Evaluates a compiled expression tree at one row of the block. The entry points refresh the block
// geometry, store the current row and step, then run the inherited tree walk, which calls back
// here for data and derivative nodes. Both callbacks read m_row, so it must be set before the
// walk; while it is null they give zero. Nodes of another run keep their own search position
// between calls, so evaluating rows in order moves it little.
bool SameFrequency(double fs, double fc) {
    return std::fabs((fs - fc) / (fs + fc)) < 1e-12;
}
} // namespace

bool CplxExprEngine::Rows() {
    m_rows = m_set ? m_set->ComplexRows() : nullptr;
    m_stride = m_set ? 2 * static_cast<std::uint64_t>(m_set->m_nVariables) : 0;
    m_count = m_rows ? m_set->m_nPoints : 0;
    return m_count > 0 && m_stride > 0;
}

WaveCplx CplxExprEngine::ValueOfRow(const double* row, std::int32_t index) const {
    // Variable 2 sits at row[4] and row[5]. Variable 0 uses just its first slot, and a negative
    // index gives 2 pi times the frequency.
    if (index > 0) return {row[2 * index], row[2 * index + 1]};
    if (index == 0) return {row[0], 0.0};
    return {kTwoPi * row[0], 0.0};
}

WaveCplx CplxExprEngine::Value(std::uint64_t row, std::int32_t index) const {
    return ValueOfRow(m_rows + row * m_stride, index);
}

bool CplxExprEngine::CurrentIndex(std::uint64_t* index) const {
    if (!m_row || !m_rows || m_row < m_rows) return false;
    const std::uint64_t offset = static_cast<std::uint64_t>(m_row - m_rows);
    // With a stride of 6, offset 12 is row 2, while 13 falls inside a row and is refused.
    if (offset % m_stride != 0 || offset / m_stride >= m_count) return false;
    *index = offset / m_stride;
    return true;
}

WaveCplx CplxExprEngine::EvalAt(const double* row, std::int64_t step) {
    Rows();
    m_row = row;
    m_step = step;
    return EvaluateTree();
}

WaveCplx CplxExprEngine::EvalPoint(std::uint64_t point, std::int64_t step) {
    if (!Rows() || point >= m_count) {
        const double nan = std::numeric_limits<double>::quiet_NaN();
        return {nan, nan};
    }
    return EvalAt(m_rows + point * m_stride, step);
}

WaveCplx CplxExprEngine::EvalInterpolated(std::uint64_t i, std::int64_t step, double x) {
    if (!Rows()) return EvalAt(nullptr, step);
    if (m_count == 1) return EvalAt(m_rows, step);
    // The one-row case above keeps m_count - 2 from wrapping. The whole expression is evaluated at
    // both rows and the two results are interpolated, not its variables.
    i = std::min(i, m_count - 2);
    const double f0 = Frequency(i), f1 = Frequency(i + 1);
    const WaveCplx y0 = EvalAt(m_rows + i * m_stride, step);
    if (f0 == f1) return y0;
    const WaveCplx y1 = EvalAt(m_rows + (i + 1) * m_stride, step);
    const double sr = (y1.re - y0.re) / (f1 - f0);
    const double si = (y1.im - y0.im) / (f1 - f0);
    return {std::fma(sr, x - f0, y0.re), std::fma(si, x - f0, y0.im)};
}

void CplxExprEngine::BeginParamEvaluation() {
    // One slot holds the saved row, so Begin and End must come in pairs and not nest.
    m_savedRow = m_row;
    m_row = nullptr;
}

void CplxExprEngine::EndParamEvaluation() {
    m_row = m_savedRow;
}

// Needs a current row and a non-empty block. The search expects frequencies to rise from firstRow
// to lastRow: it steps down past larger ones, then up to the first row not below fc, or to the
// last. With rows at 10, 20 and 30, fc = 25 gives the row at 30.
std::uint64_t CplxExprEngine::FindStepRow(WaveExprNode& node) {
    const double fc = m_row[0];
    const std::uint64_t last = std::min(node.lastRow, m_count - 1);
    const std::uint64_t first = std::min(node.firstRow, last);
    std::uint64_t c = std::clamp(node.cursor, first, last);
    while (c > first && Frequency(c) > fc)
        --c;
    while (c < last && Frequency(c) < fc)
        ++c;
    node.cursor = c;
    return c;
}

std::uint64_t CplxExprEngine::NeighbourRow(std::uint64_t p, double fs, double fc) const {
    std::uint64_t q = p;
    if (p == 0)
        q = std::min<std::uint64_t>(1, m_count - 1);
    else if (p == m_count - 1)
        q = p - 1;
    if (fc > fs) return std::min(q + 1, m_count - 1);
    return q > 0 ? q - 1 : 0;
}

WaveCplx CplxExprEngine::Quotient(std::uint64_t a, std::uint64_t b, std::int32_t index) const {
    const double df = Frequency(b) - Frequency(a);
    // A one-row block passes the same row twice and ends here with zero. Swapping a and b does not
    // change the quotient, so the neighbour may lie on either side.
    if (df == 0.0) return {0.0, 0.0};
    const WaveCplx va = Value(a, index), vb = Value(b, index);
    return {(vb.re - va.re) / df, (vb.im - va.im) / df};
}

WaveCplx CplxExprEngine::EvaluateData(WaveExprNode& node) {
    if (!m_row) return {0.0, 0.0};
    if (node.step == 0 || node.index == kWaveAngularIndex || m_count == 0)
        return ValueOfRow(m_row, node.index);
    const std::uint64_t p = FindStepRow(node);
    const double fs = Frequency(p), fc = m_row[0];
    const WaveCplx vp = Value(p, node.index);
    if (SameFrequency(fs, fc)) return vp;
    const std::uint64_t r = NeighbourRow(p, fs, fc);
    const double fr = Frequency(r);
    // Below row 0 or above the last row the neighbour is p itself, so the end value is held.
    if (fr == fs) return vp;
    const WaveCplx vr = Value(r, node.index);
    return {vp.re + (fc - fs) * (vr.re - vp.re) / (fr - fs), vp.im + (fc - fs) * (vr.im - vp.im) / (fr - fs)};
}

WaveCplx CplxExprEngine::EvaluateDerivative(WaveExprNode& node) {
    if (!m_row) return {0.0, 0.0};
    if (node.step == 0) {
        std::uint64_t current = 0;
        if (!CurrentIndex(&current)) return {0.0, 0.0};
        // Central difference inside the block, one-sided at its ends: with rows at 10, 20 and 30,
        // the middle one divides by 20.
        const std::uint64_t prev = current > 0 ? current - 1 : current;
        const std::uint64_t next = current + 1 < m_count ? current + 1 : current;
        return Quotient(prev, next, node.index);
    }
    if (m_count == 0) return {0.0, 0.0};
    const std::uint64_t p = FindStepRow(node);
    const double fs = Frequency(p), fc = m_row[0];
    if (SameFrequency(fs, fc)) {
        const std::uint64_t prev = p > 0 ? p - 1 : p;
        const std::uint64_t next = p + 1 < m_count ? p + 1 : p;
        return Quotient(prev, next, node.index);
    }
    return Quotient(p, NeighbourRow(p, fs, fc), node.index);
}

} // namespace tarvex
