// Symbolic differentiation. Every node is made by the node constructors, which
// drop the products by 0 and 1 and the sums with 0 that the rules below emit
// freely, so the derivative trees stay small without a later pass. Repeated
// subtrees are not memoised here: ShareCommonSubexpressions makes the sharing
// explicit afterwards.
#include "engine/expr/differentiation.h"

#include "engine/core/tarvex_error.h"
#include "engine/expr/expr_state.h"
#include "engine/expr/function_table.h"
#include "engine/expr/parse_node_builders.h"
#include "engine/expr/parse_tree.h"
#include "engine/expr/source_derivatives.h"
#include "engine/expr/value_functions.h"

namespace tarvex {

namespace {

template <class T> using Node = INPparseNode<T>;

// Builds the derivative of a tree with respect to the variable of index v_. The input is not
// changed, but the result points at parts of it, as l and r in the product rule, so a node edited
// in place later would change in both trees.
template <class T> class Differentiator {
public:
    Differentiator(ExprState<T>& g, std::uint32_t v, bool hold) : g_(g), v_(v), hold_(hold) {}

    Node<T>* D(Node<T>* t) {
        if (IsLogicalKind(t->kind)) return Zero();
        switch (t->kind) {
        case PT_CONSTANT: return Zero();
        case PT_VARIABLE: return Variable(t);
        case PT_PLUS:
        case PT_MINUS: {
            Node<T>* dl = D(t->left);
            Node<T>* dr = D(t->right);
            return Op(t->kind, dl, dr);
        }
        case PT_TIMES: return Product(t->left, t->right);
        case PT_DIVIDE: return Quotient(t->left, t->right);
        case PT_POWER: return Power(t->left, t->right);
        case PT_FUNCTION: return Call(t);
        case PT_STATEFUNC: return StateCall(t);
        default: RaiseInternalError(132);
        }
    }

private:
    static Node<T>* Zero() { return ZERO_NODE<T>; }
    static Node<T>* One() { return ONE_NODE<T>; }

    Node<T>* Op(std::int32_t kind, Node<T>* l, Node<T>* r) { return MakeParseNode(g_, kind, l, r); }
    Node<T>* Fn(std::int32_t opcode, Node<T>* x) { return MakeFunctionNode(g_, opcode, x); }
    Node<T>* If(Node<T>* c, Node<T>* a, Node<T>* b) { return MakeFunctionNode3(g_, OP_IF, c, a, b); }
    Node<T>* Neg(Node<T>* x) { return Fn(OP_UMINUS, x); }

    Node<T>* Variable(const Node<T>* t) {
        if (t->varIndex < 0 || static_cast<std::uint32_t>(t->varIndex) != v_) return Zero();
        // With hold set, a variable that carries a varName counts as constant.
        return hold_ && t->varName != nullptr ? Zero() : One();
    }

    Node<T>* Product(Node<T>* l, Node<T>* r) {
        // Constant factors are sorted out first, so that 3*x gives 1*3 instead of a sum with a
        // zero term. For x*x the full rule gives 1*x + x*1.
        if (!IsConstant(l)) {
            Node<T>* dl = D(l);
            if (IsConstant(r)) return Op(PT_TIMES, dl, r);
            Node<T>* first = Op(PT_TIMES, dl, r);
            Node<T>* dr = D(r);
            return Op(PT_PLUS, first, Op(PT_TIMES, l, dr));
        }
        if (IsConstant(r)) return Zero();
        return Op(PT_TIMES, D(r), l);
    }

    Node<T>* Quotient(Node<T>* l, Node<T>* r) {
        // The full quotient rule is used when the denominator is not constant: 1/x gives (0*x -
        // 1*1)/x^2, which is -1/x^2. With a constant denominator the numerator's derivative is
        // divided by it.
        if (!IsConstant(r)) {
            Node<T>* dl = D(l);
            Node<T>* dr = D(r);
            Node<T>* numerator = Op(PT_MINUS, Op(PT_TIMES, dl, r), Op(PT_TIMES, l, dr));
            return Op(PT_DIVIDE, numerator, Fn(OP_SQUARE, r));
        }
        if (IsConstant(l)) return Zero();
        return Op(PT_DIVIDE, D(l), r);
    }

    Node<T>* Power(Node<T>* l, Node<T>* r) {
        // A variable exponent needs both terms, r*l^(r-1)*dl and ln(l)*l^r*dr. For 2^x the first
        // vanishes, because dl is 0, and ln(2)*2^x is left.
        if (!IsConstant(r)) {
            Node<T>* dl = D(l);
            Node<T>* dr = D(r);
            Node<T>* base = Op(PT_TIMES, Op(PT_TIMES, r, Op(PT_POWER, l, Op(PT_MINUS, r, One()))), dl);
            Node<T>* exponent = Op(PT_TIMES, Op(PT_TIMES, Fn(OP_LN, l), Op(PT_POWER, l, r)), dr);
            return Op(PT_PLUS, base, exponent);
        }
        if (IsConstant(l)) return Zero();
        Node<T>* dl = D(l);
        if (IsConstant(dl) && dl->value == 0) return Zero();
        // Squares are written as 2*l*dl, which avoids a power node with exponent 1; x^3 goes on to
        // 3*x^2*dl.
        if (r->value == 2) return Op(PT_TIMES, Op(PT_TIMES, TWO_NODE<T>, l), dl);
        Node<T>* c1 = MakeConstantNode(g_, r->value - 1);
        return Op(PT_TIMES, Op(PT_TIMES, r, Op(PT_POWER, l, c1)), dl);
    }

    // The derivative of a one-argument call with respect to its argument, or
    // null for an opcode without one.
    Node<T>* Outer(std::int32_t opcode, Node<T>* x) {
        switch (opcode) {
        case OP_ACOS:
        case OP_ASIN: {
            // The slope is 1/sqrt(1 - x^2), negated for acos: at x = 0.6 that is 1/0.8 = 1.25. At
            // and beyond -1 and 1 the root is zero or undefined, so the two conditions give 0
            // there.
            Node<T>* root = Fn(OP_SQRT, Op(PT_MINUS, One(), Fn(OP_SQUARE, x)));
            Node<T>* inner = Op(PT_DIVIDE, opcode == OP_ACOS ? MINUS_ONE_NODE<T> : One(), root);
            Node<T>* upper = If(Op(PT_GTE, x, One()), Zero(), inner);
            return If(Op(PT_LTE, x, MINUS_ONE_NODE<T>), Zero(), upper);
        }
        case OP_ACOSH: {
            // At x = 1 the root is 0, and for smaller x acosh has no real value, so the condition
            // gives 0 up to 1. asinh needs no such guard, as x^2 + 1 is at least 1.
            Node<T>* inner = Op(PT_DIVIDE, One(), Fn(OP_SQRT, Op(PT_MINUS, Fn(OP_SQUARE, x), One())));
            return If(Op(PT_LTE, x, One()), Zero(), inner);
        }
        case OP_ASINH: return Op(PT_DIVIDE, One(), Fn(OP_SQRT, Op(PT_PLUS, Fn(OP_SQUARE, x), One())));
        case OP_ATAN: return Op(PT_DIVIDE, One(), Op(PT_PLUS, Fn(OP_SQUARE, x), One()));
        case OP_ATANH: return Fn(OP_DATANH, x);
        case OP_COS: return Neg(Fn(OP_SIN, x));
        case OP_COSH: return Fn(OP_SINH, x);
        case OP_EXP: return Fn(OP_EXP, x);
        case OP_LN: return Fn(OP_LOG_DER, x);
        case OP_LOG10: return Fn(OP_LOG10_DER, x);
        case OP_SIN: return Fn(OP_COS, x);
        case OP_SINH: return Fn(OP_COSH, x);
        case OP_SQRT: return Fn(OP_DSQRT, x);
        case OP_TAN: return Op(PT_DIVIDE, One(), Fn(OP_SQUARE, Fn(OP_COS, x)));
        case OP_TANH:
            // The extended type's exact form needs no guard against overflow of cosh.
            if constexpr (T::kExtended) return Op(PT_DIVIDE, One(), Fn(OP_SQUARE, Fn(OP_COSH, x)));
            else return Fn(OP_DTANH, x);
        case OP_UMINUS: return MINUS_ONE_NODE<T>;
        case OP_ABS: return Fn(OP_SGN, x);
        case OP_URAMP: return Fn(OP_USTEP, x);
        case OP_UPLUS: return One();
        case OP_SQUARE: return Op(PT_TIMES, TWO_NODE<T>, x);
        case OP_GUARDED_EXP: return Fn(OP_GUARDED_EXP_DER, x);
        // Steps and roundings are flat between their jumps, and the random functions are taken not
        // to vary with their argument, so these opcodes count as constant.
        case OP_SGN:
        case OP_USTEP:
        case OP_BUF:
        case OP_INV:
        case OP_NOT:
        case OP_INT:
        case OP_ROUND:
        case OP_FLOOR:
        case OP_CEIL:
        case OP_RAND:
        case OP_RANDOM:
        case OP_WHITE:
        case OP_FRA: return Zero();
        default: return nullptr;
        }
    }

    Node<T>* Call(Node<T>* t) {
        switch (t->nargs) {
        case 1: {
            Node<T>* outer = Outer(t->opcode, t->left);
            // A null factor means an opcode without a rule, as opposed to Zero(), which is a known
            // slope of 0.
            if (outer == nullptr) RaiseInternalError(129);
            // Testing the factor first saves building the derivative of the argument when the
            // product would be 0.
            if (IsRealConstantOf<T>(g_, outer, 0)) return Zero();
            Node<T>* dx = D(t->left);
            if (IsRealConstantOf<T>(g_, outer, 1)) return dx;
            return Op(PT_TIMES, outer, dx);
        }
        case 2: return Call2(t->opcode, t->left, t->right);
        case 3: return Call3(t->opcode, t->left, t->middle, t->right);
        case -1: return Table(t);
        default: return Zero(); // smallsig and the derivative-only rows of 0, 4 and 6 arguments
        }
    }

    Node<T>* Call2(std::int32_t opcode, Node<T>* a, Node<T>* b) {
        switch (opcode) {
        case OP_MIN:
        case OP_MAX: {
            Node<T>* da = D(a);
            Node<T>* db = D(b);
            // On a tie the strict comparison is false and the second argument's derivative is
            // taken: min(x, 5) at x = 5 gives 0.
            return If(Op(opcode == OP_MIN ? PT_LT : PT_GT, a, b), da, db);
        }
        case OP_ATAN2: {
            Node<T>* da = D(a);
            Node<T>* db = D(b);
            return MakeFunctionNode4(g_, OP_ATAN2_DER, a, b, da, db);
        }
        case OP_PWR: {
            // Differentiated as |a|^b: for a negative a the base is -a, and the chain rule brings
            // in the factor -1. With b = 2 at a = -3 this gives 2*3*(-1) = -6 times da.
            Node<T>* below = D(Op(PT_POWER, Neg(a), b));
            Node<T>* above = D(Op(PT_POWER, a, b));
            return If(Op(PT_LT, a, Zero()), below, above);
        }
        case OP_PWRS: {
            // The signed power differs by one more negation below zero, so b = 2 at a = -3 now
            // gives 6 times da. Zero is answered apart, because a power with an exponent between 0
            // and 1 has no finite slope there.
            Node<T>* below = Neg(D(Op(PT_POWER, Neg(a), b)));
            Node<T>* above = D(Op(PT_POWER, a, b));
            return If(Op(PT_EQUAL, a, Zero()), Zero(), If(Op(PT_LT, a, Zero()), below, above));
        }
        case OP_HYPOT: {
            Node<T>* da = D(a);
            Node<T>* db = D(b);
            Node<T>* sum = Op(PT_PLUS, Op(PT_TIMES, a, da), Op(PT_TIMES, b, db));
            return Op(PT_DIVIDE, sum, MakeFunctionNode2(g_, OP_HYPOT, a, b));
        }
        default: RaiseInternalError(130);
        }
    }

    Node<T>* Call3(std::int32_t opcode, Node<T>* a1, Node<T>* a2, Node<T>* a3) {
        switch (opcode) {
        case OP_LIMIT: {
            Node<T>* dx = D(a1);
            Node<T>* da = D(a2);
            Node<T>* db = D(a3);
            return MakeLimitDerivative(g_, a1, a2, a3, dx, da, db);
        }
        case OP_IF: {
            Node<T>* da = D(a2);
            Node<T>* db = D(a3);
            return If(a1, da, db);
        }
        case OP_UPLIM: {
            // Above the knee the value is p - z*exp(((p - z) - x)/z).
            Node<T>* knee = Op(PT_MINUS, a2, a3);
            // With p = 5 and z = 1 the knee is 4. There the curve gives 5 - exp(0) = 4 and has
            // slope 1, so it joins the straight part smoothly; at x = 5 it gives about 4.63.
            // Differentiating the whole tree also covers limits that depend on the variable.
            Node<T>* curve =
                Op(PT_MINUS, a2, Op(PT_TIMES, a3, Fn(OP_EXP, Op(PT_DIVIDE, Op(PT_MINUS, knee, a1), a3))));
            Node<T>* dx = D(a1);
            Node<T>* dcurve = D(curve);
            return If(Op(PT_LT, a1, knee), dx, dcurve);
        }
        case OP_DNLIM: {
            // The mirror image: with p = 1 and z = 1 the knee is 2, x is passed on above it, and
            // the curve p + z*exp((x - knee)/z) falls towards p below it.
            Node<T>* knee = Op(PT_PLUS, a2, a3);
            Node<T>* curve =
                Op(PT_PLUS, a2, Op(PT_TIMES, a3, Fn(OP_EXP, Op(PT_DIVIDE, Op(PT_MINUS, a1, knee), a3))));
            Node<T>* dx = D(a1);
            Node<T>* dcurve = D(curve);
            return If(Op(PT_GT, a1, knee), dx, dcurve);
        }
        default: return Zero();
        }
    }

    // table(x, x1, y1, x2, y2 ...): the slope of the segment x lies in, times dx,
    // plus the derivatives of the end ordinates outside the table's range.
    Node<T>* Table(Node<T>* t) {
        if (t->opcode != OP_TABLE) return Zero(); // the slope node itself
        const std::vector<Node<T>*>& args = t->args;
        if (args.size() < 3) return Zero(); // no point: a table reader refuses it before anything is evaluated
        // A single point makes the table constant, so the derivative is that of its ordinate,
        // args[2].
        if (args.size() == 3) return D(args[2]);
        Node<T>* d = D(args[0]);
        if (IsRealConstantOf<T>(g_, d, 0)) return Zero();
        Node<T>* slope = MakeTableDerivative(g_, t);
        // MakeTableDerivative sets just the table link. The derivatives of the first and last
        // ordinate have to be added here for an x outside the points.
        slope->left = D(args[2]);
        slope->right = D(args.back());
        if (IsRealConstantOf<T>(g_, d, 1)) return slope;
        return Op(PT_TIMES, slope, d);
    }

    Node<T>* StateCall(Node<T>* t) {
        switch (t->opcode) {
        case OP_DDT: return Op(PT_TIMES, MakeFunctionNode0(g_, OP_DDT_DER), D(t->left));
        case OP_IDT: {
            Node<T>* x = t->left;
            Node<T>* ic = t->middle;
            Node<T>* reset = t->right;
            if (IsConstant(reset)) {
                // A constant reset between -0.5 and 0.5 means no reset, and the integral's
                // derivative is used. Another constant keeps the integrator at its initial value,
                // so D(ic) is the whole answer.
                if (reset->value >= RealOf<T>(-0.5) && reset->value <= RealOf<T>(0.5)) return Integrated(x);
                return D(ic);
            }
            Node<T>* held = D(ic);
            Node<T>* running = Integrated(x);
            return If(Fn(OP_IDT_IS_IC, reset), held, running);
        }
        case OP_IDTMOD: {
            Node<T>* x = t->left;
            Node<T>* ic = t->middle;
            Node<T>* offset = t->fourth;
            if (IsConstant(offset)) {
                if (IsConstant(ic)) return Integrated(x);
                Node<T>* held = D(ic);
                Node<T>* running = Integrated(x);
                // There is no reset argument here; a constant 0 is passed in its place.
                return If(Fn(OP_IDT_IS_IC, Zero()), held, running);
            }
            Node<T>* doffset = D(offset);
            // The offset is added in both states, so its derivative appears in both branches.
            Node<T>* held = IsConstant(ic) ? doffset : Op(PT_PLUS, D(ic), doffset);
            Node<T>* running = Op(PT_PLUS, Integrated(x), doffset);
            return If(Fn(OP_IDT_IS_IC, Zero()), held, running);
        }
        case OP_DELAY: return Op(PT_TIMES, MakeFunctionNode2(g_, OP_DDELAY, t->left, t->right), D(t->left));
        default: RaiseInternalError(131);
        }
    }

    // h * D(x), h being the integrator's step factor.
    Node<T>* Integrated(Node<T>* x) { return Op(PT_TIMES, MakeFunctionNode0(g_, OP_IDT_DER), D(x)); }

    ExprState<T>& g_;
    std::uint32_t v_;
    bool hold_;
};

} // namespace

template <class T>
INPparseNode<T>* DifferentiateParseTree(ExprState<T>& g, INPparseNode<T>* tree, std::uint32_t v, bool hold) {
    return Differentiator<T>(g, v, hold).D(tree);
}

template <class T>
INPparseNode<T>* MakeLimitDerivative(ExprState<T>& g, INPparseNode<T>* x, INPparseNode<T>* a, INPparseNode<T>* b,
                                     INPparseNode<T>* dx, INPparseNode<T>* da, INPparseNode<T>* db) {
    if (IsConstant(x) && IsConstant(a) && IsConstant(b)) {
        if (!IsConstant(dx) || !IsConstant(da) || !IsConstant(db)) return ZERO_NODE<T>;
        return MakeConstantNode(g, PTlimDer6<T>(x->value, a->value, b->value, dx->value, da->value, db->value));
    }
    // Constant limits have zero derivatives, so the smaller node without da and db is enough.
    if (IsRealConstantOf<T>(g, da, 0) && IsRealConstantOf<T>(g, db, 0))
        return MakeFunctionNode4(g, OP_LIM_DER4, x, a, b, dx);
    const FunctionTableRow<T>& row = FunctionTable<T>()[FindFunctionRowByOpcode<T>(OP_LIM_DER6)];
    // The node constructors used above take at most four operands, so this one is filled in by
    // hand from its table row.
    auto* node = new INPparseNode<T>();
    RegisterObject(g.objectRegistry, node);
    node->kind = PT_FUNCTION;
    node->opcode = OP_LIM_DER6;
    node->name = row.name;
    node->function = row.function;
    node->nargs = 6;
    // The operands must follow the parameter order of PTlimDer6: x, a, b, dx, da, db.
    node->left = x;
    node->middle = a;
    node->right = b;
    node->fourth = dx;
    node->fifth = da;
    node->sixth = db;
    return node;
}

template <class T> INPparseNode<T>* MakeTableDerivative(ExprState<T>& g, INPparseNode<T>* table) {
    auto* node = new INPparseNode<T>();
    RegisterObject(g.objectRegistry, node);
    node->kind = PT_FUNCTION;
    node->opcode = OP_TABLE_SLOPE;
    // The count -1 sends this node to Table when it is differentiated again, which returns 0: the
    // slope is constant within a segment.
    node->nargs = -1;
    node->middle = table;
    return node;
}

template <class T> void BuildDerivativeTrees(ExprState<T>& g, CompiledExpression<T>* expression, bool hold) {
    if (expression == nullptr) return;
    const std::size_t count = expression->vars.size();
    // Sized before the early return, so there is one entry for each variable even without a value
    // tree.
    expression->derivatives.resize(count);
    // No value tree evaluates to 0, and so do the null derivative trees.
    if (count == 0 || expression->root == nullptr) return;
    std::size_t timeIndex = count;
    for (std::size_t v = 0; v < count; ++v) {
        const ParamVariant<T>& var = expression->vars[v];
        // time is left out when hold is set, and the time derivatives then stay as they were.
        if (!hold && HasText<T>(var) && AsText<T>(var) == L"time") timeIndex = v;
        expression->derivatives[v] =
            DifferentiateParseTree(g, expression->root, static_cast<std::uint32_t>(v), hold);
    }
    if (timeIndex == count) return;
    const auto t = static_cast<std::uint32_t>(timeIndex);
    // This is the same tree as the entry in derivatives, not a copy. The second derivative is
    // taken from it, not from the value tree.
    expression->timeDerivative = expression->derivatives[timeIndex];
    expression->timeSecondDerivative = DifferentiateParseTree(g, expression->derivatives[timeIndex], t, hold);
}

#define TARVEX_DIFFERENTIATION(T)                                                                             \
    template INPparseNode<T>* DifferentiateParseTree(ExprState<T>&, INPparseNode<T>*, std::uint32_t, bool);   \
    template INPparseNode<T>* MakeLimitDerivative(ExprState<T>&, INPparseNode<T>*, INPparseNode<T>*,          \
                                                  INPparseNode<T>*, INPparseNode<T>*, INPparseNode<T>*,       \
                                                  INPparseNode<T>*);                                          \
    template INPparseNode<T>* MakeTableDerivative(ExprState<T>&, INPparseNode<T>*);                           \
    template void BuildDerivativeTrees(ExprState<T>&, CompiledExpression<T>*, bool);

TARVEX_DIFFERENTIATION(solver_traits::Binary64T)
TARVEX_DIFFERENTIATION(solver_traits::Binary80T)
#undef TARVEX_DIFFERENTIATION

} // namespace tarvex
