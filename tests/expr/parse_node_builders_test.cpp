// Node constructors: constant folding, gathering of constants, the algebraic
// rules, complex-mode refusals, structural equality and comma lists, in both
// number types.
#include "engine/expr/function_table.h"
#include "engine/expr/parse_node_builders.h"
#include "engine/expr/parse_tree.h"
#include "engine/netlist/solver_globals.h"
#include "tests/support/error_text.h"
#include "tests/support/number_types.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

using namespace tarvex;
using test_support::RaisedBy;
using B64 = solver_traits::Binary64T;
using B80 = solver_traits::Binary80T;

namespace {

template <class T> using Node = INPparseNode<T>;

// Spells an operator kind for Shape. PT_XOR is written as a word because "^" already stands for
// PT_POWER, and a kind outside the list becomes "?", so an unexpected operator shows up in the
// text comparison.
const char* OperatorText(std::int32_t kind) {
    switch (kind) {
    case PT_AND:
        return "&";
    case PT_OR:
        return "|";
    case PT_XOR:
        return "xor";
    case PT_LT:
        return "<";
    case PT_GT:
        return ">";
    case PT_LTE:
        return "<=";
    case PT_GTE:
        return ">=";
    case PT_EQUAL:
        return "==";
    case PT_NOT_EQU:
        return "!=";
    case PT_PLUS:
        return "+";
    case PT_MINUS:
        return "-";
    case PT_TIMES:
        return "*";
    case PT_DIVIDE:
        return "/";
    case PT_POWER:
        return "^";
    case PT_COMMA:
        return ",";
    case PT_COLON:
        return ":";
    default:
        return "?";
    }
}

// Cuts each wide character down to one char, which keeps ASCII function names intact but would
// mangle others. A null pointer yields an empty string.
std::string Narrow(const wchar_t* w) {
    std::string s;
    for (; w && *w; ++w)
        s += static_cast<char>(*w);
    return s;
}

// Prints through double with 15 significant digits so that both number types give the same text
// for one expected shape. The rounding hides a last-bit difference: 0.1 and its neighbouring
// double both print as 0.1. Infinity prints as inf, and a negative zero keeps its sign as -0.
std::string Number(long double v) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.15g", static_cast<double>(v));
    return buf;
}

// Prefix form of a tree: operators as (op l r), calls as name(args) in argument
// order (unnamed rows as #opcode), variables as v<index>, complex constants as (re,im).
template <class T> std::string Shape(const Node<T>* n) {
    if (!n) return "null";
    switch (n->kind) {
    case PT_CONSTANT:
        // The imaginary part decides the form, so a real result in complex mode prints as a plain
        // number: 0 ^ 2 gives 0, not (0,0).
        if (n->imag != 0) return "(" + Number(n->value) + "," + Number(n->imag) + ")";
        return Number(n->value);
    case PT_VARIABLE:
        return "v" + std::to_string(n->varIndex);
    case PT_FUNCTION: {
        // Some table rows have an empty name, OP_LIM_DER4 for one; the opcode then identifies the
        // call.
        std::string s = n->name && *n->name ? Narrow(n->name) : "#" + std::to_string(n->opcode);
        s += "(";
        // A two-argument call sits in left and right with middle null. Skipping null slots instead
        // of stopping at the first one is what lets min(x, 2) print both arguments.
        const Node<T>* args[] = {n->left, n->middle, n->right, n->fourth, n->fifth, n->sixth};
        bool first = true;
        for (const Node<T>* a : args) {
            if (!a) continue;
            if (!first) s += ",";
            s += Shape(a);
            first = false;
        }
        return s + ")";
    }
    default:
        // Both children are printed even when one is null, so a missing operand reads as null
        // instead of vanishing from the text.
        return std::string("(") + OperatorText(n->kind) + " " + Shape(n->left) + " " + Shape(n->right) + ")";
    }
}

// One set of globals with the variables v0, v1 and v2. g must stay ahead of them: members are
// initialised in declaration order, and the initialisers of x, y and z already build nodes through
// it. New nodes are recorded in g.objectRegistry, which the leftover-node test counts.
template <class T> struct Fx {
    SolverGlobals<T> g;
    Node<T>* x = MakeVariableNode<T>(g, 0);
    Node<T>* y = MakeVariableNode<T>(g, 1);
    Node<T>* z = MakeVariableNode<T>(g, 2);

    // Takes long double so that an L-suffixed value reaches the 80-bit type unrounded. The result
    // may be a shared node, since 2 and -1 return TWO_NODE and MINUS_ONE_NODE, so callers must not
    // write to it.
    Node<T>* K(long double v) { return MakeConstantNode<T>(g, static_cast<RealOf<T>>(v)); }
    Node<T>* C(long double re, long double im) {
        return MakeComplexConstantNode<T>(g, static_cast<RealOf<T>>(re), static_cast<RealOf<T>>(im));
    }
    // Goes through the simplifying constructor, so the result can be one of the operands, a shared
    // constant node, a rearranged tree or null. It need not have the kind that was asked for.
    Node<T>* Op(std::int32_t kind, Node<T>* l, Node<T>* r) { return MakeParseNode<T>(g, kind, l, r); }
    Node<T>* F(std::int32_t opcode, Node<T>* a) { return MakeFunctionNode<T>(g, opcode, a); }
    // An operator node as a later in-place rewrite may leave it: no simplification.
    Node<T>* Raw(std::int32_t kind, Node<T>* l, Node<T>* r) {
        // A complex constant serves as the blank node because it comes back as a separate object
        // that may be overwritten. MakeConstantNode would not do here: it hands out shared nodes,
        // and setting kind, left and right on one would change it for other trees too.
        Node<T>* n = MakeComplexConstantNode<T>(g, 0, 0);
        n->kind = kind;
        n->left = l;
        n->right = r;
        return n;
    }
};

// A tree to build and the text Shape must give for it. The tree is described by a function, not a
// pointer, because its nodes have to be made inside a fixture that does not exist until the case
// runs.
template <class T> struct SimplifiedShapeCase {
    const char* what;
    std::function<Node<T>*(Fx<T>&)> build;
    const char* shape;
};

// The shapes show a normal form in which a constant factor or summand moves to the left: x * 3
// becomes (* 3 v0). A constant on the right of an inner product or sum therefore has to be placed
// with Raw. Gathering depends on that position: 2 * (3*x) stays nested, while 2 times a raw x*3
// becomes (* 6 v0). Division by a constant turns into a product, so x / 4 is (* 0.25 v0).
template <class T> std::vector<SimplifiedShapeCase<T>> SimplifiedShapeCases() {
    // Logic takes a value above 0.5 as true, so 0.7 & 0.6 folds to 1 and if(0.5, x, y) picks y.
    // Reducing x & 1 to plain x would be wrong, because x can be 3 where the operator yields 1;
    // hence the buf call. A negative base gives 0 for a non-integral exponent, as in (-8) ^ (1/3),
    // but (-2) ^ 3 is -8.
    return {
        {"2 + 3", [](Fx<T>& f) { return f.Op(PT_PLUS, f.K(2), f.K(3)); }, "5"},
        {"0 - x", [](Fx<T>& f) { return f.Op(PT_MINUS, f.K(0), f.x); }, "-(v0)"},
        {"x * 3", [](Fx<T>& f) { return f.Op(PT_TIMES, f.x, f.K(3)); }, "(* 3 v0)"},
        {"x + 3", [](Fx<T>& f) { return f.Op(PT_PLUS, f.x, f.K(3)); }, "(+ 3 v0)"},
        {"x / 4", [](Fx<T>& f) { return f.Op(PT_DIVIDE, f.x, f.K(4)); }, "(* 0.25 v0)"},
        {"x / 0", [](Fx<T>& f) { return f.Op(PT_DIVIDE, f.x, f.K(0)); }, "(* inf v0)"},
        {"(3*x) * 2", [](Fx<T>& f) { return f.Op(PT_TIMES, f.Op(PT_TIMES, f.K(3), f.x), f.K(2)); },
         "(* 6 v0)"},
        {"2 * (3*x)", [](Fx<T>& f) { return f.Op(PT_TIMES, f.K(2), f.Op(PT_TIMES, f.K(3), f.x)); },
         "(* 2 (* 3 v0))"},
        {"(6*x) / 3", [](Fx<T>& f) { return f.Op(PT_DIVIDE, f.Op(PT_TIMES, f.K(6), f.x), f.K(3)); },
         "(* 2 v0)"},
        {"6 / (3*x)", [](Fx<T>& f) { return f.Op(PT_DIVIDE, f.K(6), f.Op(PT_TIMES, f.K(3), f.x)); },
         "(/ 2 v0)"},
        {"6 / (x*3) raw", [](Fx<T>& f) { return f.Op(PT_DIVIDE, f.K(6), f.Raw(PT_TIMES, f.x, f.K(3))); },
         "(/ 2 v0)"},
        {"(1/x) * y", [](Fx<T>& f) { return f.Op(PT_TIMES, f.Op(PT_DIVIDE, f.K(1), f.x), f.y); },
         "(/ v1 v0)"},
        {"y * (1/x)", [](Fx<T>& f) { return f.Op(PT_TIMES, f.y, f.Op(PT_DIVIDE, f.K(1), f.x)); },
         "(/ v1 v0)"},
        {"(2/x) * 3", [](Fx<T>& f) { return f.Op(PT_TIMES, f.Op(PT_DIVIDE, f.K(2), f.x), f.K(3)); },
         "(/ 6 v0)"},
        {"2 * (x*3) raw", [](Fx<T>& f) { return f.Op(PT_TIMES, f.K(2), f.Raw(PT_TIMES, f.x, f.K(3))); },
         "(* 6 v0)"},
        {"3 * (x/4) raw", [](Fx<T>& f) { return f.Op(PT_TIMES, f.K(3), f.Raw(PT_DIVIDE, f.x, f.K(4))); },
         "(* 0.75 v0)"},
        {"(2+x) + 3", [](Fx<T>& f) { return f.Op(PT_PLUS, f.Op(PT_PLUS, f.K(2), f.x), f.K(3)); }, "(+ 5 v0)"},
        {"3 + (x+2) raw", [](Fx<T>& f) { return f.Op(PT_PLUS, f.K(3), f.Raw(PT_PLUS, f.x, f.K(2))); },
         "(+ 5 v0)"},
        {"(5-x) - 2", [](Fx<T>& f) { return f.Op(PT_MINUS, f.Op(PT_MINUS, f.K(5), f.x), f.K(2)); },
         "(- 3 v0)"},
        {"3 - (x-2)", [](Fx<T>& f) { return f.Op(PT_MINUS, f.K(3), f.Op(PT_MINUS, f.x, f.K(2))); },
         "(- 5 v0)"},
        {"(1+x) + (2+y) keeps both",
         [](Fx<T>& f) { return f.Op(PT_PLUS, f.Op(PT_PLUS, f.K(1), f.x), f.Op(PT_PLUS, f.K(2), f.y)); },
         "(+ (+ 1 v0) (+ 2 v1))"},
        {"-1 * x", [](Fx<T>& f) { return f.Op(PT_TIMES, f.K(-1), f.x); }, "-(v0)"},
        {"x * -1", [](Fx<T>& f) { return f.Op(PT_TIMES, f.x, f.K(-1)); }, "-(v0)"},
        {"-(2*x)", [](Fx<T>& f) { return f.F(OP_UMINUS, f.Op(PT_TIMES, f.K(2), f.x)); }, "(* -2 v0)"},
        {"-(x*2) raw", [](Fx<T>& f) { return f.F(OP_UMINUS, f.Raw(PT_TIMES, f.x, f.K(2))); }, "(* -2 v0)"},
        {"-(x*y)", [](Fx<T>& f) { return f.F(OP_UMINUS, f.Op(PT_TIMES, f.x, f.y)); }, "-((* v0 v1))"},
        {"x ^ 2", [](Fx<T>& f) { return f.Op(PT_POWER, f.x, f.K(2)); }, "square(v0)"},
        {"x ^ 0.5", [](Fx<T>& f) { return f.Op(PT_POWER, f.x, f.K(0.5)); }, "sqrt(v0)"},
        {"x ^ 3", [](Fx<T>& f) { return f.Op(PT_POWER, f.x, f.K(3)); }, "(^ v0 3)"},
        {"(-8) ^ (1/3)", [](Fx<T>& f) { return f.Op(PT_POWER, f.K(-8), f.Op(PT_DIVIDE, f.K(1), f.K(3))); },
         "0"},
        {"(-2) ^ 3", [](Fx<T>& f) { return f.Op(PT_POWER, f.K(-2), f.K(3)); }, "-8"},
        {"0 ^ 0", [](Fx<T>& f) { return f.Op(PT_POWER, f.K(0), f.K(0)); }, "1"},
        {"pow(x, 2)", [](Fx<T>& f) { return MakeFunctionNode2<T>(f.g, OP_POW, f.x, f.K(2)); }, "square(v0)"},
        {"pow(x, y)", [](Fx<T>& f) { return MakeFunctionNode2<T>(f.g, OP_POW, f.x, f.y); }, "(^ v0 v1)"},
        {"pow(2, 3)", [](Fx<T>& f) { return MakeFunctionNode2<T>(f.g, OP_POW, f.K(2), f.K(3)); }, "8"},
        {"min(x, 2)", [](Fx<T>& f) { return MakeFunctionNode2<T>(f.g, OP_MIN, f.x, f.K(2)); }, "min(v0,2)"},
        {"min(4, 3)", [](Fx<T>& f) { return MakeFunctionNode2<T>(f.g, OP_MIN, f.K(4), f.K(3)); }, "3"},
        {"limit(x, 0, 1)", [](Fx<T>& f) { return MakeFunctionNode3<T>(f.g, OP_LIMIT, f.x, f.K(0), f.K(1)); },
         "limit(v0,0,1)"},
        {"limit(7, 0, 5)",
         [](Fx<T>& f) { return MakeFunctionNode3<T>(f.g, OP_LIMIT, f.K(7), f.K(0), f.K(5)); }, "5"},
        {"if(0.5, x, y)", [](Fx<T>& f) { return MakeFunctionNode3<T>(f.g, OP_IF, f.K(0.5), f.x, f.y); },
         "v1"},
        {"if(z, x, y)", [](Fx<T>& f) { return MakeFunctionNode3<T>(f.g, OP_IF, f.z, f.x, f.y); },
         "if(v2,v0,v1)"},
        {"sin(x)", [](Fx<T>& f) { return f.F(OP_SIN, f.x); }, "sin(v0)"},
        {"sqrt(9)", [](Fx<T>& f) { return f.F(OP_SQRT, f.K(9)); }, "3"},
        {"ln(x) names the first row", [](Fx<T>& f) { return f.F(OP_LN, f.x); }, "ln(v0)"},
        {"x & 1", [](Fx<T>& f) { return f.Op(PT_AND, f.x, f.K(1)); }, "buf(v0)"},
        {"0.2 & x", [](Fx<T>& f) { return f.Op(PT_AND, f.K(0.2), f.x); }, "0"},
        {"x | 1", [](Fx<T>& f) { return f.Op(PT_OR, f.x, f.K(1)); }, "1"},
        {"0 | x", [](Fx<T>& f) { return f.Op(PT_OR, f.K(0), f.x); }, "buf(v0)"},
        {"x xor 1", [](Fx<T>& f) { return f.Op(PT_XOR, f.x, f.K(1)); }, "inv(v0)"},
        {"0 xor x", [](Fx<T>& f) { return f.Op(PT_XOR, f.K(0), f.x); }, "buf(v0)"},
        {"0.7 & 0.6", [](Fx<T>& f) { return f.Op(PT_AND, f.K(0.7), f.K(0.6)); }, "1"},
        {"0.7 xor 0.6", [](Fx<T>& f) { return f.Op(PT_XOR, f.K(0.7), f.K(0.6)); }, "0"},
        {"2 <= 2", [](Fx<T>& f) { return f.Op(PT_LTE, f.K(2), f.K(2)); }, "1"},
        {"2 > 3", [](Fx<T>& f) { return f.Op(PT_GT, f.K(2), f.K(3)); }, "0"},
        {"nan != nan", [](Fx<T>& f) { return f.Op(PT_NOT_EQU, f.K(NAN), f.K(NAN)); }, "1"},
        {"x < 3", [](Fx<T>& f) { return f.Op(PT_LT, f.x, f.K(3)); }, "(< v0 3)"},
        {"x , y", [](Fx<T>& f) { return f.Op(PT_COMMA, f.x, f.y); }, "(, v0 v1)"},
    };
}

template <class T> using NodeBuilders = test_support::EachNumberType<T>;
// Instantiates the typed tests once per entry in NumberTypes, so an expectation written in them
// has to hold in both precisions. Checks that depend on the spacing of one type belong in a plain
// TEST, as in NodeBuildersDouble.
TYPED_TEST_SUITE(NodeBuilders, test_support::NumberTypes);

TYPED_TEST(NodeBuilders, BuildsTheSimplifiedShape) {
    using T = TypeParam;
    for (const SimplifiedShapeCase<T>& c : SimplifiedShapeCases<T>()) {
        // A new fixture per case keeps the nodes of one case from reaching the next.
        Fx<T> f;
        EXPECT_EQ(Shape<T>(c.build(f)), c.shape) << c.what;
    }
}

// Compares pointers, not shapes: a simplification that ends in an operand or a shared constant
// must hand back that very node. An equal copy would pass a shape test but fail here.
TYPED_TEST(NodeBuilders, ReturnsExistingNodesUnchanged) {
    using T = TypeParam;
    Fx<T> f;
    Node<T>* x = f.x;
    Node<T>* y = f.y;
    struct Case {
        const char* what;
        Node<T>* got;
        Node<T>* want;
    };
    // The initialisers run in order against one fixture, so x and y are the same nodes throughout.
    // (x+y) - (y+x) reaches zero because the two sides are compared as trees and a sum may swap
    // its operands. With the factor one step below 1, which is 1 - 2^-53 in binary64, the product
    // still counts as a multiplication by one. A null operand makes the result null.
    const Case cases[] = {
        {"1 + 1", f.Op(PT_PLUS, f.K(1), f.K(1)), TWO_NODE<T>},
        {"3 - 3", f.Op(PT_MINUS, f.K(3), f.K(3)), ZERO_NODE<T>},
        {"x + 0", f.Op(PT_PLUS, x, f.K(0)), x},
        {"0 + x", f.Op(PT_PLUS, f.K(0), x), x},
        {"x - 0", f.Op(PT_MINUS, x, f.K(0)), x},
        {"x * 1", f.Op(PT_TIMES, x, f.K(1)), x},
        {"1 * x", f.Op(PT_TIMES, f.K(1), x), x},
        {"x * 0", f.Op(PT_TIMES, x, f.K(0)), ZERO_NODE<T>},
        {"0 * x", f.Op(PT_TIMES, f.K(0), x), ZERO_NODE<T>},
        {"x / 1", f.Op(PT_DIVIDE, x, f.K(1)), x},
        {"0 / x", f.Op(PT_DIVIDE, f.K(0), x), ZERO_NODE<T>},
        {"x / x", f.Op(PT_DIVIDE, x, x), ONE_NODE<T>},
        {"x - x", f.Op(PT_MINUS, x, x), ZERO_NODE<T>},
        {"(x+y) - (y+x)", f.Op(PT_MINUS, f.Op(PT_PLUS, x, y), f.Op(PT_PLUS, y, x)), ZERO_NODE<T>},
        {"x ^ 0", f.Op(PT_POWER, x, f.K(0)), ONE_NODE<T>},
        {"x ^ 1", f.Op(PT_POWER, x, f.K(1)), x},
        {"-(-x)", f.F(OP_UMINUS, f.F(OP_UMINUS, x)), x},
        {"-(-1 * x) raw", f.F(OP_UMINUS, f.Raw(PT_TIMES, f.K(-1), x)), x},
        {"-(x * -1) raw", f.F(OP_UMINUS, f.Raw(PT_TIMES, x, f.K(-1))), x},
        {"if(1, x, y)", MakeFunctionNode3<T>(f.g, OP_IF, f.K(1), x, y), x},
        {"if(y, x, x)", MakeFunctionNode3<T>(f.g, OP_IF, y, x, x), x},
        {"sin(0)", f.F(OP_SIN, f.K(0)), ZERO_NODE<T>},
        {"x * 1-1e-16", f.Op(PT_TIMES, x, f.K(std::nextafter(RealOf<T>(1), RealOf<T>(0)))), x},
        {"constant 2", f.K(2), TWO_NODE<T>},
        {"constant -1", f.K(-1), MINUS_ONE_NODE<T>},
        {"x + null", f.Op(PT_PLUS, x, nullptr), nullptr},
        {"null * x", f.Op(PT_TIMES, nullptr, x), nullptr},
    };
    // A pointer mismatch alone says little, so the message adds the shape of the node that came
    // back.
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.want) << c.what << ": " << Shape<T>(c.got);
}

TYPED_TEST(NodeBuilders, SimplifyingLeavesNoNodeBehind) {
    using T = TypeParam;
    Fx<T> f;
    // Taken after the fixture has made its variables, so the later checks measure what the
    // operations themselves add, constants from K(1) included.
    const std::size_t before = f.g.objectRegistry.objects.size();
    f.Op(PT_TIMES, f.x, f.K(1));
    f.Op(PT_MINUS, f.x, f.x);
    f.Op(PT_PLUS, f.K(1), f.K(1));
    EXPECT_EQ(f.g.objectRegistry.objects.size(), before);
    // No rule reduces v0 * v1, so exactly one node is registered, and it must be the one returned.
    Node<T>* made = f.Op(PT_TIMES, f.x, f.y);
    ASSERT_EQ(f.g.objectRegistry.objects.size(), before + 1);
    EXPECT_EQ(f.g.objectRegistry.objects.back(), made);
}

TYPED_TEST(NodeBuilders, CallNodesCarryTheRowAndPlaceTheirArguments) {
    using T = TypeParam;
    Fx<T> f;
    const FunctionTableRow<T>* rows = FunctionTable<T>();
    // Four arguments fill left, middle, right and fourth in that order, and the slot after them
    // stays null.
    Node<T>* call = MakeFunctionNode4<T>(f.g, OP_LIM_DER4, f.x, f.y, f.z, f.x);
    EXPECT_EQ(call->kind, PT_FUNCTION);
    EXPECT_EQ(call->left, f.x);
    EXPECT_EQ(call->middle, f.y);
    EXPECT_EQ(call->right, f.z);
    EXPECT_EQ(call->fourth, f.x);
    EXPECT_EQ(call->fifth, nullptr);
    EXPECT_EQ(call->nargs, 6); // the row's count, though four are given
    // The name is an empty string rather than null, so code that reads it needs a test for
    // emptiness to recognise an unnamed row.
    EXPECT_STREQ(call->name, L"");
    EXPECT_EQ(call->function, rows[FindFunctionRowIndex<T>(OP_LIM_DER4)].function);

    Node<T>* ln = MakeFunctionNode<T>(f.g, OP_LN, f.x);
    EXPECT_STREQ(ln->name, L"ln");
    // Search by opcode and search by name must end at the same row, since the row found by opcode
    // supplies the node's name. If the opcode search stopped at a row with another name, ln(x)
    // would be shown under that name.
    EXPECT_EQ(FindFunctionRowIndex<T>(OP_LN), FindFunctionRowByName<T>(L"ln"));

    // A two-argument call skips middle and uses left and right, unlike the call of four above.
    // Code that walks arguments has to expect this gap.
    Node<T>* two = MakeFunctionNode2<T>(f.g, OP_ATAN2, f.x, f.y);
    EXPECT_EQ(two->left, f.x);
    EXPECT_EQ(two->right, f.y);
    EXPECT_EQ(two->middle, nullptr);

    Node<T>* none = MakeFunctionNode0<T>(f.g, OP_SMALLSIG);
    EXPECT_EQ(none->kind, PT_FUNCTION);
    EXPECT_EQ(none->nargs, 0);
    EXPECT_EQ(none->left, nullptr);
}

TYPED_TEST(NodeBuilders, InternalErrorsForUnknownKindsAndOpcodes) {
    using T = TypeParam;
    Fx<T> f;
    // PT_FUNCTION and PT_QUESTION are kinds that MakeParseNode does not build, so they end in
    // error 133. The text is searched, not compared whole, so that the test fixes the error number
    // and not the wording around it.
    EXPECT_NE(RaisedBy([&] { f.Op(PT_FUNCTION, f.x, f.y); }).find(L"Internal Error 133"), std::wstring::npos);
    EXPECT_NE(RaisedBy([&] { f.Op(PT_QUESTION, f.x, f.y); }).find(L"Internal Error 133"), std::wstring::npos);
    EXPECT_NE(RaisedBy([&] { MakeFunctionNode0<T>(f.g, 999); }).find(L"Internal Error 134"),
              std::wstring::npos);
    // OP_TABLE_SLOPE is a defined opcode, yet the row lookup refuses it just as it refuses 999 and
    // -1. Slope nodes therefore cannot be made with MakeFunctionNode.
    EXPECT_NE(RaisedBy([&] { f.F(OP_TABLE_SLOPE, f.x); }).find(L"Internal Error 134"), std::wstring::npos);
    EXPECT_NE(RaisedBy([&] { FindFunctionRowIndex<T>(-1); }).find(L"Internal Error 134"), std::wstring::npos);
}

TYPED_TEST(NodeBuilders, ComplexModeRefusesLogic) {
    using T = TypeParam;
    Fx<T> f;
    // The builders read this flag from the globals while they build, so it must be set before the
    // operators are constructed. The fixture's variables were made earlier and can still be used.
    f.g.complexMode = 1;
    struct Case {
        const char* what;
        std::function<void()> build;
        const wchar_t* message;
    };
    // The refusal comes before folding and simplifying: x | 1 and 2 < 3 have constant results in
    // real mode but raise here. == and != are absent from the list because they do work on complex
    // constants. The build step is a function so that it runs inside RaisedBy, where the error is
    // caught.
    const Case cases[] = {
        {"x & y", [&] { f.Op(PT_AND, f.x, f.y); },
         L"Boolean AND, \"&\" not supported in Laplace expressions."},
        {"x | 1", [&] { f.Op(PT_OR, f.x, f.K(1)); },
         L"Boolean OR, \"|\" not supported in Laplace expressions."},
        {"1 xor 0", [&] { f.Op(PT_XOR, f.K(1), f.K(0)); },
         L"Boolean XOR, \"^\" not supported in Laplace expressions."},
        {"2 < 3", [&] { f.Op(PT_LT, f.K(2), f.K(3)); },
         L"Less than, \"<\" not supported in Laplace expressions."},
        {"2 > 3", [&] { f.Op(PT_GT, f.K(2), f.K(3)); },
         L"Greater than, \">\" not supported in Laplace expressions."},
        {"2 <= 3", [&] { f.Op(PT_LTE, f.K(2), f.K(3)); },
         L"Less than or equal, \"<=\" not supported in Laplace expressions."},
        {"2 >= 3", [&] { f.Op(PT_GTE, f.K(2), f.K(3)); },
         L"Greater than or equal, \">=\" not supported in Laplace expressions."},
    };
    // The whole message is compared, unlike the internal errors above, so a change in wording or
    // quoting breaks this test.
    for (const Case& c : cases)
        EXPECT_EQ(RaisedBy(c.build), c.message) << c.what;
    // A comparison with the variable builds a node (the evaluator refuses it later).
    EXPECT_EQ(f.Op(PT_LT, f.x, f.K(3))->kind, PT_LT);
}

TYPED_TEST(NodeBuilders, ComplexModeFoldsComplexConstants) {
    using T = TypeParam;
    Fx<T> f;
    f.g.complexMode = 1;
    Node<T>* j = f.C(0, 1);
    struct Case {
        const char* what;
        Node<T>* got;
        const char* shape;
    };
    // Worked values: (1+2j)*(3+4j) has real part 3-8 = -5 and imaginary part 4+6 = 10. Dividing
    // that by 3+4j gives (25+50j)/25 = 1+2j. x / j multiplies by 1/j = -j, hence (0,-1). Equality
    // looks at both parts, so (1,2) and (1,3) differ. Negating (0,2) negates both parts, which
    // leaves a real part of negative zero, printed as -0.
    const Case cases[] = {
        {"(1,2) + (3,4)", f.Op(PT_PLUS, f.C(1, 2), f.C(3, 4)), "(4,6)"},
        {"(1,2) - (3,4)", f.Op(PT_MINUS, f.C(1, 2), f.C(3, 4)), "(-2,-2)"},
        {"(1,2) * (3,4)", f.Op(PT_TIMES, f.C(1, 2), f.C(3, 4)), "(-5,10)"},
        {"(-5,10) / (3,4)", f.Op(PT_DIVIDE, f.C(-5, 10), f.C(3, 4)), "(1,2)"},
        {"0 ^ 2", f.Op(PT_POWER, f.K(0), f.K(2)), "0"},
        {"(1,2) == (1,2)", f.Op(PT_EQUAL, f.C(1, 2), f.C(1, 2)), "1"},
        {"(1,2) == (1,3)", f.Op(PT_EQUAL, f.C(1, 2), f.C(1, 3)), "0"},
        {"(1,2) != (1,3)", f.Op(PT_NOT_EQU, f.C(1, 2), f.C(1, 3)), "1"},
        {"x * j", f.Op(PT_TIMES, f.x, j), "(* (0,1) v0)"},
        {"j * x", f.Op(PT_TIMES, j, f.x), "(* (0,1) v0)"},
        {"x + j", f.Op(PT_PLUS, f.x, j), "(+ (0,1) v0)"},
        {"x / j", f.Op(PT_DIVIDE, f.x, j), "(* (0,-1) v0)"},
        {"x ^ (2,1)", f.Op(PT_POWER, f.x, f.C(2, 1)), "(^ v0 (2,1))"},
        {"(1,1) * (3*x) keeps the complex factor apart",
         f.Op(PT_TIMES, f.Op(PT_TIMES, f.K(3), f.x), f.C(1, 1)), "(* (1,1) (* 3 v0))"},
        {"-((0,2) * x)", f.F(OP_UMINUS, f.Op(PT_TIMES, f.C(0, 2), f.x)), "(* (-0,-2) v0)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Shape<T>(c.got), c.shape) << c.what;
    // Non-integral and integral powers alike go through exp(e * log(b)).
    for (Node<T>* p : {f.Op(PT_POWER, j, f.K(2)), f.F(OP_EXP, f.C(0, 3.14159265358979323846L))}) {
        // log(j) is j*pi/2, so j ^ 2 becomes exp(j*pi), the same value as the second tree and
        // ideally -1. Rounding can leave a tiny imaginary part, so both parts are checked with a
        // tolerance. The kind is asserted first because value and imag are no result on an
        // unfolded node.
        ASSERT_EQ(p->kind, PT_CONSTANT);
        EXPECT_NEAR(static_cast<double>(p->value), -1, 1e-15);
        EXPECT_NEAR(static_cast<double>(p->imag), 0, 1e-15);
    }
}

// (0,1) has the real part of zero and (1,1) the real part of one. A rule that looked at value
// alone would drop the factor, summand or exponent, so the zero and one tests must include imag.
// The last check shows that a true zero, (0,0), is still accepted.
TYPED_TEST(NodeBuilders, ComplexFactorIsNeitherZeroNorOne) {
    using T = TypeParam;
    Fx<T> f;
    f.g.complexMode = 1;
    EXPECT_NE(f.Op(PT_TIMES, f.x, f.C(0, 1)), ZERO_NODE<T>);
    EXPECT_NE(f.Op(PT_TIMES, f.x, f.C(1, 1)), f.x);
    EXPECT_NE(f.Op(PT_PLUS, f.x, f.C(0, 1)), f.x);
    EXPECT_NE(f.Op(PT_POWER, f.x, f.C(1, 1)), f.x);
    EXPECT_EQ(f.Op(PT_PLUS, f.x, f.C(0, 0)), f.x);
}

TEST(NodeBuildersDouble, DivisionNeedsExactlyOne) {
    // Within 2e-16 of 1 counts as one for a product but not for a quotient,
    // whose reciprocal 1 + 2^-52 is no longer within that distance.
    SolverGlobals<B64> g;
    Node<B64>* x = MakeVariableNode<B64>(g, 0);
    // The neighbour below 1 in binary64 is 1 - 2^-53, about 1.1e-16 away and so inside the 2e-16
    // distance. The test is fixed to binary64 because these distances depend on its spacing.
    Node<B64>* nearOne = MakeConstantNode<B64>(g, std::nextafter(1.0, 0.0));
    EXPECT_EQ(MakeParseNode<B64>(g, PT_TIMES, x, nearOne), x);
    Node<B64>* q = MakeParseNode<B64>(g, PT_DIVIDE, x, nearOne);
    ASSERT_EQ(q->kind, PT_TIMES);
    // Exact comparison is right here, since the expected value comes from the same rounded
    // division. The reciprocal is on the left, where constant factors go.
    EXPECT_EQ(q->left->value, 1.0 / std::nextafter(1.0, 0.0));
    EXPECT_EQ(q->right, x);
}

TYPED_TEST(NodeBuilders, TreesEqual) {
    using T = TypeParam;
    Fx<T> f;
    // A second node for variable 0. Pairs that use x2 prove that equality follows the index and
    // not the node's address.
    Node<T>* x2 = MakeVariableNode<T>(f.g, 0);
    Node<T>* sx = f.F(OP_SIN, f.x);
    Node<T>* cx = f.F(OP_COS, f.x);
    Node<T>* state1 = f.Raw(PT_STATEFUNC, f.x, nullptr);
    Node<T>* state2 = f.Raw(PT_STATEFUNC, f.x, nullptr);
    // Both records are default-made and alike, and the two calls share kind and operand. They must
    // still compare unequal, because a record holds the history of its own call and merging two
    // calls would make them share it.
    StateRecord<T> record1;
    StateRecord<T> record2;
    state1->state = &record1;
    state2->state = &record2;
    // Builds a table call by hand: its arguments live in the args vector instead of the
    // left-to-sixth slots, first the input and then the pairs (0, 0) and (1, last). Two such nodes
    // differ at most in the final ordinate, so "tables apart" shows that the comparison reads the
    // vector to its end. function is not set, since these nodes are compared and not evaluated.
    auto table = [&](Node<T>* last) {
        Node<T>* t = f.Raw(PT_FUNCTION, nullptr, nullptr);
        const FunctionTableRow<T>& row = FunctionTable<T>()[FindFunctionRowIndex<T>(OP_TABLE)];
        t->opcode = row.opcode;
        t->nargs = row.nargs;
        t->name = row.name;
        t->args = {f.x, f.K(0), f.K(0), f.K(1), last};
        return t;
    };
    struct Case {
        const char* what;
        const Node<T>* a;
        const Node<T>* b;
        bool equal;
    };
    // Raw keeps the constructors from simplifying the operators first. +, * and == match with
    // their operands swapped; -, < and calls do not, so min(x,y) and min(y,x) count as different
    // although their values agree. Missing such a match merely costs a simplification, while a
    // wrong match could turn a difference into ZERO_NODE.
    const Case cases[] = {
        {"null, null", nullptr, nullptr, true},
        {"x, null", f.x, nullptr, false},
        {"variables of one index", f.x, x2, true},
        {"variables of two indices", f.x, f.y, false},
        {"x+y, y+x", f.Raw(PT_PLUS, f.x, f.y), f.Raw(PT_PLUS, f.y, x2), true},
        {"x*y, y*x", f.Raw(PT_TIMES, f.x, f.y), f.Raw(PT_TIMES, f.y, f.x), true},
        {"x==y, y==x", f.Raw(PT_EQUAL, f.x, f.y), f.Raw(PT_EQUAL, f.y, f.x), true},
        {"x-y, y-x", f.Raw(PT_MINUS, f.x, f.y), f.Raw(PT_MINUS, f.y, f.x), false},
        {"x<y, y<x", f.Raw(PT_LT, f.x, f.y), f.Raw(PT_LT, f.y, f.x), false},
        {"x/y, x/y", f.Raw(PT_DIVIDE, f.x, f.y), f.Raw(PT_DIVIDE, x2, f.y), true},
        {"x+y, x*y", f.Raw(PT_PLUS, f.x, f.y), f.Raw(PT_TIMES, f.x, f.y), false},
        {"sin x, sin x", sx, f.F(OP_SIN, x2), true},
        {"sin x, cos x", sx, cx, false},
        {"sin x, sin y", sx, f.F(OP_SIN, f.y), false},
        {"min(x,y), min(x,y)", MakeFunctionNode2<T>(f.g, OP_MIN, f.x, f.y),
         MakeFunctionNode2<T>(f.g, OP_MIN, x2, f.y), true},
        {"min(x,y), min(y,x)", MakeFunctionNode2<T>(f.g, OP_MIN, f.x, f.y),
         MakeFunctionNode2<T>(f.g, OP_MIN, f.y, f.x), false},
        {"limit args", MakeFunctionNode3<T>(f.g, OP_LIMIT, f.x, f.y, f.z),
         MakeFunctionNode3<T>(f.g, OP_LIMIT, x2, f.y, f.x), false},
        {"smallsig(), smallsig()", MakeFunctionNode0<T>(f.g, OP_SMALLSIG),
         MakeFunctionNode0<T>(f.g, OP_SMALLSIG), true},
        {"3, 3", f.K(3), f.K(3), true},
        {"3, 4", f.K(3), f.K(4), false},
        {"(1,2), (1,3)", f.C(1, 2), f.C(1, 3), false},
        {"tables alike", table(f.K(5)), table(f.K(5)), true},
        {"tables apart", table(f.K(5)), table(f.K(6)), false},
        {"state calls", state1, state2, false},
        {"one state call", state1, state1, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TreesEqual<T>(c.a, c.b), c.equal) << c.what;
}

TYPED_TEST(NodeBuilders, NodeFieldsEqual) {
    using T = TypeParam;
    Fx<T> f;
    Node<T>* a = f.Op(PT_TIMES, f.x, f.y);
    // A plain copy on the stack: the same fields and the same child pointers, but a different
    // address.
    Node<T> copy(*a);
    EXPECT_TRUE(NodeFieldsEqual<T>(a, &copy));
    // Table lookups write tableRegion as they run, and this comparison includes it, so a table
    // node can stop matching its copy after an evaluation.
    copy.tableRegion = 1;
    EXPECT_FALSE(NodeFieldsEqual<T>(a, &copy));
    Node<T> other(*a);
    other.right = MakeVariableNode<T>(f.g, 1); // equal tree, another child
    EXPECT_FALSE(NodeFieldsEqual<T>(a, &other));
    EXPECT_TRUE(TreesEqual<T>(a, &other));
}

TYPED_TEST(NodeBuilders, CommaLists) {
    using T = TypeParam;
    Fx<T> f;
    Node<T>* a = f.x;
    Node<T>* b = f.y;
    Node<T>* c = f.z;
    // The same three items nested both ways, ((a,b),c) and (a,(b,c)). Flattening goes left to
    // right at each level, so both give a, b, c.
    Node<T>* leftNested = f.Op(PT_COMMA, f.Op(PT_COMMA, a, b), c);
    Node<T>* rightNested = f.Op(PT_COMMA, a, f.Op(PT_COMMA, b, c));
    struct Case {
        const char* what;
        Node<T>* list;
        std::vector<Node<T>*> items;
    };
    // Null is an empty list, and a node that is not a comma counts as a list of one. The last case
    // joins both nestings, three items plus three, and repeated items are kept.
    const Case cases[] = {
        {"null", nullptr, {}},
        {"one item", a, {a}},
        {"pair", f.Op(PT_COMMA, a, b), {a, b}},
        {"left nested", leftNested, {a, b, c}},
        {"right nested", rightNested, {a, b, c}},
        {"nested both ways", f.Op(PT_COMMA, leftNested, rightNested), {a, b, c, a, b, c}},
    };
    for (const Case& k : cases) {
        // The count and the collected vector are tested against one expectation, so the two
        // functions cannot drift apart.
        EXPECT_EQ(CountListItems<T>(k.list), k.items.size()) << k.what;
        EXPECT_EQ(CollectListItems<T>(k.list), k.items) << k.what;
    }
}

} // namespace
