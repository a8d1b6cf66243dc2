// The circuit glue: matrix creation, vector sizing and the complex solve of one AC
// point with its reordering after a failed refactorisation.
#include "tests/support/matrix_fixture.h"
#include "tests/support/number_types.h"

#include "engine/analysis/ac_solve.h"
#include "engine/circuit/circuit.h"
#include "engine/circuit/circuit_matrix.h"
#include "engine/circuit/matrix_passes.h"
#include "engine/core/tarvex_error.h"

#include <algorithm>
#include <limits>

using namespace tarvex;
using namespace tarvex::test_support;

namespace {

// Gives each test a circuit with an empty matrix. The solver takes Load as a callback, and loads
// counts its calls: one load in a solve means a plain refactorisation or a first ordering, two
// mean a refactorisation that failed and was followed by a reordering.
template <class T> class SolverGlue : public ::testing::Test {
protected:
    void SetUp() override {
        circuit.owner = &GlobalsWithMethods<T>(2, 2);
        CreateCircuitMatrix(circuit);
    }
    void TearDown() override { spDestroy(circuit.matrix); }

    // Stamps a 2 x 2 complex matrix and right-hand side the way the AC load does.
    void Load(const double (&a)[2][2][2], const double (&b)[2]) {
        ++loads;
        std::fill(circuit.rhs.begin(), circuit.rhs.end(), 0);
        std::fill(circuit.CKTirhs.begin(), circuit.CKTirhs.end(), 0);
        // The stamps below add to the elements, so they must start from zero here. Otherwise a
        // second load would double the matrix and halve the solution.
        spPartitionElements(*circuit.owner, circuit.matrix);
        for (int i = 0; i < 2; ++i)
            for (int j = 0; j < 2; ++j) {
                // Matrix indices start at 1, those of a at 0. The cast reaches the imaginary part
                // beside the real one and works only while Real is the first member of
                // MatrixElement.
                auto* e = reinterpret_cast<MatrixElement<T>*>(spGetElement(*circuit.matrix, i + 1, j + 1));
                e->Real += a[i][j][0];
                e->Imag += a[i][j][1];
            }
        // The tests call Load once before NIreinit to create the elements, when the vectors may
        // still be unsized. Entries 1 and 2 need a length of 3, as entry 0 belongs to ground.
        if (circuit.rhs.size() > 2) {
            circuit.rhs[1] = b[0];
            circuit.rhs[2] = b[1];
        }
    }

    CKTcircuit<T> circuit;
    int loads = 0;
};
TYPED_TEST_SUITE(SolverGlue, test_support::NumberTypes);

} // namespace

TYPED_TEST(SolverGlue, NewMatrixAndSizedVectors) {
    auto& c = this->circuit;
    EXPECT_EQ(c.CKTniState, 4u);
    ASSERT_NE(c.matrix, nullptr);
    EXPECT_EQ(c.matrix->Complex, 1);
    EXPECT_EQ(c.matrix->PreviousMatrixWasComplex, 1);
    EXPECT_EQ(c.matrix->Size, 0);
    // Asking for element (7, 3) grows the empty matrix to size 7, so NIreinit gives each vector 7
    // + 1 = 8 entries.
    spGetElement(*c.matrix, 7, 3);
    NIreinit(c);
    // 17 is 16 + 1. The bit of 16 asks the next solve for a new ordering, and a successful solve
    // clears it.
    EXPECT_EQ(c.CKTniState, 17u);
    for (auto* v : {&c.rhs, &c.CKTrhsOld, &c.CKTirhs, &c.CKTirhsOld}) {
        ASSERT_EQ(v->size(), 8u);
        for (auto x : *v) EXPECT_EQ(x, 0);
    }
}

TYPED_TEST(SolverGlue, FirstPointReordersLaterPointsRefactor) {
    auto& c = this->circuit;
    const double a[2][2][2] = {{{2, 1}, {-1, 0}}, {{-1, 0}, {2, -1}}};
    const double b[2] = {1, 0};
    this->Load(a, b);
    NIreinit(c);
    auto load = [&] { this->Load(a, b); };
    ASSERT_EQ(NIacIterWithLoad(c, load), 0);
    EXPECT_EQ(c.CKTniState & 16u, 0u);
    // One load is the direct call above, the other the solve's own: with the reorder bit set it
    // orders at once.
    EXPECT_EQ(this->loads, 2);
    // Solution of [[2+j, -1], [-1, 2-j]] x = (1, 0): determinant 4, x = ((2-j)/4, 1/4).
    EXPECT_NEAR(static_cast<double>(c.CKTrhsOld[1]), 0.5, 1e-15);
    EXPECT_NEAR(static_cast<double>(c.CKTirhsOld[1]), -0.25, 1e-15);
    EXPECT_NEAR(static_cast<double>(c.CKTrhsOld[2]), 0.25, 1e-15);
    EXPECT_NEAR(static_cast<double>(c.CKTirhsOld[2]), 0.0, 1e-15);
    EXPECT_EQ(c.CKTrhsOld[0], 0);
    EXPECT_EQ(c.CKTirhsOld[0], 0);

    ASSERT_EQ(NIacIterWithLoad(c, load), 0);
    EXPECT_EQ(this->loads, 3); // one load, a refactorisation
    EXPECT_NEAR(static_cast<double>(c.CKTrhsOld[1]), 0.5, 1e-15);
}

TYPED_TEST(SolverGlue, ZeroPivotInARefactorisationLoadsAgainAndReorders) {
    auto& c = this->circuit;
    const double regular[2][2][2] = {{{2, 0}, {1, 0}}, {{1, 0}, {2, 0}}};
    // The zero diagonal defeats the pivot order found for the regular matrix, so the solve must
    // pivot off the diagonal. The rows then read x2 = 3 and x1 = -4, without rounding.
    const double swapped[2][2][2] = {{{0, 0}, {1, 0}}, {{1, 0}, {0, 0}}};
    const double b[2] = {3, -4};
    this->Load(regular, b);
    NIreinit(c);
    ASSERT_EQ(NIacIterWithLoad(c, [&] { this->Load(regular, b); }), 0);
    this->loads = 0;
    ASSERT_EQ(NIacIterWithLoad(c, [&] { this->Load(swapped, b); }), 0);
    EXPECT_EQ(this->loads, 2);
    EXPECT_EQ(c.CKTniState & 16u, 0u);
    EXPECT_EQ(c.CKTrhsOld[1], -4);
    EXPECT_EQ(c.CKTrhsOld[2], 3);
}

TYPED_TEST(SolverGlue, SingularOrderingIsReturned) {
    auto& c = this->circuit;
    // Row and column 2 are empty, so no ordering finds a second pivot. The reorder bit is still
    // set, so the 8 comes from the ordering itself.
    const double zero[2][2][2] = {{{1, 0}, {0, 0}}, {{0, 0}, {0, 0}}};
    const double b[2] = {1, 1};
    this->Load(zero, b);
    NIreinit(c);
    EXPECT_EQ(NIacIterWithLoad(c, [&] { this->Load(zero, b); }), 8);
}

TYPED_TEST(SolverGlue, TheAcLoadStartsFromAClearedMatrix) {
    // Without devices nothing is stamped: the value left in the element from
    // before is cleared, and the zero pivot is reported.
    auto& c = this->circuit;
    *spGetElement(*c.matrix, 1, 1) = 5;
    NIreinit(c);
    c.rhs[1] = 5;
    c.CKTirhs[1] = 7;
    EXPECT_EQ(NIacIter(c), 8);
    EXPECT_EQ(c.rhs[1], 0);
    EXPECT_EQ(c.CKTirhs[1], 0);
}

// A value that is not finite in either part of any entry ends the point, wherever
// it lies among the entries the check takes in pairs and the one left over.
TYPED_TEST(SolverGlue, ANonFiniteEntryAnywhereInTheSolutionIsRefused) {
    auto& c = this->circuit;
    // An odd count leaves one entry over after two pairs.
    constexpr int n = 5;
    for (int i = 1; i <= n; ++i) spGetElement(*c.matrix, i, i);
    NIreinit(c);
    const double bad[] = {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                          std::numeric_limits<double>::quiet_NaN()};
    auto load = [&](int at, bool imaginary, double value) {
        std::fill(c.rhs.begin(), c.rhs.end(), 0);
        std::fill(c.CKTirhs.begin(), c.CKTirhs.end(), 0);
        spPartitionElements(*c.owner, c.matrix);
        for (int i = 1; i <= n; ++i) {
            *spGetElement(*c.matrix, i, i) = 2;
            c.rhs[static_cast<std::size_t>(i)] = i;
        }
        // With at = 0 the right-hand side stays finite and entry i of the solution is i / 2. The
        // matrix is diagonal, so a bad value cannot spread to another entry and each position is
        // tested by itself.
        if (at > 0) (imaginary ? c.CKTirhs : c.rhs)[static_cast<std::size_t>(at)] = value;
    };
    ASSERT_EQ(NIacIterWithLoad(c, [&] { load(0, false, 0); }), 0);
    EXPECT_EQ(c.CKTrhsOld[n], 2.5);
    for (int at = 1; at <= n; ++at)
        for (bool imaginary : {false, true})
            for (double value : bad)
                EXPECT_THROW(NIacIterWithLoad(c, [&] { load(at, imaginary, value); }), TarvexError)
                    << at << " " << imaginary << " " << value;
}
