// The complex kind of the waveform expression context: data variables read
// from the current row of the set's row block (variable 0 the frequency), a
// variable of another run (@k) at the current frequency through a search
// cursor, and derivatives as difference quotients between neighbouring rows.
#pragma once

#include "waveform/data/wave_expr_context.h"

namespace tarvex {

class CplxExprEngine final : public WaveExprContext {
public:
    explicit CplxExprEngine(InterfaceVars* settings) : WaveExprContext(settings) {}

    WaveCplx EvalAt(const double* row, std::int64_t step);
    WaveCplx EvalPoint(std::uint64_t point, std::int64_t step);
    WaveCplx EvalInterpolated(std::uint64_t i, std::int64_t step, double x);

protected:
    WaveCplx EvaluateData(WaveExprNode& node) override;
    WaveCplx EvaluateDerivative(WaveExprNode& node) override;
    void BeginParamEvaluation() override;
    void EndParamEvaluation() override;

private:
    // Geometry of the row block; false when the set holds no rows.
    bool Rows();
    double Frequency(std::uint64_t row) const { return m_rows[row * m_stride]; }
    WaveCplx Value(std::uint64_t row, std::int32_t index) const;
    WaveCplx ValueOfRow(const double* row, std::int32_t index) const;
    // Index of the current row in the block, or false for a row outside it.
    bool CurrentIndex(std::uint64_t* index) const;
    std::uint64_t FindStepRow(WaveExprNode& node);
    // The neighbour row r of p that the straight line to the current frequency uses.
    std::uint64_t NeighbourRow(std::uint64_t p, double fs, double fc) const;
    WaveCplx Quotient(std::uint64_t a, std::uint64_t b, std::int32_t index) const;

    const double* m_row = nullptr;
    const double* m_savedRow = nullptr;
    const double* m_rows = nullptr;
    std::uint64_t m_stride = 0;
    std::uint64_t m_count = 0;
};

} // namespace tarvex
