// The public complex waveform expression: a thin owner of the complex kind of
// the shared expression context.
#include "waveform/data/cplx_expression.h"

#include "waveform/data/cplx_expr_engine.h"

namespace tarvex {

namespace {
std::complex<double> ToStd(const WaveCplx& z) {
    return {z.re, z.im};
}
} // namespace

CCplxExpression::CCplxExpression(InterfaceVars* settings)
    : m_engine(std::make_unique<CplxExprEngine>(settings)) {}

CCplxExpression::~CCplxExpression() = default;

std::wstring CCplxExpression::Compile(const wchar_t* text, CRawSimDataSet* set, bool deriveUnits) {
    return m_engine->Compile(text, set, deriveUnits);
}

std::wstring CCplxExpression::CompileForMeas(const wchar_t* text, CRawSimDataSet* set,
                                             const MeasResultRecord* results, std::int32_t count,
                                             std::vector<ParamTableElement>* params) {
    m_engine->SetMeasContext(results, count, params);
    return m_engine->Compile(text, set, false);
}

std::complex<double> CCplxExpression::EvalAt(const double* row, std::int64_t step) {
    return ToStd(m_engine->EvalAt(row, step));
}

std::complex<double> CCplxExpression::EvalPoint(std::uint64_t point, std::int64_t step) {
    return ToStd(m_engine->EvalPoint(point, step));
}

std::complex<double> CCplxExpression::EvalInterpolated(std::uint64_t i, std::int64_t step, double x) {
    return ToStd(m_engine->EvalInterpolated(i, step, x));
}

bool CCplxExpression::IsCompiled() const {
    return m_engine->HasTree();
}

const std::wstring& CCplxExpression::Units() const {
    return m_engine->Units();
}

std::int32_t CCplxExpression::VoltageRefs() const {
    return m_engine->VoltageRefs();
}

std::int32_t CCplxExpression::CurrentRefs() const {
    return m_engine->CurrentRefs();
}

const std::wstring& CCplxExpression::CompiledText() const {
    return m_engine->CompiledText();
}

std::wstring CCplxExpression::TreeText() const {
    return m_engine->TreeText();
}

} // namespace tarvex
