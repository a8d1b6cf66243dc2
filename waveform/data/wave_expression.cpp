// The answers the real and the complex waveform expressions share, read from
// the expression context each of them owns.
#include "waveform/data/wave_expression.h"

#include "waveform/data/wave_expr_context.h"

namespace tarvex {

WaveExpression::WaveExpression(std::unique_ptr<WaveExprContext> context) : m_context(std::move(context)) {}

WaveExpression::~WaveExpression() = default;

bool WaveExpression::IsCompiled() const {
    return m_context->HasTree();
}

const std::wstring& WaveExpression::Units() const {
    return m_context->Units();
}

std::int32_t WaveExpression::VoltageRefs() const {
    return m_context->VoltageRefs();
}

std::int32_t WaveExpression::CurrentRefs() const {
    return m_context->CurrentRefs();
}

const std::wstring& WaveExpression::CompiledText() const {
    return m_context->CompiledText();
}

std::wstring WaveExpression::TreeText() const {
    return m_context->TreeText();
}

} // namespace tarvex
