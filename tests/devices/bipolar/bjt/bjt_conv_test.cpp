// The bipolar transistor's convergence test at its tolerance edge, the charges
// its truncation bound counts, and the load's allocation-free run on the solver
// threads (a limited step included).
#include "tests/devices/bipolar/bjt/bjt_hand_circuit.h"
#include "tests/support/allocation_count.h"
#include "tests/support/number_types.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tarvex {
namespace {

using test_support::BjtHandCircuit;

template <class T> using BjtConvTest = test_support::EachNumberType<T>;
TYPED_TEST_SUITE(BjtConvTest, test_support::NumberTypes);

// With the emitter grounded, the collector current over a solution moves with
// the base voltage by gm - gmu. A step just inside 10 x reltol relative plus
// 1000 x abstol passes; one just outside fails and names the instance.
TYPED_TEST(BjtConvTest, CollectorCurrentAtTheToleranceEdge) {
    using T = TypeParam;
    using R = RealOf<T>;
    for (const double factor : {0.999, 1.001}) {
        BjtHandCircuit<T> c;
        const InstanceHandle h = c.Add(L"q1", {L"c", L"b", L"0"});
        c.Finish();
        c.SetVoltage(L"b", 0.7);
        c.SetVoltage(L"c", 5);
        c.Settle(h, 0.7, -4.3);
        c.Load();
        ASSERT_EQ(c.ckt->nonConvergence.load(), 0u);
        const BJTinstance<T>& q = c.At(h);
        const R ic = BJTprobeIc<T>(c.ckt, const_cast<BJTinstance<T>*>(&q));
        const R a = R(10) * R(c.ckt->CKTreltol), b = R(1000) * R(c.ckt->CKTabstol);
        const R edge = (a * ic + b) / (R(1) - a); // |new - old| = a * new + b
        const R dv = R(factor) * edge / (q.gm - q.gmu);
        c.ckt->rhs = c.ckt->CKTrhsOld;
        c.ckt->rhs[static_cast<std::size_t>(c.Node(L"b"))] += dv;
        c.RunSlot(&BJTconvTest<T>);
        if (factor < 1) {
            EXPECT_EQ(c.ckt->nonConvergence.load(), 0u);
        } else {
            EXPECT_EQ(c.ckt->nonConvergence.load(), 1u);
            EXPECT_EQ(c.ckt->CKTtroubleElt, h);
        }
    }
}

// The truncation bound counts qbe, qbc and qsub always, the epi charges only
// with both rco and qco, qsubx only with the xcjs split, and never qbx: a charge
// that jumped at the last step lowers the bound only when it is counted.
TYPED_TEST(BjtConvTest, TruncationBoundCountsTheChargesInForce) {
    using T = TypeParam;
    struct Case {
        std::uint32_t entry;
        double rco, qco;
        bool split, counted;
    };
    for (const Case k : {Case{kBjtQbe, 0, 0, false, true}, Case{kBjtQbc, 0, 0, false, true},
                         Case{kBjtQsub, 0, 0, false, true}, Case{kBjtQepi, 100, 0, false, false},
                         Case{kBjtQepi, 100, 1e-12, false, true}, Case{kBjtQepix, 0, 1e-12, false, false},
                         Case{kBjtQepix, 100, 1e-12, false, true}, Case{kBjtQsubx, 0, 0, false, false},
                         Case{kBjtQsubx, 0, 0, true, true}, Case{kBjtQbx, 0, 0, false, false}}) {
        SCOPED_TRACE(testing::Message() << "entry " << k.entry << " rco " << k.rco << " qco " << k.qco);
        BjtHandCircuit<T> c;
        c.Model().rco = k.rco;
        c.Model().qco = k.qco;
        if (k.split) c.Model().SetGiven(kBjtXcjsGiven);
        const InstanceHandle h = c.Add(L"q1", {L"c", L"b", L"0"});
        c.Finish();
        c.ckt->order = 1;
        c.ckt->method = 1;
        c.ckt->CKTdelta = 1e-9;
        c.ckt->CKTdeltaOld.fill(1e-9);
        c.ckt->states[0][c.At(h).stateBase + k.entry] = 1e-12; // 1 pC in one step
        SolverWorker<T> worker;
        worker.truncationStep = 1;
        BJTtrunc<T>(&c.Model(), &c.At(h), c.ckt, &worker);
        if (k.counted)
            EXPECT_LT(worker.truncationStep, 1e-6);
        else
            EXPECT_EQ(worker.truncationStep, 1);
    }
}

TEST(BjtLoadAllocation, LoadAllocatesNothing) {
    using T = solver_traits::Binary64T;
    BjtHandCircuit<T> c;
    BJTmodel<T>& m = c.Model();
    m.cje = 1e-12;
    m.cjc = 1e-12;
    m.iss = 1e-15;
    m.rco = 100;
    m.qco = 1e-12;
    m.bvcbo = 20;
    m.rb = 10;
    m.rbm = 5;
    const InstanceHandle h = c.Add(L"q1", {L"c", L"b", L"e", L"s", L"cp", L"cq", L"bp"});
    c.Add(L"q2", {L"c", L"b", L"e", L"s", L"cp", L"cq", L"bp"});
    c.Finish();
    c.SetVoltage(L"b", 3); // far from the stored 0 V: limited, not converged
    c.SetVoltage(L"bp", 3);
    c.SetVoltage(L"c", 5);
    const std::int32_t type = kBjtType;
    const std::vector<DevicePair> pairs = CircuitDevices(c.ckt).GatherPairs(&type, 1);
    SolverWorker<T> worker;
    worker.stride = 1;
    // The program's counting operator new is in place (another file of it brings it).
    ASSERT_GT(test_support::AllocationsDuring([] {
                  int* volatile p = new int(1);
                  delete p;
              }),
              0);
    const long count = test_support::AllocationsDuring([&] { BJTload<T>(&pairs, c.ckt, &worker); });
    EXPECT_EQ(count, 0);
    EXPECT_EQ(c.ckt->nonConvergence.load(), 2u);
    EXPECT_EQ(c.ckt->CKTtroubleElt, h);
}

} // namespace
} // namespace tarvex
