// Making tree nodes: constant operands fold at once (unless units are derived),
// and x + 0, x * 1, x ^ 2 (square), x ^ 0.5 (sqrt), tg(x) (im(-d(ln x)/2pi))
// simplify. Every node records its tree's depth; a tree deeper than the bound
// is refused, so no walk over it can exhaust the stack.
#include "waveform/data/wave_expr_context.h"

#include "engine/core/interface_vars.h"
#include "engine/expr/param_table.h"
#include "engine/expr/complex_math.h"
#include "waveform/data/raw_data_set.h"

#include <fmt/format.h>
#include <fmt/xchar.h>

#include <algorithm>
#include <cwchar>

namespace tarvex {

namespace {

using B64 = solver_traits::Binary64T;

constexpr double kMinusOneOverTwoPi = -0.15915494309189535;

std::int32_t UnitClassOfFlags(std::uint32_t flags) {
    if (flags & kVarVoltage) return kWaveUnitVoltage;
    if (flags & kVarCurrent) return kWaveUnitCurrent;
    if (flags & kVarImpedance) return kWaveUnitImpedance;
    if (flags & kVarConductance) return kWaveUnitConductance;
    return kWaveUnitNone;
}

} // namespace

WaveExprNode* WaveExprContext::NewNode(std::uint32_t kind) {
    WaveExprNode& node = m_nodes.emplace_back();
    node.kind = kind;
    return &node;
}

// Sets the operands and the depth of a node.
static void Link(WaveExprContext& context, WaveExprNode* node, WaveExprNode* left, WaveExprNode* right) {
    node->left = left;
    node->right = right;
    node->depth = 1 + std::max(left ? left->depth : 0, right ? right->depth : 0);
    if (node->depth > kWaveMaxTreeDepth) context.RaiseMessage(L"Waveform expression nested too deeply");
}

WaveExprNode* WaveExprContext::MakeConstant(double re, double im) {
    WaveExprNode* node = NewNode(kWaveNodeConstant);
    node->re = re;
    node->im = im;
    return node;
}

WaveExprNode* WaveExprContext::MakeVariable(std::int32_t index, std::int64_t step) {
    WaveExprNode* node = NewNode(kWaveNodeVariable);
    node->index = index;
    node->step = step;
    if (step != 0) {
        std::uint64_t first = 0, last = 0;
        const std::int64_t found = StepRunBounds(m_set, step, &first, &last);
        if (found == 0) RaiseMessage(L"Invalid @step request:\n   This data set does not contain steps.\n");
        if (found != step)
            RaiseMessage(fmt::format(
                L"Invalid @step request:\n   This data set only contains {} steps, not {}.\n", found, step));
        node->firstRow = first;
        node->cursor = first;
        node->lastRow = last;
    }
    const std::int32_t flagsOf = std::max(index, 0);
    if (m_set && m_set->m_vars && static_cast<std::uint32_t>(flagsOf) < m_set->m_nVariables)
        node->unitClass = UnitClassOfFlags(m_set->m_vars[flagsOf].m_flags);
    OnVariableBound(index);
    return node;
}

WaveExprNode* WaveExprContext::MakeBinaryNode(std::uint32_t op, WaveExprNode* left, WaveExprNode* right) {
    const bool arithmetic = op >= kWaveNodeAdd && op <= kWaveNodePower;
    if (arithmetic && IsConstant(left) && IsConstant(right) && !m_deriveUnits) {
        const WaveCplx a{left->re, left->im}, b{right->re, right->im};
        WaveCplx v;
        switch (op) {
        case kWaveNodeAdd:
            v = ComplexAdd<B64>(a, b);
            break;
        case kWaveNodeSubtract:
            v = ComplexSubtract<B64>(a, b);
            break;
        case kWaveNodeMultiply:
            v = ComplexMultiply<B64>(a, b);
            break;
        case kWaveNodeDivide:
            v = ComplexDivide<B64>(a, b);
            break;
        default:
            v = ComplexPow<B64>(b, a);
            break;
        }
        return MakeConstant(v.re, v.im);
    }
    switch (op) {
    case kWaveNodeAdd:
        if (IsConstantValue(left, 0.0)) return right;
        if (IsConstantValue(right, 0.0)) return left;
        break;
    case kWaveNodeSubtract:
        if (IsConstantValue(right, 0.0)) return left;
        if (IsConstantValue(left, 0.0)) return MakeFuncNode(kWaveOpNegate, right);
        break;
    case kWaveNodeMultiply:
        if (IsConstantValue(left, 0.0) || IsConstantValue(right, 0.0)) return MakeConstant(0.0, 0.0);
        if (!m_deriveUnits && IsConstantValue(left, 1.0)) return right;
        if (!m_deriveUnits && IsConstantValue(right, 1.0)) return left;
        break;
    case kWaveNodeDivide:
        if (IsConstantValue(left, 0.0)) return left;
        if (!m_deriveUnits && IsConstantValue(right, 1.0)) return left;
        break;
    case kWaveNodePower:
        if (IsConstantValue(right, 0.0)) return MakeConstant(1.0, 0.0);
        if (IsConstantValue(right, 1.0)) return left;
        if (IsConstantValue(right, 2.0)) return MakeFuncNode(kWaveOpSquare, left);
        if (IsConstantValue(right, 0.5)) return MakeFuncNode(kWaveOpSqrt, left);
        break;
    default:
        break;
    }
    WaveExprNode* node = NewNode(op);
    Link(*this, node, left, right);
    return node;
}

WaveExprNode* WaveExprContext::MakeFuncNode(std::int32_t opcode, WaveExprNode* argument) {
    if (opcode == kWaveOpGroupDelay) {
        if (IsConstant(argument)) return MakeConstant(0.0, 0.0);
        WaveExprNode* derivative = MakeFuncNode(kWaveOpDerivative, MakeFuncNode(kWaveOpLn, argument));
        return MakeFuncNode(
            kWaveOpIm, MakeBinaryNode(kWaveNodeMultiply, MakeConstant(kMinusOneOverTwoPi, 0.0), derivative));
    }
    const int r = FindWaveFunctionByOpcode(opcode);
    if (r < 0) RaiseMessage(L"Internal Error");
    const WaveFunctionRow& row = WaveFunctionTable()[r];
    if (IsConstant(argument)) {
        if (!row.function) return MakeConstant(0.0, 0.0);
        const WaveCplx v = row.function({argument->re, argument->im}, {}, m_settings->RadianMeasure != 0);
        return MakeConstant(v.re, v.im);
    }
    WaveExprNode* node = NewNode(kWaveNodeCall);
    node->name = row.name;
    node->opcode = row.opcode;
    node->function = row.function;
    node->argCount = row.argCount;
    node->angleAware = row.angleAware;
    Link(*this, node, argument, nullptr);
    return node;
}

WaveExprNode* WaveExprContext::MakeFunc2Node(std::int32_t opcode, WaveExprNode* a, WaveExprNode* b) {
    const int r = FindWaveFunctionByOpcode(opcode);
    if (r < 0) RaiseMessage(L"Internal Error");
    const WaveFunctionRow& row = WaveFunctionTable()[r];
    if (IsConstant(a) && IsConstant(b) && row.function) {
        const WaveCplx v = row.function({a->re, a->im}, {b->re, b->im}, m_settings->RadianMeasure != 0);
        return MakeConstant(v.re, v.im);
    }
    if (opcode == kWaveOpPow) return MakeBinaryNode(kWaveNodePower, a, b);
    WaveExprNode* node = NewNode(kWaveNodeCall);
    node->name = row.name;
    node->opcode = row.opcode;
    node->function = row.function;
    node->argCount = 2;
    node->angleAware = row.angleAware;
    Link(*this, node, a, b);
    return node;
}

WaveExprNode* WaveExprContext::MakeFuncByRow(int r, WaveExprNode* argument) {
    const WaveFunctionRow& row = WaveFunctionTable()[r];
    if (row.opcode == kWaveOpPlus && IsConstant(argument)) return argument;
    if (row.opcode == kWaveOpNegate && IsConstant(argument)) {
        // 0 - x rather than -x: a real constant keeps a +0 imaginary part, so
        // ph(-1) is +180 degrees and ln(-1) is +pi i.
        WaveExprNode* negated = MakeConstant(0.0 - argument->re, 0.0 - argument->im);
        std::wmemcpy(negated->unitText, argument->unitText, 32);
        return negated;
    }
    const bool comma = argument && argument->kind == kWaveNodeComma;
    if (row.opcode == kWaveOpPow) {
        if (!comma || argument->left->kind == kWaveNodeComma || argument->right->kind == kWaveNodeComma)
            RaiseMessage(
                fmt::format(L"Syntax Error: function {}(): requires exactly two arguments", row.name));
        return MakeFunc2Node(kWaveOpPow, argument->left, argument->right);
    }
    if (comma)
        RaiseMessage(fmt::format(L"Syntax Error: function {}(): requires exactly one argument", row.name));
    return MakeFuncNode(row.opcode, argument);
}

WaveExprNode* WaveExprContext::MakeFuncByName(const wchar_t* name, WaveExprNode* argument) {
    const int r = FindWaveFunctionByName(name);
    if (r < 0) RaiseMessage(L"Internal Error");
    return MakeFuncByRow(r, argument);
}

WaveExprNode* WaveExprContext::TokenToNode(const WaveExprToken& token) {
    if (token.kind != kWaveTokOperand) return nullptr;
    switch (token.valueClass) {
    case kWaveValNode:
        return token.node;
    case kWaveValConstant: {
        WaveExprNode* node = MakeConstant(token.re, token.im);
        if (m_deriveUnits && token.unitText[0]) std::wmemcpy(node->unitText, token.unitText, 32);
        return node;
    }
    case kWaveValNodeVoltage: {
        m_voltageRefs += token.first == kWaveGroundIndex ? 1 : (token.second != 0 ? 2 : 1);
        if (token.first == kWaveGroundIndex)
            return MakeFuncNode(kWaveOpNegate, MakeVariable(token.second, token.step));
        WaveExprNode* a = MakeVariable(token.first, token.step);
        if (token.second == 0) return a;
        return MakeBinaryNode(kWaveNodeSubtract, a, MakeVariable(token.second, token.step));
    }
    case kWaveValCurrent:
    case kWaveValAxis:
    case kWaveValDeviceVoltage:
    case kWaveValDeviceCurrent:
    case kWaveValVariable:
    case kWaveValAngularFrequency:
    case kWaveValNetParam: {
        WaveExprNode* node = MakeVariable(token.first, token.step);
        if (token.valueClass != kWaveValAxis && token.valueClass != kWaveValAngularFrequency) {
            if (node->unitClass == kWaveUnitVoltage) ++m_voltageRefs;
            if (node->unitClass == kWaveUnitCurrent) ++m_currentRefs;
        }
        return node;
    }
    case kWaveValUserFunction: {
        const std::wstring& name = (*m_params)[static_cast<std::size_t>(token.first)].name;
        RaiseMessage(fmt::format(L"Trouble expanding user-defined function \"{}\"", name));
    }
    case kWaveValStepParam: {
        WaveExprNode* node = NewNode(kWaveNodeStepParam);
        node->index = token.first;
        return node;
    }
    default:
        RaiseMessage(L"Internal Error");
    }
}

bool WaveExprContext::CheckTree(const WaveExprNode* node) {
    if (!node) return false;
    switch (node->kind) {
    case kWaveNodeConstant:
    case kWaveNodeVariable:
    case kWaveNodeDerivative:
    case kWaveNodeStepParam:
        return true;
    case kWaveNodeAdd:
    case kWaveNodeSubtract:
    case kWaveNodeMultiply:
    case kWaveNodeDivide:
    case kWaveNodePower:
        return CheckTree(node->left) && CheckTree(node->right);
    case kWaveNodeCall:
        if (!node->left) return true;
        return CheckTree(node->left) && (node->argCount != 2 || CheckTree(node->right));
    case kWaveNodeComma:
        return false;
    default:
        RaiseMessage(L"Internal Error");
    }
}

} // namespace tarvex
