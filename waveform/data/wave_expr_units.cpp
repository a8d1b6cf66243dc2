// The unit text of a compiled tree: products join their operands' factors,
// quotients the inverse of the divisor's, constant real powers raise them;
// constants give the unit of their number suffix, variables that of their
// quantity. The caller normalises the result.
#include "waveform/data/wave_expr_context.h"

#include "waveform/data/raw_data_set.h"
#include "waveform/data/wave_units.h"

namespace tarvex {

// Derives a unit text by walking the compiled tree from the leaves up. Variables take theirs from
// their unit class or from the flags of the set's first variable, constants from their suffix, and
// the operators join, invert or raise what their operands return. An empty text means that no unit
// is known or that there is none, and each operator decides how that passes upwards.
std::wstring WaveExprContext::DataUnits(std::int32_t unitClass) const {
    switch (unitClass) {
    case kWaveUnitVoltage:
        return L"[V]";
    case kWaveUnitCurrent:
        return L"[A]";
    case kWaveUnitImpedance:
        return L"[ohm]";
    case kWaveUnitConductance:
        return L"[ohm,-1]";
    default:
        return std::wstring();
    }
}

std::wstring WaveExprContext::AxisUnits() const {
    // Without a set or variables the axis has no unit, and entry 0 must not be read.
    if (!m_set || !m_set->m_vars || m_set->m_nVariables == 0) return std::wstring();
    const std::uint32_t flags = m_set->m_vars[0].m_flags;
    // The flags are tested in this order and the first one set decides.
    if (flags & kVarTime) return L"[s]";
    if (flags & kVarVoltage) return L"[V]";
    if (flags & kVarCurrent) return L"[A]";
    if (flags & kVarFrequency) return L"[Hz]";
    if (flags & kVarTemperature) return L"[\u00B0]";
    if (flags & kVarImpedance) return L"[ohm]";
    if (flags & kVarConductance) return L"[ohm,-1]";
    return std::wstring();
}

std::wstring WaveExprContext::VariableUnits(const WaveExprNode* node) const {
    if (node->index == kWaveAngularIndex) return L"[s,-1]";
    if (node->index == 0) {
        const std::wstring axis = AxisUnits();
        // A conductance axis has no unit when used as a variable; derivatives read AxisUnits
        // directly and still divide by it.
        return axis == L"[ohm,-1]" ? std::wstring() : axis;
    }
    return DataUnits(node->unitClass);
}

std::wstring WaveExprContext::DeriveUnits(const WaveExprNode* node) const {
    if (!node) return std::wstring();
    switch (node->kind) {
    case kWaveNodeAdd:
    case kWaveNodeSubtract: {
        std::wstring left = DeriveUnits(node->left);
        // The two sides are not compared. The left unit wins, and the right one is used only if
        // the left has none, as in 1+V(a).
        return left.empty() ? DeriveUnits(node->right) : left;
    }
    case kWaveNodeMultiply:
        // Plain joining: "[V]" and "[A]" give "[V][A]".
        return DeriveUnits(node->left) + DeriveUnits(node->right);
    case kWaveNodeDivide: {
        const std::wstring left = DeriveUnits(node->left);
        const std::wstring right = DeriveUnits(node->right);
        // Equal texts cancel, so a voltage over a voltage has no unit. The same factors in another
        // order are not equal here and go through the inversion below.
        if (left == right) return std::wstring();
        if (right.empty()) return left;
        return left + InvertUnitText(right);
    }
    case kWaveNodePower: {
        const WaveExprNode* e = node->right;
        // A unit can be raised only by a fixed real exponent; a variable or complex one gives no
        // unit, and neither does the power 0.
        if (!e || e->kind != kWaveNodeConstant || e->im != 0.0 || e->re == 0.0) return std::wstring();
        return RaiseUnitText(DeriveUnits(node->left), e->re);
    }
    case kWaveNodeCall:
        switch (node->opcode) {
        case kWaveOpNegate:
        case kWaveOpPlus:
        case kWaveOpAbs:
        case kWaveOpMag:
        case kWaveOpRe:
        case kWaveOpIm:
        case kWaveOpConj:
            // These calls change sign, part or size but not the quantity, so the argument's unit
            // stays.
            return DeriveUnits(node->left);
        case kWaveOpSqrt:
            return RaiseUnitText(DeriveUnits(node->left), 0.5);
        case kWaveOpSquare:
            return RaiseUnitText(DeriveUnits(node->left), 2.0);
        case kWaveOpCbrt:
            return RaiseUnitText(DeriveUnits(node->left), 1.0 / 3.0);
        default:
            return std::wstring();
        }
    case kWaveNodeConstant:
        return node->unitText[0] ? UnitTextFromSuffix(node->unitText) : std::wstring();
    case kWaveNodeVariable:
        return VariableUnits(node);
    case kWaveNodeDerivative: {
        const std::wstring axis = AxisUnits();
        // The data unit times the inverse of the axis unit: for a voltage over time, "[V]"
        // followed by the inverse of "[s]".
        return DataUnits(node->unitClass) + InvertUnitText(axis);
    }
    default:
        return std::wstring();
    }
}

} // namespace tarvex
