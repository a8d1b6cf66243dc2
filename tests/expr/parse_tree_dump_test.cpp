// The diagnostic text of compiled trees, built with the node constructors over
// the built-in variables time and x, two node voltages and a current request.
#include "engine/expr/function_table.h"
#include "engine/expr/parse_node_builders.h"
#include "engine/expr/parse_tree.h"
#include "engine/expr/parse_tree_dump.h"
#include "engine/netlist/solver_globals.h"
#include "tests/support/number_types.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <variant>
#include <vector>

using namespace tarvex;
using B64 = solver_traits::Binary64T;
using B80 = solver_traits::Binary80T;

namespace {

template <class T> using Node = INPparseNode<T>;

// Supplies the tree's variables together with the expression that explains them. A variable node
// carries an index, and the dump looks that index up in e.varKinds and e.vars, so the two vectors
// have to stay parallel and match the indices used in the constructor.
template <class T> struct DumpFx {
    SolverGlobals<T> g;
    CompiledExpression<T> e;
    Node<T>* time;
    Node<T>* x;
    Node<T>* na;
    Node<T>* nb;
    Node<T>* current;

    DumpFx() {
        // Six kinds for the six entries of vars below. The last, 99, is there for the "unknown
        // type" case.
        e.varKinds = {VAR_NAME, VAR_NAME, VAR_NODE, VAR_NODE, VAR_CURRENT, 99};
        e.vars.emplace_back(std::wstring(L"time"));
        e.vars.emplace_back(std::wstring(L"x"));
        // Node entries hold a number and name entries hold text; the explicit std::uint32_t picks
        // the variant alternative.
        e.vars.emplace_back(std::uint32_t{1});
        e.vars.emplace_back(std::uint32_t{2});
        e.vars.emplace_back(std::wstring(L"i(v1)"));
        e.vars.emplace_back(std::wstring(L"?"));
        time = Named(0, L"time");
        x = Named(1, L"x");
        na = MakeVariableNode<T>(g, 2);
        nb = MakeVariableNode<T>(g, 3);
        current = MakeVariableNode<T>(g, 4);
    }
    Node<T>* Named(std::int32_t index, const wchar_t* name) {
        Node<T>* v = MakeVariableNode<T>(g, index);
        v->varName = name;
        return v;
    }
    Node<T>* K(double v) { return MakeConstantNode<T>(g, static_cast<RealOf<T>>(v)); }
    Node<T>* Op(std::int32_t kind, Node<T>* l, Node<T>* r) { return MakeParseNode<T>(g, kind, l, r); }
    Node<T>* F(std::int32_t opcode, Node<T>* a) { return MakeFunctionNode<T>(g, opcode, a); }
    // A node of a kind the constructors do not make (cached and state calls, tables).
    Node<T>* Bare(std::int32_t kind) {
        // The fresh constant is overwritten in place. Its opcode stays at 0, which the cached case
        // relies on for Tmp(0).
        Node<T>* n = MakeComplexConstantNode<T>(g, 0, 0);
        n->kind = kind;
        return n;
    }
    // Copies the returned text into a wstring so that expectations compare characters and not
    // pointers.
    std::wstring Dump(const Node<T>* n) { return DumpParseTree<T>(g, n, e); }
};

template <class T> struct DumpCase {
    const char* what;
    std::function<Node<T>*(DumpFx<T>&)> build;
    const wchar_t* text;
};

// Expected texts follow the built tree, not the spelling in what: x + 1 is stored constant first,
// so it prints as 1+x, and 1/3 is folded before printing. In arithmetic, brackets go around an
// operand that is itself an operator, which keeps time-(x-1) distinct from time-x-1, but not
// around a call such as sin(x). The atan2 derivative prints under the general name func.
template <class T> std::vector<DumpCase<T>> DumpCases() {
    return {
        {"time*(x+1)", [](DumpFx<T>& f) { return f.Op(PT_TIMES, f.time, f.Op(PT_PLUS, f.x, f.K(1))); },
         L"time*(1+x)"},
        {"(time+x)*2", [](DumpFx<T>& f) { return f.Op(PT_TIMES, f.Op(PT_PLUS, f.time, f.x), f.K(2)); },
         L"2*(time+x)"},
        {"time-(x-1)", [](DumpFx<T>& f) { return f.Op(PT_MINUS, f.time, f.Op(PT_MINUS, f.x, f.K(1))); },
         L"time-(x-1)"},
        {"time/sin(x)", [](DumpFx<T>& f) { return f.Op(PT_DIVIDE, f.time, f.F(OP_SIN, f.x)); },
         L"time/sin(x)"},
        {"x**(time+1)", [](DumpFx<T>& f) { return f.Op(PT_POWER, f.x, f.Op(PT_PLUS, f.time, f.K(1))); },
         L"pow(x,(1+time))"},
        {"if(x > 1, x, time)",
         [](DumpFx<T>& f) { return MakeFunctionNode3<T>(f.g, OP_IF, f.Op(PT_GT, f.x, f.K(1)), f.x, f.time); },
         L"(x>1 ? x : time)"},
        {"-x", [](DumpFx<T>& f) { return f.F(OP_UMINUS, f.x); }, L"-(x)"},
        {"d ln(x) / dx", [](DumpFx<T>& f) { return f.F(OP_LOG_DER, f.x); }, L"PTlogDer(x)"},
        {"the atan2 derivative",
         [](DumpFx<T>& f) { return MakeFunctionNode4<T>(f.g, OP_ATAN2_DER, f.x, f.time, f.x, f.K(1)); },
         L"func(x,time,x,1)"},
        {"0.1", [](DumpFx<T>& f) { return f.K(0.1); }, L"0.1"},
        {"1/3", [](DumpFx<T>& f) { return f.Op(PT_DIVIDE, f.K(1), f.K(3)); }, L"0.333333333333333"},
        {"-2.5e-12", [](DumpFx<T>& f) { return f.K(-2.5e-12); }, L"-2.5e-12"},
        {"x<=time comparison operands",
         [](DumpFx<T>& f) { return f.Op(PT_LTE, f.Op(PT_PLUS, f.x, f.K(1)), f.Op(PT_TIMES, f.time, f.x)); },
         L"(1+x)<=(time*x)"},
        {"(x>1) & (time<2)",
         [](DumpFx<T>& f) { return f.Op(PT_AND, f.Op(PT_GT, f.x, f.K(1)), f.Op(PT_LT, f.time, f.K(2))); },
         L"PT_AND(x>1,time<2)"},
        {"x == time", [](DumpFx<T>& f) { return f.Op(PT_EQUAL, f.x, f.time); }, L"PT_EQUAL(x,time)"},
        {"2*i(v1)", [](DumpFx<T>& f) { return f.Op(PT_TIMES, f.K(2), f.current); }, L"2*I(v1)"},
        {"v(a)-v(b)", [](DumpFx<T>& f) { return f.Op(PT_MINUS, f.na, f.nb); }, L"-"},
        {"unknown variable kind", [](DumpFx<T>& f) { return MakeVariableNode<T>(f.g, 5); },
         L"unknown type:99"},
        {"cached nodes by number",
         [](DumpFx<T>& f) {
             Node<T>* c0 = f.Bare(PT_CACHED);
             c0->left = f.F(OP_SIN, f.x);
             Node<T>* c1 = f.Bare(PT_CACHED);
             // The opcode of a cached node is its number in the text: c0 keeps 0 and c1 gets 1.
             // The text names the number and does not show the cached operand, so sin(x) is
             // absent.
             c1->opcode = 1;
             c1->left = f.x;
             return f.Op(PT_TIMES, c0, f.Op(PT_PLUS, c1, f.time));
         },
         L"Tmp(0)*(Tmp(1)+time)"},
        {"a state call",
         [](DumpFx<T>& f) {
             Node<T>* d = f.Bare(PT_STATEFUNC);
             d->name = L"ddt";
             d->left = f.x;
             return d;
         },
         L"PT_UNKNOWNddt(x)"},
        {"a table call",
         [](DumpFx<T>& f) {
             Node<T>* t = f.Bare(PT_FUNCTION);
             t->name = L"table";
             t->opcode = OP_TABLE;
             t->nargs = -1;
             // Input x, then the pairs (0, 1) and (1, 2). The arguments sit in args, and the dump
             // writes the call by name alone.
             t->args = {f.x, f.K(0), f.K(1), f.K(1), f.K(2)};
             return f.Op(PT_PLUS, f.time, t);
         },
         L"time+table"},
        {"a comma list", [](DumpFx<T>& f) { return f.Op(PT_COMMA, f.x, f.time); }, L"PT_COMMA(x,time)"},
    };
}

template <class T> using TreeDump = test_support::EachNumberType<T>;
TYPED_TEST_SUITE(TreeDump, test_support::NumberTypes);

TYPED_TEST(TreeDump, WritesTheTree) {
    using T = TypeParam;
    for (const DumpCase<T>& c : DumpCases<T>()) {
        DumpFx<T> f;
        EXPECT_EQ(f.Dump(c.build(f)), c.text) << c.what;
    }
}

TYPED_TEST(TreeDump, LeavesOneOwnedTextPerCall) {
    using T = TypeParam;
    DumpFx<T> f;
    Node<T>* tree = f.Op(PT_TIMES, f.time, f.Op(PT_PLUS, f.x, f.F(OP_COS, f.time)));
    // Counted after the tree is built, so the one extra block comes from the dump itself.
    const std::size_t before = f.g.objectRegistry.blocks.size();
    const wchar_t* text = DumpParseTree<T>(f.g, tree, f.e);
    ASSERT_EQ(f.g.objectRegistry.blocks.size(), before + 1);
    // The registry in the globals holds the returned text, so the caller keeps a plain pointer and
    // must not free it.
    EXPECT_EQ(f.g.objectRegistry.blocks.back(), static_cast<const void*>(text));
    EXPECT_STREQ(text, L"time*(x+cos(time))");
}

TYPED_TEST(TreeDump, CurrentRequestWithoutTextFails) {
    using T = TypeParam;
    DumpFx<T> f;
    // The kind at index 4 still says VAR_CURRENT, but its entry now holds a number. Asking the
    // variant for text then throws std::bad_variant_access, which must reach the caller.
    f.e.vars[4] = std::uint32_t{7};
    EXPECT_THROW(f.Dump(f.current), std::bad_variant_access);
}

} // namespace
