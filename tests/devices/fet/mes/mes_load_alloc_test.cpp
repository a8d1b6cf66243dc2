// The MESFET load runs per Newton iteration on the solver threads: it
// allocates nothing, also when it limits a step and names the instance.
#include "tests/devices/fet/mes/mes_test_deck.h"
#include "tests/support/allocation_counter.h"

#include <gtest/gtest.h>

namespace tarvex {
namespace {

using test_support::MesDeck;

TEST(MesLoadAllocation, LoadAllocatesNothing) {
    using T = solver_traits::Binary64T;
    MesDeck<T> d;
    d.Parse({L"t", L".model zm nmf(rd=5 cgs=1p cgd=0.2p)", L"z1 d g 0 zm", L"z2 d g 0 zm", L".end"});
    d.Prepare();
    d.SetVoltage(L"g", 3); // far from the stored 0 V: limited, not converged
    d.SetVoltage(L"d", 2);
    const std::int32_t type = kMesType;
    const std::vector<DevicePair> pairs = d.Store().GatherPairs(&type, 1);
    SolverWorker<T> worker;
    worker.stride = 1;
    const long count = test_support::AllocationsDuring([&] { MESload<T>(&pairs, d.Ckt(), &worker); });
    EXPECT_EQ(count, 0);
    EXPECT_EQ(d.Ckt()->nonConvergence.load(), 2u);
    EXPECT_EQ(d.Ckt()->CKTtroubleElt, d.Store().FindInstance(L"z1", 2, kMesType));
}

} // namespace
} // namespace tarvex
