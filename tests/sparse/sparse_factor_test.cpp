// Ordering, factorisation and substitution of small hand systems by every method of
// the Matrix Compiler, in both number types, and the singular-matrix reports.
#include "tests/support/matrix_fixture.h"
#include "tests/support/number_types.h"

#include "engine/core/tarvex_error.h"
#include "engine/sparse/complex_pairs.h"
#include "engine/sparse/sparse_internal.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <tuple>
#include <utility>
#include <vector>

using namespace tarvex;
using namespace tarvex::test_support;

namespace {

template <class T> using SparseFactor = test_support::EachNumberType<T>;
TYPED_TEST_SUITE(SparseFactor, test_support::NumberTypes);

// Every factor method (0..3) with every solve method (0..2).
std::vector<std::pair<int, int>> AllMethods() {
    std::vector<std::pair<int, int>> methods;
    for (int f = 0; f <= 3; ++f)
        for (int s = 0; s <= 2; ++s) methods.emplace_back(f, s);
    return methods;
}

// Generated code exists exactly when its method asks for it (the region is reachable here).
template <class T> void ExpectCodeFor(const SolverGlobals<T>& g, int factorMethod, int solveMethod) {
    EXPECT_EQ(g.FactorCode.Address != nullptr, factorMethod >= 2) << "factor method " << factorMethod;
    EXPECT_EQ(g.SolveCode.Address != nullptr, solveMethod == 2) << "solve method " << solveMethod;
}

} // namespace

TYPED_TEST(SparseFactor, AntiDiagonalSystemSwapsTheRightHandSide) {
    using T = TypeParam;
    for (auto [f, s] : AllMethods()) {
        SCOPED_TRACE(testing::Message() << "methods " << f << "/" << s);
        SolverGlobals<T>& g = GlobalsWithMethods<T>(f, s);
        TestMatrix<T> m({{1, 2, 1.0}, {2, 1, 1.0}});
        auto x = FactorTwiceAndSolve(g, m, {0.0, 3.5, -7.25});
        EXPECT_EQ(x[1], -7.25);
        EXPECT_EQ(x[2], 3.5);
        EXPECT_EQ(x[0], 0);
        EXPECT_EQ(m->NumberOfInterchangesIsOdd, 1);
        ExpectCodeFor(g, f, s);
    }
}

TYPED_TEST(SparseFactor, FullThreeByThreeSystem) {
    using T = TypeParam;
    // A x = b with x = (1, -2, 3).
    const double a[3][3] = {{4, 1, 2}, {1, 5, 3}, {2, 3, 6}};
    const double x0[3] = {1, -2, 3};
    std::vector<Entry> entries;
    std::vector<double> b(4, 0.0);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            entries.push_back({i + 1, j + 1, a[i][j]});
            b[i + 1] += a[i][j] * x0[j];
        }
    for (auto [f, s] : AllMethods()) {
        SCOPED_TRACE(testing::Message() << "methods " << f << "/" << s);
        SolverGlobals<T>& g = GlobalsWithMethods<T>(f, s);
        TestMatrix<T> m(entries);
        auto x = FactorTwiceAndSolve(g, m, b);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(static_cast<double>(x[i + 1]), x0[i], 1e-14);
        ExpectCodeFor(g, f, s);
    }
}

TYPED_TEST(SparseFactor, EmptyFrameFactorsAtOnce) {
    using T = TypeParam;
    SolverGlobals<T>& g = GlobalsWithMethods<T>(2, 2);
    OwnedMatrix<T> m(spCreate(g, 0, 0));
    EXPECT_EQ(spOrderAndFactor<T>(m.get(), nullptr, 1, 0.0, 0.0), 0);
    EXPECT_EQ(m->Factored, 1);
    typename T::Real v[1] = {5};
    spSolve(g, m.get(), v);
    EXPECT_EQ(v[0], 5);
    m.reset();
}

TYPED_TEST(SparseFactor, ZeroColumnIsSingularAtItsExternalColumn) {
    using T = TypeParam;
    for (auto [f, s] : AllMethods()) {
        SCOPED_TRACE(testing::Message() << "methods " << f << "/" << s);
        SolverGlobals<T>& g = GlobalsWithMethods<T>(f, s);
        // External column 5 has entries, all of them zero.
        TestMatrix<T> m({{2, 2, 1.0}, {2, 5, 0.0}, {5, 5, 0.0}, {3, 3, 2.0}, {3, 2, 1.0}});
        EXPECT_EQ(spFactor(g, m.frame()), 8);
        EXPECT_EQ(m->Error, 8);
        std::int32_t row, col;
        spSingularLocation(*m, &row, &col);
        EXPECT_EQ(col, 5);
        EXPECT_EQ(row, 5);
    }
}

TYPED_TEST(SparseFactor, ZeroPivotInARefactorisationIsReportedByEveryMethod) {
    using T = TypeParam;
    for (int f = 0; f <= 3; ++f) {
        SCOPED_TRACE(testing::Message() << "factor method " << f);
        SolverGlobals<T>& g = GlobalsWithMethods<T>(f, 0);
        TestMatrix<T> m({{1, 1, 1.0}, {1, 2, 1.0}, {2, 1, 1.0}, {2, 2, 2.0}});
        ASSERT_EQ(spFactor(g, m.frame()), 0);
        m.SetValue(3, 1.0); // step 2's pivot becomes 1 - 1 = 0
        m.Stamp();
        EXPECT_EQ(spFactor(g, m.frame()), 8);
        EXPECT_EQ(m->Error, 8);
        EXPECT_EQ(m->Factored, 0);
        if (f >= 2) {
            // Generated code reports the failure only as a whole.
            ASSERT_NE(g.FactorCode.Address, nullptr);
            EXPECT_EQ(m->SingularRow, 0);
        } else {
            EXPECT_EQ(m->SingularRow, 2);
            EXPECT_EQ(m->SingularCol, 2);
        }
        // A zero first pivot is caught before any method runs.
        m.SetValue(0, 0.0);
        m.Stamp();
        EXPECT_EQ(spFactor(g, m.frame()), 8);
        EXPECT_EQ(m->SingularRow, 1);
        EXPECT_EQ(m->SingularCol, 1);
    }
}

TYPED_TEST(SparseFactor, ThresholdArgumentsOutsideTheirRangeKeepTheFramesValues) {
    using T = TypeParam;
    using Real = typename T::Real;
    TestMatrix<T> m({{1, 1, 2.0}, {2, 2, 3.0}});
    const std::tuple<double, double, double, double> cases[] = {
        {0.0, -1.0, 0.001, 0.0}, {-0.5, 0.0, 0.001, 0.0}, {2.0, 1e-9, 0.001, 1e-9},
        {0.25, -1.0, 0.25, 1e-9}, {1.0, 0.0, 1.0, 0.0},
    };
    for (auto [rel, abs, expectRel, expectAbs] : cases) {
        m.Stamp();
        ASSERT_EQ(spOrderAndFactor<T>(m.frame(), nullptr, 1, rel, abs), 0);
        EXPECT_EQ(m->RelThreshold, static_cast<Real>(expectRel)) << rel;
        EXPECT_EQ(m->AbsThreshold, static_cast<Real>(expectAbs)) << abs;
    }
}

TYPED_TEST(SparseFactor, OrderingAnInvalidFrameIsAnInternalError) {
    using T = TypeParam;
    TestMatrix<T> m({{1, 1, 2.0}});
    ASSERT_EQ(spOrderAndFactor<T>(m.frame(), nullptr, 1, 0.0, 0.0), 0);
    try {
        spOrderAndFactor<T>(m.frame(), nullptr, 1, 0.0, 0.0); // already factored
        ADD_FAILURE() << "nothing was thrown";
    } catch (const TarvexError& e) {
        EXPECT_NE(e.message().find(L"--- Internal Error 146 ---"), std::wstring::npos);
    }
    EXPECT_THROW(spOrderAndFactor<T>(nullptr, nullptr, 1, 0.0, 0.0), TarvexError);
    EXPECT_THROW(spMNA_Preorder<T>(m.frame()), TarvexError);
}

TYPED_TEST(SparseFactor, AFailingOldPivotReordersFromItsStepOnly) {
    using T = TypeParam;
    TestMatrix<T> m({{1, 1, 2.0}, {2, 2, 1.0}, {2, 3, 1.0}, {3, 2, 1.0}, {3, 3, 3.0}});
    ASSERT_EQ(spOrderAndFactor<T>(m.frame(), nullptr, 1, 0.0, 0.0), 0);
    for (std::int32_t i = 1; i <= 3; ++i) ASSERT_EQ(m->IntToExtRowMap[i], i);

    m.SetValue(1, 1e-6); // (2,2) is now too small against the 1 below it
    m.Stamp();
    ASSERT_EQ(spOrderAndFactor<T>(m.frame(), nullptr, 1, 0.0, 0.0), 0);
    EXPECT_EQ(m->IntToExtRowMap[1], 1);
    EXPECT_EQ(m->IntToExtColMap[1], 1);
    EXPECT_FALSE(m->IntToExtRowMap[2] == 2 && m->IntToExtColMap[2] == 2);

    // x = (1, 1, 1): b = (2, 1 + 1e-6, 4).
    SolverGlobals<T>& g = GlobalsWithMethods<T>(0, 0);
    std::vector<typename T::Real> x{0, 2, static_cast<typename T::Real>(1.0 + 1e-6), 4};
    spSolve(g, m.frame(), x.data());
    for (std::int32_t i = 1; i <= 3; ++i) EXPECT_NEAR(static_cast<double>(x[i]), 1.0, 1e-12);
}

TYPED_TEST(SparseFactor, MarkowitzProductsAreClampedNotOverflowed) {
    using T = TypeParam;
    EXPECT_EQ(MarkowitzProduct(32768, 65538), 2147483647);
    EXPECT_EQ(MarkowitzProduct(46341, 46341), 2147483647);
    EXPECT_EQ(MarkowitzProduct(32767, 65537), 2147450879);
    EXPECT_EQ(MarkowitzProduct(3, 0), 0);

    TestMatrix<T> m({{1, 1, 1.0}, {2, 2, 1.0}});
    spcLinkRows(*m);
    CreateInternalVectors(*m);
    m->MarkowitzRow[1] = 32768;
    m->MarkowitzCol[1] = 65538;
    m->MarkowitzRow[2] = 0;
    m->MarkowitzCol[2] = 70000;
    MarkowitzProducts(*m, 1);
    EXPECT_EQ(m->MarkowitzProd[1], 2147483647);
    EXPECT_EQ(m->MarkowitzProd[2], 0);
    EXPECT_EQ(m->Singletons, 1);
}

TYPED_TEST(SparseFactor, ComplexSystemFactorsAndSolvesByTheListAndDirectly) {
    using T = TypeParam;
    using Real = typename T::Real;
    // (1 + j) x1 + 2 x2 = b1, j x1 + (3 - j) x2 = b2 with x = (1 - 2j, 0.5 + j).
    const Real xr[2] = {1, 0.5}, xi[2] = {-2, 1};
    std::vector<Entry> entries{{1, 1, 1.0, 1.0}, {1, 2, 2.0, 0.0}, {2, 1, 0.0, 1.0}, {2, 2, 3.0, -1.0}};
    auto product = [&](int row, int k) { // real (k 0) or imaginary (k 1) part of (A x)[row]
        Real re = 0, im = 0;
        for (const Entry& e : entries) {
            if (e.row != row) continue;
            Real ar = e.value, ai = e.imag, vr = xr[e.col - 1], vi = xi[e.col - 1];
            re += ar * vr - ai * vi;
            im += ar * vi + ai * vr;
        }
        return k == 0 ? re : im;
    };
    for (int f : {0, 1, 2}) {
        SCOPED_TRACE(f);
        SolverGlobals<T>& g = GlobalsWithMethods<T>(f, 2);
        TestMatrix<T> m(entries, 1);
        ASSERT_EQ(spFactor(g, m.frame()), 0);
        m.Stamp();
        ASSERT_EQ(spFactor(g, m.frame()), 0); // refactorisation, by the list when it exists
        std::vector<Real> re{0, product(1, 0), product(2, 0)}, im{0, product(1, 1), product(2, 1)};
        spSolveComplex(m.frame(), re.data(), im.data());
        for (int i = 0; i < 2; ++i) {
            EXPECT_NEAR(static_cast<double>(re[i + 1]), static_cast<double>(xr[i]), 1e-14);
            EXPECT_NEAR(static_cast<double>(im[i + 1]), static_cast<double>(xi[i]), 1e-14);
        }
    }
}

// The back substitution gives, to the bit, the scalar row sums in the order of the
// row lists: x_i minus (u_r v_r - u_i v_i) and (u_r v_i + u_i v_r) per element,
// whether the next entry is taken from the row just solved or from memory. Fractions
// that round, and a signed zero, so that a changed operation would show.
TYPED_TEST(SparseFactor, ComplexBackSubstitutionGivesTheScalarRowSumsBits) {
    using T = TypeParam;
    using Real = typename T::Real;
    const std::vector<Entry> entries{
        {1, 1, 3.0, 1.0 / 3},  {1, 2, 0.1, -0.7},      {1, 4, -1.0 / 7, 0.3}, {2, 1, 0.2, 0.9},
        {2, 2, 2.5, -1.0 / 9}, {2, 3, 1.0 / 3, 0.125}, {3, 2, -0.6, 0.4},     {3, 3, 4.0, 0.7},
        {3, 4, 0.35, -1.0 / 11}, {4, 1, 0.45, 0.0},    {4, 3, -0.3, 0.2},     {4, 4, 5.0, -0.9}};
    TestMatrix<T> m(entries, 1);
    SolverGlobals<T>& g = GlobalsWithMethods<T>(1, 1);
    ASSERT_EQ(spFactor(g, m.frame()), 0);
    m.Stamp();
    const std::vector<Real> re0{0, 1.0 / 3, -0.0, 2.0 / 7, 0.6}, im0{0, -0.0, 0.1, -5.0 / 3, 0.0};
    std::vector<Real> re = re0, im = im0;
    ASSERT_EQ(spFactorForwardComplex(g, m.frame(), re.data(), im.data()), 0);
    std::vector<std::array<Real, 2>> x = m->ComplexIntermediate;
    std::vector<Real> expectedRe(re.size()), expectedIm(im.size());
    for (std::int32_t i = m->Size; i >= 1; --i) {
        Real tr = x[i][0], ti = x[i][1];
        for (const MatrixElement<T>* e = m->Diag[i]->NextInRow; e; e = e->NextInRow) {
            const Real vr = x[e->Col][0], vi = x[e->Col][1];
            tr -= e->Real * vr - e->Imag * vi;
            ti -= e->Real * vi + e->Imag * vr;
        }
        x[i] = {tr, ti};
        expectedRe[m->IntToExtColMap[i]] = tr;
        expectedIm[m->IntToExtColMap[i]] = ti;
    }
    spSolveComplexBackward(m.frame(), re.data(), im.data());
    for (std::size_t i = 1; i < re.size(); ++i) {
        EXPECT_EQ(std::signbit(re[i]), std::signbit(expectedRe[i])) << i;
        EXPECT_EQ(re[i], expectedRe[i]) << i;
        EXPECT_EQ(std::signbit(im[i]), std::signbit(expectedIm[i])) << i;
        EXPECT_EQ(im[i], expectedIm[i]) << i;
    }
}

TYPED_TEST(SparseFactor, TransposedSolveEqualsTheSolveOfTheTranspose) {
    using T = TypeParam;
    using Real = typename T::Real;
    std::vector<Entry> a{{1, 1, 2.0, 1.0}, {1, 3, -1.0, 0.5}, {2, 2, 3.0, 0.0}, {2, 1, 0.5, -1.0},
                         {3, 2, 1.0, 1.0}, {3, 3, 4.0, -2.0}, {1, 2, 0.25, 0.0}};
    std::vector<Entry> at;
    for (const Entry& e : a) at.push_back({e.col, e.row, e.value, e.imag});
    GlobalsWithMethods<T>(0, 0);
    TestMatrix<T> m(a, 1), mt(at, 1);
    ASSERT_EQ(spOrderAndFactor<T>(m.frame(), nullptr, 1, 0.0, 0.0), 0);
    ASSERT_EQ(spOrderAndFactor<T>(mt.frame(), nullptr, 1, 0.0, 0.0), 0);
    std::vector<Real> re1{0, 1, -2, 0.5}, im1{0, 0.25, 3, -1};
    std::vector<Real> re2 = re1, im2 = im1;
    spSolveTransposed(m.frame(), re1.data(), im1.data());
    spSolveComplex(mt.frame(), re2.data(), im2.data());
    for (int i = 1; i <= 3; ++i) {
        EXPECT_NEAR(static_cast<double>(re1[i]), static_cast<double>(re2[i]), 1e-14);
        EXPECT_NEAR(static_cast<double>(im1[i]), static_cast<double>(im2[i]), 1e-14);
    }
}

TYPED_TEST(SparseFactor, IdentityLeavesTheRightHandSideAlone) {
    using T = TypeParam;
    for (int s = 0; s <= 2; ++s) {
        SolverGlobals<T>& g = GlobalsWithMethods<T>(2, s);
        TestMatrix<T> m({{1, 1, 1.0}, {3, 3, 1.0}, {4, 4, 1.0}});
        auto x = FactorTwiceAndSolve(g, m, {9.0, 1.5, 7.0, -2.0, 0.0});
        EXPECT_EQ(x[0], 9);  // ground slot untouched
        EXPECT_EQ(x[2], 7);  // no row or column: untouched
        EXPECT_EQ(x[1], 1.5);
        EXPECT_EQ(x[3], -2);
        EXPECT_EQ(x[4], 0);
    }
}

namespace {

// Five nodes, complex values, an unsymmetric pattern.
std::vector<Entry> FiveNodeEntries() {
    return {{1, 1, 2.0, 0.5},  {1, 2, 1.0, 0.0},   {1, 4, -0.5, 0.25}, {2, 1, 1.0, 0.0},  {2, 2, 3.0, -1.0},
            {2, 3, 1.0, 0.5},  {3, 2, 1.0, 0.0},   {3, 3, 4.0, 2.0},   {3, 5, 0.75, 0.0}, {4, 1, 0.5, -0.25},
            {4, 4, 5.0, 0.0},  {4, 5, 1.0, 1.0},   {5, 3, 0.25, 0.0},  {5, 4, 1.0, -1.0}, {5, 5, 6.0, 0.5}};
}

// Full 3 x 3; restamped with entry 4 (row 2, column 2) at 2, row 2 is twice row 1
// and, whatever the order, one row becomes exactly zero after the first eliminations.
std::vector<Entry> SingularPartWayEntries() {
    return {{1, 1, 2.0}, {1, 2, 1.0}, {1, 3, 1.0}, {2, 1, 4.0}, {2, 2, 5.0},
            {2, 3, 2.0}, {3, 1, 1.0}, {3, 2, 1.0}, {3, 3, 4.0}};
}

} // namespace

// The refactorisation that carries the forward substitution along gives the bits of a
// refactorisation followed by the whole solve: by the list and directly, with zero
// entries that the forward pass skips, and with a pivot that vanishes part way.
TYPED_TEST(SparseFactor, FactorWithForwardStepsMatchesFactorThenSolve) {
    using T = TypeParam;
    using Real = typename T::Real;
    const std::vector<Entry> fiveNodes = FiveNodeEntries();
    const std::vector<Entry> full = SingularPartWayEntries();
    struct Case {
        const char* name;
        const std::vector<Entry>* entries;
        std::vector<double> re, im;
        std::vector<std::pair<std::size_t, double>> restamp; // entry, new value
    };
    const std::vector<Case> cases{
        {"full", &fiveNodes, {0, 1, -2, 0.5, 3, -1}, {0, 0.25, 3, -1, 0, 2}, {{4, 2.5}}},
        {"first zero", &fiveNodes, {0, 0, -2, 0.5, 3, -1}, {0, 0, 3, -1, 0, 2}, {}},
        {"middle zero", &fiveNodes, {0, 1, -2, 0, 3, -1}, {0, 0.25, 3, 0, 0, 2}, {}},
        {"all zero", &fiveNodes, {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, {}},
        {"singular part way", &full, {0, 1, -2, 0.5}, {0, 0.25, 3, -1}, {{4, 2.0}}},
    };
    // Each case's answer by the direct method, which every list must give to the bit.
    std::vector<std::vector<Real>> directRe(cases.size()), directIm(cases.size());
    for (int f : {0, 1, 2}) {
        for (std::size_t k = 0; k < cases.size(); ++k) {
            const Case& c = cases[k];
            SCOPED_TRACE(testing::Message() << "method " << f << ", " << c.name);
            SolverGlobals<T>& g = GlobalsWithMethods<T>(f, 2);
            TestMatrix<T> plain(*c.entries, 1), fused(*c.entries, 1);
            ASSERT_EQ(spFactor(g, plain.frame()), 0);
            ASSERT_EQ(spFactor(g, fused.frame()), 0);
            for (TestMatrix<T>* m : {&plain, &fused}) {
                for (auto [entry, value] : c.restamp) m->SetValue(entry, value);
                m->Stamp();
            }
            std::vector<Real> re1(c.re.begin(), c.re.end()), im1(c.im.begin(), c.im.end());
            std::vector<Real> re2 = re1, im2 = im1;
            const int plainResult = spFactor(g, plain.frame());
            const int fusedResult = spFactorForwardComplex(g, fused.frame(), re2.data(), im2.data());
            ASSERT_EQ(fusedResult, plainResult);
            if (c.entries == &full) {
                EXPECT_EQ(plainResult, 8);
                EXPECT_NE(plain->SingularRow, plain->IntToExtRowMap[1]); // not the first pivot
                EXPECT_EQ(fused->SingularRow, plain->SingularRow);
                EXPECT_EQ(fused->SingularCol, plain->SingularCol);
                continue;
            }
            ASSERT_EQ(plainResult, 0);
            spSolveComplex(plain.frame(), re1.data(), im1.data());
            spSolveComplexBackward(fused.frame(), re2.data(), im2.data());
            if (f == 0) {
                directRe[k] = re1;
                directIm[k] = im1;
            }
            for (std::size_t i = 0; i < re1.size(); ++i) {
                EXPECT_EQ(re1[i], directRe[k][i]) << i;
                EXPECT_EQ(im1[i], directIm[k][i]) << i;
                EXPECT_EQ(re2[i], re1[i]) << i;
                EXPECT_EQ(im2[i], im1[i]) << i;
            }
        }
    }
}

// Two systems of one order solved side by side give each the bits of its own
// refactorisation and solve, over a table of value sets: pivots of either
// reciprocal form in either lane, right-hand sides with zeros (of both signs) in
// one lane alone, which the forward pass skips there, and one lane of zeros
// beside a full one. A zero pivot in one lane refuses the pair. The frame's own
// values are only read.
TEST(ComplexPairs, EachLaneHasTheBitsOfItsOwnSolve) {
    using T = B64;
    SolverGlobals<T>& g = GlobalsWithMethods<T>(1, 1);
    const std::vector<Entry> entries = FiveNodeEntries();
    TestMatrix<T> m(entries, 1);
    ASSERT_EQ(spFactor(g, m.frame()), 0);
    std::vector<double*> slots;
    for (const Entry& e : entries) slots.push_back(spGetElement(*m, e.row, e.col));
    std::uint64_t seed = 12345;
    const auto uniform = [&seed] { // in [-2, 2), a fixed sequence
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<double>(seed >> 11) * 0x1p-51 - 2.0;
    };
    struct Lane {
        std::vector<double> values; // real, imaginary per entry
        std::vector<double> re, im;
    };
    const auto makeLane = [&](int zeros) {
        Lane lane;
        for (const Entry& e : entries) {
            const double boost = e.row == e.col ? 4.0 : 0.0;
            const double a = uniform(), b = uniform();
            // The larger of the two parts alternates, so both forms of the reciprocal occur.
            lane.values.push_back(a + (a > 0 ? boost : -boost));
            lane.values.push_back(b * (1.0 + boost));
        }
        for (int i = 0; i <= 5; ++i) {
            const bool zero = i == 0 || (zeros == 1 && i % 2 == 1) || zeros == 2;
            const double sign = uniform() < 0 ? -0.0 : 0.0;
            lane.re.push_back(zero ? sign : uniform());
            lane.im.push_back(zero ? -sign : uniform());
        }
        return lane;
    };
    const auto stamp = [&](const Lane& lane) {
        m.Stamp();
        for (std::size_t i = 0; i < slots.size(); ++i) {
            slots[i][0] = lane.values[2 * i];
            slots[i][1] = lane.values[2 * i + 1];
        }
    };
    const auto bits = [](const std::vector<double>& v) {
        std::vector<std::uint64_t> b;
        for (double d : v) b.push_back(std::bit_cast<std::uint64_t>(d));
        return b;
    };
    ComplexPairSolver pair;
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        const std::array<Lane, 2> lanes{makeLane(round % 3 == 1 ? 1 : 0), makeLane(round % 3)};
        ASSERT_TRUE(pair.Prepare(*m));
        for (int k = 0; k < 2; ++k) {
            stamp(lanes[static_cast<std::size_t>(k)]);
            pair.Take(k, lanes[static_cast<std::size_t>(k)].re, lanes[static_cast<std::size_t>(k)].im);
        }
        const double kept = m->Diag[1]->Imag;
        ASSERT_EQ(pair.Solve(), 0);
        EXPECT_EQ(m->Diag[1]->Imag, kept);
        for (int k = 0; k < 2; ++k) {
            SCOPED_TRACE(testing::Message() << "lane " << k);
            const Lane& lane = lanes[static_cast<std::size_t>(k)];
            stamp(lane);
            std::vector<double> re = lane.re, im = lane.im;
            ASSERT_EQ(spFactor(g, m.frame()), 0);
            spSolveComplex(m.frame(), re.data(), im.data());
            std::vector<double> pairRe(re.size(), 9.0), pairIm(im.size(), 9.0);
            pair.Solution(k, pairRe, pairIm);
            EXPECT_EQ(bits(pairRe), bits(re));
            EXPECT_EQ(bits(pairIm), bits(im));
        }
    }
    const Lane full = makeLane(0);
    ASSERT_TRUE(pair.Prepare(*m));
    stamp(full);
    pair.Take(0, full.re, full.im);
    m->Diag[1]->Real = m->Diag[1]->Imag = 0;
    pair.Take(1, full.re, full.im);
    EXPECT_EQ(pair.Solve(), 8);
}

// The real refactorisation that carries the forward substitution gives the bits of
// spFactor and spSolve, for every pair of factor and solve methods: where one of
// them runs generated code it does not carry it, and neither does a trial that
// times the methods alone.
TYPED_TEST(SparseFactor, RealFactorWithForwardStepsMatchesFactorThenSolve) {
    using T = TypeParam;
    using Real = typename T::Real;
    const std::vector<Entry> fiveNodes = FiveNodeEntries();
    const std::vector<Entry> full = SingularPartWayEntries();
    struct Case {
        const char* name;
        const std::vector<Entry>* entries;
        std::vector<double> rhs;
        std::vector<std::pair<std::size_t, double>> restamp;
    };
    const std::vector<Case> cases{
        {"full", &fiveNodes, {0, 1, -2, 0.5, 3, -1}, {{4, 2.5}}},
        {"first zero", &fiveNodes, {0, 0, -2, 0.5, 3, -1}, {}},
        {"middle zero", &fiveNodes, {0, 1, -2, 0, 3, -1}, {}},
        {"all zero", &fiveNodes, {0, 0, 0, 0, 0, 0}, {}},
        {"singular part way", &full, {0, 1, -2, 0.5}, {{4, 2.0}}},
    };
    for (bool trial : {false, true})
        for (int f : {0, 1, 2})
            for (int s : {0, 1, 2})
                for (const Case& c : cases) {
                    SCOPED_TRACE(testing::Message() << "factor " << f << ", solve " << s << ", " << c.name
                                                    << (trial ? ", trial" : ""));
                    SolverGlobals<T>& g = GlobalsWithMethods<T>(f, s);
                    if (trial) g.compileMatrix2Companion = 2;
                    TestMatrix<T> plain(*c.entries), fused(*c.entries);
                    ASSERT_EQ(spFactor(g, plain.frame()), 0);
                    ASSERT_EQ(spFactor(g, fused.frame()), 0);
                    for (TestMatrix<T>* m : {&plain, &fused}) {
                        for (auto [entry, value] : c.restamp) m->SetValue(entry, value);
                        m->Stamp();
                    }
                    std::vector<Real> x1(c.rhs.begin(), c.rhs.end());
                    std::vector<Real> x2 = x1;
                    const int plainResult = spFactor(g, plain.frame());
                    bool forwardDone = false;
                    const int fusedResult = spFactorForwardReal(g, fused.frame(), x2.data(), forwardDone);
                    ASSERT_EQ(fusedResult, plainResult);
                    EXPECT_EQ(forwardDone, !trial && f < 2 && s < 2);
                    if (c.entries == &full) {
                        EXPECT_EQ(plainResult, 8);
                        EXPECT_EQ(fused->SingularRow, plain->SingularRow);
                        EXPECT_EQ(fused->SingularCol, plain->SingularCol);
                        continue;
                    }
                    ASSERT_EQ(plainResult, 0);
                    spSolve(g, plain.frame(), x1.data());
                    if (forwardDone)
                        spSolveBackward(g, fused.frame(), x2.data());
                    else
                        spSolve(g, fused.frame(), x2.data());
                    for (std::size_t i = 0; i < x1.size(); ++i) EXPECT_EQ(x2[i], x1[i]) << i;
                }
}

namespace {

// A ladder (one chain of pivots), a 2-D grid (fill-ins, columns with several
// multipliers) and a scattered sparse matrix, each diagonally dominant.
std::vector<std::pair<const char*, std::vector<Entry>>> ChainAndFillMatrices() {
    std::vector<std::pair<const char*, std::vector<Entry>>> cases;
    std::vector<Entry> ladder;
    for (int i = 1; i <= 14; ++i) {
        ladder.push_back({i, i, 2.1 + 0.37 * i});
        if (i > 1) ladder.push_back({i, i - 1, -1.0 - 0.01 * i});
        if (i < 14) ladder.push_back({i, i + 1, -0.9 + 0.02 * i});
    }
    cases.emplace_back("ladder", ladder);
    std::vector<Entry> grid;
    constexpr int kSide = 5;
    auto node = [](int r, int c) { return r * kSide + c + 1; };
    for (int r = 0; r < kSide; ++r)
        for (int c = 0; c < kSide; ++c) {
            const int n = node(r, c);
            grid.push_back({n, n, 4.3 + 0.05 * n});
            if (c + 1 < kSide) {
                grid.push_back({n, node(r, c + 1), -1.0 - 0.003 * n});
                grid.push_back({node(r, c + 1), n, -1.1 + 0.002 * n});
            }
            if (r + 1 < kSide) {
                grid.push_back({n, node(r + 1, c), -0.95 - 0.004 * n});
                grid.push_back({node(r + 1, c), n, -1.05 + 0.001 * n});
            }
        }
    cases.emplace_back("grid", grid);
    std::vector<Entry> scattered;
    std::uint32_t seed = 12345;
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 8) % 1000; };
    constexpr int kNodes = 30;
    for (int i = 1; i <= kNodes; ++i) {
        scattered.push_back({i, i, 8.0 + 0.01 * static_cast<double>(next())});
        for (int k = 0; k < 3; ++k) {
            const int j = 1 + static_cast<int>(next() % kNodes);
            if (j != i) scattered.push_back({i, j, -0.5 - 0.001 * static_cast<double>(next())});
        }
    }
    cases.emplace_back("scattered", scattered);
    // Unsymmetric: a column whose lower part ends above the next column's last
    // row, so that a multiplier reads the element the one before it updated.
    std::vector<Entry> skewed;
    for (int i = 1; i <= 12; i += 3) {
        skewed.push_back({i, i, 3.0 + 0.1 * i});
        skewed.push_back({i, i + 2, -0.7 - 0.01 * i});
        skewed.push_back({i + 1, i, -0.8 + 0.02 * i});
        skewed.push_back({i + 1, i + 1, 3.3 - 0.05 * i});
        skewed.push_back({i + 1, i + 2, -0.6});
        skewed.push_back({i + 2, i + 1, -0.9 + 0.03 * i});
        skewed.push_back({i + 2, i + 2, 2.9 + 0.02 * i});
        if (i > 1) skewed.push_back({i, i - 1, -0.4});
    }
    cases.emplace_back("skewed", skewed);
    return cases;
}

} // namespace

// The refactorisation and the substitutions of every list and direct form give
// the generated code's bits, alone and with the forward substitution carried
// along, on matrices whose pivot chains and multipliers read values stored just
// before.
TYPED_TEST(SparseFactor, EveryFormGivesTheGeneratedCodesBitsOnChainsAndFills) {
    using T = TypeParam;
    using Real = typename T::Real;
    for (const auto& [name, entries] : ChainAndFillMatrices()) {
        std::int32_t size = 0;
        for (const Entry& e : entries) size = std::max({size, e.row, e.col});
        std::vector<double> b(static_cast<std::size_t>(size) + 1, 0.0);
        for (std::int32_t i = 1; i <= size; ++i) b[static_cast<std::size_t>(i)] = std::sin(1.7 * i);
        std::vector<Real> reference;
        for (int f : {2, 0, 1})
            for (int s : {2, 0, 1}) {
                SCOPED_TRACE(testing::Message() << name << ", factor " << f << ", solve " << s);
                SolverGlobals<T>& g = GlobalsWithMethods<T>(f, s);
                TestMatrix<T> plain(entries), fused(entries);
                const std::vector<Real> x = FactorTwiceAndSolve(g, plain, b);
                if (reference.empty()) reference = x;
                for (std::size_t i = 0; i < x.size(); ++i) EXPECT_EQ(x[i], reference[i]) << i;
                ASSERT_EQ(spFactor(g, fused.frame()), 0);
                fused.Stamp();
                std::vector<Real> y(b.begin(), b.end());
                bool forwardDone = false;
                ASSERT_EQ(spFactorForwardReal(g, fused.frame(), y.data(), forwardDone), 0);
                if (forwardDone)
                    spSolveBackward(g, fused.frame(), y.data());
                else
                    spSolve(g, fused.frame(), y.data());
                for (std::size_t i = 0; i < y.size(); ++i) EXPECT_EQ(y[i], reference[i]) << i;
            }
    }
}

// Factoring in the order in place as an ordering that comes back to it gives the
// ordering's values to the bit and leaves the frame as the ordering leaves it.
TYPED_TEST(SparseFactor, FactoringAsOrderedGivesTheOrderingsBits) {
    using T = TypeParam;
    using Real = typename T::Real;
    const auto values = [](const MatrixFrame<T>& f) {
        std::vector<Real> v;
        for (std::int32_t c = 1; c <= f.Size; ++c)
            for (const MatrixElement<T>* e = f.FirstInCol[c]; e; e = e->NextInCol) v.push_back(e->Real);
        return v;
    };
    for (const auto& [name, entries] : ChainAndFillMatrices()) {
        SCOPED_TRACE(name);
        TestMatrix<T> m(entries);
        ASSERT_EQ(spOrderAndFactor<T>(m.frame(), nullptr, 1, 0.001, 1e-13), 0);
        m.Stamp();
        m->NeedsOrdering = 1;
        ASSERT_EQ(spOrderAndFactor<T>(m.frame(), nullptr, 1, 0.001, 1e-13), 0);
        const std::vector<Real> ordered = values(*m);
        const std::vector<std::int32_t> rows = m->IntToExtRowMap, cols = m->IntToExtColMap;
        const std::int32_t fillins = m->Fillins;

        m.Stamp();
        ASSERT_EQ(spFactorAsOrdered<T>(m.frame(), 0.0, 0.0), 0);
        const std::vector<Real> refactored = values(*m);
        ASSERT_EQ(refactored.size(), ordered.size());
        for (std::size_t i = 0; i < ordered.size(); ++i)
            EXPECT_TRUE(refactored[i] == ordered[i] && std::signbit(refactored[i]) == std::signbit(ordered[i])) << i;
        EXPECT_EQ(m->IntToExtRowMap, rows);
        EXPECT_EQ(m->IntToExtColMap, cols);
        EXPECT_EQ(m->Fillins, fillins);
        EXPECT_EQ(m->Factored, 1);
        EXPECT_EQ(m->NeedsOrdering, 0);
        EXPECT_EQ(m->RelThreshold, static_cast<Real>(0.001));
        EXPECT_EQ(m->AbsThreshold, 0);
    }
}

// The ordering counts the nonzero candidates its absolute threshold turns away:
// with none, a lower threshold would have chosen the same pivots.
TYPED_TEST(SparseFactor, TheOrderingCountsCandidatesBelowItsAbsoluteThreshold) {
    using T = TypeParam;
    TestMatrix<T> m({{1, 1, 1e-15}, {1, 2, 1.0}, {2, 1, 1.0}, {2, 2, 2.0}});
    ASSERT_EQ(spOrderAndFactor<T>(m.frame(), nullptr, 1, 0.001, 1e-13), 0);
    EXPECT_GT(m->AbsThresholdTurnedAway, 0);
    m.Stamp();
    m->NeedsOrdering = 1;
    ASSERT_EQ(spOrderAndFactor<T>(m.frame(), nullptr, 1, 0.001, 1e-16), 0);
    EXPECT_EQ(m->AbsThresholdTurnedAway, 0);
}
