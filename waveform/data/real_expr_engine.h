// The real kind of the waveform expression context: data interpolated at the
// axis value x on one segment (magnitudes and parabolas of a marked transient,
// else the straight line on the raw axis, which a DC sweep may run down or
// below zero); a variable of run k (@k) found with a remembered cursor.
#pragma once

#include "waveform/data/wave_expr_context.h"

namespace tarvex {

class RealExprEngine final : public WaveExprContext {
public:
    explicit RealExprEngine(InterfaceVars* settings) : WaveExprContext(settings) {}

    void SetMode(bool magnitudeAxis, bool noise) {
        m_magnitude = magnitudeAxis;
        m_noise = noise;
    }
    double EvalAt(std::uint64_t point, std::int64_t step, double x);

protected:
    void OnVariableBound(std::int32_t index) override;
    WaveCplx EvaluateData(WaveExprNode& node) override;
    WaveCplx EvaluateDerivative(WaveExprNode& node) override;
    std::wstring DataUnits(std::int32_t unitClass) const override;
    void BeginParamEvaluation() override { m_noData = true; }
    void EndParamEvaluation() override { m_noData = false; }

private:
    struct Column {
        const double* axis = nullptr;
        const double* doubles = nullptr;
        const float* floats = nullptr;
        std::uint64_t n = 0;
        double y(std::uint64_t p) const { return doubles ? doubles[p] : static_cast<double>(floats[p]); }
    };
    bool ColumnOf(std::int32_t index, Column* column) const;
    double Abscissa(const Column& c, std::uint64_t p) const;
    double ValueOn(const Column& c, std::uint64_t segment, double x) const;
    double SlopeOn(const Column& c, std::uint64_t segment, double x) const;
    // The segment of run (first, last) that holds x; false when x lies outside
    // the run (*end is then the end sample it lies beyond).
    bool FindRunSegment(WaveExprNode& node, const Column& c, std::uint64_t* segment,
                        std::uint64_t* end) const;

    bool m_magnitude = false;
    bool m_noise = false;
    bool m_noData = false;
    std::uint64_t m_point = 0;
    double m_x = 0.0;
    // The set's arrays as EvalAt found them: axis, per-variable arrays, count.
    const double* m_axis = nullptr;
    void* const* m_arrays = nullptr;
    std::uint64_t m_count = 0;
    bool m_doubles = false;
};

} // namespace tarvex
