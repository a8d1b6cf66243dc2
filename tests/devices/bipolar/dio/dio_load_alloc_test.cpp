// The diode load runs per Newton iteration on the solver threads: it allocates
// nothing, also when it limits a step and names the instance.
#include "tests/devices/bipolar/dio/dio_hand_circuit.h"
#include "tests/support/allocation_counter.h"

#include <gtest/gtest.h>

namespace tarvex {
namespace {

using test_support::DioHandCircuit;

TEST(DioLoadAllocation, LoadAllocatesNothing) {
    using T = solver_traits::Binary64T;
    DioHandCircuit<T> c;
    const InstanceHandle h = c.Add(L"d1", L"a", L"0");
    c.Add(L"d2", L"a", L"0");
    c.Finish();
    const auto a = static_cast<std::size_t>(c.At(h).PosNode());
    c.ckt->CKTrhsOld[a] = 3; // far from the stored 0 V: limited, not converged
    const std::int32_t type = kDioType;
    const std::vector<DevicePair> pairs = CircuitDevices(c.ckt).GatherPairs(&type, 1);
    SolverWorker<T> worker;
    worker.stride = 1;
    const long count = test_support::AllocationsDuring([&] { DIOload<T>(&pairs, c.ckt, &worker); });
    EXPECT_EQ(count, 0);
    EXPECT_EQ(c.ckt->nonConvergence.load(), 2u);
    EXPECT_EQ(c.ckt->CKTtroubleElt, h);
}

} // namespace
} // namespace tarvex
