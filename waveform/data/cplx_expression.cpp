// The public complex waveform expression: a thin owner of the complex kind of
// the shared expression context.
#include "waveform/data/cplx_expression.h"

#include "waveform/data/cplx_expr_engine.h"

#include <memory>

namespace tarvex {

namespace {
std::complex<double> ToStd(const WaveCplx& z) {
    return {z.re, z.im};
}
} // namespace

CCplxExpression::CCplxExpression(InterfaceVars* settings)
    : WaveExpression(std::make_unique<CplxExprEngine>(settings)) {}

CCplxExpression::~CCplxExpression() = default;

// The context the base holds is always this class's own kind.
CplxExprEngine& CCplxExpression::Engine() const {
    return static_cast<CplxExprEngine&>(*m_context);
}

std::wstring CCplxExpression::Compile(const wchar_t* text, CRawSimDataSet* set, bool deriveUnits) {
    return Engine().Compile(text, set, deriveUnits);
}

std::wstring CCplxExpression::CompileForMeas(const wchar_t* text, CRawSimDataSet* set,
                                             const MeasResultRecord* results, std::int32_t count,
                                             std::vector<ParamTableElement>* params) {
    Engine().SetMeasContext(results, count, params);
    return Engine().Compile(text, set, false);
}

std::complex<double> CCplxExpression::EvalAt(const double* row, std::int64_t step) {
    return ToStd(Engine().EvalAt(row, step));
}

std::complex<double> CCplxExpression::EvalPoint(std::uint64_t point, std::int64_t step) {
    return ToStd(Engine().EvalPoint(point, step));
}

std::complex<double> CCplxExpression::EvalInterpolated(std::uint64_t i, std::int64_t step, double x) {
    return ToStd(Engine().EvalInterpolated(i, step, x));
}

} // namespace tarvex
