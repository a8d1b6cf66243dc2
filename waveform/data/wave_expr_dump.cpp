// A compiled tree as text, for diagnostics and tests: constants as numbers
// ("6.283185307179586", "2i", "1+2i"), variables as var(k) (var(k@run) with a
// selected run), derivative variables as dvar(k), step parameters as step(p),
// operators in brackets "(a*b)" and calls as "sqrt(a)".
#include "waveform/data/wave_expr_context.h"

#include <fmt/format.h>
#include <fmt/xchar.h>

namespace tarvex {

namespace {

std::wstring ConstantText(double re, double im) {
    if (im == 0.0) return fmt::format(L"{}", re);
    if (re == 0.0) return fmt::format(L"{}i", im);
    return fmt::format(L"{}{:+}i", re, im);
}

const wchar_t* OperatorText(std::uint32_t kind) {
    switch (kind) {
    case kWaveNodeEqual:
        return L"==";
    case kWaveNodeAdd:
        return L"+";
    case kWaveNodeSubtract:
        return L"-";
    case kWaveNodeMultiply:
        return L"*";
    case kWaveNodeDivide:
        return L"/";
    case kWaveNodePower:
        return L"^";
    case kWaveNodeComma:
        return L",";
    default:
        return L"?";
    }
}

std::wstring VariableText(const wchar_t* prefix, const WaveExprNode* n) {
    if (n->step == 0) return fmt::format(L"{}({})", prefix, n->index);
    return fmt::format(L"{}({}@{})", prefix, n->index, n->step);
}

std::wstring Dump(const WaveExprNode* n) {
    if (!n) return L"<none>";
    switch (n->kind) {
    case kWaveNodeConstant:
        return ConstantText(n->re, n->im);
    case kWaveNodeVariable:
        return VariableText(L"var", n);
    case kWaveNodeDerivative:
        return VariableText(L"dvar", n);
    case kWaveNodeStepParam:
        return fmt::format(L"step({})", n->index);
    case kWaveNodeCall:
        if (n->argCount == 2)
            return std::wstring(n->name) + L"(" + Dump(n->left) + L"," + Dump(n->right) + L")";
        return std::wstring(n->name) + L"(" + Dump(n->left) + L")";
    default:
        return L"(" + Dump(n->left) + OperatorText(n->kind) + Dump(n->right) + L")";
    }
}

} // namespace

std::wstring WaveExprContext::TreeText() const {
    return Dump(m_tree);
}

} // namespace tarvex
