// What the real and the complex waveform expressions answer alike about their
// last compile. Each owns its own kind of the shared expression context; the
// answers come from that context whatever its kind.
#pragma once

#include "waveform/data/wave_expr_error.h"

#include <cstdint>
#include <memory>
#include <string>

namespace tarvex {

class WaveExprContext;

class WaveExpression {
public:
    using ExprError = WaveExprError;

    WaveExpression(const WaveExpression&) = delete;
    WaveExpression& operator=(const WaveExpression&) = delete;

    bool IsCompiled() const;
    // The normalised unit text of the last compile with units derived.
    const std::wstring& Units() const;
    std::int32_t VoltageRefs() const;
    std::int32_t CurrentRefs() const;
    // Diagnostics: the text parsed after user-function expansion, and the
    // compiled tree as text ("(var(1)*2)", "sqrt(var(2))", "6.283185307179586").
    const std::wstring& CompiledText() const;
    std::wstring TreeText() const;

protected:
    explicit WaveExpression(std::unique_ptr<WaveExprContext> context);
    ~WaveExpression();

    std::unique_ptr<WaveExprContext> m_context;
};

} // namespace tarvex
