// The public real waveform expression: a thin owner of the real kind of the
// shared expression context.
#include "waveform/data/real_expression.h"

#include "waveform/data/real_expr_engine.h"

#include <algorithm>
#include <limits>

namespace tarvex {

CRealExpression::CRealExpression(InterfaceVars* settings)
    : m_engine(std::make_unique<RealExprEngine>(settings)) {}

CRealExpression::~CRealExpression() = default;

std::wstring CRealExpression::Compile(const wchar_t* text, CRawSimDataSet* set, unsigned flags) {
    m_engine->SetMode((flags & kMagnitudeAxis) != 0, (flags & kNoiseData) != 0);
    return m_engine->Compile(text, set, (flags & kDeriveUnits) != 0);
}

std::wstring CRealExpression::CompileForMeas(const wchar_t* text, CRawSimDataSet* set, bool magnitudeAxis,
                                             bool noise, const MeasResultRecord* results, std::uint32_t count,
                                             std::vector<ParamTableElement>* params) {
    const auto n = static_cast<std::int32_t>(
        std::min<std::uint32_t>(count, static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max())));
    m_engine->SetMeasContext(results, n, params);
    m_engine->SetMode(magnitudeAxis, noise);
    return m_engine->Compile(text, set, false);
}

double CRealExpression::EvalAt(std::uint64_t point, std::int64_t step, double x) {
    return m_engine->EvalAt(point, step, x);
}

bool CRealExpression::IsCompiled() const {
    return m_engine->HasTree();
}

const std::wstring& CRealExpression::Units() const {
    return m_engine->Units();
}

std::int32_t CRealExpression::VoltageRefs() const {
    return m_engine->VoltageRefs();
}

std::int32_t CRealExpression::CurrentRefs() const {
    return m_engine->CurrentRefs();
}

const std::wstring& CRealExpression::CompiledText() const {
    return m_engine->CompiledText();
}

std::wstring CRealExpression::TreeText() const {
    return m_engine->TreeText();
}

} // namespace tarvex
