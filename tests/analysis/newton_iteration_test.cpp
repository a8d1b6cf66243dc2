// The Newton iteration on small resistive circuits: convergence in the expected
// number of iterations from each initialisation state, the iteration limit, halt
// and skip, the fill-in limit, singular matrices, the node-set pass rule,
// solutions that are not finite, and no allocation inside the iterations once
// the matrix is built.
#include "engine/analysis/newton_iteration.h"

#include "engine/circuit/constant_loads.h"
#include "engine/circuit/solver_workers.h"
#include "engine/devices/registry/device_work_lists.h"
#include "tests/support/error_text.h"
#include "tests/support/allocation_counter.h"
#include "tests/support/passive_circuit.h"

#include <algorithm>
#include <cmath>
#include <limits>

using namespace tarvex;
using namespace tarvex::test_support;

namespace {

using NumberTypes = ::testing::Types<B64, B80>;

template <class T> struct Newton : ::testing::Test, PassiveCircuit<T> {
    using R = RealOf<T>;
    using PassiveCircuit<T>::Setup;
    std::int32_t a = 0;
    std::int32_t b = 0;

    // v1 a 0 10; r1 a b 1k; r2 b 0 3k: V(b) = 10 * 3k / 4k = 7.5 V, 2.5 mA.
    void Divider() {
        this->Source(L"v1", L"a", L"0", 10);
        this->Resistor(L"r1", L"a", L"b", 1000);
        this->Resistor(L"r2", L"b", L"0", 3000);
        Finish();
        a = this->Node(L"a");
        b = this->Node(L"b");
    }
    void Finish() {
        this->Setup();
        GatherDeviceWork(this->g, CircuitDevices(this->ckt));
        this->ckt->CKTpivotRelTol = 1e-3;
        this->ckt->CKTpivotAbsTol = 1e-13;
    }
    R V(std::int32_t node) { return this->ckt->rhs[static_cast<std::size_t>(node)]; }
    std::uint32_t Iterations() { return this->ckt->iterationCounts[0]; }
};
TYPED_TEST_SUITE(Newton, NumberTypes);

TYPED_TEST(Newton, DividerConvergesToTheHandValueFromEveryStartState) {
    using R = RealOf<TypeParam>;
    // Start state, iterations the call takes (the test passes no earlier than the
    // second iteration, and only in the float state).
    const std::pair<std::uint32_t, std::uint32_t> cases[] = {
        {MODEINITFLOAT, 2}, {MODEINITJCT, 3},  {MODEINITFIX, 3},
        {MODEINITSMSIG, 2}, {MODEINITTRAN, 2}, {MODEINITPRED, 2},
    };
    this->Divider();
    for (auto [start, iterations] : cases) {
        this->ckt->iterationCounts[0] = 0;
        std::fill(this->ckt->CKTrhsOld.begin(), this->ckt->CKTrhsOld.end(), R(0));
        this->ckt->mode = MODEDCOP | start;
        EXPECT_EQ(NIiter(this->ckt, 100), 0) << start;
        EXPECT_EQ(this->Iterations(), iterations) << start;
        EXPECT_EQ(this->ckt->mode, MODEDCOP | MODEINITFLOAT) << start;
        EXPECT_NEAR(static_cast<double>(this->V(this->a)), 10.0, 1e-12) << start;
        EXPECT_NEAR(static_cast<double>(this->V(this->b)), 7.5, 1e-12) << start;
        EXPECT_EQ(this->ckt->rhs[0], R(0));
        // The branch current of the source: 2.5 mA flowing out of its + terminal.
        const auto branch = static_cast<std::size_t>(this->ckt->matrix->Size);
        EXPECT_NEAR(static_cast<double>(std::fabs(this->ckt->rhs[branch])), 2.5e-3, 1e-15) << start;
    }
    EXPECT_EQ(this->ckt->CKTniState & (NIDIDPREORDER | NISHOULDREORDER), NIDIDPREORDER);
}

TYPED_TEST(Newton, IterationLimitHaltAndSkipReturnNine) {
    this->Divider();
    struct Case {
        unsigned maxIter;
        std::uint8_t cancel;
        std::uint8_t skip;
        int result;
        std::uint32_t iterations;
    };
    const Case cases[] = {
        {0, 0, 0, 9, 1},   // one solve, then the limit
        {1, 0, 0, 9, 2},   // the limit comes before the second iteration's test
        {2, 0, 0, 0, 2},   // enough for the float start
        {50, 1, 0, 9, 1},  // halt: ends after the first solve
        {50, 0, 1, 9, 1},  // skip: the same
        {50, 2, 2, 0, 2},  // only bit 0 of either flag counts
    };
    for (const Case& c : cases) {
        this->ckt->iterationCounts[0] = 0;
        this->ckt->mode = MODEDCOP | MODEINITFLOAT;
        this->g.cancelRequested = c.cancel;
        this->g.escapePressed = c.skip;
        EXPECT_EQ(NIiter(this->ckt, c.maxIter), c.result) << c.maxIter;
        EXPECT_EQ(this->Iterations(), c.iterations) << c.maxIter;
        // Even when the limit stops it, the last solve is in rhs: the circuit is linear.
        EXPECT_NEAR(static_cast<double>(this->V(this->b)), 7.5, 1e-12);
    }
    this->g.cancelRequested = 0;
    this->g.escapePressed = 0;
}

// The fill-in limit ends only an iteration whose convergence test has failed:
// a converging iteration is never reported as failed, however much fill-in.
TYPED_TEST(Newton, FillinLimitEndsOnlyAFailingIterationWithoutCountingIt) {
    using R = RealOf<TypeParam>;
    struct Case {
        double r2;               // NaN: the iteration never converges
        int result;
        std::uint32_t iterations;
        const wchar_t* log;
    };
    this->Source(L"v1", L"a", L"0", 10);
    this->Resistor(L"r1", L"a", L"b", 1000);
    RESinstance<TypeParam>& r2 = this->Resistor(L"r2", L"b", L"0", 3000);
    this->Finish();
    this->g.fillinLimit = -1;
    for (const Case& c : {Case{3000, 0, 2, L""},
                          Case{std::nan(""), 9, 0, L"Early termination of direct N-R iteration.\n"}}) {
        r2.resistance = static_cast<R>(c.r2);
        REStemp(this->ckt);
        this->ckt->iterationCounts[0] = 0;
        this->ckt->mode = MODEDCOP | MODEINITFLOAT;
        EXPECT_EQ(NIiter(this->ckt, 50), c.result) << c.r2;
        EXPECT_EQ(this->Iterations(), c.iterations) << c.r2;
        EXPECT_EQ(this->LogText(), c.log) << c.r2;
    }
}

TYPED_TEST(Newton, NodeSetsForceOneMoreFloatIterationAfterTheFixState) {
    using R = RealOf<TypeParam>;
    this->Divider();
    CKTnode<TypeParam>& record = *CKTnodeByNumber(this->ckt, static_cast<std::uint32_t>(this->b));
    record.nodeset = R(7.5); // the true value: only the pass rule can delay convergence
    record.flags |= kNodeNodesetGiven;
    const std::pair<std::uint32_t, std::uint32_t> cases[] = {
        {MODEDCOP, 4},  // with node sets: JCT, FIX, forced float, float
        {MODETRAN, 3},  // not a DC mode: the rule does not apply
    };
    for (auto [analysis, iterations] : cases) {
        this->ckt->CKToptFlags = 0x10;
        this->ckt->iterationCounts[0] = 0;
        this->ckt->mode = analysis | MODEINITJCT;
        EXPECT_EQ(NIiter(this->ckt, 100), 0);
        EXPECT_EQ(this->Iterations(), iterations) << analysis;
        EXPECT_NEAR(static_cast<double>(this->V(this->b)), 7.5, 1e-12);
    }
}

// A solution holding a value that is not finite never passes the convergence
// test, however little it moved: the iteration runs into its limit instead.
TYPED_TEST(Newton, ANonFiniteSolutionNeverConverges) {
    using R = RealOf<TypeParam>;
    const R nan = std::numeric_limits<R>::quiet_NaN();
    const R inf = std::numeric_limits<R>::infinity();
    this->Divider();
    struct Case {
        R now;
        R old;
        int result;
    };
    for (const Case& c : {Case{R(7.5), R(7.5), 0}, Case{nan, nan, 1}, Case{nan, R(7.5), 1},
                          Case{inf, inf, 1}, Case{-inf, R(7.5), 1}}) {
        std::fill(this->ckt->rhs.begin(), this->ckt->rhs.end(), R(0));
        std::fill(this->ckt->CKTrhsOld.begin(), this->ckt->CKTrhsOld.end(), R(0));
        this->ckt->rhs[static_cast<std::size_t>(this->b)] = c.now;
        this->ckt->CKTrhsOld[static_cast<std::size_t>(this->b)] = c.old;
        this->ckt->nonConvergence.store(0);
        EXPECT_EQ(NIconvTest(this->ckt), c.result) << static_cast<double>(c.now);
    }
}

TYPED_TEST(Newton, AResistanceThatIsNotANumberEndsAtTheIterationLimit) {
    this->Source(L"v1", L"a", L"0", 10);
    this->Resistor(L"r1", L"a", L"b", 1000);
    this->Resistor(L"r2", L"b", L"0", std::nan(""));
    this->Finish();
    this->ckt->mode = MODEDCOP | MODEINITFLOAT;
    EXPECT_EQ(NIiter(this->ckt, 20), 9);
    EXPECT_EQ(this->Iterations(), 21u);
}

TYPED_TEST(Newton, AModeWithoutInitialisationBitIsAnInternalError) {
    this->Divider();
    this->ckt->mode = MODEDCOP;
    const std::wstring text = RaisedBy([&] { NIiter(this->ckt, 10); });
    EXPECT_NE(text.find(L"--- Internal Error 144 ---"), std::wstring::npos) << text;
    EXPECT_EQ(this->Iterations(), 1u);
}

// r3 between c and d, tied to nothing else: the matrix is singular.
template <class T> void FloatingPair(Newton<T>& t) {
    t.Source(L"v1", L"a", L"0", 1);
    t.Resistor(L"r1", L"a", L"0", 1);
    t.Resistor(L"r3", L"c", L"d", 1);
    t.Finish();
    t.ckt->mode = MODEDCOP | MODEINITFLOAT;
}

TYPED_TEST(Newton, SingularMatrixTolerated) {
    FloatingPair(*this);
    this->g.tolerateSingular = 1;
    EXPECT_EQ(NIiter(this->ckt, 50), 8);
    EXPECT_EQ(this->g.singularSeen, 1);
    EXPECT_EQ(this->Iterations(), 1u);
    const std::wstring log = this->LogText();
    EXPECT_EQ(log.rfind(L"Singular matrix:  Check node", 0), 0u) << log;
    EXPECT_NE(log.find(L"\n   Iteration No. 1\n"), std::wstring::npos) << log;
}

TYPED_TEST(Newton, SingularMatrixEndsTheRunWithTheFloatingNodeHintOnlyWhenFound) {
    FloatingPair(*this);
    for (std::uint32_t floating : {0u, 1u}) {
        this->ckt->floatingNodeCount = floating;
        this->ckt->CKTniState |= NISHOULDREORDER;
        const std::wstring text = RaisedBy([&] { NIiter(this->ckt, 50); });
        EXPECT_EQ(text.rfind(L"Singular matrix:  check node", 0), 0u) << text;
        const bool hint = text.find(L"\nThis circuit has floating nodes.\nTry menu command View=>SPICE Error Log.") !=
                          std::wstring::npos;
        EXPECT_EQ(hint, floating != 0) << text;
    }
    EXPECT_EQ(this->g.singularSeen, 0);
}

// gshunt is the load's conductance on the voltage nodes (its list, made at set-up), in
// both number types: the iteration itself adds nothing for it to any diagonal.
TYPED_TEST(Newton, GshuntIsNoDiagonalConductanceOfTheIteration) {
    this->Divider();
    this->ckt->gshunt = 1e-3;
    this->ckt->mode = MODEDCOP | MODEINITFLOAT;
    EXPECT_EQ(NIiter(this->ckt, 50), 0);
    EXPECT_NEAR(static_cast<double>(this->V(this->b)), 7.5, 1e-12);
}

TYPED_TEST(Newton, IterationsAllocateNothing) {
    this->Divider();
    StartSolverThreads(this->g, 2);
    this->ckt->mode = MODEDCOP | MODEINITFLOAT;
    ASSERT_EQ(NIiter(this->ckt, 50), 0); // builds the order and the compiled code
    this->ckt->mode = MODEDCOP | MODEINITJCT;
    ASSERT_EQ(NIiter(this->ckt, 50), 0); // and the junction start reorders once
    EXPECT_EQ(AllocationsDuring([&] {
                  for (int i = 0; i < 3; ++i) {
                      this->ckt->mode = MODEDCOP | MODEINITFLOAT;
                      NIiter(this->ckt, 50);
                  }
              }),
              0);
    StopSolverThreads(this->g);
}

} // namespace

namespace {

// v1 a 0 1; r1 a b; r3 b c; r2 b 0; r4 c 0, all 1 ohm. Making r2 -0.5 ohm and r4
// -1 ohm zeroes the diagonals of b and c while the circuit stays solvable:
// V(c) = -V(a), V(b) = 0.
TYPED_TEST(Newton, AZeroPivotUnderTheOldOrderReloadsAndReorders) {
    this->Source(L"v1", L"a", L"0", 1);
    this->Resistor(L"r1", L"a", L"b", 1);
    this->Resistor(L"r3", L"b", L"c", 1);
    auto& r2 = this->Resistor(L"r2", L"b", L"0", 1);
    auto& r4 = this->Resistor(L"r4", L"c", L"0", 1);
    this->Finish();
    this->ckt->mode = MODEDCOP | MODEINITFLOAT;
    ASSERT_EQ(NIiter(this->ckt, 50), 0);

    // Set behind the temperature pass's back: the load's kept resistor stamps
    // are told, as the pass would tell them.
    r2.conductance = -2;
    r4.conductance = -1;
    ChangeConstantLoads();
    this->ckt->iterationCounts[0] = 0;
    this->ckt->mode = MODEDCOP | MODEINITFLOAT;
    EXPECT_EQ(NIiter(this->ckt, 50), 0);
    // The failed factorisation counts as an iteration: reload, reorder, then the
    // usual two float iterations.
    EXPECT_EQ(this->Iterations(), 3u);
    EXPECT_EQ(this->ckt->CKTniState & NISHOULDREORDER, 0u);
    EXPECT_NEAR(static_cast<double>(this->V(this->Node(L"c"))), -1.0, 1e-12);
    EXPECT_NEAR(static_cast<double>(this->V(this->Node(L"b"))), 0.0, 1e-12);
}

} // namespace
