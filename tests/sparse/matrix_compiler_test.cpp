// The Matrix Compiler: operation lists, the lengths of the generated code pieces, the
// fallback to the lists when no executable memory can be had, the timed choice of a
// method and the options that fix it.
#include "tests/support/matrix_fixture.h"
#include "tests/support/number_types.h"

#include "engine/core/sized_alloc.h"
#include "engine/sparse/code_generator.h"
#include "engine/sparse/reach_region.h"
#include "engine/sparse/sparse_internal.h"

#include <algorithm>
#include <fstream>
#include <string>
#include <array>
#include <cmath>
#include <tuple>

using namespace tarvex;
using namespace tarvex::test_support;

namespace {

template <class T> class MatrixCompiler : public ::testing::Test {
protected:
    void TearDown() override { ExecMemoryRefuseMappings(false); }
};
TYPED_TEST_SUITE(MatrixCompiler, test_support::NumberTypes);

std::vector<Entry> FullMatrix3() {
    return {{1, 1, 8.0}, {1, 2, 1.0}, {1, 3, 2.0}, {2, 1, 1.0}, {2, 2, 9.0},
            {2, 3, 3.0}, {3, 1, 2.0}, {3, 2, 3.0}, {3, 3, 10.0}};
}

// A tridiagonal chain: 2 on the diagonal, -1 beside it.
std::vector<Entry> Chain(std::int32_t n) {
    std::vector<Entry> e;
    for (std::int32_t i = 1; i <= n; ++i) {
        e.push_back({i, i, 2.0});
        if (i > 1) e.push_back({i, i - 1, -1.0});
        if (i < n) e.push_back({i, i + 1, -1.0});
    }
    return e;
}

// Values the generated code can reach, as element values are.
template <class T> class ReachValues {
public:
    explicit ReachValues(std::size_t n) : m_n(n) {
        m_v = static_cast<typename T::Real*>(ReachAlloc(n * sizeof(typename T::Real)));
    }
    ~ReachValues() { ReachFree(m_v, m_n * sizeof(typename T::Real)); }
    ReachValues(const ReachValues&) = delete;
    ReachValues& operator=(const ReachValues&) = delete;
    typename T::Real& operator[](std::size_t i) { return m_v[i]; }
    typename T::Real* operator+(std::size_t i) { return m_v + i; }

private:
    std::size_t m_n;
    typename T::Real* m_v;
};

template <class T> OperationRecord<T> Op(std::int32_t kind, typename T::Real* a, typename T::Real* b) {
    OperationRecord<T> op{};
    op.Kind = kind;
    op.A = a;
    op.B = b;
    return op;
}

template <class T> void SetFactorOps(SolverGlobals<T>& g, const std::vector<OperationRecord<T>>& ops) {
    spFreeCompiledCode(g);
    g.FactorOps = static_cast<OperationRecord<T>*>(SizedCalloc(ops.size() * sizeof(OperationRecord<T>)));
    std::copy(ops.begin(), ops.end(), g.FactorOps);
    g.FactorOpCount = static_cast<std::int64_t>(ops.size());
}

template <class T> std::uint16_t ControlWord() {
    std::uint16_t cw;
    __asm__ __volatile__("fnstcw %0" : "=m"(cw));
    return cw;
}

// The precision the engine runs a number type's generated code at.
template <class T> X87Precision CodePrecision() {
    return T::kExtended ? X87Precision::Extended : X87Precision::Double;
}

template <class T> void SetControlWord(std::uint16_t cw) { __asm__ __volatile__("fldcw %0" : : "m"(cw)); }

// A dense, diagonally dominant n x n matrix: its factor list grows as n^3 / 3.
std::vector<Entry> DenseDominant(std::int32_t n) {
    std::vector<Entry> e;
    for (std::int32_t i = 1; i <= n; ++i)
        for (std::int32_t j = 1; j <= n; ++j) e.push_back({i, j, i == j ? 2.0 * n : 1.0 / (i + j)});
    return e;
}

} // namespace

TYPED_TEST(MatrixCompiler, FactorListOfAFullThreeByThreeMatrix) {
    using T = TypeParam;
    SolverGlobals<T>& g = GlobalsWithMethods<T>(1, 1);
    TestMatrix<T> m(FullMatrix3());
    ASSERT_EQ(spFactor(g, m.frame()), 0);
    // The diagonal dominates, so the order stays natural.
    for (std::int32_t i = 1; i <= 3; ++i) ASSERT_EQ(m->IntToExtColMap[i], i);
    m.Stamp();
    ASSERT_EQ(spFactor(g, m.frame()), 0);
    ASSERT_EQ(g.FactorOpCount, 10);
    const int kinds[10] = {0, 1, 1, 2, 0, 1, 1, 0, 1, 2};
    for (int i = 0; i < 10; ++i) EXPECT_EQ(g.FactorOps[i].Kind, kinds[i]) << i;
    EXPECT_EQ(g.FactorOps[3].Count, 2);
    EXPECT_EQ(g.FactorOps[9].Count, 3);
    EXPECT_EQ(g.FactorOps[3].A, &m->Diag[2]->Real);
    // Solve list: per row 4 records plus one per off-diagonal element (6 of them).
    EXPECT_EQ(g.SolveForwardOpCount, 3 * 2 + 3);
    EXPECT_EQ(g.SolveOpCount, 3 * 4 + 6);
    EXPECT_EQ(g.SolveOps[0].Kind, 0);
    EXPECT_EQ(g.SolveOps[0].Count, 3);
    EXPECT_EQ(g.SolveOps[0].A, &m->Intermediate[1]);
    EXPECT_EQ(g.SolveOps[g.SolveForwardOpCount].Kind, 3);
    EXPECT_EQ(g.SolveOps[g.SolveForwardOpCount].A, &m->Intermediate[3]);
}

TYPED_TEST(MatrixCompiler, FrameOfSizeOneHasNoFactorList) {
    using T = TypeParam;
    SolverGlobals<T>& g = GlobalsWithMethods<T>(2, 2);
    TestMatrix<T> m({{1, 1, 4.0}});
    auto x = FactorTwiceAndSolve(g, m, {0.0, 2.0});
    EXPECT_EQ(x[1], 0.5);
    EXPECT_EQ(g.FactorOpCount, 0);
    EXPECT_EQ(g.FactorCode.Address, nullptr);
    EXPECT_EQ(g.SolveOpCount, 4);
}

// Machine code is made for a short factor list only: for a list of 2^19 records
// or more the list itself serves, and the solution is the same.
TYPED_TEST(MatrixCompiler, NoFactorCodeForAVeryLongList) {
    using T = TypeParam;
    for (auto [n, code] : {std::pair{20, true}, std::pair{120, false}}) {
        SolverGlobals<T>& g = GlobalsWithMethods<T>(2, 2);
        TestMatrix<T> m(DenseDominant(n));
        std::vector<double> rhs(static_cast<std::size_t>(n) + 1, 1.0);
        rhs[0] = 0;
        auto x = FactorTwiceAndSolve(g, m, rhs);
        EXPECT_EQ(g.FactorOpCount >= (std::int64_t{1} << 19), !code) << n;
        EXPECT_GT(g.FactorOpCount, 0) << n;
        EXPECT_EQ(g.FactorCode.Address != nullptr, code) << n;
        EXPECT_NE(g.SolveCode.Address, nullptr) << n;
        // Row 1 of A x = 1 holds.
        double row = 0;
        for (std::int32_t j = 1; j <= n; ++j)
            row += (j == 1 ? 2.0 * n : 1.0 / (1 + j)) * static_cast<double>(x[static_cast<std::size_t>(j)]);
        EXPECT_NEAR(row, 1.0, 1e-12) << n;
    }
}

TYPED_TEST(MatrixCompiler, FactorPieceLengths) {
    using T = TypeParam;
    constexpr bool wide = T::kExtended;
    EXPECT_EQ(FactorFormSize<T>(FactorForm::Prologue), 6u);
    EXPECT_EQ(FactorFormSize<T>(FactorForm::Epilogue), 16u);
    EXPECT_EQ(FactorFormSize<T>(FactorForm::Pivot), wide ? 16u : 14u);
    EXPECT_EQ(FactorFormSize<T>(FactorForm::MultiplierAlone), wide ? 20u : 18u);
    EXPECT_EQ(FactorPairSize<T>(), wide ? 50u : 36u);
    for (std::uint32_t k = 2; k <= 5; ++k) {
        std::uint32_t piece = FactorFormSize<T>(FactorForm::MultiplierKeep) +
                              (k - 1) * FactorFormSize<T>(FactorForm::MiddleUpdate) +
                              FactorFormSize<T>(FactorForm::LastUpdate);
        EXPECT_EQ(piece, wide ? 24 * k + 28 : 20 * k + 18) << k;
    }

    // The emitters advance by exactly these lengths.
    SolverGlobals<T>& g = GlobalsWithMethods<T>(2, 2);
    ReachValues<T> values(8);
    ExecMemory block;
    ExecMemoryMap(block, 1024);
    ASSERT_NE(block.Address, nullptr);
    ExecMemoryMove(g.FactorCode, block);
    typename T::Real* v = values + 0;
    const std::pair<FactorForm, std::uint32_t> forms[] = {
        {FactorForm::Prologue, 6},
        {FactorForm::Pivot, wide ? 16u : 14u},
        {FactorForm::MultiplierAlone, wide ? 20u : 18u},
        {FactorForm::MultiplierKeep, wide ? 30u : 20u},
        {FactorForm::MiddleUpdate, wide ? 24u : 20u},
        {FactorForm::LastUpdate, wide ? 22u : 18u},
        {FactorForm::Epilogue, 16},
    };
    for (auto [form, size] : forms) {
        std::uint64_t before = g.FactorCode.Used;
        EmitFactorOp(g, form, v, v + 1);
        EXPECT_EQ(g.FactorCode.Used - before, size);
    }
    std::uint64_t before = g.FactorCode.Used;
    EmitFactorPair(g, v, v + 1, v + 2, v + 3);
    EXPECT_EQ(g.FactorCode.Used - before, wide ? 50u : 36u);
    EXPECT_EQ(g.DisplacementOverflow, 0);
    ExecMemoryRelease(g.FactorCode);
}

TYPED_TEST(MatrixCompiler, WholeFactorCodeSizesAndWhatTheCodeComputes) {
    using T = TypeParam;
    using Real = typename T::Real;
    constexpr bool wide = T::kExtended;
    SolverGlobals<T>& g = GlobalsWithMethods<T>(2, 2);
    ReachValues<T> v(16);

    // One pivot: 6 + 14 + 16 bytes (6 + 16 + 16 for 80-bit values).
    v[0] = 4;
    SetFactorOps(g, {Op<T>(2, v + 0, nullptr)});
    GenerateFactorCode(g);
    ASSERT_NE(g.FactorCode.Address, nullptr);
    EXPECT_EQ(g.FactorCode.Size, wide ? 38u : 36u);
    EXPECT_EQ(RunFactorCode(g.FactorCode, CodePrecision<T>()), 0);
    EXPECT_EQ(v[0], Real(0.25));

    // A multiplier with three updates: its piece is 20 x 3 + 18 (24 x 3 + 28) bytes.
    v[0] = 3, v[1] = 0.5;                                    // m = 3 * 0.5 = 1.5
    v[2] = 10, v[3] = 2, v[4] = 20, v[5] = 4, v[6] = 30, v[7] = -2; // a -= m * b
    SetFactorOps(g, {Op<T>(0, v + 0, v + 1), Op<T>(1, v + 2, v + 3), Op<T>(1, v + 4, v + 5),
                     Op<T>(1, v + 6, v + 7)});
    GenerateFactorCode(g);
    ASSERT_NE(g.FactorCode.Address, nullptr);
    EXPECT_EQ(g.FactorCode.Size, 6u + (wide ? 100u : 78u) + 16u);
    EXPECT_EQ(RunFactorCode(g.FactorCode, CodePrecision<T>()), 0);
    EXPECT_EQ(v[0], Real(1.5));
    EXPECT_EQ(v[2], Real(7));
    EXPECT_EQ(v[4], Real(14));
    EXPECT_EQ(v[6], Real(33));

    // A multiplier alone, one with one update, one with two, then a zero pivot.
    v[0] = 2, v[1] = 3;               // alone: 6
    v[2] = 0.25, v[3] = 8;            // m = 2
    v[4] = 1, v[5] = 0.5;             // 1 - 2 * 0.5 = 0
    v[6] = -1, v[7] = 1;              // m = -1
    v[8] = 5, v[9] = 2, v[10] = 5, v[11] = -3; // 5 + 2 = 7, 5 - 3 = 2
    v[12] = 0;
    SetFactorOps(g, {Op<T>(0, v + 0, v + 1), Op<T>(0, v + 2, v + 3), Op<T>(1, v + 4, v + 5), Op<T>(0, v + 6, v + 7),
                     Op<T>(1, v + 8, v + 9), Op<T>(1, v + 10, v + 11), Op<T>(2, v + 12, nullptr)});
    GenerateFactorCode(g);
    ASSERT_NE(g.FactorCode.Address, nullptr);
    EXPECT_EQ(g.FactorCode.Size, 6u + (wide ? 20u + 50u + 76u + 16u : 18u + 36u + 58u + 14u) + 16u);
    EXPECT_NE(RunFactorCode(g.FactorCode, CodePrecision<T>()), 0); // 1 / 0 raised the zero-divide flag
    EXPECT_EQ(v[0], Real(6));
    EXPECT_EQ(v[2], Real(2));
    EXPECT_EQ(v[4], Real(0));
    EXPECT_EQ(v[6], Real(-1));
    EXPECT_EQ(v[8], Real(7));
    EXPECT_EQ(v[10], Real(2));
    // The flag does not outlive the call: a regular run reports success again.
    v[12] = 2;
    SetFactorOps(g, {Op<T>(2, v + 12, nullptr)});
    GenerateFactorCode(g);
    EXPECT_EQ(RunFactorCode(g.FactorCode, CodePrecision<T>()), 0);
    spFreeCompiledCode(g);
}

TYPED_TEST(MatrixCompiler, OperandsOutOfReachLeaveTheListToTheMethodOne) {
    using T = TypeParam;
    SolverGlobals<T>& g = GlobalsWithMethods<T>(2, 2);
    // An address far from any mapping the code could get.
    auto* far = reinterpret_cast<typename T::Real*>(std::uintptr_t(1) << 46);
    SetFactorOps(g, {Op<T>(2, far, nullptr)});
    GenerateFactorCode(g);
    EXPECT_EQ(g.FactorCode.Address, nullptr);
    EXPECT_EQ(g.DisplacementOverflow, 1);
    EXPECT_EQ(g.compileMatrix1, 1);
    spFreeCompiledCode(g);
}

TYPED_TEST(MatrixCompiler, SolveGroupsTakeShortOrLongJumps) {
    using T = TypeParam;
    constexpr bool wide = T::kExtended;
    OperationRecord<T> group[8] = {};
    group[0].Kind = 0;
    group[1].Kind = 1;
    for (int i = 2; i < 8; ++i) group[i].Kind = 2;
    group[0].Count = 6; // one kind 1 and five kind 2
    EXPECT_EQ(SolveGroupSize(group), wide ? 16u + 5 * 24 : 112u);
    EXPECT_EQ(SolveOpCodeSize(group), wide ? 19u : 15u);
    group[0].Count = 7; // six kind 2
    EXPECT_EQ(SolveGroupSize(group), wide ? 16u + 6 * 24 : 132u);
    EXPECT_EQ(SolveOpCodeSize(group), 19u);
    const std::pair<int, std::uint32_t> kinds[] = {
        {1, wide ? 16u : 12u}, {2, wide ? 24u : 20u}, {3, 6}, {4, wide ? 16u : 14u}, {5, 6}};
    for (auto [kind, size] : kinds) {
        OperationRecord<T> op{};
        op.Kind = kind;
        EXPECT_EQ(SolveOpCodeSize(&op), size) << kind;
    }

    // A real solve sequence whose first column has seven elements below the diagonal:
    // the long jump in double precision, and its code still solves the system.
    SolverGlobals<T>& g = GlobalsWithMethods<T>(0, 2);
    std::vector<Entry> e{{1, 1, 10.0}};
    for (std::int32_t r = 2; r <= 8; ++r) {
        e.push_back({r, 1, 1.0});
        e.push_back({r, r, 10.0});
    }
    TestMatrix<T> m(e);
    ASSERT_EQ(spFactor(g, m.frame()), 0);
    ASSERT_EQ(m->IntToExtColMap[1], 1) << "the test needs column 1 pivoted first";
    std::vector<double> b(9, 0.0);
    b[1] = 10; // x1 = 1, then 10 x_r = -1
    auto x = FactorTwiceAndSolve(g, m, b);
    ASSERT_NE(g.SolveCode.Address, nullptr);
    EXPECT_EQ(g.SolveOps[0].Count, 8); // its kind 1 and seven kind 2
    EXPECT_NEAR(static_cast<double>(x[1]), 1.0, 1e-15);
    for (int r = 2; r <= 8; ++r) EXPECT_NEAR(static_cast<double>(x[r]), -0.1, 1e-15);
    // With x1 = 0 the long group is jumped over.
    std::vector<typename T::Real> y(9, 0);
    y[8] = 10;
    spSolve(g, m.frame(), y.data());
    for (int r = 1; r <= 7; ++r) EXPECT_EQ(y[r], 0) << r;
    EXPECT_NEAR(static_cast<double>(y[8]), 1.0, 1e-15);
}

TYPED_TEST(MatrixCompiler, EmissionStopsAtThePlannedSize) {
    using T = TypeParam;
    SolverGlobals<T>& g = GlobalsWithMethods<T>(2, 2);
    ReachValues<T> v(2);
    ExecMemory block;
    ExecMemoryMap(block, 40);
    ASSERT_NE(block.Address, nullptr);
    ExecMemoryMove(g.FactorCode, block);
    const std::uint32_t pivot = FactorFormSize<T>(FactorForm::Pivot);
    EmitFactorOp(g, FactorForm::Pivot, v + 0, nullptr);
    EmitFactorOp(g, FactorForm::Pivot, v + 0, nullptr);
    EXPECT_EQ(g.FactorCode.Used, 2u * pivot);
    EmitFactorOp(g, FactorForm::Pivot, v + 0, nullptr); // would pass 40 bytes: not written
    EXPECT_EQ(g.FactorCode.Used, 2u * pivot);
    for (std::uint64_t i = 2u * pivot; i < 40; ++i) EXPECT_EQ(g.FactorCode.Address[i], 0) << i;
    spFreeCompiledCode(g);
}

TYPED_TEST(MatrixCompiler, AGroupStartInsideAnOpenGroupAbandonsTheSolveCode) {
    using T = TypeParam;
    SolverGlobals<T>& g = GlobalsWithMethods<T>(2, 2);
    ReachValues<T> v(4);
    auto* ops = static_cast<OperationRecord<T>*>(SizedCalloc(4 * sizeof(OperationRecord<T>)));
    ops[0] = Op<T>(0, v + 0, nullptr);
    ops[0].Count = 2;
    ops[1] = Op<T>(1, v + 0, v + 1);
    ops[2] = Op<T>(0, v + 2, nullptr); // a group start where the first group's member should be
    ops[2].Count = 1;
    ops[3] = Op<T>(1, v + 2, v + 3);
    g.SolveOps = ops;
    g.SolveOpCount = 4;
    g.SolveForwardOpCount = 4;
    GenerateSolveCode(g);
    EXPECT_EQ(g.SolveCode.Address, nullptr);
    EXPECT_EQ(g.SolveOpCount, 4); // the list stays
    spFreeCompiledCode(g);
}

TYPED_TEST(MatrixCompiler, GeneratedCodeIsReadAndExecuteOnly) {
    using T = TypeParam;
    SolverGlobals<T>& g = GlobalsWithMethods<T>(2, 2);
    TestMatrix<T> m(FullMatrix3());
    FactorTwiceAndSolve(g, m, {0.0, 1.0, 2.0, 3.0});
    for (const ExecMemory* code : {&g.FactorCode, &g.SolveCode}) {
        ASSERT_NE(code->Address, nullptr);
        auto address = reinterpret_cast<std::uintptr_t>(code->Address);
        std::ifstream maps("/proc/self/maps");
        std::string line, permissions;
        while (std::getline(maps, line)) {
            std::uintptr_t from = std::stoull(line.substr(0, line.find('-')), nullptr, 16);
            std::uintptr_t to = std::stoull(line.substr(line.find('-') + 1), nullptr, 16);
            if (address >= from && address < to) permissions = line.substr(line.find(' ') + 1, 4);
        }
        EXPECT_EQ(permissions, "r-xp");
    }
}

TYPED_TEST(MatrixCompiler, FactorCodeReturnsZeroForARegularMatrix) {
    using T = TypeParam;
    SolverGlobals<T>& g = GlobalsWithMethods<T>(2, 0);
    TestMatrix<T> m(FullMatrix3());
    ASSERT_EQ(spFactor(g, m.frame()), 0);
    m.Stamp();
    ASSERT_EQ(spFactor(g, m.frame()), 0); // builds the code and runs it once
    ASSERT_NE(g.FactorCode.Address, nullptr);
    m.Stamp();
    m->Diag[1]->Real = 1 / m->Diag[1]->Real; // what spFactor does before the method runs
    EXPECT_EQ(RunFactorCode(g.FactorCode, CodePrecision<T>()), 0);
}

TYPED_TEST(MatrixCompiler, RefusedMappingFallsBackToTheOperationLists) {
    using T = TypeParam;
    ExecMemoryRefuseMappings(true);
    const std::vector<double> b{0.0, 11.0, 13.0, 15.0};
    std::vector<typename T::Real> reference;
    {
        SolverGlobals<T>& g = GlobalsWithMethods<T>(0, 0);
        TestMatrix<T> m(FullMatrix3());
        reference = FactorTwiceAndSolve(g, m, b);
    }
    SolverGlobals<T>& g = GlobalsWithMethods<T>(2, 2);
    TestMatrix<T> m(FullMatrix3());
    auto x = FactorTwiceAndSolve(g, m, b);
    EXPECT_EQ(g.FactorCode.Address, nullptr);
    EXPECT_EQ(g.SolveCode.Address, nullptr);
    EXPECT_EQ(g.FactorOpCount, 10);
    EXPECT_GT(g.SolveOpCount, 0);
    EXPECT_EQ(g.compileMatrix1, 2); // a refused mapping is not an overflow: the method stays
    for (int i = 1; i <= 3; ++i) EXPECT_NEAR(static_cast<double>(x[i]), static_cast<double>(reference[i]), 1e-15);
}

TYPED_TEST(MatrixCompiler, ExtendedFactorMethodRestoresTheCallersControlWord) {
    using T = TypeParam;
    const std::uint16_t original = ControlWord<T>();
    for (std::uint16_t callers : {std::uint16_t(0x037F), std::uint16_t(0x027F)}) {
        SetControlWord<T>(callers);
        SolverGlobals<T>& g = GlobalsWithMethods<T>(3, 2);
        TestMatrix<T> m(FullMatrix3());
        auto x = FactorTwiceAndSolve(g, m, {0.0, 11.0, 13.0, 15.0});
        EXPECT_NE(g.FactorCode.Address, nullptr);
        EXPECT_EQ(ControlWord<T>(), callers);
        SetControlWord<T>(original);
        EXPECT_NEAR(static_cast<double>(x[1] * 8 + x[2] + x[3] * 2), 11.0, 1e-13);
    }
}

TEST(MatrixCompilerChoice, DecisionFromMeasuredTimes) {
    EXPECT_EQ(ChooseCompilerMethod({100, 96, 102}), 1); // 0.95 x 102 = 96.9 > 96
    EXPECT_EQ(ChooseCompilerMethod({100, 100, 100}), 2);
    EXPECT_EQ(ChooseCompilerMethod({100, 106, 105}), 2); // 99.75 <= 100 and <= 106
    EXPECT_EQ(ChooseCompilerMethod({100, 106, 106}), 0);
    EXPECT_EQ(ChooseCompilerMethod({100, 1e308, 1e308}), 0);
    EXPECT_EQ(ChooseCompilerMethod({100, 104, 1e308}), 1);

    SolverTimingRecord record;
    std::int32_t phase = 3;
    for (int i = 0; i < 31; ++i) record.Samples[i] = i == 0 ? 1000.0 : 3.0;
    record.Count = 31;
    EXPECT_DOUBLE_EQ(SolverTimingAverage(record), 3.0); // the first sample is left out
    SolverTimingReset(phase, record);
    EXPECT_EQ(phase, 1);
    EXPECT_EQ(record.Count, 0);
    EXPECT_EQ(record.Samples[5], 0.0);
}

TEST(MatrixCompilerChoice, OptionsFixTheMethods) {
    SolverGlobals<B64>& g = Globals<B64>();
    const std::tuple<std::int64_t, int, int> cases[] = {{5, 3, 2}, {-2, 0, 0}, {7, 3, 2}, {1, 1, 1}, {2, 2, 2}};
    for (auto [value, factor, solve] : cases) {
        g.compileMatrix1Companion = g.compileMatrix2Companion = 2;
        SetFactorMethodOption(g, value);
        SetSolveMethodOption(g, value);
        EXPECT_EQ(g.compileMatrix1, factor) << value;
        EXPECT_EQ(g.compileMatrix2, solve) << value;
        EXPECT_EQ(g.compileMatrix1Companion, 0);
        EXPECT_EQ(g.compileMatrix2Companion, 0);
    }
}

TYPED_TEST(MatrixCompiler, TrialRunsMethodsTwoOneZeroThenDecides) {
    using T = TypeParam;
    SolverGlobals<T>& g = GlobalsWithMethods<T>(2, 2);
    const std::uint32_t preferred = g.SPICEcompiler;
    g.SPICEcompiler = 2;
    ResetSolverStatistics(g);
    EXPECT_EQ(g.compileMatrix1Companion, 1);
    EXPECT_EQ(g.FactorTimes[0], 1e308);

    TestMatrix<T> m(Chain(40));
    ASSERT_EQ(spFactor(g, m.frame()), 0); // the ordering: no method involved
    std::vector<int> methods;
    for (int call = 0; call < 93; ++call) {
        m.Stamp();
        ASSERT_EQ(spFactor(g, m.frame()), 0);
        methods.push_back(g.compileMatrix1);
        std::vector<typename T::Real> x(41, 1);
        spSolve(g, m.frame(), x.data());
        EXPECT_NEAR(static_cast<double>(x[1]), 20.0, 1e-9); // chain of 40 with b = 1: x1 = n/2
    }
    for (int call = 0; call < 93; ++call) EXPECT_EQ(methods[call], 2 - call / 31) << call;
    EXPECT_EQ(g.compileMatrix1Companion, 2);
    m.Stamp();
    ASSERT_EQ(spFactor(g, m.frame()), 0); // the 94th call decides
    EXPECT_EQ(g.compileMatrix1Companion, 3);
    for (double t : g.FactorTimes) EXPECT_LT(t, 1e308);
    EXPECT_EQ(g.compileMatrix1, ChooseCompilerMethod(g.FactorTimes));
    EXPECT_EQ(g.FactorCode.Address != nullptr, g.compileMatrix1 == 2);
    EXPECT_EQ(g.FactorOpCount > 0, g.compileMatrix1 >= 1);
    // The solve trial ran alongside: 94 solves decide it too.
    m.Stamp();
    ASSERT_EQ(spFactor(g, m.frame()), 0);
    std::vector<typename T::Real> x(41, 1);
    spSolve(g, m.frame(), x.data());
    EXPECT_EQ(g.compileMatrix2Companion, 3);
    EXPECT_EQ(g.SolveCode.Address != nullptr, g.compileMatrix2 == 2);
    g.SPICEcompiler = preferred;
}

namespace {

// An n x n resistor-mesh-like matrix: 4 on the diagonal, -1 to the four
// neighbours; its factor has several updates for each value.
std::vector<Entry> GridMatrix(std::int32_t n, double centre) {
    std::vector<Entry> e;
    const auto at = [n](std::int32_t r, std::int32_t c) { return r * n + c + 1; };
    for (std::int32_t r = 0; r < n; ++r)
        for (std::int32_t c = 0; c < n; ++c) {
            e.push_back({at(r, c), at(r, c), centre + 0.01 * (r + 2 * c)});
            if (r > 0) e.push_back({at(r, c), at(r - 1, c), -1.0});
            if (r + 1 < n) e.push_back({at(r, c), at(r + 1, c), -1.0});
            if (c > 0) e.push_back({at(r, c), at(r, c - 1), -1.0 - 0.001 * r});
            if (c + 1 < n) e.push_back({at(r, c), at(r, c + 1), -1.0});
        }
    return e;
}

// Every value of the factor, in the frame's own column order.
template <class T> std::vector<typename T::Real> FactorValues(TestMatrix<T>& m) {
    std::vector<typename T::Real> v;
    for (std::int32_t s = 1; s <= m->Size; ++s)
        for (MatrixElement<T>* e = m->FirstInCol[s]; e; e = e->NextInCol) v.push_back(e->Real);
    return v;
}

} // namespace

// The list method runs a mesh's factor on a packed copy of the values; it must
// compute what the direct method does, bit for bit, and leave it in the elements.
// A ladder keeps the plain list.
TYPED_TEST(MatrixCompiler, PackedFactorComputesWhatTheDirectMethodDoes) {
    using T = TypeParam;
    SolverGlobals<T>& direct = GlobalsWithMethods<T>(0, 0);
    TestMatrix<T> reference(GridMatrix(12, 4.5));
    ASSERT_EQ(spFactor(direct, reference.frame()), 0);
    reference.Stamp();
    ASSERT_EQ(spFactor(direct, reference.frame()), 0);
    const auto expected = FactorValues(reference);

    SolverGlobals<T>& g = GlobalsWithMethods<T>(1, 1);
    TestMatrix<T> m(GridMatrix(12, 4.5));
    ASSERT_EQ(spFactor(g, m.frame()), 0);
    m.Stamp();
    ASSERT_EQ(spFactor(g, m.frame()), 0);
    EXPECT_FALSE(g.CompactSources.empty());
    EXPECT_EQ(FactorValues(m), expected);

    SolverGlobals<T>& ladder = GlobalsWithMethods<T>(1, 1);
    TestMatrix<T> chain(Chain(40));
    std::vector<double> rhs(41, 1.0);
    rhs[0] = 0;
    FactorTwiceAndSolve(ladder, chain, rhs);
    EXPECT_GT(ladder.FactorOpCount, 0);
    EXPECT_TRUE(ladder.CompactSources.empty());
}

// A refactorisation that meets a zero pivot reports the same row by either form
// and leaves the same values behind.
TYPED_TEST(MatrixCompiler, PackedFactorStopsAtTheSameZeroPivot) {
    using T = TypeParam;
    std::vector<typename T::Real> left[2];
    int step[2] = {0, 0};
    for (int method = 0; method < 2; ++method) {
        SolverGlobals<T>& g = GlobalsWithMethods<T>(method, method);
        TestMatrix<T> m(GridMatrix(10, 4.5));
        ASSERT_EQ(spFactor(g, m.frame()), 0);
        // Same structure, a column of zeros: its multipliers are zero, so its
        // pivot stays zero and the refactorisation stops at it.
        m.Stamp();
        for (MatrixElement<T>* e = m->FirstInCol[50]; e; e = e->NextInCol) e->Real = 0;
        EXPECT_NE(spFactor(g, m.frame()), 0);
        EXPECT_EQ(m->SingularRow, m->IntToExtRowMap[50]);
        step[method] = m->SingularRow;
        left[method] = FactorValues(m);
    }
    EXPECT_EQ(step[1], step[0]);
    EXPECT_EQ(left[1], left[0]);
}

// The generated code must compute what the list and direct methods compute, bit
// for bit, whatever x87 precision the caller left set: the timed choice among the
// methods depends on the machine's load, and it must not move a waveform. Double
// values are worked at 53 bits like the other methods; 80-bit values at 64.
TYPED_TEST(MatrixCompiler, GeneratedCodeComputesWhatTheDirectMethodDoes) {
    using T = TypeParam;
    const std::uint16_t original = ControlWord<T>();
    std::vector<std::uint16_t> callers{0x037F};
    if (!T::kExtended) callers.push_back(0x027F);
    std::vector<double> rhs(145, 0.0);
    for (std::size_t i = 1; i < rhs.size(); ++i) rhs[i] = 1.0 / static_cast<double>(i);
    for (std::uint16_t cw : callers) {
        SetControlWord<T>(cw);
        SolverGlobals<T>& direct = GlobalsWithMethods<T>(0, 0);
        TestMatrix<T> reference(GridMatrix(12, 4.3));
        const auto expectedSolution = FactorTwiceAndSolve(direct, reference, rhs);
        const auto expectedFactor = FactorValues(reference);

        SolverGlobals<T>& g = GlobalsWithMethods<T>(2, 2);
        TestMatrix<T> m(GridMatrix(12, 4.3));
        const auto solution = FactorTwiceAndSolve(g, m, rhs);
        EXPECT_NE(g.FactorCode.Address, nullptr);
        EXPECT_NE(g.SolveCode.Address, nullptr);
        EXPECT_EQ(ControlWord<T>(), cw);
        SetControlWord<T>(original);
        EXPECT_EQ(FactorValues(m), expectedFactor) << std::hex << cw;
        EXPECT_EQ(solution, expectedSolution) << std::hex << cw;
    }
}
