// The diode load against closed forms: the piecewise characteristic, the
// junction current with series junctions, the largest-conductance continuation,
// breakdown and its Newton-step limit, the small-signal capacitance pass, the
// convergence test and the initial conditions.
#include "tests/devices/bipolar/dio/dio_hand_circuit.h"
#include "engine/circuit/truncation_integration.h"
#include "engine/circuit/solver_workers.h"
#include "tests/support/number_types.h"
#include "tests/support/physical_constants.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <vector>

namespace tarvex {
namespace {

using test_support::DioHandCircuit;
using test_support::kVt;

template <class T> using DioLoadTest = test_support::EachNumberType<T>;
TYPED_TEST_SUITE(DioLoadTest, test_support::NumberTypes);

// The piecewise characteristic: values of the text's cases, and in every
// segment the conductance is the slope of the current.
TYPED_TEST(DioLoadTest, PiecewiseCurrentAndItsSlope) {
    using R = RealOf<TypeParam>;
    DIOmodel<TypeParam> plain;
    plain.vfwd = R(0.7);
    plain.vrev = 5;
    plain.gOn = 1;
    plain.gOff = R(1e-6);
    plain.gRev = 10;
    DIOmodel<TypeParam> limited = plain;
    limited.ilimit = 1;
    limited.fwdTanhScale = 2;
    limited.revilimit = R(0.5);
    limited.revTanhScale = 3;
    DIOmodel<TypeParam> knee = plain;
    knee.epsilon = R(0.1);
    knee.fwdQuad = 5;
    knee.fwdShift = R(0.05);
    knee.revepsilon = R(0.2);
    knee.revQuad = R(25);
    knee.revShift = R(0.1);

    struct Case {
        const DIOmodel<TypeParam>* model;
        double v;
        double current;
        double g;
    };
    const Case cases[] = {
        {&plain, 0.8, 0.7e-6 + 0.1, 1},
        {&plain, 0.3, 0.3e-6, 1e-6},
        {&plain, -6, 10 * -1.0 - 5e-6, 10},
        {&limited, 50, 0.7e-6 + 1, 0},
        {&limited, 0.9, 0.7e-6 + std::tanh(0.4), 2 / (std::cosh(0.4) * std::cosh(0.4))},
        {&limited, -5.1, 0.5 * std::tanh(-0.3) - 5e-6, 1.5 / (std::cosh(0.3) * std::cosh(0.3))},
        {&knee, 0.75, 0.7e-6 + 0.05e-6 + 5 * 0.0025, 1e-6 + 0.5},
        {&knee, 0.9, 0.7e-6 + (0.2 - 0.05), 1},
        {&knee, -5.1, -0.1e-6 - 5e-6 - 25 * 0.01, 1e-6 + 5},
        {&knee, -6, 10 * (-1 + 0.1) - 5e-6, 10},
    };
    for (const Case& c : cases) {
        const auto [i, g] = DIOpiecewiseCurrent<TypeParam>(*c.model, R(c.v));
        EXPECT_NEAR(static_cast<double>(i), c.current, 1e-12 + 1e-12 * std::fabs(c.current)) << c.v;
        EXPECT_NEAR(static_cast<double>(g), c.g, 1e-12 + 1e-12 * std::fabs(c.g)) << c.v;
        const R h = R(1e-6);
        const R slope = (DIOpiecewiseCurrent<TypeParam>(*c.model, R(c.v) + h).first -
                         DIOpiecewiseCurrent<TypeParam>(*c.model, R(c.v) - h).first) /
                        (R(2) * h);
        EXPECT_NEAR(static_cast<double>(slope), static_cast<double>(g), 1e-6 * (1 + std::fabs(c.g))) << c.v;
    }
}

// Three series junctions at 2.1 V: each sees 0.7 V; the terminals see gd/3,
// and the companion current makes the linearised current equal cd.
TYPED_TEST(DioLoadTest, SeriesJunctionsShareTheVoltage) {
    using R = RealOf<TypeParam>;
    DioHandCircuit<TypeParam> c;
    const InstanceHandle h = c.Add(L"d1", L"a", L"0");
    c.At(h).n = 3;
    c.Finish();
    DIOinstance<TypeParam>& d = c.At(h);
    const std::int32_t a = d.PosNode();
    c.ckt->CKTrhsOld[static_cast<std::size_t>(a)] = R(2.1);
    c.ckt->states[0][d.state] = R(2.1); // the same iterate as before: no limiting
    c.Load();

    const double e = std::exp(0.7 / kVt);
    const double gd = 1e-14 / kVt * e + 1e-12;
    const double cd = 1e-14 * (e - 1) + 1e-12 * 0.7;
    EXPECT_NEAR(static_cast<double>(d.gd), gd, 1e-9 * gd);
    EXPECT_NEAR(static_cast<double>(d.cd), cd, 1e-9 * cd);
    EXPECT_NEAR(static_cast<double>(c.Element(a, a)), gd / 3, 1e-9 * gd);
    EXPECT_NEAR(static_cast<double>(c.ckt->rhs[static_cast<std::size_t>(a)]), -(cd - 0.7 * gd), 1e-9 * gd);
    EXPECT_EQ(c.ckt->nonConvergence.load(), 0u);
    EXPECT_NEAR(static_cast<double>(DIOprobe<TypeParam>(c.ckt, &d)), cd, 1e-9 * cd);
    EXPECT_NEAR(static_cast<double>(c.ckt->states[0][d.state]), 2.1, 1e-12);
}

// A large forward step is limited and the instance is reported; the test of
// the next solution repeats the verdict for an iterate that moved the current.
TYPED_TEST(DioLoadTest, LimitedStepIsNotConverged) {
    using R = RealOf<TypeParam>;
    DioHandCircuit<TypeParam> c;
    const InstanceHandle h = c.Add(L"d1", L"a", L"0");
    c.Finish();
    DIOinstance<TypeParam>& d = c.At(h);
    const auto a = static_cast<std::size_t>(d.PosNode());
    c.ckt->CKTrhsOld[a] = R(3);
    c.ckt->states[0][d.state] = R(0.6);
    c.Load();
    EXPECT_LT(static_cast<double>(c.ckt->states[0][d.state]), 1.0);
    EXPECT_EQ(c.ckt->nonConvergence.load(), 1u);
    EXPECT_EQ(c.ckt->CKTtroubleElt, h);

    // Convergence test: a solution equal to the last one passes, one that moves
    // the predicted current by far more than reltol does not.
    const std::int32_t type = kDioType;
    const std::vector<DevicePair> pairs = CircuitDevices(c.ckt).GatherPairs(&type, 1);
    SolverWorker<TypeParam> worker;
    worker.stride = 1;
    c.ckt->nonConvergence = 0;
    c.ckt->CKTtroubleElt = 0;
    c.ckt->rhs = c.ckt->CKTrhsOld;
    DIOconvTest<TypeParam>(&pairs, c.ckt, &worker);
    EXPECT_EQ(c.ckt->nonConvergence.load(), 0u);
    c.ckt->rhs[a] += R(0.01);
    DIOconvTest<TypeParam>(&pairs, c.ckt, &worker);
    EXPECT_EQ(c.ckt->nonConvergence.load(), 1u);
    EXPECT_EQ(c.ckt->CKTtroubleElt, h);
}

// Above the circuit's largest conductance the forward current is a straight
// line of slope gmax (plus gmin).
TYPED_TEST(DioLoadTest, ForwardCurrentContinuesAtTheLargestConductance) {
    using R = RealOf<TypeParam>;
    DioHandCircuit<TypeParam> c;
    const InstanceHandle h = c.Add(L"d1", L"a", L"0");
    c.Finish();
    c.ckt->CKTgmax = 100;
    DIOinstance<TypeParam>& d = c.At(h);
    const auto a = static_cast<std::size_t>(d.PosNode());
    R current[2];
    for (int k = 0; k < 2; ++k) {
        c.ckt->CKTrhsOld[a] = R(1.2 + 0.1 * k);
        c.ckt->states[0][d.state] = c.ckt->CKTrhsOld[a];
        c.Load();
        current[k] = d.cd;
        EXPECT_NEAR(static_cast<double>(d.gd), 100, 1e-9);
    }
    EXPECT_NEAR(static_cast<double>(current[1] - current[0]), 0.1 * (100 + 1e-12), 1e-9);
    // The line meets the exponential where its slope is gmax.
    const double vk = kVt * std::log(100 / (1e-14 / kVt));
    const double atKnee = 1e-14 * (std::exp(vk / kVt) - 1);
    EXPECT_NEAR(static_cast<double>(current[0]), atKnee + 100 * (1.2 - vk) + 1e-12 * 1.2, 1e-9);
}

// Breakdown at bv = 5 V with ibv = 1 mA: -1 mA at -5 V; a Newton step from
// -4.9 V to -30 V is first cut to -14.9 V and is not converged.
TYPED_TEST(DioLoadTest, BreakdownCurrentAndStepCut) {
    using R = RealOf<TypeParam>;
    DioHandCircuit<TypeParam> c;
    c.Model().bv = 5;
    c.Model().ibv = R(1e-3);
    c.Model().SetGiven(kDioBvGiven);
    const InstanceHandle h = c.Add(L"d1", L"a", L"0");
    c.Finish();
    DIOinstance<TypeParam>& d = c.At(h);
    const auto a = static_cast<std::size_t>(d.PosNode());
    c.ckt->CKTrhsOld[a] = R(-5);
    c.ckt->states[0][d.state] = R(-5);
    c.Load();
    EXPECT_NEAR(static_cast<double>(d.cd), -1e-3 - 1e-14 - 5e-12, 1e-15);
    EXPECT_NEAR(static_cast<double>(d.gd), 1e-3 / kVt + 1e-12, 1e-9);
    EXPECT_EQ(c.ckt->nonConvergence.load(), 0u);

    c.ckt->CKTrhsOld[a] = R(-30);
    c.ckt->states[0][d.state] = R(-4.9);
    c.Load();
    EXPECT_NEAR(static_cast<double>(c.ckt->states[0][d.state]), -14.9, 1e-12);
    EXPECT_EQ(c.ckt->nonConvergence.load(), 1u);
}

// The truncation pass takes a worker's diodes as one block, those that test
// their junction charge alone two at once (four on a processor with AVX2, the
// others between them in turn): the step comes out as from the
// instances' tests in turn, at a limit the shortcut settles and at one the exact
// bound lowers, over every block length, with a sidewall charge and an instance
// with m = 0 among them.
TYPED_TEST(DioLoadTest, BlockTruncationGivesTheStepOfTheTestsInTurn) {
    using T = TypeParam;
    using R = RealOf<T>;
    DioHandCircuit<T> c;
    const wchar_t* names[] = {L"d1", L"d2", L"d3", L"d4", L"d5", L"d6", L"d7"};
    std::vector<InstanceHandle> handles;
    for (const wchar_t* name : names) handles.push_back(c.Add(name, L"a", L"0"));
    c.Finish();
    CKTcircuit<T>* ckt = c.ckt;
    ckt->method = 1;
    ckt->order = 2;
    ckt->CKTdelta = 1e-6;
    ckt->CKTdeltaOld[0] = 1e-6;
    ckt->CKTdeltaOld[1] = 1.3e-6;
    ckt->CKTdeltaOld[2] = 0.8e-6;
    // Charge histories (newest first) from nearly straight to sharply bent, and
    // the currents beside them.
    const double bends[] = {1e-4, 0.05, 1e-6, 0.3, 0.5, 0.7, 2};
    for (std::size_t k = 0; k < handles.size(); ++k) {
        const DIOinstance<T>& d = c.At(handles[k]);
        for (std::size_t v = 0; v < 4; ++v) {
            const double t = -static_cast<double>(v);
            for (const std::size_t q : {d.state + 3, d.state + 7}) {
                const double bend = q == d.state + 3 ? bends[k] : 4 * bends[k] + 0.1; // the sidewall's bends more
                ckt->states[v][q] = R(1e-11 * (1 + 0.1 * t + bend * t * t * t));
                ckt->states[v][q + 1] = R(1e-6 * (1 + 0.2 * t));
            }
        }
    }
    c.At(handles[2]).tCjsw = R(1e-12);
    c.At(handles[4]).m = 0;
    const std::int32_t type = kDioType;
    const std::vector<DevicePair> pairs = CircuitDevices(ckt).GatherPairs(&type, 1);
    // The steps the tests in turn reach as the block grows: several instances
    // lower it, and at the small limit none does.
    std::set<double> steps;
    bool settled = false;
    for (const double limit : {2e-6, 1e-9}) {
        for (std::size_t count = 0; count <= pairs.size(); ++count) {
            const TruncationPassScope<T> armed(ckt);
            SolverWorker<T> inTurn;
            inTurn.truncationStep = limit;
            for (std::size_t k = 0; k < count; ++k) DIOtrunc<T>(pairs[k].model, pairs[k].instance, ckt, &inTurn);
            SolverWorker<T> block;
            block.truncationStep = limit;
            DIOtruncBlock<T>(pairs.data(), count, ckt, &block);
            EXPECT_EQ(block.truncationStep, inTurn.truncationStep) << "limit " << limit << ", " << count << " diodes";
            if (limit == 2e-6) steps.insert(inTurn.truncationStep);
            if (limit == 1e-9 && count == pairs.size()) settled = inTurn.truncationStep == limit;
        }
    }
    EXPECT_GE(steps.size(), 4u);
    EXPECT_TRUE(settled);
}

// The small-signal pass stores the capacitance and stamps nothing.
TYPED_TEST(DioLoadTest, SmallSignalPassStoresTheCapacitanceOnly) {
    using R = RealOf<TypeParam>;
    DioHandCircuit<TypeParam> c;
    c.Model().cjo = R(2e-12);
    c.Model().vj = 1;
    c.Model().fc = R(0.5);
    c.Model().tt = R(1e-9);
    const InstanceHandle h = c.Add(L"d1", L"a", L"0");
    c.Finish();
    DIOinstance<TypeParam>& d = c.At(h);
    const auto a = static_cast<std::size_t>(d.PosNode());
    c.ckt->states[0][d.state] = R(-3); // reverse: depletion only, Cj0 (1 + 3)^-0.5
    c.ckt->mode = MODEDCOP | MODEINITSMSIG;
    c.Load();
    const double gd = 1e-14 / kVt * std::exp(-3 / kVt) + 1e-12;
    EXPECT_NEAR(static_cast<double>(c.ckt->states[0][d.state + 4]), 1e-12 + 1e-9 * gd, 1e-24);
    EXPECT_NEAR(static_cast<double>(d.cap), 1e-12 + 1e-9 * gd, 1e-24);
    EXPECT_EQ(static_cast<double>(c.Element(d.PosNode(), d.PosNode())), 0);
    EXPECT_EQ(static_cast<double>(c.ckt->rhs[a]), 0);
}

// Initial conditions: an instance without ic takes its terminal voltage from
// the .ic right-hand side; a given ic stays.
TYPED_TEST(DioLoadTest, InitialConditionsFromTheNodeValues) {
    using R = RealOf<TypeParam>;
    DioHandCircuit<TypeParam> c;
    const InstanceHandle h1 = c.Add(L"d1", L"a", L"b");
    const InstanceHandle h2 = c.Add(L"d2", L"a", L"0");
    c.Finish();
    c.At(h2).ic = R(0.3);
    c.At(h2).flags |= kDioIcGiven;
    c.ckt->rhs[static_cast<std::size_t>(c.Node(L"a"))] = R(0.9);
    c.ckt->rhs[static_cast<std::size_t>(c.Node(L"b"))] = R(0.2);
    DIOic<TypeParam>(c.ckt);
    EXPECT_NEAR(static_cast<double>(c.At(h1).ic), 0.7, 1e-15);
    EXPECT_NEAR(static_cast<double>(c.At(h2).ic), 0.3, 1e-15);
}

} // namespace
} // namespace tarvex
