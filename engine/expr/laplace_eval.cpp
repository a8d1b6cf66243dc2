// Complex evaluation of laplace= trees. Nothing here allocates: a frequency
// sweep evaluates the same tree many times.
#include "engine/expr/laplace_eval.h"

#include "engine/core/tarvex_error.h"
#include "engine/expr/complex_math.h"
#include "engine/expr/expr_state.h"
#include "engine/expr/function_table.h"
#include "engine/expr/parse_tree.h"

#include <cmath>
#include <vector>

namespace tarvex {

namespace {

// Computes a transfer function at one frequency by walking its expression tree in complex
// arithmetic. The two entry points, EvaluateLaplaceAt and EvaluateLaplaceMagnitudeAt, store s =
// j*w in the solver state through EvaluateAt and then evaluate the root. EvaluateLaplaceTree
// recurses through the operators, passing powers to LaplacePower and table calls to
// EvaluateLaplaceTable, which calls back into it for its entries. Whoever calls the tree walk
// directly must set laplaceS first. Infinities and NaNs travel up the tree as values, and the
// entry points turn them into the singularity errors.
template <class T> using C = ComplexValue<T>;

// An exact test without tolerance: -0 counts as zero, a NaN part does not.
template <class T> bool IsZero(const C<T>& z) {
    return z.re == 0 && z.im == 0;
}

// b^n for 1 <= n <= 24 by complex products; 4 to 11 by short addition chains.
template <class T> C<T> IntegerPower(const C<T>& b, int n) {
    // Regrouping the products changes the rounding, so folding a case into the default loop could
    // alter the last digits of results as well as cost more products.
    switch (n) {
    case 4: {
        const C<T> b2 = ComplexMultiply<T>(b, b);
        return ComplexMultiply<T>(b2, b2);
    }
    case 5: {
        const C<T> b2 = ComplexMultiply<T>(b, b);
        return ComplexMultiply<T>(b, ComplexMultiply<T>(b2, b2));
    }
    case 6: {
        const C<T> b2 = ComplexMultiply<T>(b, b);
        return ComplexMultiply<T>(b2, ComplexMultiply<T>(b2, b2));
    }
    // 7 = 1 + 2 + 4: four products where the plain loop would take six.
    case 7: {
        const C<T> b2 = ComplexMultiply<T>(b, b);
        return ComplexMultiply<T>(b, ComplexMultiply<T>(b2, ComplexMultiply<T>(b2, b2)));
    }
    case 8: {
        const C<T> b2 = ComplexMultiply<T>(b, b);
        const C<T> b4 = ComplexMultiply<T>(b2, b2);
        return ComplexMultiply<T>(b4, b4);
    }
    case 9: {
        const C<T> b2 = ComplexMultiply<T>(b, b);
        const C<T> b4 = ComplexMultiply<T>(b2, b2);
        return ComplexMultiply<T>(b, ComplexMultiply<T>(b4, b4));
    }
    // Both go through b^5 = b * b^4 and its square; 11 adds one more factor b, five products in
    // all.
    case 10:
    case 11: {
        const C<T> b2 = ComplexMultiply<T>(b, b);
        const C<T> b5 = ComplexMultiply<T>(b, ComplexMultiply<T>(b2, b2));
        const C<T> b10 = ComplexMultiply<T>(b5, b5);
        return n == 10 ? b10 : ComplexMultiply<T>(b, b10);
    }
    // Takes 1 to 3 and 12 to 24. For n = 1 the loop does not run and b comes back unchanged; n = 3
    // takes two products.
    default: {
        C<T> r = b;
        for (int i = 1; i < n; ++i)
            r = ComplexMultiply<T>(r, b);
        return r;
    }
    }
}

} // namespace

template <class T>
ComplexValue<T> LaplacePower(const ComplexValue<T>& base, const ComplexValue<T>& exponent) {
    // With both operands zero this test fails, and so do the ones below, so 0^0 reaches the
    // logarithm.
    if (IsZero(exponent) && !IsZero(base)) return {1, 0};
    if (exponent.im == 0) {
        // Keeps a case such as 0^0.5 away from the logarithm of 0.
        if (IsZero(base) && exponent.re > 0) return {0, 0};
        const RealOf<T> e = exponent.re;
        // The range is tested before the cast, so the conversion to int cannot overflow, and a NaN
        // exponent fails the first comparison. Exponents such as 2.5, -1 or 25 go on to the
        // logarithm form.
        if (e >= 1 && e <= 24 && std::trunc(e) == e) return IntegerPower(base, static_cast<int>(e));
    }
    return ComplexExp<T>(ComplexMultiply<T>(exponent, ComplexLog<T>(base)));
}

template <class T> ComplexValue<T> EvaluateLaplaceTree(ExprState<T>& g, INPparseNode<T>* node) {
    if (!node) RaiseInternalError(122);
    // Tested ahead of the switch so that a logical operator gets a readable message, not the
    // internal error of the default case.
    if (IsLogicalKind(node->kind))
        RaiseTarvexError(L"Boolean operations are not supported in Laplace expressions");
    switch (node->kind) {
    case PT_PLUS: {
        // The left value goes into a local so that it is computed before the right one; as two
        // arguments of one call their order would be unspecified. The other arithmetic cases do
        // the same, except that a power computes its exponent first.
        const C<T> a = EvaluateLaplaceTree(g, node->left);
        return ComplexAdd<T>(a, EvaluateLaplaceTree(g, node->right));
    }
    case PT_MINUS: {
        const C<T> a = EvaluateLaplaceTree(g, node->left);
        return ComplexSubtract<T>(a, EvaluateLaplaceTree(g, node->right));
    }
    case PT_TIMES: {
        const C<T> a = EvaluateLaplaceTree(g, node->left);
        return ComplexMultiply<T>(a, EvaluateLaplaceTree(g, node->right));
    }
    case PT_DIVIDE: {
        const C<T> a = EvaluateLaplaceTree(g, node->left);
        return ComplexDivide<T>(a, EvaluateLaplaceTree(g, node->right));
    }
    case PT_POWER: {
        const C<T> e = EvaluateLaplaceTree(g, node->right);
        return LaplacePower<T>(EvaluateLaplaceTree(g, node->left), e);
    }
    case PT_FUNCTION:
        // A count of -1 marks the variadic call, for which table and tbl share OP_TABLE.
        if (node->nargs == -1) {
            if (node->opcode != OP_TABLE) RaiseInternalError(121);
            return EvaluateLaplaceTable(g, node);
        }
        // A square is multiplied out directly; other one-argument calls are passed on by the
        // node's value function, with the real and imaginary parts separate.
        if (node->nargs == 1) {
            const C<T> a = EvaluateLaplaceTree(g, node->left);
            if (node->opcode == OP_SQUARE) return ComplexMultiply<T>(a, a);
            return ApplyComplexFunction<T>(g, node->function, a.re, a.im);
        }
        // Calls of no or several arguments have no complex form here.
        RaiseTarvexErrorCStr(L"The function {:s}() is not supported in Laplace expressions",
                             node->name ? node->name : L"");
    case PT_CONSTANT:
        return {node->value, node->imag};
    case PT_VARIABLE:
        return g.laplaceS;
    default:
        RaiseInternalError(122);
    }
}

template <class T> ComplexValue<T> EvaluateLaplaceTable(ExprState<T>& g, INPparseNode<T>* node) {
    static constexpr const wchar_t* kOutOfOrder =
        L"Trouble finding ordinate in table.  Points must be in monotonic order.";
    std::vector<INPparseNode<T>*>& a = node->args; // x, x1, y1, x2, y2, ..., xn, yn
    const std::size_t size = a.size();
    // A single point is a constant: its ordinate is returned without evaluating x or x1, and
    // tableRegion keeps its old value.
    if (size == 3) return EvaluateLaplaceTree(g, a[2]);
    if (size < 3) RaiseTarvexError(kOutOfOrder);
    const C<T> x = EvaluateLaplaceTree(g, a[0]);
    const C<T> x1 = EvaluateLaplaceTree(g, a[1]);
    // Left of the first point the first ordinate holds, and right of the last point the last one.
    // Equality goes on to the interpolation. As only real parts are compared, a table over plain s
    // = j*w looks up abscissa 0 at every frequency.
    if (x.re < x1.re) {
        node->tableRegion = -1;
        return EvaluateLaplaceTree(g, a[2]);
    }
    const C<T> xn = EvaluateLaplaceTree(g, a[size - 2]);
    if (x.re > xn.re) {
        node->tableRegion = 1;
        return EvaluateLaplaceTree(g, a[size - 1]);
    }
    if (size <= 4) RaiseTarvexError(kOutOfOrder);
    // Abscissa k (1-based) is entry 2k-1, its ordinate entry 2k.
    std::size_t hi = 3;
    C<T> xlo = x1;
    C<T> xhi = EvaluateLaplaceTree(g, a[hi]);
    // Written as a negated <= so that a NaN keeps the search going until it raises the error
    // instead of picking an interval. After the first step x.re > xlo.re holds.
    while (!(x.re <= xhi.re)) {
        if (hi + 2 >= size) RaiseTarvexError(kOutOfOrder);
        hi += 2;
        xlo = xhi;
        xhi = EvaluateLaplaceTree(g, a[hi]);
    }
    const C<T> ylo = EvaluateLaplaceTree(g, a[hi - 1]);
    const C<T> yhi = EvaluateLaplaceTree(g, a[hi + 1]);
    node->tableRegion = 0;
    // With points (0,10), (1,20), (3,40) and x = 2 the search stops at hi = 5, so dx = 2, t = 1
    // and the result is 1 * 20 / 2 + 20 = 30.
    const RealOf<T> dx = xhi.re - xlo.re;
    const RealOf<T> t = x.re - xlo.re;
    return {t * (yhi.re - ylo.re) / dx + ylo.re, t * (yhi.im - ylo.im) / dx + ylo.im};
}

namespace {

// laplaceS is left at this frequency afterwards; a later direct tree evaluation reads it until it
// is set again.
template <class T>
ComplexValue<T> EvaluateAt(ExprState<T>& g, const CompiledExpression<T>& expression, RealOf<T> w) {
    g.laplaceS = {0, w};
    return EvaluateLaplaceTree(g, expression.root);
}

// The message gives hertz, not the angular frequency: w = 6283.185 is reported as 1000Hz.
template <class T> [[noreturn]] void RaiseSingular(RealOf<T> w) {
    if (w == 0) RaiseTarvexError(L"The Laplacian is singular at DC.");
    RaiseTarvexErrorDouble(L"The Laplacian is singular at {:g}Hz",
                           static_cast<double>(w / (2 * static_cast<RealOf<T>>(3.141592653589793))));
}

} // namespace

template <class T>
ComplexValue<T> EvaluateLaplaceAt(ExprState<T>& g, const CompiledExpression<T>& expression, RealOf<T> w) {
    const C<T> h = EvaluateAt(g, expression, w);
    if (std::isfinite(h.re) && std::isfinite(h.im)) return h;
    RaiseSingular<T>(w);
}

template <class T>
RealOf<T> EvaluateLaplaceMagnitudeAt(ExprState<T>& g, const CompiledExpression<T>& expression, RealOf<T> w) {
    const C<T> h = EvaluateAt(g, expression, w);
    // The fma rounds the sum with h.re squared once instead of twice. Parts 3 and 4 give 5.
    const RealOf<T> m = std::sqrt(std::fma(h.re, h.re, h.im * h.im));
    if (std::isfinite(m)) return m;
    RaiseSingular<T>(w);
}

#define TARVEX_LAPLACE_EVAL(T)                                                                               \
    template ComplexValue<T> LaplacePower(const ComplexValue<T>&, const ComplexValue<T>&);                   \
    template ComplexValue<T> EvaluateLaplaceTree(ExprState<T>&, INPparseNode<T>*);                           \
    template ComplexValue<T> EvaluateLaplaceTable(ExprState<T>&, INPparseNode<T>*);                          \
    template ComplexValue<T> EvaluateLaplaceAt(ExprState<T>&, const CompiledExpression<T>&, RealOf<T>);      \
    template RealOf<T> EvaluateLaplaceMagnitudeAt(ExprState<T>&, const CompiledExpression<T>&, RealOf<T>);

// One use per number type; a function template added to the header also needs a line in the macro
// above.
TARVEX_LAPLACE_EVAL(solver_traits::Binary64T)
TARVEX_LAPLACE_EVAL(solver_traits::Binary80T)

} // namespace tarvex
