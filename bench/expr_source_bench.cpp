// Behavioural-source evaluation speed: the value and partials of a compiled
// expression as one device load asks for them (shared sub-expressions
// refreshed, then value and derivative trees), for a typical B-source current
// of about a dozen nodes and for a generated 200-node expression. Trees come
// from the node constructors, derivatives written out as the differentiator
// would give them, the shared operand cached as the preparation does.
#include "engine/expr/expr_node_count.h"
#include "engine/expr/function_table.h"
#include "engine/expr/parse_node_builders.h"
#include "engine/expr/parse_tree.h"
#include "engine/expr/parse_tree_eval.h"
#include "engine/expr/source_derivatives.h"
#include "engine/netlist/solver_globals.h"

#include <benchmark/benchmark.h>


using namespace tarvex;

namespace {

template <class T> struct Builder {
    using Node = INPparseNode<T>;
    ExprState<T>& g;

    Node* Const(double v) { return MakeConstantNode<T>(g, v); }
    Node* Var(int index) { return MakeVariableNode<T>(g, index); }
    Node* Op(int kind, Node* l, Node* r) { return MakeParseNode<T>(g, kind, l, r); }
    Node* Call(int opcode, Node* x) { return MakeFunctionNode<T>(g, opcode, x); }
    Node* Call(int opcode, Node* a, Node* b, Node* c) { return MakeFunctionNode3<T>(g, opcode, a, b, c); }
    // What the sharing of common sub-expressions makes of a repeated operand.
    Node* Cached(CompiledExpression<T>& e, Node* operand) {
        auto* n = new Node();
        RegisterObject(g.objectRegistry, n);
        n->kind = PT_CACHED;
        n->left = operand;
        e.cachedNodes.push_back(n);
        return n;
    }
};

// if(v0 > v1, 1m*exp((v0-v1)/25m), 1u*tanh(100*i2)) * (1 + v0*v0): two node
// voltages and a branch current, v0 - v1 shared.
template <class T> void BuildTypical(ExprState<T>& g, CompiledExpression<T>& e) {
    Builder<T> t{g};
    auto* diff = t.Cached(e, t.Op(PT_MINUS, t.Var(0), t.Var(1)));
    auto* expo = t.Call(OP_EXP, t.Op(PT_DIVIDE, diff, t.Const(0.025)));
    auto* scaled = t.Op(PT_TIMES, t.Var(2), t.Const(100));
    auto* isOn = t.Op(PT_GT, t.Var(0), t.Var(1));
    auto* branch = t.Call(OP_IF, isOn, t.Op(PT_TIMES, t.Const(1e-3), expo),
                          t.Op(PT_TIMES, t.Const(1e-6), t.Call(OP_TANH, scaled)));
    auto* gain = t.Op(PT_PLUS, t.Const(1), t.Op(PT_TIMES, t.Var(0), t.Var(0)));
    e.root = t.Op(PT_TIMES, branch, gain);
    auto* dExpo = t.Op(PT_TIMES, t.Const(1e-3 / 0.025), expo);
    auto* dTanh = t.Op(PT_TIMES, t.Const(1e-4), t.Call(OP_DTANH, scaled));
    e.derivatives = {
        t.Op(PT_PLUS, t.Op(PT_TIMES, t.Call(OP_IF, isOn, dExpo, t.Const(0)), gain),
             t.Op(PT_TIMES, branch, t.Op(PT_TIMES, t.Const(2), t.Var(0)))),
        t.Op(PT_TIMES, t.Call(OP_IF, isOn, t.Op(PT_MINUS, t.Const(0), dExpo), t.Const(0)), gain),
        t.Op(PT_TIMES, t.Call(OP_IF, isOn, t.Const(0), dTanh), gain),
    };
}

// sum over k of c_k * tanh(a_k*v0 + v1): about 200 nodes in the value tree,
// the two partials sum c_k*a_k*dtanh(...) and c_k*dtanh(...).
template <class T> void BuildLarge(ExprState<T>& g, CompiledExpression<T>& e) {
    Builder<T> t{g};
    constexpr int kTerms = 22;
    INPparseNode<T>* value = nullptr;
    INPparseNode<T>* d0 = nullptr;
    INPparseNode<T>* d1 = nullptr;
    const auto add = [&](INPparseNode<T>* sum, INPparseNode<T>* term) { return sum ? t.Op(PT_PLUS, sum, term) : term; };
    for (int k = 1; k <= kTerms; ++k) {
        const double a = k / 40.0;
        const double c = 1e-3 * k;
        auto* arg = t.Op(PT_PLUS, t.Op(PT_TIMES, t.Const(a), t.Var(0)), t.Var(1));
        value = add(value, t.Op(PT_TIMES, t.Const(c), t.Call(OP_TANH, arg)));
        auto* slope = t.Call(OP_DTANH, arg);
        d0 = add(d0, t.Op(PT_TIMES, t.Const(c * a), slope));
        d1 = add(d1, t.Op(PT_TIMES, t.Const(c), slope));
    }
    e.root = value;
    e.derivatives = {d0, d1};
}

template <class T, void (*Build)(ExprState<T>&, CompiledExpression<T>&)>
void BM_SourceWithDerivatives(benchmark::State& state) {
    using R = RealOf<T>;
    SolverGlobals<T> g;
    CompiledExpression<T> e;
    Build(g, e);
    R values[3] = {R(0.6), R(0.55), R(2e-3)};
    R partials[3];
    R step = 0;
    for (auto _ : state) {
        // Move the point a little, as Newton iterations do.
        values[0] = R(0.6) + step;
        step = step > R(1e-3) ? R(0) : step + R(1e-6);
        RefreshCachedNodes(g, &e, values);
        benchmark::DoNotOptimize(EvaluateSourceWithDerivatives(g, &e, values, partials));
        benchmark::DoNotOptimize(partials);
    }
    state.counters["valueNodes"] = static_cast<double>(CountTreeNodes<T>(e.root));
    state.counters["allNodes"] = static_cast<double>(CountExpressionNodes<T>(&e));
}

BENCHMARK_TEMPLATE(BM_SourceWithDerivatives, solver_traits::Binary64T, BuildTypical<solver_traits::Binary64T>)
    ->Name("BM_TypicalSource/Binary64T");
BENCHMARK_TEMPLATE(BM_SourceWithDerivatives, solver_traits::Binary80T, BuildTypical<solver_traits::Binary80T>)
    ->Name("BM_TypicalSource/Binary80T");
BENCHMARK_TEMPLATE(BM_SourceWithDerivatives, solver_traits::Binary64T, BuildLarge<solver_traits::Binary64T>)
    ->Name("BM_LargeExpression/Binary64T");
BENCHMARK_TEMPLATE(BM_SourceWithDerivatives, solver_traits::Binary80T, BuildLarge<solver_traits::Binary80T>)
    ->Name("BM_LargeExpression/Binary80T");

} // namespace
