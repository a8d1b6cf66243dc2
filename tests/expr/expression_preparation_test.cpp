// Preparation of compiled expressions: ground folding, the sharing of repeated
// subtrees through cached nodes, and the noise binding with its serialisation.
#include "engine/expr/expression_preparation.h"
#include "engine/expr/expression_terms.h"
#include "engine/expr/parse_tree_eval.h"
#include "engine/expr/source_derivatives.h"
#include "engine/netlist/solver_globals.h"
#include "tests/expr/expr_tree_text.h"
#include "tests/expr/expression_fixture.h"
#include "tests/support/error_text.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <mutex>
#include <set>
#include <thread>

using namespace tarvex;
using namespace tarvex::test_support;
using B64 = solver_traits::Binary64T;
using B80 = solver_traits::Binary80T;
using N = INPparseNode<B64>;

namespace {

// An expression over node voltages: variable k reads node nodes[k].
CompiledExpression<B64> NodeExpression(std::initializer_list<std::uint32_t> nodes) {
    // Kinds and values are appended in pairs to keep the two lists the same length; the caller
    // supplies the trees.
    CompiledExpression<B64> e;
    for (std::uint32_t node : nodes) {
        e.varKinds.push_back(VAR_NODE);
        e.vars.emplace_back(node);
    }
    return e;
}

// Node number 0 is ground, so the nodes list decides which of the variables folds to zero.
struct GroundCase {
    const char* what;
    std::initializer_list<std::uint32_t> nodes; // of variables 0 (a) and 1 (b)
    // b2 is a second node for the same variable as b. Folding changes nodes in place, and with one
    // shared node the effect on b would show at b2 as well.
    std::function<N*(TreeBuilder<B64>&, N* a, N* b, N* b2)> build;
    const wchar_t* expected;
};

TEST(ExpressionPreparation, GroundFolding) {
    // A difference with a grounded right side becomes its left side, and one with a grounded left
    // side becomes a negation, which prints like a call named "-". Other operators only get the
    // constant 0 as operand. The two nested cases fix how far a single pass goes: (a-b)-b2 ends as
    // v0-0, with the second zero still there, while (b-a)-b2 ends as -(v0).
    const GroundCase cases[] = {
        {"b grounded", {3, 0}, [](auto& t, N* a, N* b, N*) { return t.Sub(a, b); }, L"v0"},
        {"a grounded", {0, 4}, [](auto& t, N* a, N* b, N*) { return t.Sub(a, b); }, L"-(v1)"},
        {"both grounded", {0, 0}, [](auto& t, N* a, N* b, N*) { return t.Sub(a, b); }, L"0"},
        {"product left alone", {0, 4}, [](auto& t, N* a, N* b, N*) { return t.Mul(a, b); }, L"0*v1"},
        {"copied difference not examined again", {3, 0},
         [](auto& t, N* a, N* b, N* b2) { return t.Sub(t.Sub(a, b), b2); }, L"v0-0"},
        {"negated difference", {3, 0}, [](auto& t, N* a, N* b, N* b2) { return t.Sub(t.Sub(b, a), b2); },
         L"-(v0)"},
        {"inside a call", {3, 0}, [](auto& t, N* a, N* b, N*) { return t.Fn(OP_SIN, t.Sub(a, b)); }, L"sin(v0)"},
        {"no ground", {3, 4}, [](auto& t, N* a, N* b, N*) { return t.Sub(a, b); }, L"v0-v1"},
    };
    for (const GroundCase& c : cases) {
        SolverGlobals<B64> g;
        TreeBuilder<B64> t(g);
        CompiledExpression<B64> e = NodeExpression(c.nodes);
        e.root = c.build(t, MakeVariableNode<B64>(g, 0), MakeVariableNode<B64>(g, 1), MakeVariableNode<B64>(g, 1));
        // Remembered before the call because folding overwrites the contents of a node instead of
        // putting another in its place; parents and the expression keep their pointers.
        N* const root = e.root;
        PrepareSourceTrees(g, &e);
        EXPECT_EQ(e.root, root) << c.what; // changed in place
        EXPECT_EQ(TreeText(e.root), c.expected) << c.what;
    }
}

TEST(ExpressionPreparation, GroundFoldingReachesEveryTree) {
    SolverGlobals<B64> g;
    TreeBuilder<B64> t(g);
    // Variable 0 is grounded, variable 1 reads node 5, and variable 2, added next, is a current
    // known by its text.
    CompiledExpression<B64> e = NodeExpression({0, 5});
    e.varKinds.push_back(VAR_CURRENT);
    e.vars.emplace_back(std::wstring(L"i(v1)"));
    N* ground = MakeVariableNode<B64>(g, 0);
    N* current = MakeVariableNode<B64>(g, 2);
    e.root = t.Mul(ground, current);
    // The null entry shows that a missing derivative is passed over, and the table that arguments
    // held in args are visited as well as the operand fields.
    e.derivatives = {t.Sub(MakeVariableNode<B64>(g, 1), MakeVariableNode<B64>(g, 0)), nullptr,
                     t.Table({MakeVariableNode<B64>(g, 0), t.C(0), t.C(1), t.C(1), t.C(2)})};
    // current is shared by three trees, so a wrong fold of it in one of them would show in all.
    e.timeDerivative = t.Fn2(OP_MAX, MakeVariableNode<B64>(g, 0), current);
    e.timeSecondDerivative = t.Sub(MakeVariableNode<B64>(g, 0), current);
    PrepareSourceTrees(g, &e);
    EXPECT_EQ(TreeText(e.root), L"0*v2");
    EXPECT_EQ(ground->kind, PT_CONSTANT); // every parent sharing it sees the constant
    EXPECT_EQ(TreeText(e.derivatives[0]), L"v1");
    EXPECT_EQ(e.derivatives[2]->args[0]->kind, PT_CONSTANT);
    EXPECT_EQ(TreeText(e.timeDerivative), L"max(0,v2)");
    EXPECT_EQ(TreeText(e.timeSecondDerivative), L"-(v2)");
    EXPECT_EQ(current->kind, PT_VARIABLE); // a current request is no node voltage
    // A null expression is accepted. The template argument is spelt out because nullptr gives
    // nothing to deduce it from.
    PrepareSourceTrees<B64>(g, nullptr);
}

// Every cached node reachable below cached node k has a higher number, so
// refreshing them from the last to the first computes each before its use.
void CheckCacheOrder(const CompiledExpression<B64>& e) {
    std::function<void(const N*, std::int32_t)> walk = [&](const N* n, std::int32_t owner) {
        if (n == nullptr) return;
        // The walk ends at a cached node: what lies below it is checked when its own turn comes,
        // with its own number as owner. As every direct reference goes to a higher number,
        // indirect ones do too.
        if (n->kind == PT_CACHED) {
            EXPECT_GT(n->opcode, owner);
            return;
        }
        for (const N* c : {n->left, n->middle, n->right, n->fourth, n->fifth, n->sixth}) walk(c, owner);
        for (const N* c : n->args) walk(c, owner);
    };
    for (std::size_t k = 0; k < e.cachedNodes.size(); ++k) {
        // The number in the opcode must equal the position in cachedNodes.
        EXPECT_EQ(e.cachedNodes[k]->opcode, static_cast<std::int32_t>(k));
        EXPECT_EQ(e.cachedNodes[k]->kind, PT_CACHED);
        walk(e.cachedNodes[k]->left, static_cast<std::int32_t>(k));
    }
}

TEST(ExpressionPreparation, RepeatedSubtreesBecomeCachedNodes) {
    SolverGlobals<B64> g;
    TreeBuilder<B64> t(g);
    // The derivative of exp(x)+exp(x) is that same sum, so the sum (5 nodes) is repeated between
    // root and derivative and becomes Tmp(0). Inside it exp(x) (2 nodes) is still repeated and
    // becomes Tmp(1).
    CompiledExpression<B64> e = t.Expression(t.Add(t.Fn(OP_EXP, t.x), t.Fn(OP_EXP, t.x)));
    e.vars.resize(1);
    e.varKinds.resize(1);
    BuildDerivativeTrees(g, &e, false);
    ShareCommonSubexpressions(g, &e);
    ASSERT_EQ(e.cachedNodes.size(), 2u);
    N* c0 = e.cachedNodes[0];
    N* c1 = e.cachedNodes[1];
    // Unlike ground folding, sharing can replace the root pointer itself, so a root saved earlier
    // may no longer be the expression's root.
    EXPECT_EQ(e.root, c0);
    EXPECT_EQ(e.derivatives[0], c0);
    EXPECT_EQ(TreeText(c0->left), L"Tmp(1)+Tmp(1)");
    EXPECT_EQ(TreeText(c1->left), L"exp(x)");
    CheckCacheOrder(e);
}

TEST(ExpressionPreparation, NestedRepetitionsAreSharedLargestFirst) {
    SolverGlobals<B64> g;
    TreeBuilder<B64> t(g);
    // sin(x*y) * cos(x*y) + sin(x*y): the derivatives repeat sin, cos and x*y.
    auto xy = [&] { return t.Mul(t.x, t.y); };
    CompiledExpression<B64> e =
        t.Expression(t.Add(t.Mul(t.Fn(OP_SIN, xy()), t.Fn(OP_COS, xy())), t.Fn(OP_SIN, xy())));
    BuildDerivativeTrees(g, &e, false);
    const double point[] = {0.7, -1.3, 0.0};
    // Entry 0 is the root's value and entry k + 1 that of derivative k. They are taken now because
    // sharing rewrites these trees.
    std::vector<double> before;
    before.push_back(EvaluateParseTree(g, e.root, point));
    for (N* d : e.derivatives) before.push_back(EvaluateParseTree(g, d, point));
    ShareCommonSubexpressions(g, &e);
    ASSERT_FALSE(e.cachedNodes.empty());
    CheckCacheOrder(e);
    // Refreshed from the last to the first, the cached values give the same results.
    RefreshCachedNodes(g, &e, point);
    EXPECT_DOUBLE_EQ(EvaluateParseTree(g, e.root, point), before[0]);
    for (std::size_t k = 0; k < e.derivatives.size(); ++k)
        EXPECT_DOUBLE_EQ(EvaluateParseTree(g, e.derivatives[k], point), before[k + 1]) << k;
    // x*y ends up computed in one place only.
    int products = 0;
    std::set<const N*> seen;
    std::function<void(const N*)> count = [&](const N* n) {
        // Trees now meet in common nodes, so the set makes each node count once; the total is the
        // number of distinct x*y nodes and not the number of paths to them.
        if (n == nullptr || !seen.insert(n).second) return;
        if (n->kind == PT_TIMES && n->left->kind == PT_VARIABLE && n->right->kind == PT_VARIABLE) ++products;
        for (const N* c : {n->left, n->middle, n->right, n->fourth, n->fifth, n->sixth}) count(c);
    };
    count(e.root);
    for (const N* d : e.derivatives) count(d);
    for (const N* c : e.cachedNodes) count(c->left);
    EXPECT_EQ(products, 1);
    // No subtree of two or more nodes is left repeated.
    std::vector<SubtreeSlot<B64>> slots;
    // A slot is the address of the pointer that holds a subtree, so the expression's lists must
    // not be resized while slots are in use.
    CollectSubtreeSlots(slots, &e.root);
    for (N*& d : e.derivatives) CollectSubtreeSlots(slots, &d);
    for (N* c : e.cachedNodes) CollectSubtreeSlots(slots, &c->left);
    for (SubtreeSlot<B64>& s : slots) s.size = CountTreeNodes<B64>(*s.slot);
    // Largest first, to search in the same order as the sharing is expected to work; the stable
    // sort keeps equal sizes in the order collected.
    std::stable_sort(slots.begin(), slots.end(), [](auto& a, auto& b) { return a.size > b.size; });
    EXPECT_EQ(FindRepeatedSubtree(slots), nullptr);
}

TEST(ExpressionPreparation, StateCallsConstantsAndEmptyExpressionsStay) {
    SolverGlobals<B64> g;
    TreeBuilder<B64> t(g);
    // The two calls look the same, but each has its own record. Merging them would leave one state
    // for two calls, so they have to remain separate nodes.
    CompiledExpression<B64> e = t.Expression(t.Add(t.State(OP_DDT, {t.x}), t.State(OP_DDT, {t.x})));
    e.vars.resize(1);
    e.varKinds.resize(1);
    BuildDerivativeTrees(g, &e, false);
    N* const root = e.root;
    ShareCommonSubexpressions(g, &e);
    EXPECT_TRUE(e.cachedNodes.empty());
    EXPECT_EQ(e.root, root);
    EXPECT_NE(e.root->left, e.root->right);

    // A lone constant is no gain to cache, and an expression without any tree must pass through
    // unchanged.
    CompiledExpression<B64> constant;
    constant.root = t.C(5);
    ShareCommonSubexpressions(g, &constant);
    EXPECT_TRUE(constant.cachedNodes.empty());

    CompiledExpression<B64> empty;
    ShareCommonSubexpressions(g, &empty);
    EXPECT_EQ(empty.root, nullptr);
    EXPECT_TRUE(empty.cachedNodes.empty());
}

TEST(ExpressionPreparation, SubtreeSizesCountEveryPath) {
    SolverGlobals<B64> g;
    TreeBuilder<B64> t(g);
    N* s = t.Fn(OP_SIN, t.x);
    // The shared s is counted once per path: 1 for the sum and 2 for each sin(x) make 5, although
    // only three distinct nodes exist.
    EXPECT_EQ(CountTreeNodes<B64>(t.Add(s, s)), 5u);
    EXPECT_EQ(CountTreeNodes<B64>(nullptr), 0u);
    // limit's derivative carries four of its six arguments.
    N* lim = MakeFunctionNode4<B64>(g, OP_LIM_DER4, t.x, t.y, t.C(3), t.C(4));
    EXPECT_EQ(CountTreeNodes<B64>(lim), 5u);
    // Table arguments count through args: the call and its three arguments make 4.
    EXPECT_EQ(CountTreeNodes<B64>(t.Table({t.x, t.C(0), t.C(1)})), 4u);
}

// ---- noise binding ----

struct NoiseExpression {
    // g comes before t because the builder's constructor already makes nodes in it. The builder's
    // own x, y and time do not fit the variables of this expression; tests use Freq, Node and X
    // below.
    SolverGlobals<B64> g;
    TreeBuilder<B64> t{g};
    CompiledExpression<B64> e;
    NoiseExpression() {
        e.varKinds = {VAR_NAME, VAR_NODE, VAR_NAME};
        e.vars.emplace_back(std::wstring(L"freq"));
        e.vars.emplace_back(std::uint32_t{7});
        e.vars.emplace_back(std::wstring(L"x"));
    }
    N* Freq() { return t.Var(0, L"freq"); }
    N* Node() { return MakeVariableNode<B64>(g, 1); }
    N* X() { return t.Var(2, L"x"); }
};

// Binding writes the value into the variable node and reuses varIndex as a mark: 0 for the
// frequency, 1 for a bound value.
TEST(NoiseBinding, ValuesAndFrequencyMark) {
    NoiseExpression n;
    N* f = n.Freq();
    N* v = n.Node();
    N* x = n.X();
    n.e.root = n.t.Add(n.t.Mul(f, x), n.t.Fn(OP_SQRT, n.t.Add(x, v)));
    const double values[] = {0.0, 2.5, 7.0};
    EXPECT_TRUE(PrepareNoiseExpression(n.g, &n.e, values, L"b1"));
    EXPECT_EQ(f->varIndex, 0);
    EXPECT_EQ(v->varIndex, 1);
    EXPECT_EQ(v->value, 2.5);
    EXPECT_EQ(x->varIndex, 1);
    // Since the mark overwrites the index, a second binding of x would look up variable 1 and
    // store 2.5 in place of 7.0.
    EXPECT_EQ(x->value, 7.0); // bound once although the tree reaches it twice
    EXPECT_EQ(n.g.noiseValues.load(), nullptr);
}

TEST(NoiseBinding, WithoutValuesEveryVariableIsZero) {
    NoiseExpression n;
    N* x = n.X();
    x->value = 3;
    // Calls the tree walk directly, with no values published in noiseValues; the old value 3 must
    // be overwritten with zero, not kept.
    EXPECT_TRUE(BindNoiseTree(n.g, n.t.Fn(OP_EXP, x), L"b1"));
    EXPECT_EQ(x->value, 0.0);
    EXPECT_EQ(x->varIndex, 1);
}

TEST(NoiseBinding, Failures) {
    NoiseExpression n;
    const double values[] = {0.0, 1.0, 2.0};
    // Replaces the root, runs the whole preparation and returns the text of the error it raised.
    auto bind = [&](N* root) {
        n.e.root = root;
        return RaisedBy([&] { PrepareNoiseExpression(n.g, &n.e, values, L"b1"); });
    };
    // The ordinate and three more arguments make four, which leaves a point without its partner.
    EXPECT_EQ(bind(n.t.Table({n.Freq(), n.t.C(1), n.t.C(2), n.t.C(3)})),
              L"b1: The table function requires the ordinate followed by pairs of table points, i.e., it requires "
              L"the total number of arguments to be odd");
    // Two arguments are an even number as well, yet the message is the one about too few: that
    // check takes precedence.
    EXPECT_EQ(bind(n.t.Table({n.Freq(), n.t.C(1)})), L"b1: The table function requires at less three arguments");
    N* unknown = n.t.Node(PT_PLACEHOLDER);
    unknown->name = L"foo";
    EXPECT_EQ(bind(n.t.Mul(n.X(), unknown)), L"b1:  -- Syntax Error --\nUnknown symbol: foo");
    // A tree that already has cached nodes is rejected, so the noise binding has to run on trees
    // that have not been through the sharing.
    EXPECT_NE(bind(n.t.Node(PT_CACHED)).find(L"Internal Error 74"), std::wstring::npos);
    N* wide = n.t.Node(PT_FUNCTION);
    // Seven is one more than the operand fields of a node can hold.
    wide->nargs = 7;
    EXPECT_NE(bind(wide).find(L"Internal Error 73"), std::wstring::npos);
    EXPECT_EQ(n.g.noiseValues.load(), nullptr); // cleared on every way out
    // A successful try_lock takes the mutex, hence the unlock that follows.
    EXPECT_TRUE(n.g.exprEvalMutex.try_lock());  // and unlocked
    n.g.exprEvalMutex.unlock();

    // A comma (or a nameless placeholder) stops the walk; what follows stays unbound.
    N* after = n.X();
    // The stopping node is the left operand, visited before after. The result is false and nothing
    // is raised, and after keeps its original index 2, which shows that it was not bound.
    n.e.root = n.t.Add(n.t.Node(PT_COMMA), after);
    EXPECT_FALSE(PrepareNoiseExpression(n.g, &n.e, values, L"b1"));
    EXPECT_EQ(after->varIndex, 2);
    n.e.root = n.t.Add(n.t.Node(PT_PLACEHOLDER), after);
    EXPECT_FALSE(PrepareNoiseExpression(n.g, &n.e, values, L"b1"));
    EXPECT_EQ(after->varIndex, 2);
}

TEST(NoiseBinding, WaitsForARunningBinding) {
    using namespace std::chrono_literals;
    NoiseExpression n;
    N* x = n.X();
    n.e.root = n.t.Fn(OP_EXP, x);
    // All zeros, so that a 5.0 in the node can only have come from the new binding's own values.
    const double other[] = {0.0, 0.0, 0.0};
    const double values[] = {0.0, 0.0, 5.0};

    // Another binding's pointer is still set: the new one polls until it is gone.
    n.g.noiseValues.store(other);
    // Atomic because the worker sets it while this thread reads it.
    std::atomic<bool> done{false};
    std::thread waiting([&] {
        PrepareNoiseExpression(n.g, &n.e, values, L"b1");
        done = true;
    });
    // Gives the worker time to start and reach its wait; a binding that did not wait would have
    // set done by now.
    std::this_thread::sleep_for(30ms);
    EXPECT_FALSE(done.load());
    n.g.noiseValues.store(nullptr);
    // The join comes before x is read, so the worker's write to it is complete and visible.
    waiting.join();
    EXPECT_TRUE(done.load());
    EXPECT_EQ(x->value, 5.0);

    // Another binding holds the lock: the new one waits for it.
    N* y = n.X();
    n.e.root = n.t.Fn(OP_EXP, y);
    done = false;
    n.g.exprEvalMutex.lock();
    std::thread blocked([&] {
        PrepareNoiseExpression(n.g, &n.e, values, L"b1");
        done = true;
    });
    std::this_thread::sleep_for(30ms);
    EXPECT_FALSE(done.load());
    // This thread still holds the lock, so the index can be read here without racing the worker,
    // and 2 shows that nothing has been bound yet.
    EXPECT_EQ(y->varIndex, 2);
    n.g.exprEvalMutex.unlock();
    blocked.join();
    EXPECT_TRUE(done.load());
    EXPECT_EQ(y->value, 5.0);
}

// Here the frequency is variable 1 and x is variable 0, so the two indices change places on
// binding. The frequency is thus not tied to the first position.
TEST(NoiseBinding, ExtendedPrecision) {
    SolverGlobals<B80> g;
    TreeBuilder<B80> t(g);
    CompiledExpression<B80> e;
    e.varKinds = {VAR_NAME, VAR_NAME};
    e.vars.emplace_back(std::wstring(L"x"));
    e.vars.emplace_back(std::wstring(L"freq"));
    INPparseNode<B80>* f = t.Var(1, L"freq");
    e.root = t.Mul(t.x, f);
    const long double values[] = {0.1L, 0.0L};
    EXPECT_TRUE(PrepareNoiseExpression(g, &e, values, L"b1"));
    // Where long double is wider than double, 0.1L differs from 0.1, so a value that passed
    // through double on the way would fail this comparison.
    EXPECT_EQ(t.x->value, 0.1L);
    EXPECT_EQ(t.x->varIndex, 1);
    EXPECT_EQ(f->varIndex, 0);
}


// A parsed source through the whole set-up: ground folding, derivatives,
// sharing; the evaluation with partials then matches the hand calculation.
TEST(ExpressionPreparation, ParsedSourceThroughTheSetUp) {
    ExpressionFixture<B64> f;
    // Named before the parse so that a gets the number that appears as n1 in the text below.
    f.Node(L"a");
    ExprOwner<B64> e = f.Parse(L"(v(a)-v(0))*exp(v(a))+exp(v(a))");
    ASSERT_NE(e, nullptr);
    PrepareSourceTrees(f.g, e.get());
    EXPECT_EQ(Show(e->root, *e), L"((n1*exp(n1))+exp(n1))"); // v(0) dropped
    // Derivatives come before sharing because they repeat parts of the source, and sharing looks
    // for repeats across all the trees at once.
    BuildDerivativeTrees(f.g, e.get(), true);
    ShareCommonSubexpressions(f.g, e.get());
    EXPECT_FALSE(e->cachedNodes.empty()); // exp(v(a)) is computed once
    std::vector<double> values(e->vars.size(), 0.0);
    // The list's size means "not found" and is checked after the loop. Ground may still be listed
    // among the variables though the tree has dropped it, so node 0 is skipped.
    std::size_t va = values.size();
    for (std::size_t k = 0; k < e->vars.size(); ++k)
        if (e->varKinds[k] == VAR_NODE && AsNode<B64>(e->vars[k]) != 0) va = k;
    ASSERT_LT(va, values.size());
    values[va] = 0.3;
    // Filled with -1 so that a partial that is never written does not pass for a computed one.
    std::vector<double> partials(values.size(), -1.0);
    // The trees read stored values from their cached nodes, so these must be refreshed for this
    // point before the evaluation.
    RefreshCachedNodes(f.g, e.get(), values.data());
    const double v = EvaluateSourceWithDerivatives(f.g, e.get(), values.data(), partials.data());
    // With x = v(a) = 0.3 the source is x e^x + e^x = (x + 1) e^x, which gives the factor 1.3; its
    // derivative is (x + 2) e^x, hence 2.3 below.
    EXPECT_NEAR(v, 1.3 * std::exp(0.3), 1e-14);
    EXPECT_NEAR(partials[va], 2.3 * std::exp(0.3), 1e-14); // (1 + x) e^x + e^x
}

} // namespace
