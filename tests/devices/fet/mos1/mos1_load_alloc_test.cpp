// The level 1 load runs per Newton iteration on the solver threads: it
// allocates nothing, with intrinsic charges in a transient step, and also when
// it limits a step and names the instance.
#include "tests/devices/fet/mos1/mos1_test_deck.h"
#include "tests/support/allocation_counter.h"

#include <gtest/gtest.h>

namespace tarvex {
namespace {

using test_support::B64;
using test_support::Mos1Deck;

TEST(Mos1LoadAllocation, LoadAllocatesNothing) {
    Mos1Deck<B64> d;
    d.Parse({L"t", L".model nm nmos(level=1 vto=0.7 kp=5e-5 tox=2e-8 gamma=0.4 rd=10 cbd=5f cgso=1n)",
             L"m1 d g 0 0 nm l=2u w=10u", L"m2 d g 0 0 nm l=2u w=10u", L".end"});
    d.Prepare();
    d.Ckt()->mode = MODETRAN | MODEINITFLOAT;
    d.Ckt()->method = 1;
    d.Ckt()->order = 1;
    d.Ckt()->CKTag[0] = 1e9;
    d.Ckt()->CKTag[1] = -1e9;
    // Far from the stored 0 V: the drain-source step is cut at 4 V.
    d.SetVoltages({{L"d", 10}, {L"g", 2}, {L"m1#drain", 10}, {L"m2#drain", 10}});
    const std::int32_t type = kMos1Type;
    const std::vector<DevicePair> pairs = d.Store().GatherPairs(&type, 1);
    SolverWorker<B64> worker;
    worker.stride = 1;
    const long count = test_support::AllocationsDuring([&] { MOS1load<B64>(&pairs, d.Ckt(), &worker); });
    EXPECT_EQ(count, 0);
    EXPECT_EQ(d.Ckt()->nonConvergence.load(), 2u);
    EXPECT_EQ(d.Ckt()->CKTtroubleElt, d.Store().FindInstance(L"m1", 2, kMos1Type));
}

} // namespace
} // namespace tarvex
