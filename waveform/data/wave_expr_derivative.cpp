// Symbolic differentiation along the axis: each d(u) becomes the derivative
// tree of u, built with the folding constructors and sharing u's nodes; data
// give derivative variables, the axis 1, the angular frequency 2 pi. In degree
// mode trigonometric derivatives carry pi/180 (inverse ones 180/pi).
#include "waveform/data/wave_expr_context.h"

#include "engine/core/interface_vars.h"
#include "engine/core/math_constants.h"

namespace tarvex {

// Takes the address of the parent's pointer so that a d(u) call can be replaced in place by its
// derivative tree. The result tells whether anything under the slot was replaced. The walk stops
// at the outermost d and does not enter the new tree; a further d met while differentiating u
// raises the double differentiation error.
bool WaveExprContext::ExpandDerivatives(WaveExprNode** slot) {
    WaveExprNode* node = *slot;
    if (!node) return false;
    switch (node->kind) {
    case kWaveNodeAdd:
    case kWaveNodeSubtract:
    case kWaveNodeMultiply:
    case kWaveNodeDivide:
    case kWaveNodePower: {
        // Both sides are expanded into locals first. Written as one || expression, a replacement
        // on the left would skip the right operand and leave its d calls in the tree, where
        // Evaluate gives 0 for them.
        const bool left = ExpandDerivatives(&node->left);
        const bool right = ExpandDerivatives(&node->right);
        return left || right;
    }
    case kWaveNodeCall: {
        if (node->opcode == kWaveOpDerivative) {
            *slot = Differentiate(node->left);
            return true;
        }
        const bool left = ExpandDerivatives(&node->left);
        const bool right = node->argCount == 2 && ExpandDerivatives(&node->right);
        return left || right;
    }
    case kWaveNodeConstant:
    case kWaveNodeVariable:
    case kWaveNodeDerivative:
    case kWaveNodeStepParam:
    case kWaveNodeComma:
        return false;
    default:
        // RaiseMessage does not return, so this branch needs no value. The kinds accepted above
        // are a closed list, and a new node kind has to be added there.
        RaiseMessage(L"Internal Error");
    }
}

// Read-only counterpart of ExpandDerivatives: it stops at the first d call found, and
// short-circuiting does no harm here because nothing is changed.
bool WaveExprContext::ContainsDerivativeCall(const WaveExprNode* node) const {
    if (!node) return false;
    // The range test relies on the five arithmetic kinds being numbered 10 to 14 without a gap.
    if (node->kind >= kWaveNodeAdd && node->kind <= kWaveNodePower)
        return ContainsDerivativeCall(node->left) || ContainsDerivativeCall(node->right);
    if (node->kind != kWaveNodeCall) return false;
    if (node->opcode == kWaveOpDerivative) return true;
    return ContainsDerivativeCall(node->left) || (node->argCount == 2 && ContainsDerivativeCall(node->right));
}

// Returns the derivative tree of node and leaves node itself unchanged, because the product,
// quotient and chain rules put the original operands back into the result. The result may
// therefore share subtrees with the source, and changing a shared node in place would change both.
WaveExprNode* WaveExprContext::Differentiate(WaveExprNode* node) {
    if (!node) RaiseMessage(L"Internal Error");
    WaveExprNode* a = node->left;
    WaveExprNode* b = node->right;
    switch (node->kind) {
    case kWaveNodeConstant:
        return MakeConstant(0.0, 0.0);
    case kWaveNodeVariable: {
        if (node->index == 0) return MakeConstant(1.0, 0.0);
        if (node->index == kWaveAngularIndex) return MakeConstant(kTwoPi, 0.0);
        // The kind is changed on a node from MakeVariable, not on the one passed in, which may
        // still stand for the plain data value elsewhere in the tree. The step is carried over so
        // that a run selected with @k also applies to the derivative.
        WaveExprNode* derivative = MakeVariable(node->index, node->step);
        derivative->kind = kWaveNodeDerivative;
        return derivative;
    }
    case kWaveNodeAdd:
        return MakeBinaryNode(kWaveNodeAdd, Differentiate(a), Differentiate(b));
    case kWaveNodeSubtract:
        return MakeBinaryNode(kWaveNodeSubtract, Differentiate(a), Differentiate(b));
    case kWaveNodeMultiply:
        // The constant cases come before the full product rule so that no term with a zero factor
        // is built: 3*V gives V' * 3 instead of 0*V + 3*V'.
        if (IsConstant(a) && IsConstant(b)) return MakeConstant(0.0, 0.0);
        if (IsConstant(a)) return MakeBinaryNode(kWaveNodeMultiply, Differentiate(b), a);
        if (IsConstant(b)) return MakeBinaryNode(kWaveNodeMultiply, Differentiate(a), b);
        return MakeBinaryNode(kWaveNodeAdd, MakeBinaryNode(kWaveNodeMultiply, Differentiate(a), b),
                              MakeBinaryNode(kWaveNodeMultiply, a, Differentiate(b)));
    case kWaveNodeDivide: {
        if (IsConstant(a) && IsConstant(b)) return MakeConstant(0.0, 0.0);
        if (IsConstant(b)) return MakeBinaryNode(kWaveNodeDivide, Differentiate(a), b);
        // Quotient rule (a'b - ab') / b^2, also used when only the numerator is constant. For 1/x
        // this is (0*x - 1*1) / x^2, which is -0.25 at x = 2.
        WaveExprNode* top =
            MakeBinaryNode(kWaveNodeSubtract, MakeBinaryNode(kWaveNodeMultiply, Differentiate(a), b),
                           MakeBinaryNode(kWaveNodeMultiply, a, Differentiate(b)));
        return MakeBinaryNode(kWaveNodeDivide, top, MakeFuncNode(kWaveOpSquare, b));
    }
    case kWaveNodePower:
        return DifferentiatePower(node);
    case kWaveNodeCall:
        return DifferentiateCall(node);
    default:
        RaiseMessage(L"Internal Error");
    }
}

// A real constant exponent takes the power rule, while a variable exponent or a constant with an
// imaginary part takes the general formula further down.
WaveExprNode* WaveExprContext::DifferentiatePower(WaveExprNode* node) {
    WaveExprNode* a = node->left;
    WaveExprNode* b = node->right;
    if (IsConstant(b) && b->im == 0.0) {
        if (IsConstant(a)) return MakeConstant(0.0, 0.0);
        WaveExprNode* da = Differentiate(a);
        // Leaving here when the base does not change avoids a product of zero and a^(c-1), which
        // would be NaN where that power is infinite.
        if (IsConstantValue(da, 0.0)) return MakeConstant(0.0, 0.0);
        const double c = b->re;
        // Squares become 2*a*a' directly, without a^1. Other exponents go through c*a^(c-1)*a':
        // x^3 gives 3*x^2*1, which is 12 at x = 2.
        if (c == 2.0)
            return MakeBinaryNode(kWaveNodeMultiply,
                                  MakeBinaryNode(kWaveNodeMultiply, MakeConstant(2.0, 0.0), a), da);
        WaveExprNode* outer = MakeBinaryNode(kWaveNodeMultiply, MakeConstant(c, 0.0),
                                             MakeBinaryNode(kWaveNodePower, a, MakeConstant(c - 1.0, 0.0)));
        return MakeBinaryNode(kWaveNodeMultiply, outer, da);
    }
    // d(a^b) = b a^(b-1) a' + ln(a) a^b b'
    WaveExprNode* bMinusOne = MakeBinaryNode(kWaveNodeSubtract, b, MakeConstant(1.0, 0.0));
    WaveExprNode* first = MakeBinaryNode(
        kWaveNodeMultiply, MakeBinaryNode(kWaveNodeMultiply, b, MakeBinaryNode(kWaveNodePower, a, bMinusOne)),
        Differentiate(a));
    // The original node is reused as the factor a^b. For x^x at x = 2 the first term is 2*2^1*1 =
    // 4 and this one is ln(2)*4*1, about 2.77, together about 6.77.
    WaveExprNode* second = MakeBinaryNode(
        kWaveNodeMultiply, MakeBinaryNode(kWaveNodeMultiply, MakeFuncNode(kWaveOpLn, a), node), Differentiate(b));
    return MakeBinaryNode(kWaveNodeAdd, first, second);
}

// Chain rule for calls with exactly one argument: the outer derivative comes from OuterDerivative
// and the inner one from Differentiate. Functions that the chain rule does not suit are handled or
// refused in the switch first.
WaveExprNode* WaveExprContext::DifferentiateCall(WaveExprNode* node) {
    WaveExprNode* u = node->left;
    if (node->argCount != 1 || !u) RaiseMessage(L"Internal Error");
    switch (node->opcode) {
    case kWaveOpRe:
    case kWaveOpIm:
    case kWaveOpConj:
        // The axis is real, so taking the real part, the imaginary part or the conjugate can be
        // swapped with differentiation: the derivative of re(u) is re(u').
        return MakeFuncNode(node->opcode, Differentiate(u));
    case kWaveOpAbs:
    case kWaveOpMag:
        // The magnitude is rewritten as sqrt(u*conj(u)) and that tree is differentiated, which
        // stays correct for complex u. With u = 3+4i and u' = 1 the result is ((3-4i) + (3+4i)) /
        // (2*5) = 0.6.
        return Differentiate(
            MakeFuncNode(kWaveOpSqrt, MakeBinaryNode(kWaveNodeMultiply, u, MakeFuncNode(kWaveOpConj, u))));
    case kWaveOpPh:
        RaiseMessage(
            L"Ph() differentiation is not supported.\nUse waveform viewer group delay display feature.");
    case kWaveOpDerivative:
        RaiseMessage(L"Double differentiation is not supported.");
    default:
        break;
    }
    // The outer factor is built first, so a function without a rule raises before its argument is
    // looked at. A factor of 0 makes the inner derivative unnecessary, and a factor of 1, as for
    // unary plus, returns it without a multiplication.
    WaveExprNode* outer = OuterDerivative(node);
    if (IsConstantValue(outer, 0.0)) return MakeConstant(0.0, 0.0);
    WaveExprNode* inner = Differentiate(u);
    if (IsConstantValue(outer, 1.0)) return inner;
    return MakeBinaryNode(kWaveNodeMultiply, outer, inner);
}

// f'(u) of a one-argument call f(u); cbrt, db, invdb and the rest have none.
WaveExprNode* WaveExprContext::OuterDerivative(const WaveExprNode* call) {
    WaveExprNode* u = call->left;
    auto constant = [&](double v) { return MakeConstant(v, 0.0); };
    auto squared = [&](WaveExprNode* x) { return MakeBinaryNode(kWaveNodePower, x, constant(2.0)); };
    auto reciprocal = [&](WaveExprNode* x) { return MakeBinaryNode(kWaveNodeDivide, constant(1.0), x); };
    auto oneMinusSquare = [&]() { return MakeBinaryNode(kWaveNodeSubtract, constant(1.0), squared(u)); };
    WaveExprNode* outer = nullptr;
    double angleFactor = 1.0;
    // The setting is read while the tree is built, and the conversion factor becomes a constant
    // node in it. An angleFactor left at 1.0 marks a function that involves no angle.
    const bool degrees = m_settings->RadianMeasure == 0;
    switch (call->opcode) {
    case kWaveOpAcos:
        outer = MakeBinaryNode(kWaveNodeDivide, constant(-1.0), MakeFuncNode(kWaveOpSqrt, oneMinusSquare()));
        angleFactor = kRadiansToDegrees;
        break;
    case kWaveOpAsin:
        outer = reciprocal(MakeFuncNode(kWaveOpSqrt, oneMinusSquare()));
        // The inverse function yields degrees, so its slope grows by 180/pi: asin at u = 0.6 has
        // 1/sqrt(0.64) = 1.25, or about 71.6 degrees per unit.
        angleFactor = kRadiansToDegrees;
        break;
    case kWaveOpAtan:
        outer = reciprocal(MakeBinaryNode(kWaveNodeAdd, squared(u), constant(1.0)));
        angleFactor = kRadiansToDegrees;
        break;
    case kWaveOpAcosh:
        outer =
            reciprocal(MakeFuncNode(kWaveOpSqrt, MakeBinaryNode(kWaveNodeSubtract, squared(u), constant(1.0))));
        break;
    case kWaveOpAsinh:
        outer = reciprocal(MakeFuncNode(kWaveOpSqrt, MakeBinaryNode(kWaveNodeAdd, squared(u), constant(1.0))));
        break;
    case kWaveOpAtanh:
        outer = reciprocal(oneMinusSquare());
        break;
    case kWaveOpCos:
        // The sin node converts its own argument from degrees, so u goes in unscaled and only the
        // slope needs pi/180. The same holds for sin and tan: sin at 60 degrees has slope 0.5 *
        // pi/180, about 0.0087.
        outer = MakeFuncNode(kWaveOpNegate, MakeFuncNode(kWaveOpSin, u));
        angleFactor = kDegreesToRadians;
        break;
    case kWaveOpSin:
        outer = MakeFuncNode(kWaveOpCos, u);
        angleFactor = kDegreesToRadians;
        break;
    case kWaveOpTan:
        outer = reciprocal(squared(MakeFuncNode(kWaveOpCos, u)));
        angleFactor = kDegreesToRadians;
        break;
    case kWaveOpCosh:
        outer = MakeFuncNode(kWaveOpSinh, u);
        break;
    case kWaveOpSinh:
        outer = MakeFuncNode(kWaveOpCosh, u);
        break;
    case kWaveOpTanh:
        outer = reciprocal(squared(MakeFuncNode(kWaveOpCosh, u)));
        break;
    case kWaveOpExp:
        outer = MakeFuncNode(kWaveOpExp, u);
        break;
    case kWaveOpLn:
        outer = reciprocal(u);
        break;
    case kWaveOpLog10:
        // From log10(u) = ln(u) * log10(e), the slope is log10(e) / u.
        outer = MakeBinaryNode(kWaveNodeDivide, constant(kLog10E), u);
        break;
    case kWaveOpSqrt:
        outer = reciprocal(MakeBinaryNode(kWaveNodeMultiply, constant(2.0), MakeFuncNode(kWaveOpSqrt, u)));
        break;
    case kWaveOpNegate:
        outer = constant(-1.0);
        break;
    case kWaveOpPlus:
        outer = constant(1.0);
        break;
    case kWaveOpSquare:
        outer = MakeBinaryNode(kWaveNodeMultiply, constant(2.0), u);
        break;
    default:
        RaiseMessage(L"Internal Error");
    }
    // Applied once after the switch, so each case above states its rule in radians.
    if (degrees && angleFactor != 1.0)
        outer = MakeBinaryNode(kWaveNodeMultiply, outer, constant(angleFactor));
    return outer;
}

} // namespace tarvex
