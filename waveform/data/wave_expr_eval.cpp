// Evaluating a compiled waveform expression tree in complex arithmetic: angles
// by the radian setting at evaluation time, step parameters from the set's step
// information; the expression kind reads data and derivative variables. Values
// are not checked: infinities and NaN pass through.
#include "waveform/data/wave_expr_context.h"

#include "engine/core/interface_vars.h"
#include "engine/expr/complex_math.h"
#include "engine/expr/expr_kinds.h"
#include "waveform/data/raw_data_set.h"
#include "waveform/data/step_info.h"

#include <cstdint>
#include <limits>

namespace tarvex {

namespace {
using B64 = solver_traits::Binary64T;
} // namespace

double WaveExprContext::StepParamValue(std::int32_t index) const {
    const sStepInfo* info = m_set ? m_set->m_stepInfo : nullptr;
    if (!info || index < 0 || index >= info->nParams || m_step < 0) return 0.0;
    const std::uint64_t slot = static_cast<std::uint64_t>(index) +
                               static_cast<std::uint64_t>(m_step) * static_cast<std::uint64_t>(info->nParams);
    return slot < info->values.size() ? info->values[slot] : 0.0;
}

WaveCplx WaveExprContext::EvaluateTree() {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    if (!m_tree) return {nan, nan};
    try {
        return Evaluate(m_tree);
    } catch (const WaveExprError&) {
        return {nan, nan}; // a node no compile makes; nothing leaves an evaluation
    }
}

// The operator nodes carry the parse-node kinds of the engine's expressions, so
// that both evaluate their arithmetic alike.
static_assert(static_cast<std::int32_t>(kWaveNodeAdd) == PT_PLUS &&
              static_cast<std::int32_t>(kWaveNodeSubtract) == PT_MINUS &&
              static_cast<std::int32_t>(kWaveNodeMultiply) == PT_TIMES &&
              static_cast<std::int32_t>(kWaveNodeDivide) == PT_DIVIDE);

WaveCplx WaveExprContext::Evaluate(WaveExprNode* node) {
    if (!node) return {0.0, 0.0};
    switch (node->kind) {
    case kWaveNodeAdd:
    case kWaveNodeSubtract:
    case kWaveNodeMultiply:
    case kWaveNodeDivide: {
        const WaveCplx a = Evaluate(node->left);
        const WaveCplx b = Evaluate(node->right);
        return ComplexArithmetic<B64>(static_cast<std::int32_t>(node->kind), a, b);
    }
    case kWaveNodePower: {
        const WaveCplx base = Evaluate(node->left);
        return ComplexPow<B64>(Evaluate(node->right), base);
    }
    case kWaveNodeCall: {
        if (!node->function) return {0.0, 0.0}; // a d or tg call (never left after compiling)
        const bool radians = m_settings->RadianMeasure != 0;
        if (node->argCount == 2) {
            const WaveCplx a = Evaluate(node->left);
            return node->function(a, Evaluate(node->right), radians);
        }
        if (node->argCount == 1) return node->function(Evaluate(node->left), {}, radians);
        RaiseMessage(L"Internal Error");
    }
    case kWaveNodeConstant:
        return {node->re, node->im};
    case kWaveNodeVariable:
        return EvaluateData(*node);
    case kWaveNodeDerivative:
        return EvaluateDerivative(*node);
    case kWaveNodeStepParam:
        return {StepParamValue(node->index), 0.0};
    default:
        RaiseMessage(L"Internal Error");
    }
}

} // namespace tarvex
