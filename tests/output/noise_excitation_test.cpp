// The adjoint unit excitation of the noise analysis on a small complex system.
#include "engine/circuit/circuit.h"
#include "engine/output/engine_small_routines.h"
#include "tests/support/matrix_fixture.h"

#include <gtest/gtest.h>

namespace tarvex {
namespace {

using test_support::Entry;
using test_support::TestMatrix;

template <class T> struct NoiseExcitation : ::testing::Test {};
using Types = ::testing::Types<solver_traits::Binary64T, solver_traits::Binary80T>;
TYPED_TEST_SUITE(NoiseExcitation, Types);

TYPED_TEST(NoiseExcitation, SolvesTheTransposedSystem) {
    using T = TypeParam;
    test_support::GlobalsWithMethods<T>(0, 0);
    // A = [[2, 1], [0, 4]]: A^T x = e1 gives x = (0.5, -0.125).
    TestMatrix<T> m({{1, 1, 2.0}, {1, 2, 1.0}, {2, 2, 4.0}}, 1);
    ASSERT_EQ(spOrderAndFactor<T>(m.frame(), nullptr, 1, 0.0, 0.0), 0);
    CKTcircuit<T> ckt;
    ckt.matrix = m.frame();
    ckt.rhs.assign(3, 7);
    ckt.CKTirhs.assign(3, 7);

    NoiseUnitExcitationSolve(&ckt, 1, 0);
    EXPECT_NEAR(static_cast<double>(ckt.rhs[1]), 0.5, 1e-15);
    EXPECT_NEAR(static_cast<double>(ckt.rhs[2]), -0.125, 1e-15);
    EXPECT_EQ(ckt.rhs[0], 0);
    EXPECT_EQ(ckt.CKTirhs[0], 0);
    EXPECT_EQ(ckt.CKTirhs[1], 0);
    EXPECT_EQ(ckt.CKTirhs[2], 0);

    // With p = n the second store wins: -1 at that entry.
    NoiseUnitExcitationSolve(&ckt, 1, 1);
    EXPECT_NEAR(static_cast<double>(ckt.rhs[1]), -0.5, 1e-15);
    EXPECT_NEAR(static_cast<double>(ckt.rhs[2]), 0.125, 1e-15);
    ckt.matrix = nullptr;
}

} // namespace
} // namespace tarvex
