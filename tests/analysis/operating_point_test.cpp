// The operating point on small resistive circuits: the zero solution found by
// inspection, the direct Newton iteration and its limit, noopiter, halt, debugop,
// singular matrices, the release of the node sets step by step, the routines that
// forget and restore state, the status texts and the semiconductor listing.
#include "engine/analysis/operating_point.h"

#include "engine/analysis/initial_conditions.h"
#include "engine/analysis/newton_iteration.h"
#include "engine/circuit/node_shunts.h"
#include "engine/circuit/solver_workers.h"
#include "engine/core/interface_vars.h"
#include "engine/devices/registry/device_work_lists.h"
#include "tests/support/error_text.h"
#include "tests/support/passive_circuit.h"
#include "tests/support/scratch_folder.h"

#include <cmath>
#include <string>
#include <vector>

using namespace tarvex;
using namespace tarvex::test_support;

namespace {

using NumberTypes = ::testing::Types<B64, B80>;

constexpr const wchar_t* kNewtonSucceeded = L"Direct Newton iteration for .op point succeeded.\n";
constexpr const wchar_t* kNewtonFailed =
    L"Direct Newton iteration failed to find .op point.  (Use \".option noopiter\" to skip.)\n";
constexpr const wchar_t* kNewtonSkipped = L"Direct Newton iteration for .op point skipped.\n";
constexpr const wchar_t* kGminSkipped = L"Gmin stepping method for .op point skipped.\n";

constexpr unsigned kFirst = MODEDCOP | MODEINITJCT;
constexpr unsigned kContinue = MODEDCOP | MODEINITFLOAT;

// What every load of the circuit saw: the mode, the node-set conductance, the
// status text and whether Escape was offered.
struct LoadRecord {
    std::vector<std::uint32_t> mode;
    std::vector<double> conductance;
    std::vector<std::wstring> status;
    std::vector<int> skipAllowed;
};

template <class T> struct OpCircuit : PassiveCircuit<T> {
    using R = RealOf<T>;
    std::int32_t in = 0;
    std::int32_t out = 0;
    VSRCinstance<T>* v1 = nullptr;
    LoadRecord loads;
    R scratch = 0;
    test_support::ScratchFolder folder{"tarvex_op_"};

    // v1 in 0 <volts>; r1 in out 1k; r2 out 0 1k: V(out) = volts / 2.
    void Divider(double volts) {
        v1 = &this->Source(L"v1", L"in", L"0", volts);
        this->Resistor(L"r1", L"in", L"out", 1000);
        this->Resistor(L"r2", L"out", L"0", 1000);
        in = this->Node(L"in");
        out = this->Node(L"out");
    }
    // .option debugop, its waveform file in the test's own folder: the two number
    // types' programs run side by side and must not share one in the working folder.
    void DebugOp() {
        this->g.debugOp = 1;
        this->g.rawPath = folder.path() / "op.raw";
    }
    void Finish() {
        this->Setup();
        GatherDeviceWork(this->g, CircuitDevices(this->ckt));
        this->ckt->CKTpivotRelTol = 1e-3;
        this->ckt->CKTpivotAbsTol = 1e-13;
        this->g.preLoadEvaluations.push_back({&Record, this, &scratch});
    }
    // A .nodeset on `out`, prepared as the job's set-up and initial conditions do.
    void NodesetOnOut(double value) {
        CKTnode<T>& node = *CKTnodeByNumber(this->ckt, static_cast<std::uint32_t>(out));
        node.nodeset = static_cast<R>(value);
        node.flags |= kNodeNodesetGiven;
        NodesetSetup(this->ckt->matrix, this->ckt);
        CKTic(this->ckt);
    }
    // Every load raises the source by 1 V: the iteration never settles.
    void NeverSettles() { this->g.preLoadEvaluations.push_back({&Raise, v1, &scratch}); }

    static void Record(CKTcircuit<T>* ckt, void* self, R*) {
        auto& t = *static_cast<OpCircuit*>(self);
        t.loads.mode.push_back(ckt->mode);
        t.loads.conductance.push_back(ckt->nodesetConductance);
        t.loads.status.push_back(ReadStatusText(t.g));
        t.loads.skipAllowed.push_back(t.g.skipAllowed.load());
    }
    static void Raise(CKTcircuit<T>*, void* source, R*) { static_cast<VSRCinstance<T>*>(source)->dc += R(1); }

    int Op(int iterlim = 50) { return CKTop(this->ckt, kFirst, kContinue, iterlim); }
    double V(std::int32_t node) {
        return static_cast<double>(this->ckt->rhs[static_cast<std::size_t>(node)]);
    }
    std::uint32_t Iterations() { return this->ckt->iterationCounts[0]; }
    void CallerStatus() {
        StatusTextFunctionAssign(this->g, [] { return std::wstring(L"caller"); });
    }
};

template <class T> struct OperatingPoint : ::testing::Test, OpCircuit<T> {};
TYPED_TEST_SUITE(OperatingPoint, NumberTypes);

TYPED_TEST(OperatingPoint, UndrivenCircuitIsSolvedByInspection) {
    using R = RealOf<TypeParam>;
    this->Divider(0);
    this->Finish();
    std::fill(this->ckt->rhs.begin(), this->ckt->rhs.end(), R(3)); // what an earlier solve left
    std::fill(this->ckt->CKTrhsOld.begin(), this->ckt->CKTrhsOld.end(), R(3));
    EXPECT_EQ(this->Op(), 0);
    EXPECT_EQ(this->TakeLog(), L".OP point found by inspection.\n");
    EXPECT_EQ(this->Iterations(), 0u);
    for (std::size_t i = 0; i < this->ckt->rhs.size(); ++i) {
        EXPECT_EQ(this->ckt->rhs[i], R(0)) << i;
        EXPECT_EQ(this->ckt->CKTrhsOld[i], R(0)) << i;
    }
    // The two loads ran in the fix and small-signal states; the mode is the first mode again.
    EXPECT_EQ(this->loads.mode,
              (std::vector<std::uint32_t>{MODEDCOP | MODEINITFIX, MODEDCOP | MODEINITSMSIG}));
    EXPECT_EQ(this->ckt->mode, kFirst);
}

TYPED_TEST(OperatingPoint, InspectionLoadsKeepOnlyTheStartupFlag) {
    this->Divider(0);
    this->Finish();
    const unsigned first = MODETRANOP | MODEINITJCT | MODEUIC | MODESTARTUP;
    EXPECT_EQ(CKTop(this->ckt, first, MODETRANOP | MODEINITFLOAT | MODEUIC | MODESTARTUP, 50), 0);
    EXPECT_EQ(this->loads.mode, (std::vector<std::uint32_t>{MODESTARTUP | MODEDCOP | MODEINITFIX,
                                                            MODESTARTUP | MODEDCOP | MODEINITSMSIG}));
    EXPECT_EQ(this->ckt->mode, first);
}

TYPED_TEST(OperatingPoint, UndrivenCircuitOfATransferFunctionIsIterated) {
    this->Divider(0);
    this->Finish();
    this->ckt->analysisName = L".tf v(out) v1";
    EXPECT_EQ(this->Op(), 0);
    EXPECT_EQ(this->TakeLog(), kNewtonSucceeded);
    EXPECT_GT(this->Iterations(), 0u);
    EXPECT_EQ(this->V(this->out), 0.0);
}

TYPED_TEST(OperatingPoint, DirectNewtonSolvesTheDividerAndRestoresTheRun) {
    this->Divider(5);
    this->Finish();
    this->CallerStatus();
    this->ckt->CKTbypass = 1;
    this->ckt->CKTgmin = 1e-12;
    EXPECT_EQ(this->Op(), 0);
    EXPECT_EQ(this->TakeLog(), kNewtonSucceeded);
    // By hand: 5 V over 1k + 1k, 2.5 mA.
    EXPECT_NEAR(this->V(this->in), 5.0, 1e-12);
    EXPECT_NEAR(this->V(this->out), 2.5, 1e-12);
    const auto branch = static_cast<std::size_t>(this->ckt->matrix->Size);
    EXPECT_NEAR(std::fabs(static_cast<double>(this->ckt->rhs[branch])), 2.5e-3, 1e-15);
    // JCT, FIX, then two float iterations; no node sets: nothing to release.
    EXPECT_EQ(this->Iterations(), 3u);
    ASSERT_FALSE(this->loads.status.empty());
    EXPECT_EQ(this->loads.status.front(),
              L"Doing Newton-Raphson iteration 0 for the DC solution.  fill-ins: 0");
    for (double c : this->loads.conductance)
        EXPECT_EQ(c, 1.0);
    // The next factorisation chooses a new order; the shared flags are back.
    EXPECT_NE(this->ckt->CKTniState & NISHOULDREORDER, 0u);
    EXPECT_EQ(this->ckt->CKTbypass, 1);
    EXPECT_EQ(this->ckt->nodesetConductance, 0.0);
    EXPECT_EQ(this->g.tolerateSingular, 0);
    EXPECT_EQ(this->g.dumpIterations, 0);
    EXPECT_EQ(this->g.reorderEachIter, 0);
    EXPECT_EQ(this->g.fillinLimit, 2147483647);
    EXPECT_EQ(this->g.opGmin, 1e-12);
    EXPECT_EQ(this->g.opGminSqrt, 1e-6);
    EXPECT_EQ(ReadStatusText(this->g), L"caller");
}

TYPED_TEST(OperatingPoint, OpAnalysisStartsAtTheJunctionStateAndKeepsUic) {
    for (const unsigned uic : {0u, static_cast<unsigned>(MODEUIC)}) {
        OpCircuit<TypeParam> t;
        t.Divider(5);
        t.Finish();
        t.ckt->mode = MODETRAN | uic;
        t.ckt->CKTdcMaxIter = 10;
        std::uint32_t code = 99;
        const std::wstring raised = RaisedBy([&] { code = OPan(t.ckt); });
        EXPECT_EQ(raised, L"(no error)");
        EXPECT_EQ(code, 0u);
        // The last load, for the listing, takes the small-signal values.
        EXPECT_EQ(t.ckt->mode, uic | MODEDCOP | MODEINITSMSIG);
        EXPECT_NEAR(t.V(t.out), 2.5, 1e-12);
        EXPECT_EQ(t.Iterations(), 3u);
    }
}

TYPED_TEST(OperatingPoint, NoopiterSkipsInspectionAndNewtonForGminStepping) {
    this->Divider(0);
    this->Finish();
    this->CallerStatus();
    this->ckt->CKToptFlags |= kCktNoOpIter;
    EXPECT_EQ(this->Op(), 0);
    const std::wstring log = this->TakeLog();
    EXPECT_EQ(log.rfind(std::wstring(kNewtonSkipped) + L"Starting Gmin stepping\nGmin = 10\n", 0), 0u) << log;
    EXPECT_NE(log.find(L"Gmin = 0\nGmin stepping succeeded in finding the operating point.\n\n"), std::wstring::npos)
        << log;
    // Gmin stepping starts from the junction state and continues from its neighbours.
    ASSERT_FALSE(this->loads.mode.empty());
    EXPECT_EQ(this->loads.mode.front(), kFirst);
    EXPECT_EQ(this->loads.mode.back() & MODEINITMASK, MODEINITFLOAT);
    EXPECT_EQ(this->loads.status.front().rfind(L"Stepping Gmin=10 step=20%", 0), 0u) << this->loads.status.front();
    EXPECT_EQ(this->V(this->out), 0.0);
    EXPECT_EQ(ReadStatusText(this->g), L"caller");
    EXPECT_EQ(this->ckt->CKTdiagGmin, 0);
}

TYPED_TEST(OperatingPoint, DirectNewtonGetsAtLeastFiftyIterations) {
    // Limit asked for, iterations counted (limit + 1 solves); no stepping stage runs.
    const std::pair<int, std::uint32_t> cases[] = {{20, 51}, {0, 51}, {50, 51}, {80, 81}};
    for (auto [iterlim, iterations] : cases) {
        OpCircuit<TypeParam> t;
        t.Divider(5);
        t.Finish();
        t.NeverSettles();
        t.ckt->CKTnumGminSteps = 0;
        t.ckt->CKTnumSrcSteps = 1;
        t.ckt->CKTptranTau = 0; // no pseudo-transient: the direct iteration's count alone
        EXPECT_EQ(t.Op(iterlim), 9) << iterlim;
        EXPECT_EQ(t.Iterations(), iterations) << iterlim;
        EXPECT_EQ(t.TakeLog(), std::wstring(kNewtonFailed) + kGminSkipped);
    }
}

// Halts when Gmin stepping shows its status for the first time.
template <class T> void HaltInGminStepping(CKTcircuit<T>* ckt, void*, RealOf<T>*) {
    SolverGlobals<T>& g = OwnerOf(ckt);
    if (ReadStatusText(g).rfind(L"Stepping Gmin=", 0) == 0) g.cancelRequested.store(1);
}

TYPED_TEST(OperatingPoint, HaltDuringGminStepping) {
    this->Divider(5);
    this->Finish();
    this->CallerStatus();
    this->ckt->CKToptFlags |= kCktNoOpIter;
    this->g.preLoadEvaluations.push_back({&HaltInGminStepping<TypeParam>, nullptr, &this->scratch});
    EXPECT_EQ(this->Op(), 12);
    EXPECT_EQ(this->TakeLog(), std::wstring(kNewtonSkipped) +
                                   L"Starting Gmin stepping\nIncreasing initial diagonal Gmin to 100\n"
                                   L"Initial Gmin=100 failed\n");
    EXPECT_EQ(ReadStatusText(this->g), L"caller");
    this->g.cancelRequested.store(0);
}

TYPED_TEST(OperatingPoint, HaltBeforeTheFallbacks) {
    this->Divider(5);
    this->Finish();
    this->CallerStatus();
    this->g.cancelRequested.store(1);
    EXPECT_EQ(this->Op(), 12);
    EXPECT_EQ(this->TakeLog(), kNewtonFailed);
    EXPECT_EQ(this->Iterations(), 1u);
    EXPECT_EQ(ReadStatusText(this->g), L"caller");
    this->g.cancelRequested.store(0);
}

TYPED_TEST(OperatingPoint, DebugopEndsTheRunWithTheOutcomeOfDirectNewton) {
    for (const bool settles : {true, false}) {
        OpCircuit<TypeParam> t;
        t.Divider(5);
        t.Finish();
        if (!settles) t.NeverSettles();
        t.DebugOp();
        const std::wstring raised = RaisedBy([&] { OPan(t.ckt); });
        EXPECT_EQ(raised, settles ? kNewtonSucceeded : kNewtonFailed);
        EXPECT_EQ(t.g.debugPlot, nullptr);
        EXPECT_EQ(t.TakeLog(), L"");
    }
}

TYPED_TEST(OperatingPoint, DebugopEndsTheRunWithTheOutcomeOfTheFirstSteppingStage) {
    struct Case {
        int gminSteps;
        const wchar_t* outcome;
        bool logged; // source stepping writes its outcome before it ends the run
    } cases[] = {{10, L"Gmin stepping succeeded in finding the operating point.\n\n", false},
                 {0, L"Source stepping succeeded in finding the operating point.\n\n", true}};
    for (const Case& c : cases) {
        OpCircuit<TypeParam> t;
        t.Divider(5);
        t.Finish();
        t.ckt->CKToptFlags |= kCktNoOpIter;
        t.ckt->CKTnumGminSteps = c.gminSteps;
        t.DebugOp();
        const std::wstring raised = RaisedBy([&] { OPan(t.ckt); });
        EXPECT_EQ(raised, c.outcome);
        EXPECT_EQ(t.g.debugPlot, nullptr);
        EXPECT_EQ(t.TakeLog().find(c.outcome) != std::wstring::npos, c.logged) << c.gminSteps;
    }
}

// While the diagonal conductance lies between 2 and 5 mS the source toggles
// between 5 and 6 V at every load, so no solve there converges; elsewhere it is 5 V.
template <class T> void UnsettledBand(CKTcircuit<T>* ckt, void* source, RealOf<T>*) {
    auto& v = *static_cast<VSRCinstance<T>*>(source);
    const bool band = ckt->CKTdiagGmin > 2e-3 && ckt->CKTdiagGmin < 5e-3;
    v.dc = band && v.dc == RealOf<T>(5) ? RealOf<T>(6) : RealOf<T>(5);
}

TYPED_TEST(OperatingPoint, FailedGminStepsShrinkTheStepOrJumpToZero) {
    struct Case {
        double minDeltaGmin;
        bool vernierShrinks; // otherwise the first failure sets the jump to zero
    } cases[] = {{1e-4, true}, {0.2, false}};
    for (const Case& c : cases) {
        OpCircuit<TypeParam> t;
        t.Divider(5);
        t.Finish();
        t.g.preLoadEvaluations.push_back({&UnsettledBand<TypeParam>, t.v1, &t.scratch});
        t.ckt->CKToptFlags |= kCktNoOpIter;
        t.ckt->CKTminDeltaGmin = c.minDeltaGmin;
        EXPECT_EQ(t.Op(), 0) << c.minDeltaGmin;
        EXPECT_NEAR(t.V(t.out), 2.5, 1e-12);
        const std::wstring log = t.TakeLog();
        EXPECT_EQ(log.find(L"vernier = 0.5\n") != std::wstring::npos, c.vernierShrinks) << log;
        EXPECT_NE(log.find(L"Gmin stepping succeeded in finding the operating point.\n\n"), std::wstring::npos);
        // 10/1.25^35 = 4.06 mS is the first value in the band: its failure sends the
        // next try straight to zero, which converges.
        if (!c.vernierShrinks) {
            EXPECT_NE(log.find(L"Gmin = 0.0123794\nGmin = 0\nGmin stepping succeeded"), std::wstring::npos) << log;
        }
    }
}

// r3 between c and d, tied to nothing else: the matrix is singular without a
// diagonal conductance, so every stage fails where the conductance goes.
TYPED_TEST(OperatingPoint, SingularMatrixIsToleratedAndTheSolutionForgotten) {
    using R = RealOf<TypeParam>;
    this->Divider(5);
    this->Resistor(L"r3", L"c", L"d", 1);
    this->Finish();
    this->ckt->CKTptranTau = 0; // the stages that tolerate a singular matrix only
    EXPECT_EQ(this->Op(), 9);
    const std::wstring log = this->TakeLog();
    EXPECT_EQ(log.rfind(L"Singular matrix:  Check node", 0), 0u) << log;
    std::size_t at = 0;
    for (const wchar_t* line :
         {kNewtonFailed, L"Starting Gmin stepping\nGmin = 10\n", L"Gmin = 0\n", L"Gmin stepping failed\n\n",
          L"Starting source stepping with srcstepmethod=0\n", L"Could not converge to DC with sources off!\n",
          L"Starting source stepping with srcstepmethod=1\n", L"Could not converge to DC with sources off!\n"}) {
        at = log.find(line, at);
        ASSERT_NE(at, std::wstring::npos) << std::wstring(line) << L" in\n" << log;
    }
    EXPECT_EQ(log.find(L"Initial Gmin"), std::wstring::npos) << log;
    EXPECT_EQ(this->g.singularSeen, 0);
    EXPECT_EQ(this->g.tolerateSingular, 0);
    // The pseudo-transient stage goes back to the first source-stepping method.
    EXPECT_EQ(this->g.srcStepMethod, 1);
    for (std::size_t i = 0; i < this->ckt->rhs.size(); ++i)
        EXPECT_EQ(this->ckt->rhs[i], R(0)) << i;
}

TYPED_TEST(OperatingPoint, NodeSetsAreReleasedStepByStepThenDropped) {
    this->Divider(5);
    this->Finish();
    this->NodesetOnOut(1.0);
    this->ckt->CKTgmin = 1e-12;
    EXPECT_EQ(this->Op(), 0);
    EXPECT_EQ(this->TakeLog(), kNewtonSucceeded);
    // Without the pull the divider's own value.
    EXPECT_NEAR(this->V(this->out), 2.5, 1e-12);
    EXPECT_EQ(this->ckt->nodesetConductance, 0.0);

    // Each release step solves at a conductance (1 - ratio) times the last, the
    // ratio growing by a tenth from 0.01 while below 0.6.
    std::vector<double> steps;
    for (double c : this->loads.conductance)
        if (steps.empty() ? c != 1.0 : c != steps.back()) steps.push_back(c);
    ASSERT_GE(steps.size(), 5u);
    EXPECT_NEAR(steps[0], 0.99, 1e-15);
    EXPECT_NEAR(steps[1], 0.99 * (1 - 0.011), 1e-15);
    EXPECT_NEAR(steps[2], 0.99 * (1 - 0.011) * (1 - 0.0121), 1e-15);
    for (std::size_t k = 1; k + 2 < steps.size(); ++k) {
        const double ratio = 1 - steps[k] / steps[k - 1];
        const double next = 1 - steps[k + 1] / steps[k];
        EXPECT_NEAR(next, ratio < 0.6 ? ratio * 1.1 : ratio, 1e-9) << k;
    }
    // The last step reached gmin; one more solve without node sets.
    EXPECT_EQ(steps.back(), 0.0);
    EXPECT_LE(steps[steps.size() - 2], 1e-12);
    EXPECT_GT(steps[steps.size() - 3], 1e-12);
    // Escape is offered and the release text shown while the steps run.
    std::size_t released = 0;
    for (std::size_t i = 0; i < this->loads.conductance.size(); ++i) {
        const double c = this->loads.conductance[i];
        if (c == 1.0 || c == 0.0) continue;
        ++released;
        EXPECT_EQ(this->loads.skipAllowed[i], 1);
        EXPECT_EQ(this->loads.status[i].rfind(L"Releasing NodeSets: conductivity=", 0), 0u)
            << this->loads.status[i];
    }
    EXPECT_GT(released, 0u);
    EXPECT_EQ(this->g.skipAllowed.load(), 0);
}

TYPED_TEST(OperatingPoint, FailedReleaseStepsReturnToTheLastGoodConductance) {
    this->Divider(5);
    this->Finish();
    this->NodesetOnOut(1.0);
    this->ckt->mode = kContinue;
    this->ckt->nodesetConductance = 1.0;
    // A limit of 0 lets no solve converge: every step fails and the ratio shrinks
    // by 0.128 until it is below 1e-5 (1e-6 in extended precision).
    EXPECT_EQ(RampDownNodeSetCond(this->ckt, 0), 1);
    std::vector<double> want = {1 - 0.01, 1 - 0.00128, 1 - 0.00016384, 1 - 0.00002097152};
    if constexpr (TypeParam::kExtended) want.push_back(1 - 0.00000268435456);
    ASSERT_EQ(this->loads.conductance.size(), want.size());
    for (std::size_t k = 0; k < want.size(); ++k)
        EXPECT_NEAR(this->loads.conductance[k], want[k], 1e-12) << k;
    EXPECT_EQ(this->ckt->nodesetConductance, 0.0);
    EXPECT_EQ(this->g.skipAllowed.load(), 0);
}

TYPED_TEST(OperatingPoint, ReleaseStopsAtEscapeWithoutTheFinalSolve) {
    this->Divider(5);
    this->Finish();
    this->NodesetOnOut(1.0);
    this->ckt->mode = kContinue;
    this->ckt->nodesetConductance = 1.0;
    this->g.preLoadEvaluations.push_back(
        {[](CKTcircuit<TypeParam>* ckt, void*, RealOf<TypeParam>*) { OwnerOf(ckt).escapePressed.store(1); },
         nullptr, &this->scratch});
    EXPECT_EQ(RampDownNodeSetCond(this->ckt, 50), 1);
    // Escape ends the first step's iteration: it fails, and the release stops.
    EXPECT_EQ(this->loads.conductance.size(), 1u);
    EXPECT_EQ(this->ckt->nodesetConductance, 0.0);
    this->g.escapePressed.store(0);
}

TYPED_TEST(OperatingPoint, StatusTexts) {
    this->g.niIterCount = 7;
    this->g.fillIns = 3;
    EXPECT_EQ(DirectNewtonStatusText(this->g),
              L"Doing Newton-Raphson iteration 7 for the DC solution.  fill-ins: 3");
    this->g.nodesetCondShown = 0.0099;
    this->g.nodesetRatioShown = 0.011;
    EXPECT_EQ(NodesetReleaseStatusText(this->g), L"Releasing NodeSets: conductivity=0.0099(0.011)");
    this->g.nodesetCondShown = 1.5e-13;
    this->g.nodesetRatioShown = 0.6;
    EXPECT_EQ(NodesetReleaseStatusText(this->g), L"Releasing NodeSets: conductivity=1.5e-13(0.6)");
}

TYPED_TEST(OperatingPoint, ZeroStateForgetsTheSolution) {
    using R = RealOf<TypeParam>;
    this->Divider(5);
    this->Finish();
    this->ckt->mode = kContinue;
    ASSERT_EQ(NIiter(this->ckt, 50), 0);
    CKTcircuit<TypeParam>* ckt = this->ckt;
    for (auto& s : ckt->states)
        s.assign(4, R(2));
    ckt->CKTdeltaOld.fill(1e-9);
    ckt->CKTag.fill(3);
    this->g.singularSeen = 1;
    ckt->nodesetConductance = 0.5;
    CKTzeroState(ckt);
    for (std::size_t i = 0; i < ckt->rhs.size(); ++i) {
        EXPECT_EQ(ckt->rhs[i], R(0));
        EXPECT_EQ(ckt->CKTrhsOld[i], R(0));
    }
    // State vectors 0 .. maximum order + 1 (order 2: four of them).
    for (std::size_t v = 0; v < ckt->states.size(); ++v)
        for (R x : ckt->states[v])
            EXPECT_EQ(x, v < 4 ? R(0) : R(2)) << v;
    for (double d : ckt->CKTdeltaOld)
        EXPECT_EQ(d, 0.0);
    for (double a : ckt->CKTag)
        EXPECT_EQ(a, 0.0);
    for (std::int32_t col = 1; col <= ckt->matrix->Size; ++col)
        for (MatrixElement<TypeParam>* e = ckt->matrix->FirstInCol[col]; e; e = e->NextInCol)
            EXPECT_EQ(e->Real, R(0));
    EXPECT_EQ(this->g.singularSeen, 0);
    EXPECT_EQ(ckt->nodesetConductance, 0.0);
}

TYPED_TEST(OperatingPoint, RestoreEndsEveryStrategyAlike) {
    this->Divider(5);
    this->Finish();
    CKTcircuit<TypeParam>* ckt = this->ckt;
    auto& g = this->g;
    ckt->sourceFactor = 0.5;
    ckt->CKTgainFact = 0.5;
    ckt->CKTdiagGmin = 1e-3;
    ckt->CKTgmin = 1e-5;
    g.opGmin = 1e-12;
    ckt->CKTbypass = 0;
    g.tolerateSingular = 1;
    g.skipAllowed.store(1);
    g.vernier = 4;
    g.gminShown = 1;
    g.reorderEachIter = 1;
    g.singularSeen = 0;
    CKTopRestore(ckt, 1, [] { return std::wstring(L"before"); });
    EXPECT_EQ(ckt->sourceFactor, 1.0);
    EXPECT_EQ(ckt->CKTgainFact, 1.0);
    EXPECT_EQ(ckt->CKTdiagGmin, 0.0);
    EXPECT_EQ(ckt->CKTgmin, 1e-12);
    EXPECT_EQ(ckt->CKTbypass, 1);
    EXPECT_EQ(g.tolerateSingular, 0);
    EXPECT_EQ(g.skipAllowed.load(), 0);
    EXPECT_EQ(g.vernier, 1.0);
    EXPECT_EQ(g.gminShown, 0);
    EXPECT_EQ(g.reorderEachIter, 0);
    EXPECT_EQ(ReadStatusText(g), L"before");
    EXPECT_EQ(this->TakeLog(), L"");
}

TYPED_TEST(OperatingPoint, InspectionLooksForAnythingThatDrives) {
    using R = RealOf<TypeParam>;
    struct Case {
        const char* what;
        double volts;
        std::uint16_t flags;
        double nodeIc;
        double pairIc;
        bool zero;
    };
    const Case cases[] = {
        {"zero .ic values", 0, 0, 0, 0, true},
        {"source", 1, 0, 0, 0, false},
        {"noopiter", 0, kCktNoOpIter, 0, 0, false},
        {"node .ic", 0, 0, 1, 0, false},
        {"pair .ic", 0, 0, 0, 1, false},
    };
    for (const Case& c : cases) {
        OpCircuit<TypeParam> t;
        t.Divider(c.volts);
        t.Finish();
        t.ckt->CKToptFlags = c.flags;
        CKTnode<TypeParam>& node = *CKTnodeByNumber(t.ckt, static_cast<std::uint32_t>(t.out));
        node.flags |= kNodeIcGiven;
        node.ic = static_cast<R>(c.nodeIc);
        t.ckt->icNodePairs.push_back(IcNodePair{static_cast<std::uint32_t>(t.in),
                                                static_cast<std::uint32_t>(t.out), c.pairIc, L"in", L"out"});
        EXPECT_EQ(InspectLinearCircuit(t.ckt), c.zero) << c.what;
    }
}

TYPED_TEST(OperatingPoint, SemiconductorListingOnlyWithSemiconductorModels) {
    this->Divider(5);
    this->Finish();
    PrintOperatingPoint(this->ckt);
    EXPECT_EQ(this->TakeLog(), L"");
    std::wstring name = L"d1n4148";
    CKTmodCrt(this->ckt, kDiodeType, name, kNoModel);
    PrintOperatingPoint(this->ckt);
    // A diode model begins its section even without instances.
    EXPECT_EQ(this->TakeLog(),
              L"Semiconductor Device Operating Points:\n                        --- Diodes ---\n\n");
}

} // namespace
