// The behavioural sources' load allocates nothing once it has run: a few
// hundred sources loaded through the parallel pass of four threads, with
// stamp lists small enough to be flushed while they load, and the same sources
// before that on their own in the small-signal initialisation, which may.
#include "engine/circuit/analysis_modes.h"
#include "engine/circuit/matrix_passes.h"
#include "engine/circuit/solver_workers.h"
#include "engine/devices/registry/circuit_load.h"
#include "engine/devices/registry/device_work_lists.h"
#include "tests/devices/passive/asrc/asrc_load_fixture.h"
#include "tests/support/allocation_counter.h"
#include "tests/support/number_types.h"

#include <string>

using namespace tarvex;
using namespace tarvex::test_support;

namespace {

template <class T> class AsrcLoadAllocation : public ::testing::Test, public AsrcCircuit<T> {};
TYPED_TEST_SUITE(AsrcLoadAllocation, test_support::NumberTypes);

TYPED_TEST(AsrcLoadAllocation, ALoadPassAllocatesNothing) {
    this->Source(L"va", L"a", L"0", 0.7);
    this->Source(L"vb", L"b", L"0", 0.3);
    for (int k = 0; k < 300; ++k) {
        const std::wstring n = L"n" + std::to_wstring(k);
        const std::wstring card =
            L"b" + std::to_wstring(k) + L" " + n + L" 0 i=1m*v(a)*v(" + n + L")+tanh(v(b))";
        this->Source(card.c_str());
        this->Resistor((L"r" + std::to_wstring(k)).c_str(), n.c_str(), L"0", 1e3);
    }
    this->Ready();
    GatherDeviceWork(this->g, CircuitDevices(this->ckt));
    SetStampCacheOption(this->g, 144); // 75 sources per thread need about 500 records
    StartSolverThreads(this->g, 4);
    for (std::size_t k = 0; k < 2; ++k) {
        this->g.threadTimings[k].Init(4);
        this->g.threadTimings[k].state = 0;
    }
    BindWorkersToCircuit(this->g, this->ckt);
    this->ckt->mode = MODEDCOP | MODEINITFLOAT;
    CKTload(this->ckt); // the first clear sorts the element array, the first load sizes the buffers
    EXPECT_EQ(AllocationsDuring([&] {
                  for (int i = 0; i < 5; ++i)
                      CKTload(this->ckt);
              }),
              0);
    StopSolverThreads(this->g);
}

} // namespace
