// MNA preordering (twin column swaps) and row-and-column deletion.
#include "tests/support/matrix_fixture.h"
#include "tests/support/number_types.h"

using namespace tarvex;
using namespace tarvex::test_support;

namespace {

template <class T> using SparsePreorder = test_support::EachNumberType<T>;
TYPED_TEST_SUITE(SparsePreorder, test_support::NumberTypes);

} // namespace

TYPED_TEST(SparsePreorder, VoltageSourceAcrossAResistorSwapsItsColumns) {
    using T = TypeParam;
    // G at (1,1), the source's branch equation 2 couples to node 1 with +-1.
    TestMatrix<T> m({{1, 1, 1e-3}, {1, 2, 1.0}, {2, 1, 1.0}});
    ASSERT_EQ(m->Diag[2], nullptr);
    spMNA_Preorder(m.frame());
    EXPECT_EQ(m->Reordered, 1);
    EXPECT_EQ(m->NumberOfInterchangesIsOdd, 1);
    ASSERT_NE(m->Diag[1], nullptr);
    ASSERT_NE(m->Diag[2], nullptr);
    EXPECT_EQ(m->Diag[1]->Real, 1);
    EXPECT_EQ(m->Diag[2]->Real, 1);
    EXPECT_EQ(m->IntToExtColMap[1], 2);
    EXPECT_EQ(m->IntToExtColMap[2], 1);
    EXPECT_EQ(m->ExtToIntColMap[1], 2);

    // V = 2 across 1 kOhm: node voltage 2, branch current -2 mA.
    SolverGlobals<T>& g = GlobalsWithMethods<T>(2, 2);
    auto x = FactorTwiceAndSolve(g, m, {0.0, 0.0, 2.0});
    EXPECT_NEAR(static_cast<double>(x[1]), 2.0, 1e-15);
    EXPECT_NEAR(static_cast<double>(x[2]), -2e-3, 1e-18);
}

TYPED_TEST(SparsePreorder, OnlyExactUnitEntriesAreTwins) {
    using T = TypeParam;
    for (double v : {0.999, -2.0}) {
        TestMatrix<T> m({{1, 1, 1e-3}, {1, 2, v}, {2, 1, v}});
        spMNA_Preorder(m.frame());
        EXPECT_EQ(m->Diag[2], nullptr) << v;
        EXPECT_EQ(m->NumberOfInterchangesIsOdd, 0);
    }
    TestMatrix<T> m({{1, 1, 1e-3}, {1, 2, -1.0}, {2, 1, 1.0}});
    spMNA_Preorder(m.frame());
    EXPECT_NE(m->Diag[2], nullptr);
}

TYPED_TEST(SparsePreorder, TwoPairsWaitForTheSecondKindOfPass) {
    using T = TypeParam;
    // A floating 1 V source (branch 3) between nodes 1 and 2, each with 1 S to ground:
    // column 3 has two twin pairs and is the only zero diagonal.
    TestMatrix<T> m({{1, 1, 1.0}, {2, 2, 1.0}, {1, 3, 1.0}, {3, 1, 1.0}, {2, 3, -1.0}, {3, 2, -1.0}});
    MatrixElement<T>* t1 = nullptr;
    MatrixElement<T>* t2 = nullptr;
    ASSERT_EQ(m->ExtToIntColMap[3], 3);
    EXPECT_EQ(CountSymmetricTwins(*m, 3, &t1, &t2), 2);
    spMNA_Preorder(m.frame());
    EXPECT_EQ(m->NumberOfInterchangesIsOdd, 1);
    ASSERT_NE(m->Diag[3], nullptr);
    EXPECT_EQ(m->Diag[3]->Real, 1); // the first pair found: rows 1 and 3
    EXPECT_EQ(m->IntToExtColMap[3], 1);
    EXPECT_EQ(m->IntToExtColMap[1], 3);

    SolverGlobals<T>& g = GlobalsWithMethods<T>(1, 1);
    auto x = FactorTwiceAndSolve(g, m, {0.0, 0.0, 0.0, 1.0});
    EXPECT_NEAR(static_cast<double>(x[1]), 0.5, 1e-15);
    EXPECT_NEAR(static_cast<double>(x[2]), -0.5, 1e-15);
    EXPECT_NEAR(static_cast<double>(x[3]), -0.5, 1e-15);
}

TYPED_TEST(SparsePreorder, LinkedRowsMakePreorderingANoOp) {
    using T = TypeParam;
    TestMatrix<T> m({{1, 1, 1e-3}, {1, 2, 1.0}, {2, 1, 1.0}});
    spcLinkRows(*m);
    spMNA_Preorder(m.frame());
    EXPECT_EQ(m->Reordered, 0);
    EXPECT_EQ(m->Diag[2], nullptr);
}

TYPED_TEST(SparsePreorder, DeletedRowAndColumnLeaveTheRestSolvable) {
    using T = TypeParam;
    SolverGlobals<T>& g = GlobalsWithMethods<T>(0, 0);
    // Node 2 is merged away: its row and column go.
    TestMatrix<T> m({{1, 1, 2.0}, {1, 2, -1.0}, {2, 1, -1.0}, {2, 2, 2.0}, {2, 3, -1.0}, {3, 2, -1.0}, {3, 3, 4.0}});
    spDeleteRowAndCol(*m, 2, 2);
    EXPECT_EQ(m->Size, 2);
    EXPECT_EQ(m->CurrentSize, 2);
    EXPECT_EQ(m->ExtToIntRowMap[2], -1);
    EXPECT_EQ(m->NeedsOrdering, 1);
    std::vector<typename T::Real> x{0, 4, 99, 8};
    ASSERT_EQ(spFactor(g, m.frame()), 0);
    spSolve(g, m.frame(), x.data());
    EXPECT_EQ(x[1], 2);
    EXPECT_EQ(x[2], 99);
    EXPECT_EQ(x[3], 2);

    // Asking for the deleted number again gives it a new internal number.
    spGetElement(*m, 2, 2);
    EXPECT_EQ(m->ExtToIntRowMap[2], 3);
    EXPECT_EQ(m->Size, 3);
}
