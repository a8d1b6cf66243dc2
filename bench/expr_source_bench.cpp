// Behavioural-source evaluation speed: the value and partials of a compiled
// expression as one device load asks for them (shared sub-expressions
// refreshed, then value and derivative trees), for a typical B-source current
// of about a dozen nodes and for a generated 200-node expression. Trees are
// laid out node by node with their derivatives, as the set-up leaves them.
#include "engine/expr/function_table.h"
#include "engine/expr/parse_tree.h"
#include "engine/expr/parse_tree_eval.h"
#include "engine/expr/source_derivatives.h"
#include "engine/netlist/solver_globals.h"

#include <benchmark/benchmark.h>

#include <deque>
#include <initializer_list>
#include <vector>

using namespace tarvex;

namespace {

template <class T> class Trees {
public:
    using Node = INPparseNode<T>;

    Node* Const(double v) {
        Node* n = New(PT_CONSTANT);
        n->value = v;
        return n;
    }
    Node* Var(int index) {
        Node* n = New(PT_VARIABLE);
        n->varIndex = index;
        return n;
    }
    Node* Op(int kind, Node* l, Node* r) {
        Node* n = New(kind);
        n->left = l;
        n->right = r;
        return n;
    }
    Node* Cached(Node* operand) {
        Node* n = New(PT_CACHED);
        n->left = operand;
        return n;
    }
    Node* Call(int opcode, std::initializer_list<Node*> args) {
        const FunctionTableRow<T>& row = FunctionTable<T>()[FindFunctionRowByOpcode<T>(opcode)];
        Node* n = New(PT_FUNCTION);
        n->opcode = opcode;
        n->function = row.function;
        n->nargs = row.nargs;
        n->needsContext = row.needsContext;
        const std::vector<Node*> a(args);
        n->left = a[0];
        if (a.size() == 2) n->right = a[1];
        if (a.size() == 3) {
            n->middle = a[1];
            n->right = a[2];
        }
        return n;
    }
    std::size_t Count() const { return nodes_.size(); }

private:
    Node* New(int kind) {
        nodes_.emplace_back();
        nodes_.back().kind = kind;
        return &nodes_.back();
    }
    std::deque<Node> nodes_;
};

// if(v0 > v1, 1m*exp((v0-v1)/25m), 1u*tanh(100*i2)) * (1 + v0*v0): two node
// voltages and a branch current, v0 - v1 shared.
template <class T> void BuildTypical(Trees<T>& t, CompiledExpression<T>& e) {
    auto* diff = t.Cached(t.Op(PT_MINUS, t.Var(0), t.Var(1)));
    auto* expo = t.Call(OP_EXP, {t.Op(PT_DIVIDE, diff, t.Const(0.025))});
    auto* scaled = t.Op(PT_TIMES, t.Var(2), t.Const(100));
    auto* isOn = t.Op(PT_GT, t.Var(0), t.Var(1));
    auto* branch = t.Call(OP_IF, {isOn, t.Op(PT_TIMES, t.Const(1e-3), expo),
                                  t.Op(PT_TIMES, t.Const(1e-6), t.Call(OP_TANH, {scaled}))});
    auto* gain = t.Op(PT_PLUS, t.Const(1), t.Op(PT_TIMES, t.Var(0), t.Var(0)));
    e.root = t.Op(PT_TIMES, branch, gain);
    e.cachedNodes = {diff};
    auto* dExpo = t.Op(PT_TIMES, t.Const(1e-3 / 0.025), expo);
    auto* dTanh = t.Op(PT_TIMES, t.Const(1e-4), t.Call(OP_DTANH, {scaled}));
    e.derivatives = {
        t.Op(PT_PLUS, t.Op(PT_TIMES, t.Call(OP_IF, {isOn, dExpo, t.Const(0)}), gain),
             t.Op(PT_TIMES, branch, t.Op(PT_TIMES, t.Const(2), t.Var(0)))),
        t.Op(PT_TIMES, t.Call(OP_IF, {isOn, t.Op(PT_MINUS, t.Const(0), dExpo), t.Const(0)}), gain),
        t.Op(PT_TIMES, t.Call(OP_IF, {isOn, t.Const(0), dTanh}), gain),
    };
}

// sum over k of c_k * tanh(a_k*v0 + v1): about 200 nodes in the value tree,
// the two partials sum c_k*a_k*dtanh(...) and c_k*dtanh(...).
template <class T> void BuildLarge(Trees<T>& t, CompiledExpression<T>& e) {
    constexpr int kTerms = 22;
    typename Trees<T>::Node* value = t.Const(0);
    typename Trees<T>::Node* d0 = t.Const(0);
    typename Trees<T>::Node* d1 = t.Const(0);
    for (int k = 1; k <= kTerms; ++k) {
        const double a = k / 40.0;
        const double c = 1e-3 * k;
        auto* arg = t.Op(PT_PLUS, t.Op(PT_TIMES, t.Const(a), t.Var(0)), t.Var(1));
        value = t.Op(PT_PLUS, value, t.Op(PT_TIMES, t.Const(c), t.Call(OP_TANH, {arg})));
        auto* slope = t.Call(OP_DTANH, {arg});
        d0 = t.Op(PT_PLUS, d0, t.Op(PT_TIMES, t.Const(c * a), slope));
        d1 = t.Op(PT_PLUS, d1, t.Op(PT_TIMES, t.Const(c), slope));
    }
    e.root = value;
    e.derivatives = {d0, d1};
}

template <class T, void (*Build)(Trees<T>&, CompiledExpression<T>&)>
void BM_SourceWithDerivatives(benchmark::State& state) {
    using R = RealOf<T>;
    SolverGlobals<T> g;
    Trees<T> t;
    CompiledExpression<T> e;
    Build(t, e);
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
    state.counters["nodes"] = static_cast<double>(t.Count());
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
