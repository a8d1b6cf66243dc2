// Parse-tree services: constant tests, shared constants, kind names, the
// differential-voltage test and node copies.
#include "engine/expr/expression_terms.h"
#include "engine/expr/parse_tree.h"
#include "engine/netlist/solver_globals.h"

#include <gtest/gtest.h>

using namespace tarvex;
using B64 = solver_traits::Binary64T;
using B80 = solver_traits::Binary80T;

TEST(ParseTree, ConstantOneAndMinusOne) {
    SolverGlobals<B64> g;
    // The sum is formed in double before the call. Neighbouring doubles just above 1 lie about
    // 2.2e-16 apart, so 1 + 1e-17 is exactly 1, while 1 + 1e-15 stays distinct and must be
    // rejected.
    INPparseNode<B64>* nearOne = MakeComplexConstantNode<B64>(g, 1 + 1e-17, 0);
    INPparseNode<B64>* farOne = MakeComplexConstantNode<B64>(g, 1 + 1e-15, 0);
    INPparseNode<B64>* complexOne = MakeComplexConstantNode<B64>(g, 1, 0.5);
    // Holds the value 1 but is not a PT_CONSTANT, so the check has to look at the kind as well as
    // the value.
    INPparseNode<B64> variable;
    variable.kind = PT_VARIABLE;
    variable.value = 1;
    EXPECT_TRUE(IsConstantOne(g, nearOne));
    EXPECT_FALSE(IsConstantOne(g, farOne));
    EXPECT_FALSE(IsConstantOne(g, &variable));
    EXPECT_FALSE(IsConstantOne<B64>(g, nullptr));
    // The imaginary part 0.5 counts only once complexMode is set, so the same node gives two
    // answers depending on the solver state passed in.
    EXPECT_TRUE(IsConstantOne(g, complexOne));
    g.complexMode = 1;
    EXPECT_FALSE(IsConstantOne(g, complexOne));
    EXPECT_TRUE(IsConstantMinusOne(g, MINUS_ONE_NODE<B64>));
    EXPECT_FALSE(IsConstantMinusOne(g, ONE_NODE<B64>));
    // The tracked nodes belong to the solver state.
    EXPECT_EQ(g.objectRegistry.objects.size(), 3u);
}

TEST(ParseTree, ConstantOneInExtendedPrecision) {
    SolverGlobals<B80> g;
    // Where long double has a 64-bit significand, 1 + 1e-17 differs from 1, so this match cannot
    // come from rounding in the sum as it does for Binary64.
    EXPECT_TRUE(IsConstantOne(g, MakeComplexConstantNode<B80>(g, 1.0L + 1e-17L, 0)));
    EXPECT_FALSE(IsConstantOne(g, MakeComplexConstantNode<B80>(g, 1.0L + 1e-15L, 0)));
}

TEST(ParseTree, SharedConstants) {
    EXPECT_EQ(ZERO_NODE<B64>->kind, PT_CONSTANT);
    EXPECT_EQ(ZERO_NODE<B64>->value, 0.0);
    EXPECT_EQ(TWO_NODE<B80>->value, 2.0L);
    EXPECT_EQ(TWO_PI_NODE<B64>->value, 6.283185307179586);
    // The extended constant is the double literal widened, so a longer literal for 2 pi would
    // break this equality.
    EXPECT_EQ(TWO_PI_NODE<B80>->value, static_cast<long double>(6.283185307179586));
    EXPECT_NE(static_cast<void*>(ONE_NODE<B64>), static_cast<void*>(ONE_NODE<B80>));
}

TEST(ParseTree, KindNames) {
    EXPECT_STREQ(PTkindName(0), L"PT_PLACEHOLDER");
    EXPECT_STREQ(PTkindName(14), L"PT_POWER");
    // Kind 16 has an empty name, which is different from the fallback text given for 18 and for
    // values out of range.
    EXPECT_STREQ(PTkindName(16), L"");
    EXPECT_STREQ(PTkindName(18), L"PT_UNKNOWN");
    EXPECT_STREQ(PTkindName(23), L"PT_QUESTION");
    EXPECT_STREQ(PTkindName(24), L"PT_UNKNOWN");
    EXPECT_STREQ(PTkindName(100), L"PT_UNKNOWN");
    EXPECT_STREQ(PTkindName(-1), L"PT_UNKNOWN");
}

TEST(ParseTree, DifferentialVoltageText) {
    EXPECT_TRUE(IsDifferentialVoltageText(L"V(a,b)"));
    EXPECT_TRUE(IsDifferentialVoltageText(L"V(x(1),b)"));
    EXPECT_FALSE(IsDifferentialVoltageText(L"V(a)"));
    EXPECT_FALSE(IsDifferentialVoltageText(L"v(a,b)"));
    // The parenthesis opened after V closes before the text ends, so a leading V( and a final )
    // are not enough.
    EXPECT_FALSE(IsDifferentialVoltageText(L"V(a,b)+V(x)"));
    EXPECT_FALSE(IsDifferentialVoltageText(L"V(,)"));
    // The final parenthesis closes only the inner one, which leaves the outer one open.
    EXPECT_FALSE(IsDifferentialVoltageText(L"V(a,(b)"));
    EXPECT_FALSE(IsDifferentialVoltageText(nullptr));
}

TEST(ParseTree, CopySharesChildrenAndOwnsArgs) {
    INPparseNode<B64> child;
    INPparseNode<B64> node;
    node.kind = PT_FUNCTION;
    // The child is a stack object referenced by several nodes, so a node must not delete its
    // children.
    node.left = &child;
    node.args = {&child, &child};
    INPparseNode<B64> copy(node);
    EXPECT_EQ(copy.left, &child);
    EXPECT_EQ(copy.args, node.args);
    EXPECT_NE(copy.args.data(), node.args.data());
    copy.args.push_back(nullptr);
    EXPECT_EQ(node.args.size(), 2u);
    INPparseNode<B64> assigned;
    assigned = node;
    EXPECT_EQ(assigned.args, node.args);
    // Self-assignment must keep both entries; clearing the target before copying would lose them.
    assigned = assigned;
    EXPECT_EQ(assigned.args.size(), 2u);
}

TEST(ParseTree, CompiledExpressionIsOwnedThroughAParameterValue) {
    auto* e = new CompiledExpression<B64>();
    e->varKinds = {VAR_NODE, VAR_NAME};
    e->vars.emplace_back(std::in_place_index<kValueNode>, 3u);
    e->vars.emplace_back(std::in_place_index<kValueText>, L"time");
    auto st = std::make_unique<StateRecord<B64>>();
    st->opcode = 53;
    st->history = std::make_unique<DelayBuffer<B64>>();
    EXPECT_EQ(st->history->capacity, 256u);
    EXPECT_EQ(st->history->samples.size(), 256u);
    e->stateRecords.push_back(std::move(st));
    EXPECT_EQ(&ExprTermKinds(*e), &e->varKinds);
    EXPECT_EQ(AsText(ExprTermValues(*e)[1]), L"time");
    // Ownership passes from the raw pointer to the variant here. The pointer stays usable for the
    // next check and dangles once the variant is reassigned.
    ParamVariant<B64> value(std::in_place_index<kValueExpression>, ExprOwner<B64>(e));
    EXPECT_EQ(AsExpression(value).get(), e);
    value = ParamVariant<B64>{}; // releases the expression with its records
    EXPECT_FALSE(HasValue(value));
}
