// The public real waveform expression: a thin owner of the real kind of the
// shared expression context.
#include "waveform/data/real_expression.h"

#include "waveform/data/real_expr_engine.h"

#include <algorithm>
#include <limits>
#include <memory>

namespace tarvex {

CRealExpression::CRealExpression(InterfaceVars* settings)
    : WaveExpression(std::make_unique<RealExprEngine>(settings)) {}

CRealExpression::~CRealExpression() = default;

// The context the base holds is always this class's own kind.
RealExprEngine& CRealExpression::Engine() const {
    return static_cast<RealExprEngine&>(*m_context);
}

std::wstring CRealExpression::Compile(const wchar_t* text, CRawSimDataSet* set, unsigned flags) {
    Engine().SetMode((flags & kMagnitudeAxis) != 0, (flags & kNoiseData) != 0);
    return Engine().Compile(text, set, (flags & kDeriveUnits) != 0);
}

std::wstring CRealExpression::CompileForMeas(const wchar_t* text, CRawSimDataSet* set, bool magnitudeAxis,
                                             bool noise, const MeasResultRecord* results, std::uint32_t count,
                                             std::vector<ParamTableElement>* params) {
    const auto n = static_cast<std::int32_t>(
        std::min<std::uint32_t>(count, static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max())));
    Engine().SetMeasContext(results, n, params);
    Engine().SetMode(magnitudeAxis, noise);
    return Engine().Compile(text, set, false);
}

double CRealExpression::EvalAt(std::uint64_t point, std::int64_t step, double x) {
    return Engine().EvalAt(point, step, x);
}

} // namespace tarvex
